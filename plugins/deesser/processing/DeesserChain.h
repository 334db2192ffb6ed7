#pragma once

#include <framework/parameters/AudioParameter.h>
#include <framework/processor/SmoothedFilter.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

/** KRO De-Esser's signal chain, one channel in place. A reference band below 1200 Hz, an
    ess band between the Ess and the Hi frequency and a hi band above the Hi frequency are
    split off the input; their peak envelopes drive an on/off trigger with hysteresis,
    smoothed by the attack time into the reduction amount. Twelve high shelves, each
    cross-faded by that amount, lower the region above the Ess frequency by the Ess depth
    and then restore the region above the Hi frequency, or take it to the Hi depth. The
    solos replace the output by the ess band, the hi band or both. */
class DeesserChain
{
public:
    /** Plain parameter values, read once per block. */
    struct Settings
    {
        float threshold = -30.0f;     // dB
        float attack = 1.0f;          // ms
        float essDepth = -10.0f;      // dB
        float essFrequency = 4000.0f; // Hz
        float essSolo = 0.0f;         // 0 or 1
        float hiIn = 0.0f;            // 0 or 1
        float hiDepth = -3.0f;        // dB
        float hiFrequency = 9000.0f;  // Hz
        float hiSolo = 0.0f;          // 0 or 1
        bool bypassed = false;        // either bypass switch
        bool noiseMuted = false;      // the host's own bypass switch
    };

    /** Written at every meter tick: input peak, ess envelope peak, reduction amount. */
    struct Meters
    {
        Velmaren::AudioParameterMeter* input;
        Velmaren::AudioParameterMeter* ess;
        Velmaren::AudioParameterMeter* reduction;
    };

    explicit DeesserChain (Meters metersToWrite);

    /** Restarts the filters from fixed frequencies, the counters and the shelf path's fade;
        the detector, the meter holds and the output gains carry on. */
    void prepare (double sampleRate);

    /** Prepares again at the same rate and also forgets the detector, the meter holds and
        the gains: the state of a new chain. */
    void reset();

    void process (float* samples, int numSamples, const Settings& settings) noexcept;

private:
    using Section = Velmaren::SmoothedFilter;
    static constexpr int shelvesPerGroup = 6;
    static constexpr int maxRunLength = 128; // the longest control period

    void updateControlValues (const Settings& settings) noexcept;
    void writeMeters() noexcept;
    void processRun (float* samples, int length) noexcept;
    void detect (const float* reference, const float* ess, float* amounts, int length) noexcept;

    Meters meters;

    // In signal order: reference band, ess band (two high-passes at the Ess frequency, two
    // low-passes at the Hi frequency), hi band, then the shelves.
    std::array<Section, 2> referenceBand;
    std::array<Section, 4> essBand;
    std::array<Section, 2> hiBand;
    std::array<Section, 2 * shelvesPerGroup> shelves; // six at the Ess frequency, six at the Hi frequency

    float referenceEnvelope = 0, essEnvelope = 0;
    float trigger = 0, reductionAmount = 0;
    float attackCoefficient = 0, releaseCoefficient = 0, thresholdLinear = 0;
    float inputPeak = 0, essPeak = 0, reductionPeak = 0;
    float inputDecay = 0, reductionDecay = 0;

    float shelfPathGain = 0, essSoloGain = 0, hiSoloGain = 0;
    float wetGain = 0, dryGain = 0;
    static constexpr float mix = 1.0f;

    int sampleRate = 44100;
    float samplePeriod = 1.0f / 44100.0f;
    int sampleCounter = 0, counterMask = 1023, controlMask = 63;

    std::int32_t noiseState = 1;
    float noiseSample = 0, noiseAmplitude = 0;
};
