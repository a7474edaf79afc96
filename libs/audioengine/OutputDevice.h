#pragma once

#include "audioengine/SocketOutput.h"

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>

namespace audioengine {

class Mixer;

// The SDL output: 44100 Hz, 16-bit signed stereo, opened paused; its callback plays a mixer. Where
// the environment names a sound socket (PIECES_SOUND_SOCKET, as a web exhibition's session does),
// the mix goes to that socket instead (SocketOutput), the one device there is.
class OutputDevice {
public:
    OutputDevice() = default;
    ~OutputDevice() { close(); }
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // device: -1 the default device, 1.. the devices in the system's order. False when there is
    // no such device or the output could not be opened.
    bool open(int device, Mixer& mixer);
    // Lets the output run; false when it does not.
    bool start();
    void stop();
    // Closes the output; returns once the callback has finished for good.
    void close();

    // Waits until a callback that was running when called has returned.
    void waitForCallback();

    // Ends SDL's audio once the output is closed. A program that ends without BASS_Free leaves
    // it to the program's end.
    static void quit();

private:
    static void SDLCALL callback(void* device, Uint8* bytes, int length);

    SocketOutput m_socket;
    bool m_toSocket = false;
    SDL_AudioDeviceID m_device = 0;
    Mixer* m_mixer = nullptr;
    std::atomic<std::uint64_t> m_callbackEpoch { 0 }; // odd while the callback runs
};

}
