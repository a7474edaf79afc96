#pragma once

#include <cmath>

namespace platform {

// To the nearest integer, halves to the even neighbour: 12.5 gives 12, 37.5 gives 38.
inline int Round(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Integer division truncating toward zero: -99 div 2 is -49.
constexpr int Div(int dividend, int divisor)
{
    return dividend / divisor;
}

}
