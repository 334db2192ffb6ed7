#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Delay
{
public:
    explicit Delay (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    void prepare (double sampleRate, int maximumBlockSize);

    /** Replaces the send buffer with the effect's return only. */
    void process (juce::AudioBuffer<float>& buffer);

    bool bypassed = false;
};
