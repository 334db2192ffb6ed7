/*
 * Holds audio as one zero-filled float vector per channel, plus an array of pointers to each
 * channel's data, and checks the result with a finiteness scan over every sample and a per-channel
 * RMS.
 */
#include "kro/vsthost/AudioBlock.h"

#include <cmath>

namespace kro::vsthost
{

AudioBlock::AudioBlock (int numChannels, int numFrames)
    : frames (numFrames),
      samples (static_cast<std::size_t> (numChannels), std::vector<float> (static_cast<std::size_t> (numFrames), 0.0f))
{
    // These pointers stay valid only while no channel vector reallocates, and nothing here resizes
    // the channels after construction.
    for (auto& channelSamples : samples)
        pointers.push_back (channelSamples.data());
}

bool AudioBlock::isFinite() const
{
    for (const auto& channelSamples : samples)
        for (float sample : channelSamples)
            if (! std::isfinite (sample))
                return false;

    return true;
}

double AudioBlock::rms (int channelIndex) const
{
    const auto& channelSamples = samples.at (static_cast<std::size_t> (channelIndex));

    if (channelSamples.empty())
        return 0.0;

    double sumOfSquares = 0.0;

    for (float sample : channelSamples)
        sumOfSquares += static_cast<double> (sample) * sample;

    // The sum is kept in double. Samples 0.5 and -0.5 give a mean square of 0.25 and an RMS of
    // 0.5. An empty channel returns 0 before the division, and a bad index throws from at().
    return std::sqrt (sumOfSquares / static_cast<double> (channelSamples.size()));
}

} // namespace kro::vsthost
