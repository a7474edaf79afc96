/*
 * Opens and closes the BASS audio output and reports its errors. startSound runs its steps in
 * order and stops at the first failure, while closeSound undoes them without looking at how far
 * the start-up got.
 */
#include "soundwindows/SoundStartup.h"

#include "desktop/HeldKeyGuard.h"
#include "platform/toolkit/CopyingMessageBox.h"

#include <QMessageBox>
#include <QWidget>

namespace soundwindows {

QString errorText(const char* message, DWORD code)
{
    return QString::fromLatin1(message) + QStringLiteral("\r\n(Error code : ") + QString::number(code) + QLatin1Char(')');
}

void Error(QWidget* owner, const char* message, DWORD (*errorGetCode)())
{
    // The code is read before any box is built, so that later library calls cannot replace it.
    const DWORD code = errorGetCode();
    platform::CopyingMessageBox box(QMessageBox::Critical, QStringLiteral("BASS Error"), errorText(message, code), QMessageBox::Ok, owner);
    new desktop::HeldKeyGuard(box);
    box.exec();
}

bool startSound(QWidget* window, const std::function<void(const char*)>& report, const StartupCalls& calls)
{
    if (calls.GetVersion() != RequiredVersion) {
        report("BASS version 1.8 was not loaded");
        return false;
    }
    // winId makes Qt create the native window if there is none yet; without a window, Init gets a
    // null handle.
    void* handle = window ? reinterpret_cast<void*>(window->winId()) : nullptr;
    if (!calls.Init(-1, 44100, 0, handle)) {
        report("Can't initialize digital sound system");
        return false;
    }
    if (!calls.Start()) {
        report("Could not start the BASS output");
        return false;
    }
    return true;
}

void closeSound(std::initializer_list<StreamHandle> streams)
{
    // Output stops first and the library is freed last, because the streams belong to it.
    BASS_Stop();
    for (StreamHandle stream : streams)
        BASS_StreamFree(stream);
    BASS_Free();
}

}
