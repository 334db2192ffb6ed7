#pragma once

#include <cstddef>
#include <memory>

/** A long run of samples for a delay line, allocated and zeroed once, off the audio
    thread. Zeroing touches every page, so the audio thread never waits for the system to
    map one. Writers start at the beginning after each clear and report how far they got,
    so that clearing zeroes only what was written since. */
class AudioMemory
{
public:
    /** Throws std::bad_alloc when the memory is not there. */
    explicit AudioMemory (std::size_t numSamples);

    float* data() noexcept { return samples.get(); }

    /** Records that the writer has filled count more samples since the last clear. */
    void noteWritten (std::size_t count) noexcept;

    /** Zeroes what was written since the last clear; the writer starts again at sample 0. */
    void clear() noexcept;

private:
    std::unique_ptr<float[]> samples;
    std::size_t size;
    std::size_t written = 0;
};
