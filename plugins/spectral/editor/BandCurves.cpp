/*
 * Turns the published mean squares and reductions into the display's points. Levels become depths,
 * are spread over the points, smoothed and mapped onto the 0 to 1 scale. Reductions are spread and
 * smoothed as they are, then negated. Each public call rewrites values and scratch before reading
 * them.
 */
#include "BandCurves.h"

#include <cmath>

namespace
{
    constexpr float levelSmoothing = 0.08f, reductionSmoothing = 0.15f;

    // A reduction of 1 is 24 dB: as a level depth that is 24 of the display's 90 units.
    constexpr float reductionDepth = 24.0f;

    /** -20 log10 of a mean square, held inside the display's scale; what is not a number
        (a negative level) sits at the foot too. */
    float depthOf (float meanSquare, float reduction)
    {
        // A mean square of 0.01 gives 40, and a reduction of 0.5 adds 12, giving 52. A mean square
        // above 1 gives a negative depth, which is held at 0.
        const auto depth = -20.0f * std::log10 (meanSquare) + reductionDepth * reduction;
        // A NaN or infinite depth fails the comparison and takes levelFloor.
        return depth < BandCurves::levelFloor ? std::fmax (depth, 0.0f) : BandCurves::levelFloor;
    }
}

void BandCurves::resampleAndSmooth (const Bands& source, Points& destination, Points& scratch, float factor)
{
    for (size_t i = 0; i < numPoints; ++i)
        destination[i] = scratch[i] = source[i * numBands / numPoints];

    auto backward = scratch[numPoints - 1];

    // The backward pass runs in scratch and the forward one in destination; averaging them keeps a
    // step where it was instead of shifting it one way. With factor 0.08, a step from 0 to 1 reads
    // 0.08 and then 0.1536 on the forward side.
    for (auto i = (int) numPoints - 2; i >= 0; --i)
        scratch[(size_t) i] = backward = backward * (1.0f - factor) + scratch[(size_t) i] * factor;

    auto forward = destination[0];

    for (size_t i = 1; i < numPoints; ++i)
        destination[i] = forward = forward * (1.0f - factor) + destination[i] * factor;

    for (size_t i = 0; i < numPoints; ++i)
        destination[i] = (destination[i] + scratch[i]) * 0.5f;
}

float BandCurves::displayLevel (float depth)
{
    if (depth > levelFloor)
        return 0.0f;

    // A depth of 45 maps to 0.5.
    return depth < 0.0f ? 1.0f : 1.0f - depth / levelFloor;
}

const BandCurves::Points& BandCurves::levelsOnScale (const Bands& depths, Points& points)
{
    resampleAndSmooth (depths, points, scratch, levelSmoothing);

    for (auto& point : points)
        point = displayLevel (point);

    return points;
}

const BandCurves::Points& BandCurves::levels (const Published& bandLevels)
{
    for (size_t band = 0; band < numBands; ++band)
        values[band] = depthOf (bandLevels[band].load(), 0.0f);

    values[numBands] = 0.0f;
    return levelsOnScale (values, levelPoints);
}

const BandCurves::Points& BandCurves::reducedLevels (const Published& bandLevels, const Published& bandGainReductions)
{
    for (size_t band = 0; band < numBands; ++band)
        values[band] = depthOf (bandLevels[band].load(), bandGainReductions[band].load());

    values[numBands] = 0.0f;
    return levelsOnScale (values, reducedLevelPoints);
}

const BandCurves::Points& BandCurves::reductions (const Published& bandGainReductions)
{
    for (size_t band = 0; band < numBands; ++band)
        values[band] = bandGainReductions[band].load();

    values[numBands] = 0.0f;
    resampleAndSmooth (values, reductionPoints, scratch, reductionSmoothing);

    for (auto& point : reductionPoints)
        point = -point;

    return reductionPoints;
}
