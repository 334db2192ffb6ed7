#pragma once

#include "MasteringEqParameters.h"

#include <framework/processor/SmoothedFilter.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

/** KRO-ME's audio path: input trim, a low-pass and a high-pass crossfaded in and out by
    their switches, then the 31-band graphic equaliser. Each band edge carries an
    eighth-order low shelf of four sections; since a low shelf lifts everything below its
    edge, edge k takes the difference between band k and band k + 1, and the region of
    each band ends up with that band's gain.

    Coefficients and smoothed values move only at control ticks (every 64 samples, 128
    above 60 kHz), which fall on the same samples whatever the block sizes.

    The sections work in double precision. The lowest shelves sit far below the sample
    rate, where a single-precision section's rounding comes out amplified: a 6 dB boost
    of the 20 Hz band left an error 61 dB below a 1 kHz tone at 48 kHz, and only 43 dB
    below at 192 kHz. */
class MasteringEqChain
{
public:
    static constexpr int numBands = MasteringEqParameters::numBands;
    static constexpr int sectionsPerShelf = 4;

    /** The pole pairs of an eighth-order Butterworth response, 2 cos ((2i − 1) π / 16). */
    static constexpr float shelfDampings[sectionsPerShelf] = { 1.9615706f, 1.6629392f, 1.1111405f, 0.39018065f };

    /** The upper edge of band k, between its centre and the next: 10^(1.35 + k / 10) Hz. */
    static float edgeFrequency (int band);

    explicit MasteringEqChain (const MasteringEqParameters::Values& values);

    void prepare (double sampleRate);

    /** One or two channels in place; a buffer with any other count passes unchanged. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Set by the owner before each block. Bypassed (either switch) fades every shelf flat,
        the trim to unity and both filters to dry; the sections keep running, so leaving
        bypass is click-free. The host's own bypass also fades out the anti-denormal noise. */
    bool bypassed = false;
    bool hostBypassed = false;

private:
    struct Crossfade
    {
        float wet = 0, dry = 0;
    };

    void updateControlValues();
    int samplesToNextTick() const;
    /** Up to the next tick; right is null for a mono buffer. */
    void runStretch (float* left, float* right, int length);

    const MasteringEqParameters::Values& values;

    Velmaren::SmoothedFilterDouble lowPass, highPass;
    std::array<Velmaren::SmoothedFilterDouble, numBands * sectionsPerShelf> shelves;

    Crossfade lowPassMix, highPassMix;
    float trimGain = 0;
    std::int32_t noiseSeed = 1;
    float noiseValue = 0, noiseGain = 1;
    int controlCounter = 0, tickMask = 63, wrapMask = 1023;
};
