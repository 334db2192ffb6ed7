#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

/** A long run of samples for a delay line, allocated zeroed once, off the audio thread.

    The system maps the pages of such an allocation on first touch, so an instance pays
    in memory only for the part it has written. Writers start at the beginning after each
    clear and report how far they got; clearing then touches nothing else. */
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
    struct Release
    {
        void operator() (float* memory) const noexcept { std::free (memory); }
    };

    std::unique_ptr<float[], Release> samples;
    std::size_t size;
    std::size_t written = 0;
};
