#pragma once

#include "audioengine/AudioEngine.h"

#include <QString>
#include <functional>
#include <initializer_list>

class QWidget;

namespace soundwindows {

constexpr DWORD RequiredVersion = 0x00080001; // 1.8: major in the low 16 bits, minor in the high

// The library calls the start-up makes; tests put others in their place.
struct StartupCalls {
    DWORD (*GetVersion)() = BASS_GetVersion;
    BOOL (*Init)(int, DWORD, DWORD, void*) = BASS_Init;
    BOOL (*Start)() = BASS_Start;
};

// The error box's text: the message, CR LF, "(Error code : N)" with N as an unsigned number.
QString errorText(const char* message, DWORD code);

// The sound windows' error report: reads the library's last error code at once, then shows a
// modal box owned by the window, titled "BASS Error", with the error icon and one OK button.
// Returns when the user dismisses it.
void Error(QWidget* owner, const char* message, DWORD (*errorGetCode)() = BASS_ErrorGetCode);

// Opens the audio output for a window: version, init on the default device at 44100 Hz, start.
// The first failure is reported through report (the window's Error) and ends the start-up.
// Returns true when every step succeeded.
bool startSound(QWidget* window, const std::function<void(const char*)>& report,
    const StartupCalls& calls = {});

// Shuts the output down whatever the start-up gave: stop, free the window's streams, free the
// library. Results are ignored.
void closeSound(std::initializer_list<StreamHandle> streams);

}
