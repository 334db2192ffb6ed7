/*
 * Tests the chorus, delay and reverb blocks of the strip as a group. They cover the order, names
 * and default texts of the effect parameters, how the send-level text converts in both directions,
 * buffers with an unsupported channel count passing through, and silence at the default send
 * levels.
 */
#include "EffectBlockTest.h"

using EffectBlocks = EffectBlockTest;

TEST_F (EffectBlocks, ParametersCloseTheLayoutInHostOrder)
{
    const auto& parameters = processor.getParameters();

    // ID, name, label, default text
    const std::tuple<const char*, const char*, const char*, const char*> expected[] = {
        { "chorus_detune", "Chorus Detune", "", "2.0 cents" },
        { "chorus_delay", "Chorus Delay", "", "40.0 ms" },
        { "chorus_mix", "Chorus Mix", "", "0.0 %" },
        { "delay_time", "Delay Time", "", "100 ms " },
        { "delay_lp_freq", "Delay Low-Pass Frequency", "", "18.0 kHz" },
        { "delay_hp_freq", "Delay High-Pass Frequency", "", "100 Hz" },
        { "delay_feedback", "Delay Feedback", "", "0 %" },
        { "delay_level", "Delay Output Level", "", "-Inf" },
        { "reverb_room_size", "Reverb Room Size", "", "70 %" },
        { "reverb_lp_freq", "Reverb Low-Pass Frequency", "", "20.0 kHz" },
        { "reverb_hp_freq", "Reverb High-Pass Frequency", "", "20 Hz" },
        { "reverb_damping", "Reverb Damping", "", "50 %" },
        { "reverb_level", "Reverb Output Level", "", "-Inf" },
    };

    // The thirteen effect parameters are expected to sit just before the last two parameters. For
    // example, with 43 parameters in total, `first` is 43 - 2 - 13 = 28, and the assertion
    // requires at least 28 parameters ahead of them.
    const int first = parameters.size() - 2 - (int) std::size (expected);
    ASSERT_GE (first, 28);

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        const auto& [id, name, label, text] = expected[i];
        // A null result means the parameter is not a ranged one, and the assertion then stops the
        // test.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[first + i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, id) << i;
        EXPECT_EQ (parameter->getName (0), name) << id;
        EXPECT_EQ (parameter->getLabel(), label) << id;
        // This compares the text shown at the default value, for example "-Inf" for both output
        // levels.
        EXPECT_EQ (parameter->getCurrentValueAsText(), text) << id;
        EXPECT_TRUE (parameter->isAutomatable()) << id;
    }
}

TEST_F (EffectBlocks, SendLevelsReadAsOffsetPercentBothWays)
{
    // Both output levels map a plain value in 0..1 to an offset percent: 0.25 reads as "-75.0",
    // and zero reads as "-Inf".
    for (const auto* id : { "delay_level", "reverb_level" })
    {
        auto* level = processor.parameters.getParameter (id);

        const std::pair<float, const char*> shown[] = { { 0.0f, "-Inf" }, { 0.25f, "-75.0" }, { 0.5f, "-50.0" }, { 1.0f, "0.0" } };

        for (const auto& [value, text] : shown)
            EXPECT_EQ (level->getText (level->convertTo0to1 (value), 0), text) << id << " " << value;

        // Parsing goes the other way: "-20" gives 0.8, "-inf" gives zero in any letter case, and
        // "-100" also gives zero.
        const std::pair<const char*, float> typed[] = { { "-inf", 0.0f }, { "-INF", 0.0f }, { "-20", 0.8f }, { "0", 1.0f }, { "-100", 0.0f } };

        for (const auto& [text, value] : typed)
            EXPECT_NEAR (level->convertFrom0to1 (level->getValueForText (text)), value, 1e-6f) << id << " " << text;
    }
}

TEST_F (EffectBlocks, BuffersOfThreeChannelsPassUntouched)
{
    // A block size of 64 matches the single 64-sample run below, which fits in one block.
    processor.chorusBlock.prepare (48000.0, 64);
    processor.delayBlock.prepare (48000.0, 64);
    processor.reverbBlock.prepare (48000.0, 64);

    // Three identical channels of the same seeded noise.
    const std::vector<std::vector<float>> signal (3, noise (64, 3));

    // `run` works on its own copy, so `signal` stays the untouched reference for each comparison.
    EXPECT_EQ (run (processor.chorusBlock, signal), signal);
    EXPECT_EQ (run (processor.delayBlock, signal), signal);
    EXPECT_EQ (run (processor.reverbBlock, signal), signal);
}

TEST_F (EffectBlocks, SendsAreSilentAtTheirDefaultLevel)
{
    // No level parameter is set, so both sends stay at their default level, -Inf.
    processor.delayBlock.prepare (48000.0, 512);
    processor.reverbBlock.prepare (48000.0, 512);
    const std::vector<std::vector<float>> signal (2, noise (48000, 5));

    // The reverb's level glide rests on its anti-denormal offset, far below hearing.
    EXPECT_EQ (peak (run (processor.delayBlock, signal)[0], 0, 48000), 0.0f);
    // The reverb is checked on channel 1 against a tiny bound, while the delay's channel 0 must be
    // exactly zero.
    EXPECT_LT (peak (run (processor.reverbBlock, signal)[1], 0, 48000), 1e-15f);
}
