/*
 * Runs libsamplerate's callback converter on the owner's pull function and resets it at the first
 * read and after each pause, dropping input held from before.
 */
#include "audioengine/Resampler.h"

#include <samplerate.h>

namespace audioengine {

Resampler::Resampler(Pull pull, void* owner)
{
    int error = 0;
    m_state = src_callback_new(pull, SRC_SINC_FASTEST, 2, &error, owner);
}

Resampler::~Resampler()
{
    if (m_state)
        src_delete(m_state);
}

long Resampler::read(double ratio, long frames, float* out)
{
    if (!m_inUse) {
        src_reset(m_state);
        m_inUse = true;
    }
    return src_callback_read(m_state, ratio, frames, out);
}

}
