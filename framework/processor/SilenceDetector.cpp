/*
 * Tracks whether a plug-in's input is quiet, from two signals the audio thread writes and the
 * message thread reads, both relaxed atomics. Each block's detect call re-arms the activity
 * countdown and counts consecutive silent blocks, so the input counts as silent once that count
 * passes the limit. Ticks from the message thread run the countdown down, so the input also counts
 * as silent once blocks stop arriving.
 */
#include "SilenceDetector.h"

#include <limits>

namespace Velmaren
{

int SilenceDetector::limitFor (double sampleRate, int blockSize)
{
    // The negated comparison also rejects a NaN rate; 0 makes the first silent block count as
    // silent.
    if (blockSize <= 0 || ! (sampleRate > 0.0))
        return 0;

    // Capping the quotient at a quarter of the int range keeps the multiplication by 4 from
    // overflowing. Example: 48000 Hz with 512-sample blocks gives 93.75, cut to 93 by the cast, so
    // the limit is 372.
    constexpr auto largestBlocksPerSecond = std::numeric_limits<int>::max() / 4;
    return 4 * (int) juce::jmin (sampleRate / blockSize, (double) largestBlocksPerSecond);
}

bool SilenceDetector::detect (const juce::AudioBuffer<float>& block, int silentBlockLimit)
{
    // Any block, loud or quiet, re-arms the countdown, which tells the message thread that
    // processing is still running.
    activityCountdown.store (countdownTicks, std::memory_order_relaxed);

    const bool silent = block.hasBeenCleared()
                     || block.getNumChannels() == 0
                     || block.getMagnitude (0, block.getNumSamples()) <= silenceThreshold;

    auto count = silentBlocks.load (std::memory_order_relaxed);

    // Saturates rather than wrapping, so endless silence stays silence.
    if (! silent)
        count = 0;
    else if (count < std::numeric_limits<int>::max())
        ++count;

    silentBlocks.store (count, std::memory_order_relaxed);
    return count > silentBlockLimit;
}

bool SilenceDetector::isSilent (int silentBlockLimit) const
{
    return activityCountdown.load (std::memory_order_relaxed) < 1
        || silentBlocks.load (std::memory_order_relaxed) > silentBlockLimit;
}

void SilenceDetector::reset()
{
    activityCountdown.store (countdownTicks, std::memory_order_relaxed);
    silentBlocks.store (0, std::memory_order_relaxed);
}

bool SilenceDetector::tick()
{
    const auto countdown = activityCountdown.load (std::memory_order_relaxed);

    // A countdown already at zero is left there, so extra ticks cannot push it below zero.
    if (countdown > 0)
        activityCountdown.store (countdown - 1, std::memory_order_relaxed);

    // The result reports whether the countdown is still above zero after this tick. Example: 4
    // becomes 3 and returns true; 1 becomes 0 and returns false.
    return countdown > 1;
}

bool SilenceDetector::isCountingDown() const
{
    return activityCountdown.load (std::memory_order_relaxed) > 0;
}

} // namespace Velmaren
