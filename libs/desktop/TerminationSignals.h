#pragma once

#include <functional>

namespace desktop {

// Turns SIGINT, SIGTERM and SIGHUP into a call of `handler` from the application's event loop,
// so that a program asked to end from outside takes its normal way out (and gives back what it
// changed) instead of dying where it stands. Call once the application object exists.
void OnTerminationSignals(std::function<void()> handler);

}
