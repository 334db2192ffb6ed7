#pragma once

#include <array>
#include <cstddef>

/** The four band detectors of the multiband compressor. Each follows the mean rectified
    level of its band's key and turns it, through a soft knee, into an amount from 0 to 1:
    how far the band's shelves are switched in. The amount rises with the attack time,
    smoothed twice, and falls exponentially with the release time. */
class BandDetectors
{
public:
    static constexpr int numBands = 4;
    using Bands = std::array<float, numBands>;

    struct Detector
    {
        float envelope = 0, attackedAmount = 0, amount = 0, complement = 0;
        float levelPeak = 0, reductionPeak = 0; // the highest values since the last meter reading
    };

    struct MeterReadings
    {
        Bands levels {};     // peak-equivalent band levels
        Bands reductions {}; // amounts, 0 to 1
    };

    /** Times in ms; a time that comes to no samples at this rate keeps the coefficient
        it had. */
    void setTimes (float attackMs, float releaseMs, int sampleRate);

    /** The amount is 0 for a sine peaking at the threshold and 1 for one peaking at the
        threshold plus the knee, linear in the level between them. */
    void setKnee (int band, float thresholdDb, float kneeDb);

    /** One sample of the four band keys. */
    void process (const Bands& keys) noexcept;

    /** The peaks since the last reading; they then decay by the given factors. */
    MeterReadings takeMeterReadings (float levelDecay, float reductionDecay) noexcept;

    /** Back to the start values wherever a value is no longer a finite number. */
    void clearNonFinite() noexcept;

    std::array<Detector, numBands> detectors;

private:
    float attack = 0, attackComplement = 0, release = 0;
    Bands kneeSlope {}, kneeOffset {};
};
