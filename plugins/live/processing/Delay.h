#pragma once

#include "AudioMemory.h"
#include "SendLevel.h"

#include <framework/processor/SmoothedFilter.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The delay send: one tap of 0 to 250 ms with feedback. The signal entering the loop
    passes a low-pass and a high-pass; a fixed 30 Hz high-pass inside the loop keeps the
    repeats free of DC. A stereo send returns the sum of both delayed channels on both. */
class Delay : public SendLevel
{
public:
    struct ParameterIDs
    {
        static constexpr const char* time = "delay_time";
        static constexpr const char* lowPassFrequency = "delay_lp_freq";
        static constexpr const char* highPassFrequency = "delay_hp_freq";
        static constexpr const char* feedback = "delay_feedback";
        static constexpr const char* level = "delay_level";
    };

    explicit Delay (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    void prepare (double sampleRate, int maximumBlockSize);

    /** Replaces the send buffer with the effect's return only. */
    void process (juce::AudioBuffer<float>& buffer);

    /** How long the return goes on after its input stops, until the repeats are 60 dB
        down: infinite with full feedback. */
    double tailSeconds() const;

    bool bypassed = false;

    /** The longest delay the time parameter allows. */
    static constexpr float longestTimeMs = 250.0f;
    /** The highest sample rate at which the longest delay still fits the memory. */
    static constexpr double highestSampleRate = 384000.0;

private:
    /** The longest delay at the highest rate, rounded up to a power of two so that the
        wrap stays a mask: 2^17 samples, 341 ms at 384 kHz. */
    static constexpr int memoryLength = [] {
        int length = 1;

        while (length <= (int) (longestTimeMs * highestSampleRate / 1000.0))
            length *= 2;

        return length;
    }();

    void controlTick();

    template <int numChannels>
    void run (float* const* channels, int begin, int end, float outputLevel) noexcept;

    AudioMemory memory[2] { AudioMemory (memoryLength), AudioMemory (memoryLength) };

    std::atomic<float>* time;
    std::atomic<float>* lowPassFrequency;
    std::atomic<float>* highPassFrequency;
    std::atomic<float>* feedback;
    std::atomic<float>* level;

    Velmaren::SmoothedFilter lowPass, highPass, loopHighPass;

    double timeGlideNew = 0.0, timeGlideOld = 0.0;
    double delaySamples = 0.0, delayTarget = 0.0;
    float samplesPerMs = 0.0f;
    int writeIndex = 0;
    float lastOutput[2] {};

    // Read once per block; the glides move towards them once per control tick.
    float timeMs = 0.0f, lowPassTarget = 0.0f, highPassTarget = 0.0f, feedbackTarget = 0.0f;
    float lowPassGlide = 0.0f, highPassGlide = 0.0f, feedbackGlide = 0.0f;
};
