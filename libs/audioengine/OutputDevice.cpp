#include "audioengine/OutputDevice.h"

#include "audioengine/Mixer.h"
#include "audioengine/SampleFormat.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace audioengine {

namespace {

constexpr Uint16 DeviceFrames = 1024; // frames per device callback
// What a PulseAudio server (or one that speaks its protocol) is asked to hold ahead of what it
// plays. SDL would ask for one device buffer, 23 ms: a device thread held up that long on a busy
// machine lets the server run dry, and the sound stops for a moment. 90 ms leaves two thirds of it
// as margin while the trace, drawn from the frames being mixed, stays within a tenth of a second
// of what is heard.
constexpr const char* ServerLatencyMilliseconds = "90";

// SDL falls back on ALSA when no sound server answers, and libasound writes each device it fails
// to open to standard error. A failed start is reported by the sound windows' error box, so these
// lines are dropped; ALSA itself stays among SDL's outputs, as it is the only one on a system
// without a sound server.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) { }

// The socket the mix goes to instead of SDL's output, when set.
constexpr const char* SoundSocketVariable = "PIECES_SOUND_SOCKET";

}


bool OutputDevice::open(int device, Mixer& mixer)
{
    if (const char* socket = std::getenv(SoundSocketVariable)) {
        m_toSocket = device <= 1 && m_socket.open(socket, mixer);
        return m_toSocket;
    }
    // SDL would otherwise catch SIGINT and SIGTERM for an event queue nobody reads, and the
    // program would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    snd_lib_error_set_handler(ignoreAlsaError);
    // libpulse reads it when the output's stream is made; a user's own setting stays.
    setenv("PULSE_LATENCY_MSEC", ServerLatencyMilliseconds, 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    const char* name = nullptr;
    if (device > 0) {
        name = SDL_GetAudioDeviceName(device - 1, 0);
        if (!name) {
            quit();
            return false;
        }
    }
    m_mixer = &mixer;
    SDL_AudioSpec wanted {};
    wanted.freq = OutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = DeviceFrames;
    wanted.callback = callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained {};
    m_device = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        quit();
        return false;
    }
    return true;
}

bool OutputDevice::start()
{
    if (m_toSocket)
        return m_socket.start();
    SDL_PauseAudioDevice(m_device, 0);
    return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING;
}

void OutputDevice::stop()
{
    if (m_toSocket) {
        m_socket.stop();
        return;
    }
    SDL_PauseAudioDevice(m_device, 1);
}

void OutputDevice::close()
{
    m_socket.close();
    m_toSocket = false;
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

void OutputDevice::waitForCallback()
{
    if (m_toSocket) {
        m_socket.waitForCallback();
        return;
    }
    const std::uint64_t epoch = m_callbackEpoch.load();
    if (epoch % 2 == 0)
        return;
    while (m_callbackEpoch.load() == epoch)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void OutputDevice::quit()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL OutputDevice::callback(void* device, Uint8* bytes, int length)
{
    OutputDevice& self = *static_cast<OutputDevice*>(device);
    self.m_callbackEpoch.fetch_add(1);
    self.m_mixer->fill(reinterpret_cast<std::int16_t*>(bytes), length / 4);
    self.m_callbackEpoch.fetch_add(1);
}

}
