#pragma once

#include "desktop/DisplayModes.h"
#include "desktop/PipeGuardian.h"

namespace desktop {

// Puts a saved display configuration back unless told that the program restored the desktop
// itself: when the program ends any other way (a signal, a crash, a lost X connection, SIGKILL),
// its pipe guardian restores, with an X connection of its own.
class DisplayGuardian {
public:
    // heldDescriptor, when given, stays open in the guardian until it ends: a claim on the display
    // that must last until the desktop is back.
    bool Start(const DisplayConfiguration& saved, int heldDescriptor = -1);
    // The program has restored the desktop itself: the guardian ends without touching it.
    void StandDown();

private:
    PipeGuardian m_guardian;
};

}
