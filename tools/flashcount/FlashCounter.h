#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flashcount {

// Finds, picture by picture, the transitions that make up flashes by WCAG 2.3.1's thresholds.
//
// A pixel makes a general transition when its relative luminance has moved by 0.1 or more (of
// the largest, 1) from where its last transition ended, against that transition's way (a rise
// after a fall, a fall after a rise), the darker of the two being below 0.8; while it goes on in
// the same way, the transition's end follows it. A pixel makes a red transition when it passes
// between a saturated red (R / (R + G + B) of 0.8 or more, in linear light) and a colour that is
// not, more than 0.2 apart in CIE 1976 u'v' chromaticity (black counted as the white point's).
//
// A picture holds a transition of the screen when the pixels making one at that picture cover a
// quarter of some 10° visual field: at least 21824 pixels (a quarter of 341x256, the usual
// reckoning of such a field on a 1024x768 screen) within some 341x256 rectangle of it. Two such
// transitions, one way and back, are a flash.
class FlashCounter {
public:
    FlashCounter(int width, int height);

    // Takes the next picture, `width * height` pixels of 8-bit R, G, B in rows from the top.
    void AddPicture(const std::uint8_t* rgb);

    // The pictures (numbered from 0) that hold a transition of the screen.
    const std::vector<int>& GeneralTransitions() const { return m_generalTransitions; }
    const std::vector<int>& RedTransitions() const { return m_redTransitions; }
    int Pictures() const { return m_pictures; }

    // The 10° field and the part of it a flash must cover, in pixels as a 1024x768 screen shows them.
    static constexpr int FieldWidth = 341;
    static constexpr int FieldHeight = 256;
    static constexpr int FlashArea = FieldWidth * FieldHeight / 4;

private:
    struct PixelState {
        // Where the pixel's last luminance transition ended, and its way: +1 up, -1 down, 0 none yet.
        float luminanceEnd { 0 };
        std::int8_t luminanceWay { 0 };
        // The chromaticity it last stood at, and whether that was a saturated red.
        float u { 0 };
        float v { 0 };
        bool red { false };
    };

    // Whether the pixels marked in `changed` cover a flash's area within some field.
    bool coversFlashArea(const std::vector<std::uint8_t>& changed);

    int m_width { 0 };
    int m_height { 0 };
    int m_pictures { 0 };
    std::vector<PixelState> m_pixels;
    std::vector<std::uint8_t> m_generalChanged;
    std::vector<std::uint8_t> m_redChanged;
    // The pixels marked in each, to clear them.
    std::vector<size_t> m_generalChanges;
    std::vector<size_t> m_redChanges;
    std::vector<std::uint8_t> m_previous;
    // The summed-area table of a picture's changed pixels, (width + 1) x (height + 1).
    std::vector<std::int32_t> m_sums;
    std::vector<int> m_generalTransitions;
    std::vector<int> m_redTransitions;
};

}
