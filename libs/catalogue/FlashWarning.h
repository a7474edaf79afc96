#pragma once

#include "catalogue/Catalogue.h"

#include <QString>

namespace catalogue {

// What a visitor is told before a piece that flashes beyond WCAG 2.3.1's rule starts: how many
// sequences of more than three flashes a second its recording held, for how long in all, how
// often, and how fast at most, in French. Empty for a piece that showed none.
QString FlashWarning(const Piece& piece);

// The button that starts such a piece once its warning has been read.
QString StartAfterWarning();

}
