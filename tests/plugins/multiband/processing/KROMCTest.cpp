// What a VST 2.4 host cannot see of KRO-MC: layouts other clients may offer, a side-chain
// bus that is switched off, and the analyser feed.

#include "KROMC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>

namespace
{
    // Every run covers whole blocks, so one second at 48 kHz is 94 blocks of 512, the last
    // starting at sample 47616.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double pi = 3.14159265358979323846;

    // Converts a plain value in the parameter's own units to 0..1 before notifying. The id must
    // name an existing parameter, because the pointer is used without a check.
    void set (KROMC& processor, const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Band 1 fully in from DC at 0.5, cutting it by 12 dB. */
    void compressBand1 (KROMC& processor)
    {
        // Callers rely on a constant 0.5 input settling to 0.5 * 10^(-12/20), about 0.251, so the
        // depth set here fixes their expected level.
        set (processor, KROMC::ParameterIDs::threshold, -30.0f);
        set (processor, KROMC::ParameterIDs::knee, 6.0f);
        set (processor, KROMC::ParameterIDs::crossover (0), 400.0f);
        set (processor, KROMC::ParameterIDs::bandDepth (0), -12.0f);
    }

    /** Runs whole blocks of `fill` (channel, sample index) for about `seconds`. */
    juce::AudioBuffer<float> run (KROMC& processor, int numChannels, const std::function<float (int, long)>& fill,
                                  double seconds = 1.0)
    {
        // A single buffer serves every block, so the returned buffer holds only the last block
        // processed, and checks read the end of the run.
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        // The sample index keeps counting across blocks, so fill sees one continuous signal rather
        // than a signal that restarts with each block.
        for (long start = 0; start < (long) (seconds * sampleRate); start += blockSize)
        {
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, fill (c, start + i));

            // processBlock works in place, which is why the buffer is refilled before every call.
            processor.processBlock (buffer, midi);
        }

        return buffer;
    }

    /** Builds a processor for a client, as the plug-in client does. */
    std::unique_ptr<KROMC> makeFor (juce::AudioProcessor::WrapperType wrapper)
    {
        // The constructor sees the wrapper type set here. Resetting it to Undefined afterwards
        // keeps later processors from taking it on.
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto processor = std::make_unique<KROMC>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }
} // namespace

// Under VST the cases expect matching mono or stereo mains whatever the side chain carries. Other
// clients are expected to take any matching set of up to 16 channels, but not 17 and not disabled
// mains.
TEST (KROMC, BusLayoutsAsEachClientOffersThem)
{
    using Set = juce::AudioChannelSet;
    const auto vst = juce::AudioProcessor::wrapperType_VST, other = juce::AudioProcessor::wrapperType_Undefined;

    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        Set in, out, sidechain;
        bool accepted;
    };

    const Case cases[] = {
        { vst, Set::stereo(), Set::stereo(), Set::disabled(), true },
        { vst, Set::mono(), Set::mono(), Set::mono(), true },
        { vst, Set::stereo(), Set::stereo(), Set::stereo(), true }, // the side chain is never examined
        { vst, Set::mono(), Set::stereo(), Set::disabled(), false },
        { vst, Set::createLCR(), Set::createLCR(), Set::disabled(), false },
        { other, Set::createLCR(), Set::createLCR(), Set::disabled(), true },
        { other, Set::discreteChannels (16), Set::discreteChannels (16), Set::mono(), true },
        { other, Set::discreteChannels (17), Set::discreteChannels (17), Set::mono(), false },
        { other, Set::disabled(), Set::disabled(), Set::mono(), false },
    };

    for (const auto& c : cases)
    {
        const auto processor = makeFor (c.wrapper);

        juce::AudioProcessor::BusesLayout layout;
        // The side chain is the second input bus and is listed even when it is disabled, so every
        // layout has two inputs and one output.
        layout.inputBuses = { c.in, c.sidechain };
        layout.outputBuses = { c.out };

        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " in, " << c.out.getDescription() << " out, " << c.wrapper;
    }

    // No buses at all counts as an empty main input.
    EXPECT_FALSE (makeFor (other)->isBusesLayoutSupported ({}));
}

// Channels 0 and 2 get the same 110 Hz sine and channel 1 gets 70 Hz. If the channels shared
// filter state, channel 2 would drift from channel 0, so exact equality over the last block shows
// that each channel keeps its own state.
TEST (KROMC, EveryMainChannelKeepsItsOwnFilterMemory)
{
    KROMC processor;
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::disabled() },
                                             { juce::AudioChannelSet::createLCR() } }));
    compressBand1 (processor);
    // prepareToPlay comes after the layout and the parameters are set, so it prepares for three
    // channels.
    processor.prepareToPlay (sampleRate, blockSize);

    // The first and last channel hear the same; the middle one hears something else.
    const auto out = run (processor, 3, [] (int channel, long n) {
        return (float) (0.5 * std::sin (2.0 * pi * (channel == 1 ? 70.0 : 110.0) * (double) n / sampleRate));
    });

    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (out.getSample (0, i), out.getSample (2, i)) << i;

    // At sample 100 of the last block the 70 Hz and 110 Hz outputs differ, so the middle channel
    // is not a copy of the others.
    EXPECT_NE (out.getSample (0, 100), out.getSample (1, 100));
}

// With the side-chain bus off, choosing the external key must still compress from the main input:
// both settings must reach the same 0.5 * 10^(-12/20), about 0.2512, even with side listen on.
TEST (KROMC, ExternalKeyWithoutASidechainBusKeysFromTheMainInput)
{
    for (bool external : { false, true })
    {
        KROMC processor; // the side-chain bus is off by default
        compressBand1 (processor);
        set (processor, KROMC::ParameterIDs::sideExt, external ? 1.0f : 0.0f);
        set (processor, KROMC::ParameterIDs::sideListen, 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto out = run (processor, 2, [] (int, long) { return 0.5f; });
        // The last sample after one second of DC, when the detector has settled.
        EXPECT_NEAR (out.getSample (0, blockSize - 1), 0.5 * std::pow (10.0, -12.0 / 20.0), 1e-4) << external;
    }
}

TEST (KROMC, AnalyserSeesTheInputOrTheOutputAndFallsBackToTheSum)
{
    // Counts itself open, as the framework's editor base does.
    struct Editor : juce::AudioProcessorEditor
    {
        // Each case holds the editor in a unique_ptr, so the open count it takes ends with that
        // case.
        explicit Editor (Velmaren::AudioProcessor& p) : juce::AudioProcessorEditor (p), open (p) { setSize (10, 10); }

        Velmaren::AudioProcessor::OpenEditor open;
    };

    struct KROMCWithEditor : KROMC
    {
        // createEditorIfNeeded calls this override, which gives the processor an open editor to
        // feed the analyser to.
        juce::AudioProcessorEditor* createEditor() override { return new Editor (*this); }
    };

    struct Case
    {
        const char* what;
        int channels;
        bool feedsInput;
        int channelMode;
    };

    const Case cases[] = {
        { "input, summed", 2, true, 1 },
        { "output, summed", 2, false, 1 },
        { "output, second channel", 2, false, 3 },
        { "mono output, summed", 1, false, 1 },
        { "mono output, a channel it no longer has", 1, false, 3 },
    };

    // The sine is set to this bin's own frequency, so the level read back at the bin is the tone's
    // level.
    constexpr int bin = 68;
    std::map<juce::String, float> levels;

    for (const auto& c : cases)
    {
        KROMCWithEditor processor;
        // canonicalChannelSet gives mono for one channel and stereo for two.
        const auto main = juce::AudioChannelSet::canonicalChannelSet (c.channels);
        ASSERT_TRUE (processor.setBusesLayout ({ { main, juce::AudioChannelSet::disabled() }, { main } }));
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

        set (processor, KROMC::ParameterIDs::makeup, 12.0f);
        // The case names read mode 1 as the sum and mode 3 as the second channel, taken before or
        // after processing according to analyserFeedsInput.
        processor.analyserFeedsInput = c.feedsInput;
        processor.analyserChannelMode = c.channelMode;
        processor.prepareToPlay (sampleRate, blockSize);

        const auto frequency = processor.analyser.getBinFrequency (bin);
        run (processor, c.channels, [frequency] (int, long n) { return (float) (0.25 * std::sin (2.0 * pi * frequency * (double) n / sampleRate)); },
             0.5);

        // Sample 0 of the latest row holds one level per bin; the row must have more than 68 of
        // them before bin 68 can be read.
        const auto row = processor.analyser.getLatestRow();
        ASSERT_GT (row.getNumSamples(), bin) << c.what;
        levels[c.what] = row.getSample (0, bin);
    }

    // Makeup of +12 dB shows as 12 dB between output and input. Two equal channels summed are 20
    // log10 2, about 6.02 dB, above one channel. A mono output asked for its second channel falls
    // back to the sum.
    EXPECT_NEAR (levels["output, summed"] - levels["input, summed"], 12.0f, 0.2f) << "the makeup";
    EXPECT_NEAR (levels["output, summed"] - levels["output, second channel"], 6.0f, 0.2f) << "two equal channels";
    EXPECT_NEAR (levels["mono output, a channel it no longer has"], levels["mono output, summed"], 0.01f);
}

// A NaN at sample 1000 falls in the second of ten blocks (0.1 s is 4800 samples). The second
// prepareToPlay must clear it, so that one second of 0.5 settles at 0.2512 again.
TEST (KROMC, PrepareForgetsADetectorThatANaNReached)
{
    // The host's guard silences such input, so only a direct call can poison the detectors.
    KROMC processor;
    compressBand1 (processor);
    processor.prepareToPlay (sampleRate, blockSize);
    run (processor, 2, [] (int, long n) { return n == 1000 ? std::numeric_limits<float>::quiet_NaN() : 0.5f; }, 0.1);

    processor.prepareToPlay (sampleRate, blockSize);
    const auto out = run (processor, 2, [] (int, long) { return 0.5f; });
    EXPECT_NEAR (out.getSample (0, blockSize - 1), 0.5 * std::pow (10.0, -12.0 / 20.0), 1e-4);
}
