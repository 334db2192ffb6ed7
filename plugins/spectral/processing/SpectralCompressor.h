#pragma once

#include <framework/parameters/AudioParameter.h>
#include <framework/processor/SmoothedFilter.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

/** A compressor that works in 18 frequency bands. Band-pass detectors watch the input;
    where a band's level passes the threshold, a bell section of that band is faded in
    that cuts it by an amount set per group of three neighbouring bands. The bells work
    on the input delayed by 512 samples (1024 at high rates), so a cut is in place before
    the sound that called for it arrives. Six frequency ranges place the bands. */
class SpectralCompressor
{
public:
    static constexpr int numBands = 18;
    static constexpr int numGroups = 6;
    static constexpr int bandsPerGroup = numBands / numGroups;
    static constexpr int numRangeModes = 6;

    struct ParameterIDs
    {
        static constexpr const char* threshold = "krosc_threshold";
        static constexpr const char* range = "krosc_range";
        static constexpr const char* knee = "krosc_knee";
        static constexpr const char* trim = "krosc_trim";
        static constexpr const char* inputMeter = "krosc_in_meter";

        /** "krosc_bandDepth1" to "krosc_bandDepth6" for groups 0 to 5. */
        static juce::String bandDepth (int group);
    };

    /** Per band: written by the audio thread after each block, read by an editor on
        other threads without a lock. */
    using BandValues = std::array<std::atomic<float>, numBands>;

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    /** The look-ahead delay, which is also the latency a host must make up for. */
    static int latencyFor (double sampleRate);

    explicit SpectralCompressor (juce::AudioProcessorValueTreeState& parameters);

    /** Restarts the sections from a fixed layout, fades the output in again and forgets
        the delayed audio; the band envelopes carry on. */
    void prepare (double sampleRate);

    /** Forgets everything the signal has left behind, the band envelopes too, as a
        fresh instance prepared at the same rate. */
    void reset();

    /** Replaces one or two channels in place; other channel counts are left alone. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Each band's held level (a mean square) and its held gain reduction as a share
        of 24 dB. */
    void publish (BandValues& levels, BandValues& gainReductions) const;

    /** Either bypass switch: the bells go flat and the output to unity, the delay stays. */
    bool bypassed = false;

    /** The host's bypass switch alone: the anti-denormal noise fades out as well. */
    bool hostBypassed = false;

private:
    struct BandEnvelope
    {
        float inputWeight = 0, coefficient = 0;
        float energy = 0;     // squared detector output since the last step
        float level = 0;      // smoothed mean square
        float heldLevel = 0;
        float heldAmount = 0; // how far the band's bell was faded in, 0 to 1, held for the editor
    };

    struct RawValues
    {
        std::atomic<float>* threshold;
        std::atomic<float>* range;
        std::atomic<float>* knee;
        std::atomic<float>* trim;
        std::array<std::atomic<float>*, numGroups> depth;
    };

    /** The band detectors and the bells, in one precision. */
    template <typename Sample>
    struct Sections
    {
        std::array<Velmaren::SmoothedFilterSection<Sample>, numBands> detectors, bells;
    };

    template <typename Sample>
    void updateControlValues (Sections<Sample>& sections);
    void setGroupEnvelopes (float startFrequency, float groupRatio);
    template <typename Sample>
    void stepEnvelopes (Sections<Sample>& sections) noexcept;
    void tickMeter();

    template <int numChannels, typename Sample>
    void processChannels (juce::AudioBuffer<float>& buffer, Sections<Sample>& sections) noexcept;

    RawValues raw;
    Velmaren::AudioParameterMeter* inputMeter;

    // Above this rate the lowest bands lie so close to DC, measured in the rate, that
    // single-precision coefficients lose the bells' gain there (a 20 Hz bell reaches
    // +100 dB at 380 kHz): the sections work in double precision instead.
    static constexpr double highestSinglePrecisionRate = 96000.0;

    Sections<float> singlePrecisionSections;
    Sections<double> doublePrecisionSections;
    bool inDoublePrecision = false;
    std::array<BandEnvelope, numBands> bandEnvelopes;
    std::array<std::array<float, 2>, 1024> delayRing {};

    float outputGain = 0;
    float threshold = 0;      // log2 units of the RMS level
    float inverseKnee = 0;    // per log2 unit
    double preparedRate = 44100.0;
    int sampleRate = 44100;
    int sampleCounter = 0, counterMask = 1023, delayMask = 511;
    std::int32_t noiseSeed = 1;
    float noiseValue = 0, noiseGain = 0;
    float releaseCoefficient = 0;
    float meterDecay = 0, meterPeak = 0;
};
