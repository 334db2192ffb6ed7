/*
 * Allocates and zeroes the buffer once, then tracks the written prefix so that clear zeroes no
 * more than that.
 */
#include "AudioMemory.h"

#include <algorithm>

AudioMemory::AudioMemory (std::size_t numSamples)
    : samples (new float[numSamples]), size (numSamples)
{
    std::fill_n (samples.get(), numSamples, 0.0f);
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
