#include "MasteringEqFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
    std::vector<float> noise (int numSamples, float level = 0.25f)
    {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> uniform (-level, level);
        std::vector<float> samples ((size_t) numSamples);

        for (auto& sample : samples)
            sample = uniform (random);

        return samples;
    }

    float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        float largest = 0;

        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max (largest, std::abs (a[i] - b[i]));

        return largest;
    }

    /** Every part of the chain working: bands away from 0 dB, both filters in, a trim. */
    void setBusy (MasteringEq& eq)
    {
        for (int band = 0; band < MasteringEqParameters::numBands; ++band)
            eq.setBand (band, (float) ((band * 7) % 13) - 6.0f);

        eq.set (MasteringEqParameters::IDs::trim, -3.0f);
        eq.set (MasteringEqParameters::IDs::lowPassIn, 1.0f);
        eq.set (MasteringEqParameters::IDs::lowPassFrequency, 8000.0f);
        eq.set (MasteringEqParameters::IDs::highPassIn, 1.0f);
        eq.set (MasteringEqParameters::IDs::highPassShape, 2.0f);
        eq.set (MasteringEqParameters::IDs::highPassFrequency, 60.0f);
    }
} // namespace

// Trim and mixes start at 0 and open only at the first control tick.
TEST (MasteringEqChain, FirstControlTickOpensTheOutput)
{
    for (const auto& [sampleRate, tickLength] : { std::pair { 44100.0, 64 }, { 60000.0, 64 }, { 60001.0, 128 }, { 96000.0, 128 } })
    {
        MasteringEq eq (sampleRate);
        const auto out = eq.process (std::vector<float> (300, 0.5f));

        for (int i = 0; i < tickLength; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << sampleRate << " Hz, sample " << i;

        EXPECT_GT (out[(size_t) tickLength], 0.0f) << sampleRate << " Hz";
    }
}

// Ticks fall on the same samples whatever the host's blocks; a stretch cut wrongly
// shows as a difference in the very bits.
TEST (MasteringEqChain, OutputDoesNotDependOnBlockSizes)
{
    const auto input = noise (6000);
    std::vector<std::vector<float>> outputs;

    for (int blockSize : { 6000, 1, 37, 64, 129 })
    {
        MasteringEq eq (48000.0, blockSize);
        setBusy (eq);
        std::vector<float> output;

        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
        {
            const auto end = std::min (input.size(), start + (size_t) blockSize);
            const auto block = eq.process ({ input.begin() + (long) start, input.begin() + (long) end });
            output.insert (output.end(), block.begin(), block.end());
        }

        outputs.push_back (output);
    }

    for (size_t i = 1; i < outputs.size(); ++i)
        EXPECT_EQ (outputs[i], outputs[0]) << "block size case " << i;
}

TEST (MasteringEqChain, FlatAtDefaults)
{
    MasteringEq eq;
    eq.process (noise (48000)); // the fade-in
    const auto input = noise (4096);

    EXPECT_LT (largestDifference (eq.process (input), input), 1e-6f);
}

// Either bypass switch fades the chain to neutral while its sections keep running.
TEST (MasteringEqChain, BypassFadesToNeutral)
{
    for (const char* bypass : { "bypass", "momentary_bypass" })
    {
        MasteringEq eq;
        setBusy (eq);
        eq.process (noise (24000));
        eq.set (bypass, 1.0f);

        for (double frequency : { 30.0, 1000.0, 15000.0 })
            EXPECT_NEAR (eq.gainDb (frequency), 0.0, 1e-4) << bypass << ", " << frequency << " Hz";
    }
}

// The host's bypass also fades out the anti-denormal noise; the momentary one keeps it.
TEST (MasteringEqChain, OnlyTheHostsBypassStopsTheNoise)
{
    const std::tuple<const char*, float, float> cases[] = { { "bypass", 0.0f, 1e-20f }, { "momentary_bypass", 1e-9f, 1.1e-8f } };

    for (const auto& [bypass, quietest, loudest] : cases)
    {
        MasteringEq eq;
        eq.set (bypass, 1.0f);
        eq.process (std::vector<float> (48000, 0.0f));

        const auto out = eq.process (std::vector<float> (4096, 0.0f));
        float peak = 0;

        for (auto sample : out)
            peak = std::max (peak, std::abs (sample));

        EXPECT_GE (peak, quietest) << bypass;
        EXPECT_LT (peak, loudest) << bypass;
    }
}

// The lowest shelves sit far below the sample rate, where rounding in a section comes out
// amplified: in single precision a 6 dB boost of the 20 Hz band left an error 43 dB
// below a 1 kHz tone at 192 kHz. What remains beside the tone must be the output's own
// rounding.
TEST (MasteringEqChain, LowShelvesLeaveATonePure)
{
    constexpr double sampleRate = 192000.0, frequency = 1000.0;
    MasteringEq eq (sampleRate);
    eq.setBand (0, 6.0f);
    eq.setBand (3, -6.0f);

    std::vector<float> tone ((size_t) sampleRate);

    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.125f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate);

    // The last half second, a whole number of periods: the tone fitted, then what is left.
    const auto out = eq.process (tone);
    const size_t first = tone.size() / 2;
    double inPhase = 0, quadrature = 0, residual = 0;

    for (size_t i = first; i < out.size(); ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate;
        inPhase += out[i] * std::cos (phase);
        quadrature += out[i] * std::sin (phase);
    }

    const auto n = (double) (out.size() - first);
    inPhase *= 2 / n;
    quadrature *= 2 / n;

    for (size_t i = first; i < out.size(); ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate;
        const auto error = out[i] - inPhase * std::cos (phase) - quadrature * std::sin (phase);
        residual += error * error;
    }

    const auto tonePower = (inPhase * inPhase + quadrature * quadrature) / 2;
    EXPECT_LT (10 * std::log10 (residual / n / tonePower), -130.0);
}

// After about four seconds of silence the chain stops: zeros come back as they went in,
// without the noise that keeps the filters out of denormals.
TEST (MasteringEqChain, LongSilencePassesUntouched)
{
    MasteringEq eq (48000.0, 512);
    const std::vector<float> silence (512, 0.0f);
    std::vector<float> out;

    for (int block = 0; block < 370; ++block) // just under 4 s
        out = eq.process (silence);

    EXPECT_NE (out, silence) << "still running, with its noise";

    for (int block = 0; block < 5; ++block)
        out = eq.process (silence);

    EXPECT_EQ (out, silence);
}

// A fault inside the processing (here a NaN handed straight to processBlock, past the
// framework's guard) stays in the filter memories until the framework's reset.
TEST (MasteringEqChain, ResetForgetsAPoisonedState)
{
    MasteringEq eq;
    setBusy (eq);
    eq.process (noise (4096));

    auto poisoned = noise (512);
    poisoned[100] = std::numeric_limits<float>::quiet_NaN();
    eq.process (poisoned);

    const auto isFinite = [] (const std::vector<float>& samples) {
        return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
    };

    ASSERT_FALSE (isFinite (eq.process (noise (4096))));

    eq.processor.resetProcessingState();

    for (int block = 0; block < 20; ++block)
        ASSERT_TRUE (isFinite (eq.process (noise (512)))) << block;
}
