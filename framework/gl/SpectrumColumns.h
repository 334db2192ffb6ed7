#pragma once

#include "SpectrumColourScale.h"

#include <vector>

namespace Velmaren
{

/** What the spectrum's column-wise modes show in each column of a view, worked out on the
    CPU once a frame, so that drawing them takes no pass of its own: the level strip's
    colour, the filled spectrum's newest level, the averaged line's peak and average. The
    fragment stage then only places them. The history is laid out as the display's buffer
    texture: row r's bins from r × bins, each row one level a bin, read between bins. */
class SpectrumColumns
{
public:
    struct History
    {
        const float* levels = nullptr;
        int rows = 0, bins = 0, newestRow = 0;
    };

    /** From a view's x proportion (0 to 1 across the view) to the bin fraction (0 at the
        lowest bin, 1 at the highest): the rulers' zoom and the bins' place on them. */
    struct XMapping
    {
        float scale = 1.0f, offset = 0.0f;
    };

    struct LevelScale
    {
        float trim = 0.0f, bottom = 0.0f, top = 1.0f;
        SpectrumColourScale colours;
    };

    /** Four floats a column, in columns' order: the colour (not premultiplied), with no
        alpha outside the analyser's range. */
    static void levelStrip (const History& history, XMapping mapping, const LevelScale& scale, int width, std::vector<float>& out);

    /** The newest row's level in the first of four floats a column. */
    static void newestLevels (const History& history, XMapping mapping, int width, std::vector<float>& out);

    /** The newest row's level and the weighted average of the newest 30 rows in the first
        two of four floats a column. */
    static void peakAndAverage (const History& history, XMapping mapping, int width, std::vector<float>& out);

    /** A row's level at a bin fraction (clamped to 0 to 1), eased between the bins either side. */
    static float valueAt (const History& history, int row, float binFraction);

    static float smoothstep (float edge0, float edge1, float x);
};

} // namespace Velmaren
