// The rules of painting the bands, as tables: which column the pointer is in, which bands
// one stroke event sets, shift smoothing, wheel steps and the gain ruler's zoom-out.

#include "BandPainting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Column centres at the full width (824 pixels) of the log axis from 20 Hz to 20 kHz.
    BandPainting::Gains fullWidthCentres()
    {
        BandPainting::Gains centres {};

        // Maps log frequency to pixels: 20 Hz gives 0 and 20 kHz gives 824, since 20000 / 20 =
        // 1000; 200 Hz gives 824 / 3, about 274.7.
        for (size_t k = 0; k < centres.size(); ++k)
            centres[k] = std::log (BandPainting::handleFrequencies[k] / 20.0f) / std::log (1000.0f) * 824.0f;

        return centres;
    }
} // namespace

TEST (BandPainting, ColumnUnderThePointer)
{
    const auto centres = fullWidthCentres();
    // The columns are 25 pixels wide at the full width, so each reaches 12.5 pixels either side of
    // its centre.
    const auto width = BandPainting::columnWidth (824);
    ASSERT_EQ (width, 25);

    struct Case { float x; std::optional<int> band; const char* why; };
    // The cases show the half-width is exclusive: +12.4 is still in band 10 but +12.5 is not.
    const Case cases[] {
        { centres[0], 0, "a band's centre" },
        { centres[10] + 12.4f, 10, "just inside half a column" },
        { centres[10] + 12.5f, std::nullopt, "half a column away is outside: the gap between bands" },
        { centres[30] - 5.0f, 29, "the overlap of the top two columns belongs to the lower band" },
        { centres[30] + 5.0f, 30, "band 30's own side" },
        { 824.0f, std::nullopt, "the right edge, at the end point of 20 kHz, has no column" },
        { -20.0f, std::nullopt, "left of the view" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BandPainting::bandAt (centres, width, c.x), c.band) << c.why;
}

TEST (BandPainting, BandsOneStrokeEventSets)
{
    struct Case { std::optional<int> previous; int band; std::vector<int> expected; };
    // The list runs from the previous band to the new one, both ends included, in the direction of
    // the stroke: 12 to 9 gives 12, 11, 10, 9, and a repeat of the same band gives that band once.
    const Case cases[] {
        { std::nullopt, 7, { 7 } },
        { 7, 7, { 7 } },
        { 7, 17, { 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 } },  // 100 Hz to 1 kHz in one jump
        { 12, 9, { 12, 11, 10, 9 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BandPainting::strokeBands (c.previous, c.band), c.expected) << c.band;
}

TEST (BandPainting, ShiftLeansTowardsTheNeighbours)
{
    // Every band starts at 0 dB, so only the bands set below feed into the blend.
    BandPainting::Gains gains {};
    gains[9] = gains[11] = 6.0f;

    // 0.97 * 0 + 0.03 * 6 = 0.18, then 0.03 * 6 + 0.97 * 0.18 = 0.3546.
    EXPECT_NEAR (BandPainting::smoothed (gains, 10), 0.3546f, 1e-5f);

    // The lowest band has no neighbour below, the highest none above.
    gains[1] = 6.0f;
    // Band 0 gets one blend, with band 1 only: 0.97 × 0 + 0.03 × 6 = 0.18; the 6 dB in bands 9 and
    // 11 do not reach it.
    EXPECT_NEAR (BandPainting::smoothed (gains, 0), 0.18f, 1e-6f);
    gains[29] = 6.0f;
    gains[30] = 1.0f;
    // Band 30 gets one blend, with band 29 only: 0.97 × 1 + 0.03 × 6 = 1.15.
    EXPECT_NEAR (BandPainting::smoothed (gains, 30), 0.97f + 0.18f, 1e-5f);
}

TEST (BandPainting, WheelSteps)
{
    // A wheel delta of 1 is 5 dB; with the third flag set it is 0.5 dB; with the second flag set
    // the sign flips, so 0.5 gives −2.5.
    EXPECT_FLOAT_EQ (BandPainting::wheelStep (1.0f, false, false), 5.0f);
    EXPECT_FLOAT_EQ (BandPainting::wheelStep (1.0f, false, true), 0.5f);
    EXPECT_FLOAT_EQ (BandPainting::wheelStep (0.5f, true, false), -2.5f);
}

TEST (BandPainting, ZoomThatShowsABandAgain)
{
    struct Case { float gain, proportion; std::optional<float> zoom; const char* why; };
    const Case cases[] {
        { 12.0f, -0.3f, 17.0f / 12.0f, "above the view" },
        { -12.0f, 1.3f, 17.0f / 12.0f, "below the view" },
        { 4.0f, 0.8f, std::nullopt, "in view" },
        { -4.0f, -0.2f, 17.0f / 4.0f, "panned away: the gain's other sign still zooms by its magnitude" },
        { 0.0f, 1.4f, std::nullopt, "0 dB is never lost by zooming" },
    };

    for (const auto& c : cases)
    {
        // When the proportion is outside 0 to 1, the zoom is 17 divided by the gain's magnitude:
        // 12 dB gives 1.4167 and −4 dB gives 4.25.
        const auto zoom = BandPainting::zoomToShow (c.gain, c.proportion, 17.0f);
        // ASSERT rather than EXPECT, so the dereferences below never touch an empty optional.
        ASSERT_EQ (zoom.has_value(), c.zoom.has_value()) << c.why;

        if (zoom.has_value())
        {
            EXPECT_FLOAT_EQ (*zoom, *c.zoom) << c.why;
        }
    }
}

TEST (BandPainting, PanLimitsFollowTheZoom)
{
    // At zoom 1 panning is off and both limits are 0; at zoom 3 the pan runs from −1 to 1.
    EXPECT_FALSE (BandPainting::panLimitsFor (1.0f).panning);
    EXPECT_EQ (BandPainting::panLimitsFor (1.0f).highest, 0.0f);
    const auto zoomed = BandPainting::panLimitsFor (3.0f);
    EXPECT_TRUE (zoomed.panning);
    EXPECT_FLOAT_EQ (zoomed.lowest, -1.0f);
    EXPECT_FLOAT_EQ (zoomed.highest, 1.0f);
}
