#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Compressor
{
public:
    explicit Compressor (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    void prepare (double sampleRate, int maximumBlockSize);

    /** Replaces the buffer in place. */
    void process (juce::AudioBuffer<float>& buffer);

    bool bypassed = false;
};
