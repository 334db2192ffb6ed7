/*
 * Tests the processing around the blocks: the polarity ramp, trim glides, host bypass, the choice
 * of blocks under solo and listen switches, the silence path and the output meter. The fixture
 * owns one processor. prepare sets its rate details and then prepares it, and prepareTransparent
 * first switches every block off and then warms it up. process and processSine feed stereo blocks
 * through processBlock, and bypassFlags reads each block's bypassed flag in the order G, DS, C,
 * EQ, F, CH, delay, reverb.
 */
#include "KROLVProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    class SignalFlow : public testing::Test
    {
    protected:
        void prepare (double sampleRate, int blockSize)
        {
            // The details are set before prepareToPlay, so the processor's own rate and block size
            // agree with what it is prepared for.
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        /** Prepared with every block switched off and its fade-in over, so that the flow
            around the blocks is all that acts on the signal. The warm-up is a whole number
            of meter windows and control ticks. */
        void prepareTransparent (double sampleRate, int blockSize, float warmUpLevel)
        {
            // The switches are set before prepare, so preparing already sees every block off.
            for (int block = 0; block < KROLVProcessor::numBlocks; ++block)
                set (KROLVProcessor::ParameterIDs::blockIn (block), 0.0f);

            prepare (sampleRate, blockSize);

            // done counts samples. 32768 is 512 blocks of 64 or 32 blocks of 1024, and a block
            // size that does not divide it overshoots to the next whole block.
            for (int done = 0; done < 32768; done += blockSize)
                process (blockSize, warmUpLevel);
        }

        void set (const juce::String& id, float plain)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        }

        // Both channels hold one constant value, 1 by default, so any output sample reads directly
        // as the gain applied to it.
        juce::AudioBuffer<float> process (int numSamples, float value = 1.0f)
        {
            juce::AudioBuffer<float> buffer (2, numSamples);

            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);

            processor.processBlock (buffer, midi);
            return buffer;
        }

        juce::AudioBuffer<float> processSine (int numSamples, float amplitude, double sampleRate)
        {
            juce::AudioBuffer<float> buffer (2, numSamples);

            // sinePhase lives in the fixture, so successive calls continue one unbroken 1 kHz sine
            // on both channels.
            for (int i = 0; i < numSamples; ++i, ++sinePhase)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) sinePhase / sampleRate));

            processor.processBlock (buffer, midi);
            return buffer;
        }

        std::vector<bool> bypassFlags() const
        {
            return { processor.gateBlock.bypassed,       processor.deesserBlock.bypassed, processor.compressorBlock.bypassed,
                     processor.equalizerBlock.bypassed,  processor.filtersBlock.bypassed, processor.chorusBlock.bypassed,
                     processor.delayBlock.bypassed,      processor.reverbBlock.bypassed };
        }

        KROLVProcessor processor;
        juce::MidiBuffer midi;
        long sinePhase = 0;
    };
} // namespace

TEST_F (SignalFlow, PolarityRampsOverTheFirst128Samples)
{
    for (int blockSize : { 64, 512 })
    {
        // The processor is prepared afresh for each block size, and polarity was set back to 0 at
        // the end of the previous pass.
        prepareTransparent (48000.0, blockSize, 1.0f);
        set ("polarity", 1.0f);
        const auto output = process (blockSize);
        // The inversion ramps over 128 samples, or over the whole block when the block is shorter.
        // At block size 512 and j = 63 the gain is 1 − 126/128 ≈ 0.016. At block size 64 it
        // reaches −1 by the block's end.
        const int ramp = std::min (blockSize, 128);

        for (int j = 0; j < blockSize; j += 7)
        {
            const float gain = j < ramp ? 1.0f - 2.0f * (float) j / (float) ramp : -1.0f;
            EXPECT_NEAR (output.getSample (1, j), gain, 1e-5f) << blockSize << " " << j;
        }

        // The next block starts already at −1.
        EXPECT_NEAR (process (blockSize).getSample (0, 0), -1.0f, 1e-5f) << "stays inverted";
        set ("polarity", 0.0f);
    }
}

TEST_F (SignalFlow, TrimsGlideOncePerControlTick)
{
    prepareTransparent (48000.0, 64, 1.0f);
    set ("input_trim", -6.0f);
    set ("output_trim", -6.0f);

    // Both gains move 5 % of the way at sample 0 of each 64-sample tick.
    const auto firstTick = 0.05f * std::pow (10.0f, -6.0f / 20.0f) + 0.95f;
    const auto output = process (64);
    // In the first tick each −6 dB trim goes from 1 to 0.05 × 0.501 + 0.95 ≈ 0.975. The input and
    // output trims multiply, giving about 0.951.
    EXPECT_NEAR (output.getSample (0, 10), firstTick * firstTick, 1e-5f);

    // 400 more ticks leave only 0.95^400 of the distance, so both trims reach −6 dB and their
    // product is −12 dB, about 0.251.
    for (int i = 0; i < 400; ++i)
        process (64);

    EXPECT_NEAR (process (64).getSample (0, 0), std::pow (10.0f, -12.0f / 20.0f), 1e-4f);
}

TEST_F (SignalFlow, HostBypassGlidesBackToUnity)
{
    prepareTransparent (48000.0, 512, 1.0f);
    set ("input_trim", 12.0f);
    set ("polarity", 1.0f);

    for (int i = 0; i < 50; ++i)
        process (512);

    // With +12 dB of trim and inverted polarity, an input of 1 comes out at about −3.98.
    EXPECT_LT (process (512).getSample (0, 100), -3.9f);

    // After the host's bypass, 100 blocks let the glide finish. Then the output equals the input
    // with trim and polarity gone, and every block reports bypassed.
    processor.getBypassParameter()->setValueNotifyingHost (1.0f);

    for (int i = 0; i < 100; ++i)
        process (512);

    const auto output = process (512);
    EXPECT_NEAR (output.getSample (0, 100), 1.0f, 1e-4f);
    EXPECT_EQ (bypassFlags(), std::vector<bool> (8, true));
}

TEST_F (SignalFlow, SoloAndListenChooseTheBlocksThatRun)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        std::vector<bool> bypassed; // G, DS, C, EQ, F, CH, delay, reverb
    };

    // Routing 152: F, G, DS, C, EQ, CH.
    const Case cases[] = {
        { "defaults: the gate is switched off", {}, { true, false, false, false, false, false, false, false } },
        { "gate solo runs the gate alone", { { "gate_solo", 1 } }, { false, true, true, true, true, true, true, true } },
        { "two solos silence each other", { { "compressor_solo", 1 }, { "equalizer_solo", 1 } }, std::vector<bool> (8, true) },
        { "delay solo", { { "delay_solo", 1 } }, { true, true, true, true, true, true, false, true } },
        { "listen 1 stops the chain and sends after it", { { "routing_listen_1", 1 } }, std::vector<bool> (8, true) },
        { "a send before the chain still sounds", { { "routing_listen_1", 1 }, { "delay_pre", 1 } },
          { true, true, true, true, true, true, false, true } },
        { "listen 6 stops the last position only", { { "routing_listen_6", 1 } }, { true, false, false, false, false, true, true, true } },
        { "the highest listen switch counts", { { "routing_listen_2", 1 }, { "routing_listen_4", 1 } },
          { true, false, true, true, false, true, true, true } },
        { "listen follows the routing", { { "routing", 0 }, { "routing_listen_3", 1 }, { "reverb_pre", 1 } },
          { true, false, true, true, true, true, true, false } },
    };

    // Every switch that any case sets goes back to 0 and the routing to 152, so each case starts
    // from the same state.
    for (const auto& c : cases)
    {
        for (const auto& id : { "gate_solo", "compressor_solo", "equalizer_solo", "delay_solo", "delay_pre", "reverb_pre",
                                "routing_listen_1", "routing_listen_2", "routing_listen_3", "routing_listen_4", "routing_listen_6" })
            set (id, 0.0f);

        set ("routing", 152.0f);

        for (const auto& [id, value] : c.settings)
            set (id, value);

        // The processor is prepared again and one block is processed before the flags are read.
        // Listen n lets only the first n − 1 positions run. With routing 152, listen 4 runs F, G
        // and DS and stops C, EQ and CH, with the gate staying off by default. The sends after the
        // chain stop too.
        prepare (48000.0, 64);
        process (64);
        EXPECT_EQ (bypassFlags(), c.bypassed) << c.what;
    }
}

TEST_F (SignalFlow, ReverbSoloHearsOnlyTheReverbReturn)
{
    prepareTransparent (48000.0, 64, 1.0f);
    // At its default level the reverb returns nothing, so soloing it leaves the output silent.
    set ("reverb_solo", 1.0f);

    const auto output = process (64);
    EXPECT_LT (output.getMagnitude (0, 64), 1e-9f) << "the reverb's return alone, silent at level 0";
}

TEST_F (SignalFlow, SilencePathAfterFourSecondsOfSilence)
{
    // The warm-up runs at 0.25, so the chain carries signal before the silence starts.
    prepareTransparent (44100.0, 512, 0.25f);

    // 344 blocks of 512 at 44100 Hz make 176128 samples, just under four seconds, and each of them
    // still has output.
    for (int block = 1; block <= 344; ++block)
        ASSERT_GT (process (512, 0.0f).getMagnitude (0, 512), 0.0f) << "the chain runs with its noise, block " << block;

    // Block 345 passes four seconds: its output is exactly zero and the analyser is disabled.
    EXPECT_EQ (process (512, 0.0f).getMagnitude (0, 512), 0.0f) << "only the silent send returns";
    EXPECT_TRUE (processor.analyser->isDisabled());

    // A louder block brings the transparent chain back at once, so sample 300 equals the input.
    EXPECT_NEAR (process (512, 0.5f).getSample (0, 300), 0.5f, 1e-5f) << "the first louder block runs the chain again";
}

TEST_F (SignalFlow, OutputMeterFollowsTheWindowPeaks)
{
    prepareTransparent (48000.0, 1024, 0.0f);
    // A full 1024-sample window of a 0.5 sine goes through, and the meter has not published it
    // yet.
    processSine (1024, 0.5f, 48000.0);
    EXPECT_LT (processor.outputLevel.load(), 1e-5f) << "published at the start of the next window";

    processSine (1, 0.5f, 48000.0);
    // One more sample opens the next window and publishes 0.15 of the window peak of 0.5.
    EXPECT_NEAR (processor.outputLevel.load(), 0.15f * 0.5f, 1e-3f);

    // After 60 more windows the reading settles on the peak.
    for (int i = 0; i < 60; ++i)
        processSine (1024, 0.5f, 48000.0);

    EXPECT_NEAR (processor.outputLevel.load(), 0.5f, 2e-3f);
}

TEST_F (SignalFlow, MeterWindowDoublesAboveSixtyKilohertz)
{
    prepareTransparent (96000.0, 1024, 0.0f);
    // At 96 kHz the window is 2048 samples, so two blocks pass before anything is published.
    processSine (1024, 1.0f, 96000.0);
    processSine (1024, 1.0f, 96000.0);
    EXPECT_LT (processor.outputLevel.load(), 1e-5f);

    processSine (1, 1.0f, 96000.0);
    // The first published value is again 0.15 of the peak, which is 1 here.
    EXPECT_NEAR (processor.outputLevel.load(), 0.15f, 1e-3f);

    for (int i = 0; i < 300; ++i)
        processSine (1024, 1.0f, 96000.0);

    // The settled reading reaches the peak of 1 but does not go above it.
    EXPECT_LE (processor.outputLevel.load(), 1.0f);
    EXPECT_GT (processor.outputLevel.load(), 0.99f);
}
