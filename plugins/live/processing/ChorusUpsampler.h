#pragma once

#include <framework/processor/SmoothedFilter.h>

#include <array>
#include <cstddef>

/** Writes each input sample as 32 frames (the sample followed by 31 zeros) through an
    eighth-order Butterworth low-pass, so the chorus memory holds the signal at 32 times
    the sample rate and its voices can read it at fine positions without interpolating.
    The two lanes (channels) share the coefficients and keep their own filter memories;
    the memory holds the lanes' frames interleaved. */
class ChorusUpsampler
{
public:
    static constexpr int factor = 32;

    /** Designs the sections for the base rate: run at 32 times that rate, their corner
        of 562.5 Hz lands at 18 kHz. Clears both lanes' filter memories. */
    void prepare (int sampleRate);

    /** Writes a run of samples with the coefficients and both lanes' filter memories in
        registers, and hands the memories back when it goes. */
    class Writer
    {
    public:
        explicit Writer (ChorusUpsampler& upsamplerToWrite) noexcept;
        ~Writer();

        Writer (const Writer&) = delete;
        Writer& operator= (const Writer&) = delete;

        /** Writes factor frames of both lanes, interleaved, from frames on. */
        void write (Velmaren::DoubleLanes input, float* frames) noexcept;

    private:
        ChorusUpsampler& upsampler;
        Velmaren::SmoothedFilterLanes<double> first, second, third, fourth;
    };

private:
    static constexpr int numSections = 4;

    std::array<Velmaren::SmoothedFilterDouble, numSections> sections;
};
