#pragma once

namespace Velmaren
{

/** Targets of a split-band de-esser's two groups of high shelves: the Ess group lowers
    everything above the Ess frequency by the Ess depth, the Hi group then takes the region
    above the Hi frequency from there to the Hi depth. Gains are per shelf. */
struct DeesserShelfTargets
{
    float essFrequency, hiFrequency; // Hz
    float essGain, hiGain;           // dB
};

/** With the Ess frequency at or above the Hi frequency, the Hi group's share (Hi depth
    less Ess depth, usually positive) would boost the band between the two. The shelves
    then fade flat instead, and the Hi group goes no lower than the Ess group, so that the
    gliding shelves never cross while their gains fade. */
inline DeesserShelfTargets deesserShelfTargets (float essFrequency, float hiFrequency,
                                                float essDepth, float hiDepth, int shelvesPerGroup) noexcept
{
    if (essFrequency >= hiFrequency)
        return { essFrequency, essFrequency, 0.0f, 0.0f };

    return { essFrequency, hiFrequency, essDepth / (float) shelvesPerGroup, (hiDepth - essDepth) / (float) shelvesPerGroup };
}

} // namespace Velmaren
