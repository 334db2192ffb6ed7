/*
 * Keeps one resumed instance of a plug-in at a given sample rate and 512-sample blocks, finds
 * parameters by a linear scan of their names, and feeds it stereo blocks built from one signal:
 * sine tones for measuring gain, or a tone plus noise for checking that the output stays finite.
 */
#pragma once

#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>
#include <support/SineGain.h>

#include <gtest/gtest.h>

#include <cmath>

/** One running stereo instance of a plug-in we build, its parameters found by name and
    set by text, with what it does to tones. */
class HostedPlugin
{
public:
    using Settings = std::vector<std::pair<std::string, std::string>>; // parameter name, text

    static constexpr int blockSize = 512;

    HostedPlugin (const std::string& target, double rate)
        : sampleRate (rate),
          instance (std::make_shared<const kro::vsthost::PluginLibrary> (findPlugin (target).path), sampleRate, blockSize)
    {
        instance.resume();
    }

    void set (const Settings& settings)
    {
        for (const auto& [name, text] : settings)
            EXPECT_TRUE (instance.setParameterFromText (indexOf (name), text)) << name;
    }

    std::string display (const std::string& name) const
    {
        return instance.parameterDisplay (indexOf (name));
    }

    int indexOf (const std::string& name) const
    {
        for (int index = 0; index < instance.numParameters(); ++index)
            if (instance.parameterName (index) == name)
                return index;

        // An unknown name fails the test but still yields index 0, so the caller goes on with the
        // first parameter.
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }

    double gainDb (double frequency)
    {
        // The block is assumed to hold blockSize samples; it goes into both channels, and only the
        // left output is copied back.
        return sineGainDb (sampleRate, frequency, blockSize, [this] (std::vector<float>& block) {
            kro::vsthost::AudioBlock input (2, blockSize), output (2, blockSize);
            std::copy (block.begin(), block.end(), input.channel (0));
            std::copy (block.begin(), block.end(), input.channel (1));
            instance.process (input, output);
            std::copy (output.channel (0), output.channel (0) + blockSize, block.begin());
        });
    }

    /** Noise over a low tone; true when every output sample is finite. */
    bool putsOutFiniteAudio (double seconds)
    {
        constexpr double twoPi = 6.283185307179586;
        std::uint32_t seed = 1;
        bool finite = true;

        // The length is truncated, then rounded up to whole blocks: one second at 48 kHz runs 94
        // blocks, 48128 samples.
        for (int start = 0; start < (int) (seconds * sampleRate); start += blockSize)
        {
            kro::vsthost::AudioBlock input (2, blockSize), output (2, blockSize);

            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    // Each step of this generator gives 24 bits: noise within ±0.1, so input peaks
                    // stay within ±0.4.
                    seed = seed * 1664525u + 1013904223u;
                    input.channel (c)[i] = 0.3f * (float) std::sin (twoPi * 80.0 * (start + i) / sampleRate)
                                         + 0.2f * ((float) (seed >> 8) / 16777216.0f - 0.5f);
                }
            }

            instance.process (input, output);
            // A non-finite block makes the result false for good, but the remaining blocks are
            // still processed.
            finite = finite && output.isFinite();
        }

        return finite;
    }

    // Declared before instance, so it is already set when the constructor hands it to instance.
    const double sampleRate;
    kro::vsthost::PluginInstance instance;
};
