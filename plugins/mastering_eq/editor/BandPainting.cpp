/*
 * Pure rules for painting band gains with the mouse and keeping the gain ruler in step: column
 * size and hit testing, neighbour smoothing, the bands one stroke event fills, wheel steps, and
 * the ruler's zoom and pan limits. Nothing keeps state; callers pass in the gains, centres and
 * zoom.
 */
#include "BandPainting.h"

#include <cmath>

namespace BandPainting
{

namespace
{
    constexpr float neighbourWeight = 0.03f;
    constexpr float coarseWheelStep = 5.0f, fineWheelStep = 0.5f;
}

int columnWidth (int viewWidth)
{
    // Integer division truncates: a 640-pixel view gives 640 / 32 = 20-pixel columns.
    return viewWidth / (numBands + 1);
}

std::optional<int> bandAt (const Gains& columnCentres, int width, float x)
{
    const auto half = (float) width * 0.5f;

    for (int band = 0; band < numBands; ++band)
        if (std::abs (x - columnCentres[(size_t) band]) < half)
            return band;

    return std::nullopt;
}

float smoothed (const Gains& gains, int band)
{
    auto value = gains[(size_t) band];

    if (band > 0)
        value = (1.0f - neighbourWeight) * value + neighbourWeight * gains[(size_t) band - 1];

    if (band + 1 < numBands)
        value = neighbourWeight * gains[(size_t) band + 1] + (1.0f - neighbourWeight) * value;

    return value;
}

std::vector<int> strokeBands (std::optional<int> previousBand, int band)
{
    std::vector<int> bands;

    if (previousBand.has_value() && *previousBand != band)
    {
        const auto direction = band > *previousBand ? 1 : -1;

        // From 3 to 6 this pushes 3, 4 and 5, and 6 follows below, so the previously painted band
        // is set again too.
        for (auto skipped = *previousBand; skipped != band; skipped += direction)
            bands.push_back (skipped);
    }

    bands.push_back (band);
    return bands;
}

float wheelStep (float deltaY, bool reversed, bool fine)
{
    return (reversed ? -deltaY : deltaY) * (fine ? fineWheelStep : coarseWheelStep);
}

std::optional<float> zoomToShow (float gain, float proportion, float halfRange)
{
    if (gain == 0.0f || ! std::isfinite (gain) || (proportion >= 0.0f && proportion <= 1.0f))
        return std::nullopt;

    return halfRange / std::abs (gain);
}

PanLimits panLimitsFor (float zoom)
{
    // The negated test also catches NaN, which counts as no zoom.
    if (! (zoom > 1.0f))
        return {};

    // Zoom 3 gives offsets from -1 to 1; zoom 2 gives -0.5 to 0.5.
    const auto reach = zoom * 0.5f - 0.5f;
    return { -reach, reach, true };
}

} // namespace BandPainting
