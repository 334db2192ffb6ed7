// The band display's curves against a model that spells out each point: a band's value
// over its 768/18 points, smoothed by the closed sums of a forward and a backward one-pole
// pass, then mapped onto the display's scale.

#include "BandCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr int points = BandCurves::numPoints, bands = BandCurves::numBands;

    /** Point i of the mean of both passes over the staircase of the band values. */
    std::vector<double> smoothed (const std::vector<double>& bandValues, double factor)
    {
        std::vector<double> step ((size_t) points), result ((size_t) points);

        for (int i = 0; i < points; ++i)
            step[(size_t) i] = bandValues[(size_t) (i * bands / points)];

        for (int i = 0; i < points; ++i)
        {
            // Forward: the first point weighs (1 - x)^i, point k after it x (1 - x)^(i - k).
            auto forward = std::pow (1.0 - factor, i) * step[0];

            for (int k = 1; k <= i; ++k)
                forward += factor * std::pow (1.0 - factor, i - k) * step[(size_t) k];

            auto backward = std::pow (1.0 - factor, points - 1 - i) * step[(size_t) points - 1];

            for (int k = points - 2; k >= i; --k)
                backward += factor * std::pow (1.0 - factor, k - i) * step[(size_t) k];

            result[(size_t) i] = 0.5 * (forward + backward);
        }

        return result;
    }

    /** -20 log10 of the mean square, with a silent band at the scale's foot of 90. */
    double depthOf (double meanSquare, double reduction)
    {
        const auto depth = meanSquare > 0.0 ? -20.0 * std::log10 (meanSquare) + 24.0 * reduction : 90.0;
        return std::clamp (depth, 0.0, 90.0);
    }

    std::vector<double> modelLevels (const std::vector<double>& meanSquares, const std::vector<double>& reductions)
    {
        std::vector<double> depths;

        for (int b = 0; b < bands; ++b)
            depths.push_back (depthOf (meanSquares[(size_t) b], reductions[(size_t) b]));

        auto levels = smoothed (depths, 0.08);

        for (auto& level : levels)
            level = std::clamp (1.0 - level / 90.0, 0.0, 1.0);

        return levels;
    }

    struct Published
    {
        Published (const std::vector<double>& meanSquares, const std::vector<double>& shares)
        {
            for (int b = 0; b < bands; ++b)
            {
                levels[(size_t) b] = (float) meanSquares[(size_t) b];
                reductions[(size_t) b] = (float) shares[(size_t) b];
            }
        }

        BandCurves::Published levels, reductions;
    };

    struct Case
    {
        const char* name;
        std::vector<double> meanSquares, reductions;
    };

    std::vector<double> every (double value) { return std::vector<double> ((size_t) bands, value); }

    std::vector<double> withBand (std::vector<double> values, int band, double value)
    {
        values[(size_t) band] = value;
        return values;
    }

    std::vector<double> ramp (double from, double ratio)
    {
        std::vector<double> values;

        for (int b = 0; b < bands; ++b)
            values.push_back (from * std::pow (ratio, b));

        return values;
    }
} // namespace

TEST (BandCurves, FollowTheModelAndStayFinite)
{
    const Case cases[] {
        { "all silent", every (0.0), every (0.0) },
        { "one silent band among bands at -20 dB RMS", withBand (every (0.01), 7, 0.0), every (0.0) },
        { "first and last band silent", withBand (withBand (every (0.001), 0, 0.0), 17, 0.0), every (0.2) },
        { "levels from +6 dB down past the foot, reductions rising", ramp (4.0, 0.3), ramp (0.01, 1.3) },
        { "a negative level", withBand (every (0.1), 3, -1.0), withBand (every (0.0), 3, 1.0) },
    };

    BandCurves curves;

    for (const auto& c : cases)
    {
        const Published published (c.meanSquares, c.reductions);
        const auto levels = curves.levels (published.levels);
        const auto reducedLevels = curves.reducedLevels (published.levels, published.reductions);
        const auto reductions = curves.reductions (published.reductions);

        const auto expectedLevels = modelLevels (c.meanSquares, every (0.0));
        const auto expectedReduced = modelLevels (c.meanSquares, c.reductions);
        const auto expectedReductions = smoothed (c.reductions, 0.15);

        for (int i = 0; i < points; ++i)
        {
            ASSERT_TRUE (std::isfinite (levels[(size_t) i]) && std::isfinite (reducedLevels[(size_t) i])) << c.name << " point " << i;
            ASSERT_NEAR (levels[(size_t) i], expectedLevels[(size_t) i], 1e-4) << c.name << " point " << i;
            ASSERT_NEAR (reducedLevels[(size_t) i], expectedReduced[(size_t) i], 1e-4) << c.name << " point " << i;
            ASSERT_NEAR (reductions[(size_t) i], -expectedReductions[(size_t) i], 1e-4) << c.name << " point " << i;
        }
    }
}

TEST (BandCurves, ASilentBandSinksAloneAndFullScaleReachesTheTop)
{
    BandCurves curves;

    // Bands at -20 dB RMS sit at 1 - 40/90; band 7 (points 298 to 340) is silent.
    const Published quietBand (withBand (every (0.01), 7, 0.0), every (0.0));
    const auto levels = curves.levels (quietBand.levels);
    EXPECT_NEAR (levels[100], 1.0f - 40.0f / 90.0f, 1e-5f);
    EXPECT_NEAR (levels[600], 1.0f - 40.0f / 90.0f, 1e-5f);
    EXPECT_LT (levels[320], 0.2f);

    // 0 dB RMS with no reduction draws 1; a full 24 dB reduction hangs to -1 and puts the
    // reduced level 24/90 below.
    const Published fullScale (every (1.0), every (0.0)), fullyReduced (every (0.1), every (1.0));
    EXPECT_FLOAT_EQ (curves.levels (fullScale.levels)[400], 1.0f);
    EXPECT_FLOAT_EQ (curves.reducedLevels (fullScale.levels, fullScale.reductions)[400], 1.0f);
    EXPECT_NEAR (curves.reductions (fullyReduced.reductions)[400], -1.0f, 1e-6f);
    EXPECT_NEAR (curves.levels (fullyReduced.levels)[400] - curves.reducedLevels (fullyReduced.levels, fullyReduced.reductions)[400],
                 24.0f / 90.0f, 1e-5f);
}
