#pragma once

#include <QIcon>
#include <QString>

namespace icons {

// The icon installed as `desktopName` (the name of a desktop entry), at every size it comes in:
// the icon theme's, so that a theme may draw its own, else the one compiled in.
QIcon WindowIcon(const QString& desktopName);

}
