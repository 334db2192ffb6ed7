#include "SpectrumColumns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Velmaren
{

namespace
{
    // As GLSL has them, so that the columns come out as the fragment stage drew them.
    float mix (float a, float b, float t)
    {
        return a * (1.0f - t) + b * t;
    }

    // smoothstep, which is undefined for an empty edge, with the step it tends to there.
    float ramp (float edge0, float edge1, float x)
    {
        return edge1 > edge0 ? SpectrumColumns::smoothstep (edge0, edge1, x) : (x < edge0 ? 0.0f : 1.0f);
    }

    int wrappedRow (int row, int rows)
    {
        return ((row % rows) + rows) % rows;
    }

    // The view's columns are read at their centres.
    template <typename ColumnFunction>
    void forEachColumn (SpectrumColumns::XMapping mapping, int width, std::vector<float>& out, ColumnFunction&& column)
    {
        out.assign ((size_t) std::max (0, width) * 4, 0.0f);

        for (int c = 0; c < width; ++c)
            column (mapping.scale * (((float) c + 0.5f) / (float) width) + mapping.offset, out.data() + (size_t) c * 4);
    }
}

float SpectrumColumns::smoothstep (float edge0, float edge1, float x)
{
    const auto t = std::clamp ((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float SpectrumColumns::valueAt (const History& history, int row, float binFraction)
{
    const auto position = (float) (row * history.bins) + std::clamp (binFraction, 0.0f, 1.0f) * (float) (history.bins - 1);
    const auto below = std::floor (position), above = std::ceil (position);
    return mix (history.levels[(size_t) below], history.levels[(size_t) above], ramp (below, above, position));
}

void SpectrumColumns::levelStrip (const History& history, XMapping mapping, const LevelScale& scale, int width, std::vector<float>& out)
{
    forEachColumn (mapping, width, out, [&] (float x, float* column)
    {
        const auto level = ((valueAt (history, history.newestRow, x) + scale.trim) - scale.bottom) / (scale.top - scale.bottom);
        const auto colour = scale.colours.colourAt (level);
        std::copy (colour.begin(), colour.end(), column);

        // Nothing is drawn outside the analyser's range.
        if (x < 0.0f || x > 1.0f)
            column[3] = 0.0f;
    });
}

void SpectrumColumns::newestLevels (const History& history, XMapping mapping, int width, std::vector<float>& out)
{
    forEachColumn (mapping, width, out, [&] (float x, float* column)
    {
        column[0] = valueAt (history, history.newestRow, x);
    });
}

void SpectrumColumns::peakAndAverage (const History& history, XMapping mapping, int width, std::vector<float>& out)
{
    // The last 30 rows, newest first, in six groups of five weighted by a quarter cosine;
    // every term is divided by the weights' sum before it is added, so that the cleared
    // rows' lowest floats add up to a very low level rather than overflowing.
    std::array<float, 6> weights {};
    auto weightSum = 0.0f;

    for (size_t k = 0; k < weights.size(); ++k)
    {
        weights[k] = std::cos ((float) k / 6.0f * 1.57079633f);
        weightSum += weights[k];
    }

    forEachColumn (mapping, width, out, [&] (float x, float* column)
    {
        auto average = 0.0f;

        for (int group = 0; group < 6; ++group)
        {
            auto groupValue = 0.0f;

            for (int i = 0; i < 5; ++i)
                groupValue += weights[(size_t) i + 1] / weightSum
                              * valueAt (history, wrappedRow (history.newestRow - (group * 5 + i), history.rows), x);

            average += groupValue / 6.0f;
        }

        column[0] = valueAt (history, history.newestRow, x);
        column[1] = average;
    });
}

} // namespace Velmaren
