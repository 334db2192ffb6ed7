/*
 * Maps a host's declared sample rate and block size onto values the processing supports.
 */
#include "HostCallGuard.h"

namespace Velmaren
{

double HostLimits::sampleRateFor (double requested)
{
    // NaN compares false, so clamp alone would return it unchanged.
    if (std::isnan (requested))
        return fallbackSampleRate;

    return std::clamp (requested, lowestSampleRate, highestSampleRate);
}

int HostLimits::blockSizeFor (std::int64_t requested)
{
    if (requested < 1)
        return fallbackBlockSize;

    return (int) std::min (requested, (std::int64_t) largestBlockSize);
}

} // namespace Velmaren
