#pragma once

class QWidget;

namespace catalogue {
struct Piece;
}

namespace gallery {

// Before a piece that flashes beyond WCAG 2.3.1's rule starts: its warning in a box, with
// « Commencer » (the default, Enter) and « Annuler » (Escape). True when the piece may start: it
// was read and « Commencer » pressed, or the piece has no warning.
bool FlashWarningRead(const catalogue::Piece& piece, QWidget* parent);

}
