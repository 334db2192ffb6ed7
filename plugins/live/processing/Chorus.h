#pragma once

#include "AudioMemory.h"
#include "ChorusUpsampler.h"
#include "ChorusVoices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** A detune chorus: four windowed voices read from an oversampled memory, each pairing
    a slightly flat and a slightly sharp copy, mixed with the dry signal at equal power. */
class Chorus
{
public:
    struct ParameterIDs
    {
        static constexpr const char* detune = "chorus_detune";
        static constexpr const char* delay = "chorus_delay";
        static constexpr const char* mix = "chorus_mix";
    };

    explicit Chorus (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    void prepare (double sampleRate, int maximumBlockSize);

    /** Replaces the buffer in place. */
    void process (juce::AudioBuffer<float>& buffer);

    bool bypassed = false;

private:
    /** What one block moves towards, from the parameters read at its start. */
    struct Targets
    {
        float wet, dry, detune, delay;
    };

    template <int numChannels>
    void run (float* const* channels, int numSamples, Targets targets) noexcept;

    std::atomic<float>* detune;
    std::atomic<float>* delay;
    std::atomic<float>* mix;

    ChorusUpsampler upsampler;
    static constexpr int numLanes = 2;

    AudioMemory memory { (std::size_t) ChorusVoices::memoryFrames * numLanes }; // the lanes' frames interleaved
    ChorusVoices voices;

    int sampleRateInt = 0;
    int sampleCounter = 0; // wraps at 65536
    float glideOld = 0.0f, glideNew = 0.0f; // a one-pole glide with a 0.25 s time constant
    float delayGlide = 0.0f;  // a share of the 16384 input samples the memory holds
    float detuneGlide = 0.0f; // pitch ratio − 1
    float wetGain = 0.0f, dryGain = 0.0f;
};
