/*
 * Checks the processor as a host meets it: parameter order, names, default texts and automation
 * flags; trim and routing text conversion; which bus layouts are accepted; its names, state type,
 * latency and saved version; the analyser's lifetime over prepare and release; and that
 * resetProcessingState clears a NaN that has spread into the processing. Each test builds its own
 * KROLVProcessor, so no state passes from one test to another.
 */
#include "KROLVProcessor.h"

#include <gtest/gtest.h>

TEST (KROLVProcessor, ProcessorLevelParametersInHostOrder)
{
    KROLVProcessor processor;
    const auto& parameters = processor.getParameters();

    // ID, name, default text, automatable
    const std::tuple<const char*, const char*, const char*, bool> expected[] = {
        { "gate_in", "Gate In", "Off", true },
        { "gate_solo", "Gate Solo", "Off", false },
        { "deesser_in", "De-Esser In", "On", true },
        { "deesser_solo", "De-Esser Solo", "Off", false },
        { "compressor_in", "Compressor In", "On", true },
        { "compressor_solo", "Compressor Solo", "Off", false },
        { "equalizer_in", "Equalizer In", "On", true },
        { "equalizer_solo", "Equalizer Solo", "Off", false },
        { "filters_in", "Filters In", "On", true },
        { "filters_solo", "Filters Solo", "Off", false },
        { "chorus_in", "Chorus In", "On", true },
        { "chorus_solo", "Chorus Solo", "Off", false },
        { "delay_in", "Delay In", "On", true },
        { "delay_solo", "Delay Solo", "Off", false },
        { "delay_pre", "Delay Pre/Post-Processing", "Off", true },
        { "reverb_in", "Reverb In", "On", true },
        { "reverb_solo", "Reverb Solo", "Off", false },
        { "reverb_pre", "Reverb Pre/Post-Processing", "Off", true },
        { "polarity", "Polarity", "Off", true },
        { "input_trim", "Master Input Trim", "0.0 dB", true },
        { "output_trim", "Master Output Trim", "0.0 dB", true },
        { "routing", "Routing", "F, G, DS, C, EQ, CH", true },
        { "routing_listen_1", "Router Listen 1", "Off", false },
        { "routing_listen_2", "Router Listen 2", "Off", false },
        { "routing_listen_3", "Router Listen 3", "Off", false },
        { "routing_listen_4", "Router Listen 4", "Off", false },
        { "routing_listen_5", "Router Listen 5", "Off", false },
        { "routing_listen_6", "Router Listen 6", "Off", false },
    };

    // At least 30 entries: the 28 listed parameters plus the two bypass parameters read at the
    // end. The ASSERT stops the test before the loop or the last checks could index past the list.
    ASSERT_GE (parameters.size(), 30);

    // 28 is the number of rows in expected. A parameter added ahead of these shifts every later
    // index and fails here.
    for (int i = 0; i < 28; ++i)
    {
        const auto& [id, name, text, automatable] = expected[i];
        // paramID and text conversion belong to RangedAudioParameter, so a parameter of another
        // kind at this position fails the ASSERT instead of being read.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, id) << i;
        EXPECT_EQ (parameter->getName (0), name) << id;
        // The processor is freshly built, so its current text is the text of the default value.
        EXPECT_EQ (parameter->getCurrentValueAsText(), text) << id;
        EXPECT_EQ (parameter->isAutomatable(), automatable) << id;
    }

    // Bypass and Momentary Bypass must be the last two entries, after all the processor's own
    // parameters.
    EXPECT_EQ (parameters[parameters.size() - 2]->getName (0), "Bypass");
    EXPECT_EQ (parameters[parameters.size() - 1]->getName (0), "Momentary Bypass");
}

TEST (KROLVProcessor, TrimAndRoutingTexts)
{
    KROLVProcessor processor;
    auto* trim = processor.parameters.getParameter ("input_trim");
    auto* routing = processor.parameters.getParameter ("routing");

    // Trim text has one decimal and the dB unit, and parsing such text gives the plain value back.
    EXPECT_EQ (trim->getText (trim->convertTo0to1 (-3.5f), 0), "-3.5 dB");
    EXPECT_FLOAT_EQ (trim->convertFrom0to1 (trim->getValueForText ("-6.5 dB")), -6.5f);

    // Text naming the blocks in order maps to that order's table index. This order is index 719,
    // as in the routing table tests.
    EXPECT_FLOAT_EQ (routing->convertFrom0to1 (routing->getValueForText ("DS, C, EQ, F, CH, G")), 719.0f);
    // routingFromText gives -1 for unreadable text, yet the parameter ends on index 0.
    EXPECT_FLOAT_EQ (routing->convertFrom0to1 (routing->getValueForText ("nonsense")), 0.0f) << "no order: index 0";
    EXPECT_TRUE (routing->isDiscrete());
}

TEST (KROLVProcessor, BusLayouts)
{
    KROLVProcessor processor;
    using Set = juce::AudioChannelSet;

    // Only matching mono or stereo pairs are accepted. Mismatched widths, three channels and a
    // disabled input are all refused.
    const std::tuple<Set, Set, bool> cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::disabled(), Set::stereo(), false },
    };

    for (const auto& [in, out, supported] : cases)
    {
        // Each layout has one input bus and one output bus, each with the case's channel set.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), supported) << in.getDescription() << " to " << out.getDescription();
    }
}

TEST (KROLVProcessor, Identity)
{
    KROLVProcessor processor;

    EXPECT_EQ (processor.getName(), "KRO Live");
    EXPECT_EQ (processor.getAlternateDisplayNames(), juce::StringArray ("KRO-LV"));
    EXPECT_EQ (processor.parameters.state.getType().toString(), "KROLive");
    EXPECT_EQ (processor.getLatencySamples(), 0);

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    // The state is stored as XML inside AudioProcessor's binary wrapper, and its version attribute
    // must read exactly 65536.
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize())->getStringAttribute ("version"), "65536");
}

TEST (KROLVProcessor, AnalyserComesWithTheFirstPrepareAndStays)
{
    KROLVProcessor processor;
    // Releasing before any prepare must be harmless, and it creates no analyser.
    processor.releaseResources(); // before any prepare: nothing to release
    EXPECT_EQ (processor.analyser, nullptr);

    processor.prepareToPlay (48000.0, 512);
    // The raw pointer is kept only to compare identity after the next prepare.
    auto* first = processor.analyser.get();
    ASSERT_NE (first, nullptr);

    processor.releaseResources();
    processor.prepareToPlay (96000.0, 256);
    // A second prepare at another rate and block size keeps the same analyser object instead of
    // making a new one.
    EXPECT_EQ (processor.analyser.get(), first);
}

TEST (KROLVProcessor, ResetForgetsAPoisonedState)
{
    KROLVProcessor processor;

    // The sends audible, so that a fault reaches the long memories too.
    for (const char* id : { "delay_level", "reverb_level", "delay_feedback" })
        processor.parameters.getParameter (id)->setValueNotifyingHost (0.7f);

    // The details are set before prepareToPlay, so the processor's own rate and block size agree
    // with what it is prepared for.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);
    // A fixed seed makes the noise the same on every run.
    juce::Random random (3);

    // Processes a block of noise; true when all of it comes out finite.
    auto processNoise = [&] {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, random.nextFloat() * 0.4f - 0.2f);
        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    };

    // One clean block goes first, so the chain holds signal when the NaN arrives.
    processNoise();
    // The buffer still holds the last output. One NaN goes into the left channel at sample 100,
    // and the block is processed directly.
    buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    processor.processBlock (buffer, midi);

    // Straight into processBlock, past the framework's guard: the fault stays.
    bool stillPoisoned = true;
    // Every one of the ten blocks must come out non-finite. Once one is finite, the && stops
    // calling processNoise and stillPoisoned stays false.
    for (int block = 0; block < 10; ++block)
        stillPoisoned = stillPoisoned && ! processNoise();
    // An ASSERT, because the reset below proves something only when the fault really persisted.
    ASSERT_TRUE (stillPoisoned);

    processor.resetProcessingState();

    // A hundred finite blocks must follow the reset. The block index in the message shows where a
    // relapse happened.
    for (int block = 0; block < 100; ++block)
        ASSERT_TRUE (processNoise()) << block;
}
