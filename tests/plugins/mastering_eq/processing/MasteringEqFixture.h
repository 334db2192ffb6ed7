/*
 * Wraps a KROME processor for tests: construction prepares it at one sample rate and block length,
 * set and setBand change host parameters by plain value, and process runs one stereo block through
 * it. gainDb hands sineGainDb a callback that sends each block through process, so measured gains
 * come from the same prepared processor, whose state carries over between blocks.
 */
#pragma once

#include "KROME.h"

#include <support/SineGain.h>

#include <gtest/gtest.h>

#include <vector>

/** One prepared KRO-ME processor, its parameters set by ID in plain values. */
class MasteringEq
{
public:
    explicit MasteringEq (double rate = 48000.0, int blockSize = 512) : sampleRate (rate), blockLength (blockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockLength);
        processor.prepareToPlay (sampleRate, blockLength);
    }

    /** Any host parameter, the bypass switches outside the tree included. */
    void set (const juce::String& id, float plain)
    {
        /* Only ranged parameters have a paramID and plain-to-normalised conversion. The first
           match sets the value and returns, so reaching FAIL means no ID matched. */
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->paramID == id)
                return ranged->setValueNotifyingHost (ranged->convertTo0to1 (plain));

        FAIL() << "no parameter " << id;
    }

    void setBand (int band, float decibels)
    {
        set (MasteringEqParameters::IDs::band (band), decibels);
    }

    /** Both channels fed the same samples; the first channel's output. */
    std::vector<float> process (std::vector<float> samples)
    {
        juce::AudioBuffer<float> buffer (2, (int) samples.size());

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, samples.data(), (int) samples.size());

        processor.processBlock (buffer, midi);
        /* Channel 0 overwrites the by-value input vector, so the result has the block's length. */
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + samples.size(), samples.begin());
        return samples;
    }

    double gainDb (double frequency)
    {
        return sineGainDb (sampleRate, frequency, blockLength, [this] (std::vector<float>& block) { block = process (block); });
    }

    KROME processor;
    const double sampleRate;
    const int blockLength;
    juce::MidiBuffer midi;
};
