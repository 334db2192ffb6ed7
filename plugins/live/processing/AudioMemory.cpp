#include "AudioMemory.h"

#include <algorithm>
#include <new>

AudioMemory::AudioMemory (std::size_t numSamples)
    : samples (static_cast<float*> (std::calloc (numSamples, sizeof (float)))), size (numSamples)
{
    if (samples == nullptr)
        throw std::bad_alloc();
}

void AudioMemory::noteWritten (std::size_t count) noexcept
{
    written = std::min (size, written + count);
}

void AudioMemory::clear() noexcept
{
    std::fill (samples.get(), samples.get() + written, 0.0f);
    written = 0;
}
