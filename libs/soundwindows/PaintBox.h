#pragma once

#include "platform/toolkit/Colour.h"

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace soundwindows {

// A colour value of the old toolkit: $00BBGGRR for plain colours; with the top bit set, a system
// colour whose number is the low byte.
using platform::BgrColour;
constexpr BgrColour clBtnFace = 0x8000000F;
constexpr BgrColour clBlack = 0x000000;
constexpr BgrColour clSilver = 0xC0C0C0;
constexpr BgrColour clNavy = 0x800000;

// The colour a BgrColour stands for; the button face is the light grey of a dialog (240, 240, 240).
QColor colourOf(BgrColour colour);

// A surface that others draw on by block copies, as the old toolkit's paint box: a copy is shown
// once, over the box's own colour where the picture does not reach; the box keeps no picture of
// its own, so any other repaint shows its colour until the next copy.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    BgrColour Color = clBtnFace;

    // Copies a whole picture to the surface at (0, 0), clipped to the box. A 32-bit RGB picture
    // (as the trace renderer draws) is copied without allocating.
    void BitBlt(const QImage& picture);
    // The last copy, over the box's colour (null before the first copy).
    const QImage& surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_surface;
    bool m_copyDue = false; // a copy waits for its paint
};

}
