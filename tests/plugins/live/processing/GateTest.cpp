#include "DynamicsTestSupport.h"

namespace
{
    class GateBlock : public DynamicsBlockTest
    {
    protected:
        /** The gain the gate applied to the constant `level` on every sample. */
        std::vector<float> gains (float level, int numSamples)
        {
            auto buffer = constantBuffer ({ level, level }, numSamples);
            gate.process (buffer);

            std::vector<float> result;

            for (int i = 0; i < numSamples; ++i)
                result.push_back (buffer.getSample (0, i) / level);

            return result;
        }

        Gate& gate = processor.gateBlock;
    };
} // namespace

TEST_F (GateBlock, SilentUntilTheFirstControlTickThenFadesIn)
{
    struct Case
    {
        double sampleRate;
        bool bypassed;
        int silentSamples;
    };

    for (const auto& c : { Case { 48000.0, false, 63 }, Case { 48000.0, true, 63 }, Case { 96000.0, false, 127 } })
    {
        gate.bypassed = c.bypassed;
        gate.prepare (c.sampleRate, 512);
        const auto gain = gains (0.5f, c.silentSamples + 1);

        for (int i = 0; i < c.silentSamples; ++i)
            ASSERT_EQ (gain[(size_t) i], 0.0f) << c.sampleRate << " " << i;

        // The first tick moves the processed (or, bypassed, the dry) weight 5 % of the way.
        EXPECT_NEAR (gain.back(), 0.05f, 2e-4f) << c.sampleRate << (c.bypassed ? " bypassed" : "");
    }
}

TEST_F (GateBlock, ClosesWhenTheDetectorFallsBelowTheHysteresisThenHolds)
{
    set (Gate::ParameterIDs::threshold, -6.0206f); // -1 log2 unit
    set (Gate::ParameterIDs::hysteresis, 0.0f);
    set (Gate::ParameterIDs::hold, 50.0f);
    set (Gate::ParameterIDs::release, 100.0f);
    set (Gate::ParameterIDs::attack, 0.2f);
    gate.prepare (48000.0, 512);

    const auto open = gains (1.0f, 24000);
    EXPECT_NEAR (open.back(), 1.0f, 1e-6f);

    // The detected power falls from 1 by exp (-1 / 960) per sample (20 ms) and crosses
    // the threshold's 0.25 after 1331 samples; the hold envelope then stays above the
    // depth for H R / (0.02 H + R) = 2376.2 samples.
    const auto closing = gains (1.0f / 1024.0f, 8000);
    const auto firstFalling = std::find_if (closing.begin(), closing.end(), [] (float g) { return g < 1.0f - 1e-5f; });
    EXPECT_NEAR ((double) std::distance (closing.begin(), firstFalling), 1331.0 + 2377.0, 3.0);
    EXPECT_LT (closing.back(), 0.5f) << "releasing towards the depth";
}

TEST_F (GateBlock, OneGainForBothChannelsFromTheLouderOne)
{
    struct Case
    {
        std::initializer_list<float> input;
        bool open;
    };

    set (Gate::ParameterIDs::threshold, -20.0f);
    const float closedGain = std::pow (2.0f, -12.0f * 0.1660964f);

    for (const auto& c : { Case { { 0.5f, 0.001f }, true }, Case { { 0.001f, 0.5f }, true },
                           Case { { 0.001f, 0.001f }, false }, Case { { 0.5f }, true }, Case { { 0.001f }, false } })
    {
        gate.prepare (48000.0, 512);
        auto buffer = constantBuffer (c.input, 48000);
        gate.process (buffer);

        const auto expected = c.open ? 1.0f : closedGain;
        int channel = 0;

        for (auto level : c.input)
        {
            EXPECT_NEAR (buffer.getSample (channel, 47999) / level, expected, 0.01f)
                << c.input.size() << " channels, channel " << channel;
            ++channel;
        }
    }
}

TEST_F (GateBlock, KneesUpToATenthOfADecibelAreTheSame)
{
    set (Gate::ParameterIDs::expanderMode, 1.0f);
    set (Gate::ParameterIDs::threshold, -20.0f);

    const auto gainWithKnee = [this] (float knee) {
        set (Gate::ParameterIDs::knee, knee);
        gate.prepare (48000.0, 512);
        return gains (0.1f, 24000).back(); // at the threshold, inside any knee
    };

    const auto tenth = gainWithKnee (0.1f);
    EXPECT_EQ (gainWithKnee (0.0f), tenth);
    EXPECT_EQ (gainWithKnee (0.05f), tenth);
    EXPECT_LT (gainWithKnee (6.0f), tenth - 0.01f) << "a wider knee attenuates more at the threshold";
}

TEST_F (GateBlock, MetersAreWrittenOncePerMeterPeriod)
{
    struct Case
    {
        double sampleRate;
        int period;
    };

    for (const auto& c : { Case { 48000.0, 1024 }, Case { 96000.0, 2048 } })
    {
        gate.prepare (c.sampleRate, 512);
        processor.parameters.getParameter (Gate::ParameterIDs::inputMeter)->setValue (0.0f);

        gains (0.5f, c.period - 1);
        EXPECT_EQ (meter (Gate::ParameterIDs::inputMeter), 0.0f) << c.sampleRate;

        gains (0.5f, 1);
        EXPECT_EQ (meter (Gate::ParameterIDs::inputMeter), 0.5f) << c.sampleRate;

        // The held peak falls 20 dB per second, 10 above 64 kHz where writes are half as
        // often. The writing sample counts towards the next period, which still sees 0.5.
        gains (1e-4f, 2 * c.period);
        EXPECT_NEAR (meter (Gate::ParameterIDs::inputMeter), 0.5f * std::pow (10.0f, -1024.0f / (float) c.sampleRate), 1e-6f)
            << c.sampleRate;
    }
}
