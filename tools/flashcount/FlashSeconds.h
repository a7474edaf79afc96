#pragma once

#include <vector>

namespace flashcount {

// The flashes of a recording second by second, from the pictures that hold a transition.
//
// A second's count is the most transitions that any one-second span starting within it holds,
// halved (two transitions make a flash; an odd one left over counts a half); a second is beyond
// the rule when that is more than three flashes, general or red. A sequence is a run of seconds
// beyond it, one after the other.
struct FlashSecond {
    int second { 0 };
    double general { 0 };
    double red { 0 };
    bool beyond { false };
};

struct FlashSummary {
    // The seconds looked at, the whole ones and a last part.
    int seconds { 0 };
    int sequences { 0 };
    // The seconds beyond the rule, in all and by their red flashes.
    int beyond { 0 };
    int redBeyond { 0 };
    // The most flashes in a second, general or red.
    double most { 0 };
};

// The seconds with a flash of `pictures` pictures at `rate` a second, given the pictures that
// hold a general and a red transition.
std::vector<FlashSecond> FlashSeconds(const std::vector<int>& general, const std::vector<int>& red, int pictures, int rate);

FlashSummary Summarise(const std::vector<FlashSecond>& seconds, int pictures, int rate);

// More flashes than this within one second are beyond WCAG 2.3.1's rule.
constexpr double MostFlashesAllowed = 3;

}
