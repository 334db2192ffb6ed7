#pragma once

#include <array>
#include <optional>
#include <vector>

/** The rules by which the mouse paints KRO-ME's 31 band gains into the display's
    columns, and by which the gain ruler follows them, kept apart from any component so
    that they can be checked as tables. */
namespace BandPainting
{
    constexpr int numBands = 31;

    /** Band handle frequencies: the 31 bands and a fixed end point above the last. */
    constexpr std::array<float, numBands + 1> handleFrequencies {
        20,   25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,   630,
        800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 18000, 20000,
    };

    using Gains = std::array<float, numBands>;

    /** A column is a 32nd of the view's width (whole pixels). */
    int columnWidth (int viewWidth);

    /** The band whose column holds x: strictly within half a column of the band's centre,
        the lowest band winning where two columns overlap. None in the gaps between. */
    std::optional<int> bandAt (const Gains& columnCentres, int columnWidth, float x);

    /** With shift the painted value leans a little towards band k's neighbours, starting
        from the band's own gain: each stroke event smooths it a step further. */
    float smoothed (const Gains& gains, int band);

    /** The bands one stroke event sets, in order: from the band painted last towards the
        band under the pointer (the bands a fast stroke skipped), then that band. */
    std::vector<int> strokeBands (std::optional<int> previousBand, int band);

    /** What the wheel adds: 5 dB a step, 0.5 dB with shift; reversed wheels the other way. */
    float wheelStep (float deltaY, bool reversed, bool fine);

    /** The gain ruler's zoom that brings a gain back into view when it left the view
        (its proportion on the ruler outside 0..1): the ruler's half range over the gain's
        magnitude. None while it is in view, and for 0 dB, which no zoom can lose. */
    std::optional<float> zoomToShow (float gain, float proportion, float halfRange);

    /** The pan offsets allowed at a zoom: none at 1, else what keeps the range's ends in reach. */
    struct PanLimits
    {
        float lowest = 0.0f, highest = 0.0f;
        bool panning = false;
    };

    PanLimits panLimitsFor (float zoom);
}
