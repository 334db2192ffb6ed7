/*
 * Checks that the KRODS processor accepts only a mono-in, mono-out bus layout. It also checks how
 * the processor handles a long run of near-silent blocks: after enough of them it stops changing
 * the audio and stops moving its input meter, and it resumes on the first louder block. Each test
 * builds layouts with the layout helper and calls processBlock directly, using one-channel,
 * 512-sample buffers at 48 kHz.
 */
#include "KRODS.h"

#include <gtest/gtest.h>

namespace
{
    using Set = juce::AudioChannelSet;

    // Puts exactly one main input bus and one main output bus in the layout, so the refused cases
    // differ from the accepted one only in their channel sets.
    juce::AudioProcessor::BusesLayout layout (Set input, Set output)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (input);
        buses.outputBuses.add (output);
        return buses;
    }
} // namespace

TEST (KRODS, TakesMonoInAndOutOnly)
{
    const KRODS processor;

    EXPECT_TRUE (processor.isBusesLayoutSupported (layout (Set::mono(), Set::mono())));

    for (const auto& refused : { layout (Set::stereo(), Set::stereo()), layout (Set::mono(), Set::stereo()),
                                 layout (Set::stereo(), Set::mono()), layout (Set::mono(), Set::disabled()),
                                 layout (Set::disabled(), Set::disabled()) })
        EXPECT_FALSE (processor.isBusesLayoutSupported (refused))
            << refused.getMainInputChannels() << " in, " << refused.getMainOutputChannels() << " out";
}

TEST (KRODS, LongSilenceLeavesTheBlockAloneUntilTheInputReturns)
{
    KRODS processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    // The rate and block size are set before any block is processed, because the silence limit
    // below is counted in blocks of this size at this rate.
    processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    // At or below 1e-6 counts as silent; the limit is 4 × (48000 / 512) = 372 blocks.
    const auto processedUnchanged = [&] (float level) {
        juce::AudioBuffer<float> block (1, 512);
        block.clear();
        juce::FloatVectorOperations::fill (block.getWritePointer (0), level, 512);
        processor.processBlock (block, midi);
        // A block counts as unchanged only if its minimum and maximum both still equal the level
        // it was filled with, so any sample the processor touched makes this false.
        return block.findMinMax (0, 0, 512) == juce::Range<float> (level, level);
    };

    // Blocks 0 to 371 must still be altered: 372 blocks is the limit from the comment above, so
    // the next blocks are the first ones expected to pass through untouched.
    for (int i = 0; i < 372; ++i)
        ASSERT_FALSE (processedUnchanged (1e-6f)) << "block " << i << ": still processed, noise and all";

    // The meter is read before the untouched blocks so the test can show those blocks leave it
    // exactly where it was.
    const auto meterBefore = processor.parameters.getParameter (KRODS::ParameterIDs::inputMeter)->getValue();
    EXPECT_TRUE (processedUnchanged (1e-6f));
    EXPECT_TRUE (processedUnchanged (1e-6f));
    EXPECT_EQ (processor.parameters.getParameter (KRODS::ParameterIDs::inputMeter)->getValue(), meterBefore);
    EXPECT_FALSE (processedUnchanged (0.25f)) << "the first louder block is processed at once";
}
