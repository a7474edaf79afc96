#pragma once

// The audio library the sound pieces talk to: a small engine of our own behind a C-style
// interface. One output device at 44100 Hz, 16-bit signed stereo; every playing stream is mixed
// into it on the device's own thread. File streams are decoded ahead on a thread of the engine's
// own into bounded per-stream buffers; user streams call their procedure on the device's thread.
//
// Every call records a code that BASS_ErrorGetCode returns: SOUND_OK after a success, one of the
// codes below after a failure. All calls except the stream procedures belong to one thread (the
// user-interface thread).

#include <cstdint>

extern "C" {

typedef std::uint32_t DWORD;
typedef int BOOL;
typedef DWORD StreamHandle;

// Fills buffer with up to length bytes of 16-bit signed stereo samples (left first) and returns
// how many bytes it wrote. Returning fewer than asked ends the stream after those bytes. Called on
// the device's thread: it must not block.
typedef DWORD StreamProcedure(StreamHandle handle, void* buffer, DWORD length, DWORD user);

// Flags.
enum : DWORD {
    STREAM_LOOP = 4, // BASS_StreamPlay: restart a file stream at its end
};

// BASS_ChannelIsActive results.
enum : DWORD {
    STREAM_STOPPED = 0, // never played, ended, or unknown handle
    STREAM_PLAYING = 1,
};

// Error codes, the engine's own.
enum : DWORD {
    SOUND_OK = 0,
    SOUND_ERROR_NOT_INITIALISED = 1,     // no BASS_Init yet, or after BASS_Free
    SOUND_ERROR_ALREADY_INITIALISED = 2, // BASS_Init twice
    SOUND_ERROR_DEVICE = 3,              // no such device, or the output could not be opened
    SOUND_ERROR_START = 4,               // the output could not be started
    SOUND_ERROR_HANDLE = 5,              // not a stream handle of this engine
    SOUND_ERROR_FILE_OPEN = 6,           // the file could not be opened or read
    SOUND_ERROR_FILE_FORMAT = 7,         // the file holds no sound the engine can decode
    SOUND_ERROR_ARGUMENT = 8,            // an argument out of range (rate, flags, null pointer, ...)
    SOUND_ERROR_MEMORY = 9,              // out of memory, or too many streams
    SOUND_ERROR_UNKNOWN = 0xFFFFFFFFu,   // anything else
};

// Our version: 1 in the low 16 bits, 8 in the high 16 bits.
DWORD BASS_GetVersion(void);

// Opens the output. device: -1 the default device, 1.. the devices in the system's order.
// freq must be 44100; flags must be 0; window is the owning window's handle (kept, not used).
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window);
// Lets the output run (it is opened paused).
BOOL BASS_Start(void);
// Pauses the output; streams keep their positions.
BOOL BASS_Stop(void);
// Closes the output and frees every stream.
void BASS_Free(void);

// A stream of a whole sound file (WAV, MP3, anything the decoder knows). mem must be 0 (from a
// file), file an 8-bit path, offset and length 0, flags 0. The stream starts stopped, at the
// file's own sample rate and volume 100.
StreamHandle BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
// A stream whose samples come from proc (16-bit stereo at freq frames per second). flags must be 0.
StreamHandle BASS_StreamCreate(DWORD freq, DWORD flags, StreamProcedure* proc, DWORD user);
void BASS_StreamFree(StreamHandle handle);

// Playback rate in Hz (freq <= 0 leaves it), volume 0..100 (0 silent; < 0 leaves it) and pan
// -100..100 (accepted; the mix keeps both channels as they are).
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
// Starts a stream; a stream that has ended starts again from its beginning. flags:
// STREAM_LOOP or 0. flush is accepted and has no effect.
BOOL BASS_StreamPlay(StreamHandle handle, BOOL flush, DWORD flags);
DWORD BASS_ChannelIsActive(DWORD handle);
// Copies the stream's sample frames (16-bit stereo, at the stream's own rate, before the volume)
// from its current play position into buffer, without consuming them: at most length / 4 frames
// (at most 2048). Frames not yet available leave the rest of the buffer untouched. Returns the
// bytes copied, or 0xFFFFFFFF on an error.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);

DWORD BASS_ErrorGetCode(void);
}
