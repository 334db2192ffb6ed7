/*
 * Checks SilenceDetector. limitFor turns a sample rate and block size into a count of blocks.
 * detect counts consecutive quiet blocks against such a limit. tick runs a countdown that lets
 * isSilent turn true once blocks stop arriving. A block peaking at 1e-6 counts as quiet, and one
 * peaking at 1.1e-6 does not.
 */
#include <framework/processor/SilenceDetector.h>

#include <gtest/gtest.h>


using Velmaren::SilenceDetector;

namespace
{
    // A stereo 64-sample block of zeros with one negative sample in channel 1, so the peak is
    // found only by looking past channel 0 and at magnitudes.
    juce::AudioBuffer<float> blockWithPeak (float peak)
    {
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        block.setSample (1, 17, -peak);
        return block;
    }
} // namespace

TEST (SilenceDetector, LimitIsFourSecondsOfBlocks)
{
    // 4 × 44100 / 512 = 344.5, rounded down to 344; 4 × 48000 / 64 = 3000 exactly.
    EXPECT_EQ (SilenceDetector::limitFor (44100.0, 512), 344);
    EXPECT_EQ (SilenceDetector::limitFor (48000.0, 64), 3000);
    // Unknown rate or size: no division, no waiting.
    EXPECT_EQ (SilenceDetector::limitFor (44100.0, 0), 0);
    EXPECT_EQ (SilenceDetector::limitFor (0.0, 512), 0);
    // A huge rate over a one-sample block must still give a positive count rather than wrapping.
    EXPECT_GT (SilenceDetector::limitFor (1.0e12, 1), 0);
}

TEST (SilenceDetector, CountsConsecutiveSilentBlocks)
{
    SilenceDetector detector;
    detector.reset();
    const int limit = 3;

    const auto silent = blockWithPeak (0.000001f);

    // With a limit of 3, the first three quiet blocks answer false; the fourth, one past the
    // limit, is the first to answer true.
    for (int i = 1; i <= limit; ++i)
        EXPECT_FALSE (detector.detect (silent, limit)) << i;

    EXPECT_TRUE (detector.detect (silent, limit));
    EXPECT_TRUE (detector.isSilent (limit));

    // One block just over the threshold ends both the run and the silence at once.
    EXPECT_FALSE (detector.detect (blockWithPeak (0.0000011f), limit));
    EXPECT_FALSE (detector.isSilent (limit));
}

TEST (SilenceDetector, ClearedAndEmptyBlocksAreSilent)
{
    SilenceDetector detector;
    juce::AudioBuffer<float> cleared (2, 64);
    cleared.setSample (0, 0, 1.0f);
    cleared.clear(); // flagged clear
    juce::AudioBuffer<float> noChannels;

    // With a limit of 0 a single quiet block is enough, so both buffers are judged quiet.
    EXPECT_TRUE (detector.detect (cleared, 0));
    EXPECT_TRUE (detector.detect (noChannels, 0));
}

TEST (SilenceDetector, CountdownRunsOutWithoutBlocks)
{
    SilenceDetector detector;
    EXPECT_TRUE (detector.isSilent (100)) << "nothing processed yet";

    detector.detect (blockWithPeak (0.5f), 100);

    // A loud block starts the countdown, and the first countdownTicks − 1 ticks keep it running
    // and not silent.
    for (int tick = 1; tick < SilenceDetector::countdownTicks; ++tick)
    {
        EXPECT_TRUE (detector.tick()) << "still counting at tick " << tick;
        EXPECT_FALSE (detector.isSilent (100)) << tick;
    }

    EXPECT_FALSE (detector.tick()) << "the last tick says no more are needed";
    EXPECT_TRUE (detector.isSilent (100));
    EXPECT_FALSE (detector.isCountingDown());

    // A new loud block restarts the countdown.
    detector.detect (blockWithPeak (0.5f), 100);
    EXPECT_FALSE (detector.isSilent (100));
    EXPECT_TRUE (detector.isCountingDown());
}
