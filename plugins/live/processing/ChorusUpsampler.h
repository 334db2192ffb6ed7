#pragma once

#include <framework/processor/SmoothedFilter.h>

#include <array>
#include <cstddef>

/** Writes each input sample as 32 frames (the sample followed by 31 zeros) through an
    eighth-order Butterworth low-pass, so the chorus memory holds the signal at 32 times
    the sample rate and its voices can read it at fine positions without interpolating.
    One or two lanes (channels) share the coefficients and keep their own filter memories. */
class ChorusUpsampler
{
public:
    static constexpr int factor = 32;

    /** Designs the sections for the base rate: run at 32 times that rate, their corner
        of 562.5 Hz lands at 18 kHz. Clears both lanes' filter memories. */
    void prepare (int sampleRate);

    /** Writes factor frames of each lane, from frames[lane][0] on. */
    template <int numLanes>
    void write (const float* inputs, float* const* frames) noexcept;

private:
    static constexpr int numSections = 4;

    std::array<Velmaren::SmoothedFilterDouble, numSections> sections;
};
