/*
 * Finds the pictures in a sequence at which enough pixels within one field change together, in
 * luminance or to and from saturated red. Each picture is compared with a state kept per pixel,
 * which holds where the last transition ended; pixels that move far enough are marked, and the
 * marks are then summed over fields of the screen. Pictures must come in order, since that state,
 * the previous picture and the running index carry over from call to call.
 */
#include "FlashCounter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace flashcount {

namespace {
constexpr float LuminanceStep = 0.1F;
constexpr float DarkerBelow = 0.8F;
constexpr float RedRatio = 0.8F;
constexpr float ChromaticityStep = 0.2F;
// D65's chromaticity, taken for black, which has none of its own.
constexpr float WhiteU = 0.1978F;
constexpr float WhiteV = 0.4683F;
// How far apart the fields looked at lie; a finer grid finds little more.
constexpr int FieldStep = 8;

// Resets just the listed entries, so the cost follows the number of changes, not the size of the
// screen. It relies on every mark having its index in the list.
void clear(std::vector<std::uint8_t>& changed, std::vector<size_t>& marked)
{
    for (const size_t i : marked)
        changed[i] = 0;
    marked.clear();
}

// The sRGB curve undone: 8-bit values to linear light.
const std::array<float, 256>& linearLight()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values {};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            values[static_cast<size_t>(i)] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}
}

// The sums get one more row and column than the picture; row 0 and column 0 stay zero, so fields
// touching the top or left edge need no special case.
FlashCounter::FlashCounter(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height))
    , m_generalChanged(m_pixels.size())
    , m_redChanged(m_pixels.size())
    , m_previous(3 * m_pixels.size())
    , m_sums(static_cast<size_t>(width + 1) * static_cast<size_t>(height + 1))
{
}

void FlashCounter::AddPicture(const std::uint8_t* rgb)
{
    const std::array<float, 256>& linear = linearLight();
    const bool first = m_pictures == 0;
    clear(m_generalChanged, m_generalChanges);
    clear(m_redChanged, m_redChanges);
    const std::uint8_t* previous = m_previous.data();
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        // A pixel as it was in the picture before is where that picture left it: most of a
        // screen is still, and is passed over.
        if (!first && rgb[3 * i] == previous[3 * i] && rgb[3 * i + 1] == previous[3 * i + 1] && rgb[3 * i + 2] == previous[3 * i + 2])
            continue;
        const float r = linear[rgb[3 * i]];
        const float g = linear[rgb[3 * i + 1]];
        const float b = linear[rgb[3 * i + 2]];
        const float luminance = 0.2126F * r + 0.7152F * g + 0.0722F * b;
        const float x = 0.4124F * r + 0.3576F * g + 0.1805F * b;
        const float z = 0.0193F * r + 0.1192F * g + 0.9505F * b;
        const float denominator = x + 15 * luminance + 3 * z;
        const float u = denominator > 0 ? 4 * x / denominator : WhiteU;
        const float v = denominator > 0 ? 9 * luminance / denominator : WhiteV;
        const float sum = r + g + b;
        const bool red = sum > 0 && r >= RedRatio * sum;
        PixelState& pixel = m_pixels[i];
        // The first picture only sets the starting state: with no direction yet, nothing can count
        // as a change.
        if (first) {
            pixel = { luminance, 0, u, v, red };
            continue;
        }

        // The change is measured from the last transition's end, not from the previous picture, so
        // slow drifts add up. With an end of 0.50 reached going up, 0.45 is too small a step and
        // leaves the end alone; 0.38 next is 0.12 below it and counts.
        const float change = luminance - pixel.luminanceEnd;
        const std::int8_t way = change > 0 ? 1 : -1;
        if (way == pixel.luminanceWay) {
            // Still going the last transition's way: its end moves along.
            pixel.luminanceEnd = luminance;
        } else if (std::abs(change) >= LuminanceStep && std::min(luminance, pixel.luminanceEnd) < DarkerBelow) {
            m_generalChanged[i] = 1;
            m_generalChanges.push_back(i);
            pixel.luminanceEnd = luminance;
            pixel.luminanceWay = way;
        }

        if (red == pixel.red) {
            pixel.u = u;
            pixel.v = v;
        } else if (std::hypot(u - pixel.u, v - pixel.v) > ChromaticityStep) {
            m_redChanged[i] = 1;
            m_redChanges.push_back(i);
            // Keeps the luminance end and direction, which the step above may just have updated,
            // and replaces only the colour part.
            pixel = { pixel.luminanceEnd, pixel.luminanceWay, u, v, red };
        }
    }
    // Fewer marks than the area needed cannot fill any field, so the costly search is skipped.
    if (m_generalChanges.size() >= FlashArea && coversFlashArea(m_generalChanged))
        m_generalTransitions.push_back(m_pictures);
    if (m_redChanges.size() >= FlashArea && coversFlashArea(m_redChanged))
        m_redTransitions.push_back(m_pictures);
    // Only now may the old picture be overwritten, as the loop compared against it.
    std::memcpy(m_previous.data(), rgb, m_previous.size());
    ++m_pictures;
}

// Builds a table in which each entry is the number of marks above and to the left of it, so that
// the marks in any field come from four lookups.
bool FlashCounter::coversFlashArea(const std::vector<std::uint8_t>& changed)
{
    const size_t stride = static_cast<size_t>(m_width) + 1;
    for (int y = 0; y < m_height; ++y) {
        std::int32_t row = 0;
        for (int x = 0; x < m_width; ++x) {
            row += changed[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
            m_sums[(static_cast<size_t>(y) + 1) * stride + static_cast<size_t>(x) + 1] = m_sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x) + 1] + row;
        }
    }
    // A screen smaller than a field is one field.
    const int fieldWidth = std::min(FieldWidth, m_width);
    const int fieldHeight = std::min(FieldHeight, m_height);
    const auto at = [this, stride](int x, int y) { return m_sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]; };
    // The last step is cut short to end at the edge: with 20 pixels to spare the fields start at
    // 0, 8, 16 and 20.
    for (int top = 0;; top = std::min(top + FieldStep, m_height - fieldHeight)) {
        for (int left = 0;; left = std::min(left + FieldStep, m_width - fieldWidth)) {
            const int right = left + fieldWidth;
            const int bottom = top + fieldHeight;
            // The top left corner is added back because both subtracted parts contain it.
            if (at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top) >= FlashArea)
                return true;
            if (left == m_width - fieldWidth)
                break;
        }
        if (top == m_height - fieldHeight)
            return false;
    }
}

}
