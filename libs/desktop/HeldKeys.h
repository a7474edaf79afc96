#pragma once

#include <QSet>

namespace desktop {

// The keys held down on the X display's keyboard now, by their X key codes (what the toolkit
// gives as a key event's native scan code). Empty without an X display. Opens its own connection,
// so that it does not depend on the window toolkit's.
QSet<quint32> HeldKeys();

}
