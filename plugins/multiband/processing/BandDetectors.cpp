/*
 * Runs one envelope follower per band, fed one key sample per band on each call to process. Each
 * follower smooths the rectified key with the attack coefficient, maps the result through a linear
 * knee to a reduction amount of 0 to 1, and lets that amount fall no faster than the release
 * decay. setTimes and setKnee set the coefficients and knee that process reads. Level and
 * reduction peaks build up between calls to takeMeterReadings, which returns them and then decays
 * them.
 */
#include "BandDetectors.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Added to decaying states so they never reach denormal values.
    constexpr float antiDenormal = 1e-20f;

    // A sine's mean rectified level over its peak: the envelope measures the former,
    // thresholds speak of the latter.
    constexpr float meanOverPeak = 0.63661977f; // 2/π
    // Meter levels are converted back to peak scale with this factor.
    constexpr float peakOverMean = 1.5707964f;  // π/2

    /** The one-pole coefficient of a time constant; false when it comes to no samples. */
    bool setCoefficient (float& coefficient, float milliseconds, int sampleRate)
    {
        const auto samples = milliseconds * 0.001f * (float) sampleRate;

        // The negated test also rejects NaN, so 0 ms or a zero sample rate keeps the previous
        // coefficient.
        if (! (samples > 0.0f))
            return false;

        // For example, 10 ms at 48000 Hz is 480 samples, giving exp(−1/480) ≈ 0.99792.
        coefficient = std::exp (-1.0f / samples);
        return true;
    }
} // namespace

void BandDetectors::setTimes (float attackMs, float releaseMs, int sampleRate)
{
    // The complement changes only together with its coefficient, so the two always sum to 1.
    if (setCoefficient (attack, attackMs, sampleRate))
        attackComplement = 1.0f - attack;

    setCoefficient (release, releaseMs, sampleRate);
}

void BandDetectors::setKnee (int band, float thresholdDb, float kneeDb)
{
    // The threshold is moved to mean scale because the envelope measures mean level; threshold −20
    // dB with a 10 dB knee gives low ≈ 0.0637 and high ≈ 0.2013.
    const auto low = meanOverPeak * std::pow (10.0f, thresholdDb / 20.0f);
    const auto high = meanOverPeak * std::pow (10.0f, (thresholdDb + kneeDb) / 20.0f);

    // A knee of zero or less keeps the previous slope and offset.
    if (high > low)
    {
        // target = (envelope − low) / (high − low): 0 at the threshold, 1 at the top of the knee.
        kneeSlope[(size_t) band] = 1.0f / (high - low);
        kneeOffset[(size_t) band] = -low / (high - low);
    }
}

void BandDetectors::process (const Bands& keys) noexcept
{
    for (size_t b = 0; b < numBands; ++b)
    {
        auto& d = detectors[b];
        d.envelope = attack * d.envelope + attackComplement * std::abs (keys[b]) + antiDenormal;
        d.levelPeak = std::max (d.levelPeak, d.envelope);

        const auto target = std::min (1.0f, std::max (antiDenormal, kneeSlope[b] * d.envelope + kneeOffset[b]));
        d.attackedAmount = attack * d.attackedAmount + attackComplement * target;
        // The amount rises with the attack-smoothed target but falls no faster than release times
        // its last value.
        d.amount = std::max (d.attackedAmount, release * d.amount);
        d.reductionPeak = std::max (d.reductionPeak, d.amount);
        // 1 − amount, floored above zero.
        d.complement = std::max (antiDenormal, 1.0f - d.amount);
    }
}

BandDetectors::MeterReadings BandDetectors::takeMeterReadings (float levelDecay, float reductionDecay) noexcept
{
    MeterReadings readings;

    for (size_t b = 0; b < numBands; ++b)
    {
        auto& d = detectors[b];
        // Returns the peaks reached since the last call, on peak scale.
        readings.levels[b] = d.levelPeak * peakOverMean;
        d.levelPeak = d.levelPeak * levelDecay + antiDenormal;
        readings.reductions[b] = d.reductionPeak;
        d.reductionPeak = d.reductionPeak * reductionDecay + antiDenormal;
    }

    return readings;
}

void BandDetectors::clearNonFinite() noexcept
{
    // Each non-finite state value is reset to zero.
    for (auto& d : detectors)
        for (auto* value : { &d.envelope, &d.attackedAmount, &d.amount, &d.complement, &d.levelPeak, &d.reductionPeak })
            if (! std::isfinite (*value))
                *value = 0.0f;
}
