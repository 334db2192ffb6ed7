/*
 * Test fixture for the effect blocks: it owns one KROLVProcessor, whose parameter tree the tests
 * set through `set`, while `run` pushes a signal through any block's `process` directly in
 * fixed-size chunks. Signal makers (impulse, sine, seeded noise) build the input, and `peak` and
 * `rms` measure windows of the output. A test sets parameters, prepares a block, runs the signal
 * and measures the result.
 */
#pragma once

#include "KROLVProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

/** A channel strip whose parameter tree feeds its blocks; the tests drive the blocks
    directly, without the processor's signal flow around them. */
class EffectBlockTest : public testing::Test
{
protected:
    void set (const juce::String& id, float plain) { set (processor, id, plain); }

    /* The value is given in plain units and mapped through the parameter's own range to 0..1, so
       skewed or stepped ranges are handled the same way the host would see them. */
    static void set (KROLVProcessor& strip, const juce::String& id, float plain)
    {
        auto* parameter = strip.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** Runs the block over a signal (one vector per channel) in blocks of blockSize and
        returns the output. */
    template <typename Block>
    static std::vector<std::vector<float>> run (Block& block, std::vector<std::vector<float>> signal, int blockSize = 512)
    {
        /* The pointers go into `signal`, a copy taken by value, so each AudioBuffer below writes
           in place into that copy, and the copy is what gets returned. */
        std::vector<float*> channels;

        for (auto& channel : signal)
            channels.push_back (channel.data());

        /* All channels are taken to be as long as the first one. */
        const int length = (int) signal.front().size();

        for (int start = 0; start < length; start += blockSize)
        {
            /* The buffer wraps the channel pointers from sample offset `start`, and the last chunk
               may be short: 48000 samples in blocks of 512 give 93 full blocks and a last one of
               384. */
            juce::AudioBuffer<float> buffer (channels.data(), (int) channels.size(), start, std::min (blockSize, length - start));
            block.process (buffer);
        }

        return signal;
    }

    /* `at` must lie in [0, length), and every other sample stays zero. */
    static std::vector<float> impulse (int length, int at, float height = 1.0f)
    {
        std::vector<float> signal ((size_t) length);
        signal[(size_t) at] = height;
        return signal;
    }

    static std::vector<float> sine (int length, double frequency, double sampleRate)
    {
        std::vector<float> signal ((size_t) length);

        for (int i = 0; i < length; ++i)
            signal[(size_t) i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);

        return signal;
    }

    /* Uniform values in [-0.5, 0.5), repeatable for a given seed. */
    static std::vector<float> noise (int length, int seed)
    {
        juce::Random random (seed);
        std::vector<float> signal ((size_t) length);

        for (auto& sample : signal)
            sample = random.nextFloat() - 0.5f;

        return signal;
    }

    /** Largest magnitude over [begin, end). */
    static float peak (const std::vector<float>& signal, int begin, int end)
    {
        float largest = 0.0f;

        for (int i = begin; i < end; ++i)
            largest = std::max (largest, std::abs (signal[(size_t) i]));

        return largest;
    }

    /* Root mean square over [begin, end), summed in double precision. */
    static double rms (const std::vector<float>& signal, int begin, int end)
    {
        double sum = 0.0;

        for (int i = begin; i < end; ++i)
            sum += (double) signal[(size_t) i] * signal[(size_t) i];

        return std::sqrt (sum / (end - begin));
    }

    /* Each test gets a fresh processor, so its blocks and parameters start from their defaults. */
    KROLVProcessor processor;
};
