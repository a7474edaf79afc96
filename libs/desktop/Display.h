#pragma once

namespace desktop {

// Call first in main, before the application object exists. Puts the program on X11 (unless a
// test runs it on a platform without a screen) with one pixel per device pixel, and checks that
// the X display can be reached. When it cannot, prints one line on standard error and returns
// false.
bool prepareDisplay(const char* programName);

}
