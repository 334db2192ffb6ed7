#pragma once

#include "SpectralCompressor.h"

#include <array>

/** The three curves of the band display, computed from the 18 bands the processor
    publishes: each band's value stretched over its share of 768 points, then smoothed
    forwards and backwards so that the staircase becomes a curve. Levels are drawn on a
    scale of 0 (90 units of -20 log10 of the mean square, 45 dB of RMS level, down) to 1
    (a band at 0 dB RMS); reductions from 0 down to -1 (24 dB).
    An instance holds its own working arrays: every editor has one, so editors drawing
    on several render threads never share them. */
class BandCurves
{
public:
    static constexpr int numBands = SpectralCompressor::numBands;
    static constexpr int numPoints = 768;

    /** Below the display's scale a band's value is held at the scale's foot, so that a
        silent band (an infinite value) sinks alone instead of dragging every point down. */
    static constexpr float levelFloor = 90.0f;

    using Published = SpectralCompressor::BandValues;
    using Points = std::array<float, numPoints>;

    /** One value per band and a trailing 0, as the resampling reads them. */
    using Bands = std::array<float, numBands + 1>;

    /** Each point takes its band's value; then the mean of a forward and a backward
        one-pole pass with the factor. */
    static void resampleAndSmooth (const Bands& source, Points& destination, Points& scratch, float factor);

    /** A point of a level curve on the display's scale, from -20 log10 of the mean square. */
    static float displayLevel (float depth);

    /** The bands' levels; levels are mean squares. */
    const Points& levels (const Published& bandLevels);

    /** The levels after each band's reduction (a share of 24 dB). */
    const Points& reducedLevels (const Published& bandLevels, const Published& bandGainReductions);

    /** The reductions, 0 to -1. */
    const Points& reductions (const Published& bandGainReductions);

private:
    const Points& levelsOnScale (const Bands& depths, Points& points);

    Bands values {};
    Points levelPoints {}, reducedLevelPoints {}, reductionPoints {}, scratch {};
};
