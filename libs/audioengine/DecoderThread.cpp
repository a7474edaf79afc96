/*
 * Runs a thread that collects the playing streams, decodes some of each and sleeps once none is
 * behind. The mutex is released during that work, so wake does not wait for decoding.
 */
#include "audioengine/DecoderThread.h"

#include "audioengine/Stream.h"

#include <chrono>

namespace audioengine {

DecoderThread::DecoderThread(PlayingFiles playingFiles)
    : m_playingFiles(std::move(playingFiles))
    , m_thread([this] { run(); })
{
}

DecoderThread::~DecoderThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DecoderThread::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_one();
}

void DecoderThread::run()
{
    std::vector<std::shared_ptr<Stream>> playing;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // Cleared before the streams are collected, so a wake during the round still ends the next
        // wait at once.
        m_woken = false;
        lock.unlock();
        m_playingFiles(playing);
        bool behind = false;
        // decodeAhead stands before the || so that it runs for every stream.
        for (auto& stream : playing)
            behind = stream->decodeAhead() || behind;
        playing.clear(); // a freed stream may end here, off the device's thread
        lock.lock();
        if (!behind)
            m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_woken || m_quit; });
    }
}

}
