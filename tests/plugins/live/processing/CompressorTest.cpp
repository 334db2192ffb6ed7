#include "DynamicsTestSupport.h"

namespace
{
    class CompressorBlock : public DynamicsBlockTest
    {
    protected:
        /** Runs the sine in blocks of blockSize for the given number of samples and
            returns the last block. */
        juce::AudioBuffer<float> run (Sine& sine, int numSamples, int numChannels = 2, int blockSize = 480)
        {
            juce::AudioBuffer<float> buffer;

            for (int done = 0; done < numSamples; done += blockSize)
            {
                buffer = sine.next (numChannels, blockSize);
                compressor.process (buffer);
            }

            return buffer;
        }

        Compressor& compressor = processor.compressorBlock;
    };
} // namespace

TEST_F (CompressorBlock, NewInstanceFadesInOnceAndNotAfterALaterPrepare)
{
    compressor.prepare (48000.0, 512);
    auto start = constantBuffer ({ 0.5f, 0.5f }, 8);
    compressor.process (start);

    // The gain reaches its first target in four steps while the makeup starts its glide
    // from 0 at 5 % per control tick.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (start.getSample (1, i), 0.5f * 0.05f * 0.25f * (float) std::min (i + 1, 4), 1e-7f) << i;

    auto settled = constantBuffer ({ 0.5f, 0.5f }, 48000);
    compressor.process (settled);
    EXPECT_NEAR (settled.getSample (0, 47999), 0.5f, 1e-5f);

    compressor.prepare (44100.0, 512);
    auto afterPrepare = constantBuffer ({ 0.5f, 0.5f }, 1);
    compressor.process (afterPrepare);
    EXPECT_NEAR (afterPrepare.getSample (0, 0), 0.5f, 1e-5f);
}

TEST_F (CompressorBlock, PublishesItsLevelsAndRelaxesTheReductionPerControlTick)
{
    set (Compressor::ParameterIDs::threshold, -18.0618f); // -3 log2 units
    set (Compressor::ParameterIDs::ratio, 2.0f);
    set (Compressor::ParameterIDs::release, 5.0f);
    compressor.prepare (48000.0, 512);

    Sine loud { 1000.0, 48000.0, 0.5f };
    run (loud, 24000);

    // 2 log2 units over the threshold, halved: 1 unit, a gain of exactly 0.5.
    EXPECT_FLOAT_EQ (compressor.inputLevel.load(), 0.5f);
    EXPECT_NEAR (compressor.reductionGain.load(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ (meter (Compressor::ParameterIDs::inputMeter), 0.5f);
    EXPECT_NEAR (meter (Compressor::ParameterIDs::reductionMeter), 0.5f, 1e-4f);

    // Below the threshold the target is back at 1 within 100 ms; the lowest gain then
    // relaxes by 1.44 % of its distance to 1 per 64-sample tick.
    Sine quiet { 1000.0, 48000.0, 0.01f };
    run (quiet, 4800, 2, 64);
    auto before = 1.0f - compressor.reductionGain.load();

    for (int tick = 0; tick < 5; ++tick)
    {
        run (quiet, 64, 2, 64);
        const auto after = 1.0f - compressor.reductionGain.load();
        EXPECT_NEAR (after / before, 0.9856f, 1e-4f) << tick;
        EXPECT_FLOAT_EQ (meter (Compressor::ParameterIDs::reductionMeter), after);
        before = after;
    }

    // The last loud crest was followed by five meter periods, each taking 20 dB per second off.
    EXPECT_NEAR (compressor.inputLevel.load(), 0.5f * std::pow (10.0f, -5.0f * 1024.0f / 48000.0f), 1e-6f);
}

TEST_F (CompressorBlock, BypassedItGlidesToUnity)
{
    set (Compressor::ParameterIDs::threshold, -40.0f);
    set (Compressor::ParameterIDs::ratio, 10.0f);
    set (Compressor::ParameterIDs::makeup, 12.0f);
    compressor.prepare (48000.0, 512);

    Sine sine { 1000.0, 48000.0, 0.5f };
    EXPECT_LT (rms (run (sine, 24000)) / (0.5 / std::sqrt (2.0)), 0.5);

    compressor.bypassed = true;
    const auto output = run (sine, 48000);
    EXPECT_NEAR (rms (output) / (0.5 / std::sqrt (2.0)), 1.0, 1e-4);
}

TEST_F (CompressorBlock, OneGainForBothChannelsFromTheLouderOne)
{
    set (Compressor::ParameterIDs::threshold, -30.0f);
    set (Compressor::ParameterIDs::ratio, 4.0f);

    const auto gainAtCrest = [] (const juce::AudioBuffer<float>& output, int channel, float amplitude) {
        return output.getSample (channel, 12) / amplitude; // 1 kHz at 48 kHz from phase 0
    };

    compressor.prepare (48000.0, 512);
    Sine monoSine { 1000.0, 48000.0, 0.5f };
    const auto mono = run (monoSine, 24000, 1);
    const auto monoGain = gainAtCrest (mono, 0, 0.5f);
    EXPECT_LT (monoGain, 0.5f);

    // The quiet channel gets the loud channel's gain, whichever side it is on.
    for (int loudChannel : { 0, 1 })
    {
        compressor.prepare (48000.0, 512);
        Sine sine { 1000.0, 48000.0, 1.0f };
        juce::AudioBuffer<float> output;

        for (int done = 0; done < 24000; done += 480)
        {
            output = sine.next (2, 480);
            output.applyGain (loudChannel, 0, 480, 0.5f);
            output.applyGain (1 - loudChannel, 0, 480, 0.01f);
            compressor.process (output);
        }

        EXPECT_NEAR (gainAtCrest (output, loudChannel, 0.5f), monoGain, 1e-5f) << loudChannel;
        EXPECT_NEAR (gainAtCrest (output, 1 - loudChannel, 0.01f), monoGain, 1e-4f) << loudChannel;
    }
}
