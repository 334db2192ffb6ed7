#pragma once

#include "ConsoleModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The console's filters: a second-order high-pass with a switchable resonance (the
    bump), then a second-order low-pass. Each frequency sets a pot position that glides;
    the coefficients follow from the pot's resistance and the filter's capacitor. */
class Filters
{
public:
    enum Filter { highPass, lowPass };

    struct ParameterIDs
    {
        static constexpr const char* highPassFrequency = "highpass_filter_freq";
        static constexpr const char* highPassBump = "highpass_filter_bump";
        static constexpr const char* lowPassFrequency = "lowpass_filter_freq";
    };

    explicit Filters (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    void prepare (double sampleRate, int maximumBlockSize);

    /** Replaces the buffer in place. */
    void process (juce::AudioBuffer<float>& buffer);

    /** The frequency pot's position (0 to 1 over the filter's range); not clamped. */
    static float frequencyToPosition (int filter, float frequency);

    bool bypassed = false;

private:
    void readParameters();
    void controlTick();

    const std::atomic<float>* highPassFrequencyValue = nullptr;
    const std::atomic<float>* bumpValue = nullptr;
    const std::atomic<float>* lowPassFrequencyValue = nullptr;

    ConsoleModel::ControlClock clock;
    // Frequency holds the pot position; the high-pass's q is twice its Q.
    Velmaren::SmoothedFilterDouble highPassSection, lowPassSection;
    ConsoleModel::RecomputeCountdown highPassCountdown, lowPassCountdown;
};
