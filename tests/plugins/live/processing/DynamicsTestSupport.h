#pragma once

#include "KROLVProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

/** The channel strip as the owner of the parameter tree; tests drive one of its blocks
    directly, without the rest of the chain. */
class DynamicsBlockTest : public testing::Test
{
protected:
    void set (const juce::String& id, float plain)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float meter (const juce::String& id) const
    {
        return processor.parameters.getParameter (id)->getValue();
    }

    KROLVProcessor processor;
};

/** One constant per channel. */
inline juce::AudioBuffer<float> constantBuffer (std::initializer_list<float> channelValues, int numSamples)
{
    juce::AudioBuffer<float> buffer ((int) channelValues.size(), numSamples);
    int channel = 0;

    for (auto value : channelValues)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel++), value, numSamples);

    return buffer;
}

/** A sine whose phase runs on from one buffer to the next. */
struct Sine
{
    double frequency, sampleRate;
    float amplitude;
    long position = 0;

    juce::AudioBuffer<float> next (int numChannels, int numSamples)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int i = 0; i < numSamples; ++i, ++position)
        {
            const auto value = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) position / sampleRate);

            for (int c = 0; c < numChannels; ++c)
                buffer.setSample (c, i, value);
        }

        return buffer;
    }
};

inline double rms (const juce::AudioBuffer<float>& buffer, int channel = 0)
{
    double sum = 0.0;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    return std::sqrt (sum / buffer.getNumSamples());
}
