/*
 * Joins the device, the mixer, the decoder thread and the stream list. The list and the decoder's
 * round share ownership of a stream, but the mixer holds a bare pointer, which sets the order in
 * remove. The caller of find must hold m_mutex.
 */
#include "audioengine/Engine.h"

#include "audioengine/Stream.h"

#include <algorithm>

namespace audioengine {

std::unique_ptr<Engine> Engine::open(int device)
{
    std::unique_ptr<Engine> engine(new Engine);
    if (!engine->m_device.open(device, engine->m_mixer))
        return nullptr;
    engine->m_decoder = std::make_unique<DecoderThread>([e = engine.get()](auto& streams) { e->playingFiles(streams); });
    return engine;
}

Engine::~Engine()
{
    // The decoder is joined while the stream list and mutex it uses still exist.
    m_device.close();
    m_decoder.reset();
}

Stream* Engine::find(DWORD handle)
{
    for (auto& stream : m_streams)
        if (stream->handle() == handle)
            return stream.get();
    return nullptr;
}

StreamHandle Engine::add(std::shared_ptr<Stream> stream)
{
    std::lock_guard lock(m_mutex);
    if (!stream->ready())
        return 0;
    // Set before attaching, since the device thread can reach the stream from then on.
    stream->setHandle(m_nextHandle);
    if (!m_mixer.attach(stream.get()))
        return 0;
    ++m_nextHandle;
    m_streams.push_back(std::move(stream));
    return m_nextHandle - 1;
}

bool Engine::remove(StreamHandle handle)
{
    // Declared outside the lock, so the stream outlives the wait for a mix that may still be using
    // it.
    std::shared_ptr<Stream> removed;
    {
        std::lock_guard lock(m_mutex);
        auto it = std::find_if(m_streams.begin(), m_streams.end(), [&](const auto& s) { return s->handle() == handle; });
        if (it == m_streams.end())
            return false;
        m_mixer.detach(it->get());
        removed = std::move(*it);
        m_streams.erase(it);
    }
    m_device.waitForCallback();
    return true;
}

void Engine::playingFiles(std::vector<std::shared_ptr<Stream>>& streams)
{
    std::lock_guard lock(m_mutex);
    for (auto& stream : m_streams)
        if (stream->isFile() && stream->playing())
            streams.push_back(stream);
}

}
