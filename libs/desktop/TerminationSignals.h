#pragma once

#include <functional>

namespace desktop {

// Turns SIGINT, SIGTERM and SIGHUP into a call of `handler` from the application's event loop,
// so that a program asked to end from outside takes its normal way out (and gives back what it
// changed) instead of dying where it stands. Call once the application object exists.
void OnTerminationSignals(std::function<void()> handler);

// A descriptor that becomes readable once such a signal has come; -1 before OnTerminationSignals.
// A loop of its own that blocks outside the application's (a box drawn without the toolkit) watches
// it too, and leaves it unread, so that the application's loop still takes the signal's way out.
int TerminationSignalDescriptor();

}
