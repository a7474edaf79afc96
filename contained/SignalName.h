#pragma once

#include <QString>

namespace contained {

// A signal as the runner names it to a person: "11 (SIGSEGV)", or the number alone when the
// system has no name for it.
QString SignalName(int signal);

}
