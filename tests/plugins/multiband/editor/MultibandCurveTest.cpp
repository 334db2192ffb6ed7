// The display's gain curves against the shelves written out as whole products in long
// double, where the twelfth powers cannot overflow; and finite at every point.

#include "MultibandCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using long_double = long double;

// P(w, u) = product over the three sections of ((u² − w²)² + (d u w)²).
long_double product (long_double w, long_double u)
{
    // Each of the three factors is the squared magnitude of a second-order section s² + d·u·s + u²
    // at s = jw, so P has degree 12 in u and P(0, u) = u¹².
    long_double p = 1.0L;

    for (const long_double d : { 1.4142135L, 1.9318516L, 0.5176381L })
        p *= (u * u - w * w) * (u * u - w * w) + (d * u * w) * (d * u * w);

    return p;
}

// Twelve sections' worth of this ratio give 10^(−|g|/10), so it is the corner spread for |g| dB of
// power. For example, −12 dB gives 10^−0.1 ≈ 0.794, and 0.794¹² ≈ 10^−1.2.
long_double ratio (long_double gain)
{
    return std::pow (10.0L, -std::fabs (gain) / 120.0L);
}

long_double modelLowShelf (long_double f, long_double fc, long_double g)
{
    const auto w = 2.0L * juce::MathConstants<long_double>::pi * f, wc = 2.0L * juce::MathConstants<long_double>::pi * fc;
    // The sign of g picks which corner is pulled in. At f = 0 the quotient is (zero/pole)¹² =
    // 10^(g/10), and far above the corner it tends to 1, so the curve has g dB below the corner
    // and 0 dB above it.
    const auto zero = g >= 0 ? wc : ratio (g) * wc, pole = g >= 0 ? ratio (g) * wc : wc;
    return product (w, zero) / product (w, pole);
}

long_double modelHighShelf (long_double f, long_double fc, long_double g)
{
    const auto w = 2.0L * juce::MathConstants<long_double>::pi * f, wc = 2.0L * juce::MathConstants<long_double>::pi * fc;
    const auto a = g >= 0 ? ratio (g) * wc : wc, b = g >= 0 ? wc : ratio (g) * wc;
    // The (b/a)¹² factor makes the value 1 at w = 0. Far above the corner the two products cancel,
    // leaving (b/a)¹² = 10^(g/10), so the curve has 0 dB below the corner and g dB above it.
    return std::pow (b, 12.0L) * product (w, a) / (std::pow (a, 12.0L) * product (w, b));
}

// The models are power (squared magnitude) ratios, hence 10·log10 rather than 20·log10.
double decibels (long_double power)
{
    return (double) (10.0L * std::log10 (power));
}

// Parallel arrays with one entry per point, the widths and gains starting at zero. The
// MultibandCurve calls add their gains in dB into these arrays through data().
struct Curve
{
    explicit Curve (std::initializer_list<float> hertz)
    {
        for (auto f : hertz)
        {
            frequencies.add (f);
            widths.add (0.0f);
            gains.add (0.0f);
        }
    }

    Velmaren::CurveShapeData data() { return { gains, frequencies, widths }; }

    juce::Array<float> gains, frequencies, widths;
};

// All four bands are in; solo keeps its default.
MultibandCurve::Bands bands (std::array<float, 4> crossovers, std::array<float, 4> depths)
{
    MultibandCurve::Bands b;
    b.frequency = crossovers;
    b.depth = depths;
    b.in = { true, true, true, true };
    return b;
}

} // namespace

TEST (MultibandCurve, ShelvesMatchTheWholeProducts)
{
    struct Case
    {
        bool high;
        double f, corner, gain;
    };

    // Low and high at the corner, an octave and a decade either side, boosts, cuts and 0 dB,
    // and the ends of the axis where the products reach 1e45 to 1e62.
    const Case cases[] = {
        { false, 1000, 1000, -12 }, { false, 500, 1000, -12 }, { false, 2000, 1000, -12 }, { false, 20, 1000, -6 },
        { false, 20000, 1000, -6 }, { false, 26500, 8000, 12 }, { false, 10, 50, 3 }, { false, 1000, 1000, 0 },
        { true, 1000, 1000, -12 }, { true, 500, 5000, -12 }, { true, 20000, 5000, -12 }, { true, 20, 5000, -3 },
        { true, 26500, 8000, 12 }, { true, 0, 1000, -12 }, { false, 0, 1000, -12 },
    };

    for (const auto& c : cases)
    {
        // Comparing in dB with a 1e-9 tolerance checks that the extreme products come out right,
        // and not merely the same to within a float.
        const auto ours = c.high ? MultibandCurve::highShelfPower (c.f, c.corner, c.gain) : MultibandCurve::lowShelfPower (c.f, c.corner, c.gain);
        const auto model = c.high ? modelHighShelf (c.f, c.corner, c.gain) : modelLowShelf (c.f, c.corner, c.gain);
        EXPECT_NEAR (10.0 * std::log10 (ours), decibels (model), 1e-9) << (c.high ? "high " : "low ") << c.f << " Hz, " << c.corner << " Hz, " << c.gain << " dB";
    }

    // A band 1 at -12 dB with crossover 1 at 1 kHz, where single precision gave NaN.
    EXPECT_NEAR (10.0 * std::log10 (MultibandCurve::lowShelfPower (1000, 1000, -12)), -2.745, 0.001);
}

TEST (MultibandCurve, SettingsCurveIsTheBandsInSeries)
{
    Curve curve { 0.0f, 20.0f, 150.0f, 700.0f, 1000.0f, 3000.0f, 9000.0f, 20000.0f };
    const auto b = bands ({ 20.0f, 150.0f, 1000.0f, 5000.0f }, { -12.0f, -6.0f, -3.0f, -9.0f });
    MultibandCurve::addSettings (b, curve.data());

    for (int i = 0; i < curve.gains.size(); ++i)
    {
        const long_double f = curve.frequencies[i];
        // Each crossover k ≥ 1 carries a low-shelf cut at depth[k−1] and a low shelf at −depth[k];
        // the top band is a high shelf at its own crossover. Below 150 Hz the low shelves sum to
        // −12 + 6 − 6 + 3 − 3 = −12, band 1's depth. Crossover 1 at 20 Hz takes no part.
        const auto model = modelLowShelf (f, 150, -12) * modelLowShelf (f, 150, 6) * modelLowShelf (f, 1000, -6)
                         * modelLowShelf (f, 1000, 3) * modelLowShelf (f, 5000, -3) * modelHighShelf (f, 5000, -9);
        EXPECT_NEAR (curve.gains[i], decibels (model), 1e-4) << f << " Hz";
    }
}

TEST (MultibandCurve, LiveReductionBlendsEachBandByItsAmount)
{
    Curve curve { 40.0f, 400.0f, 2000.0f, 12000.0f };
    const auto b = bands ({ 20.0f, 100.0f, 1000.0f, 5000.0f }, { -12.0f, -12.0f, -12.0f, -12.0f });

    // Nothing cut: flat.
    MultibandCurve::addLiveReduction (b, { 0.0f, 0.0f, 0.0f, 0.0f }, curve.data());

    for (auto gain : curve.gains)
        EXPECT_EQ (gain, 0.0f);

    // Band 4 half way: 10 log10 (1 + 0.5 (|H|² − 1)) at each point.
    MultibandCurve::addLiveReduction (b, { 0.0f, 0.0f, 0.0f, 0.5f }, curve.data());

    // At 12 kHz, |H|² is about 10^−1.2 ≈ 0.063, so the blend is 1 + 0.5·(0.063 − 1) ≈ 0.53, about
    // −2.7 dB.
    for (int i = 0; i < curve.gains.size(); ++i)
        EXPECT_NEAR (curve.gains[i], decibels (1.0L + 0.5L * (modelHighShelf (curve.frequencies[i], 5000, -12) - 1.0L)), 1e-4);
}

TEST (MultibandCurve, SoloMaskOpensTheSoloedBandOnly)
{
    Curve curve { 60.0f, 400.0f, 3000.0f, 15000.0f };
    // The depths are all zero, so only the mask shapes the curve. The band at index 1 spans 150 Hz
    // to 1 kHz, and of the four points only 400 Hz lies in it.
    auto b = bands ({ 20.0f, 150.0f, 1000.0f, 6000.0f }, {});
    b.solo[1] = true;
    MultibandCurve::addSoloMask (b, curve.data());

    EXPECT_NEAR (curve.gains[1], 0.0f, 0.5f);
    EXPECT_LT (curve.gains[0], -14.0f);
    EXPECT_LT (curve.gains[2], -14.0f);
    EXPECT_LT (curve.gains[3], -14.0f);
}

TEST (MultibandCurve, EveryPointIsFinite)
{
    // Out-of-order and coinciding crossovers, the axis' ends, 0 Hz and points past the list.
    Curve curve { 0.0f, 1e-3f, 20.0f, 1000.0f, 20000.0f, 26500.0f, 48000.0f };
    // This gain has no frequency beside it, so gains holds one entry more than the point list.
    curve.gains.add (0.0f);

    const std::array<float, 4> crossoverSets[] = { { 20, 50, 1000, 8000 }, { 20, 400, 145, 1000 }, { 20, 1000, 1000, 1000 }, { 20, 20, 20, 20 }, { 20, 0, 0, 0 } };

    for (const auto& crossovers : crossoverSets)
    {
        for (const auto depth : { 0.0f, -0.001f, -12.0f, -13.0f })
        {
            auto b = bands (crossovers, { depth, depth, depth, depth });

            // solo = −1 is the pass with no band soloed.
            for (int solo = -1; solo < 4; ++solo)
            {
                // Cleared on each pass so that at most one band is soloed at a time.
                b.solo = {};

                if (solo >= 0)
                    b.solo[(size_t) solo] = true;

                // The unary plus turns each capture-less lambda into a plain function pointer, so
                // the braced list deduces a single element type.
                for (auto* add : { +[] (const MultibandCurve::Bands& x, Velmaren::CurveShapeData d) { MultibandCurve::addSettings (x, d); },
                                   +[] (const MultibandCurve::Bands& x, Velmaren::CurveShapeData d) { MultibandCurve::addSoloMask (x, d); },
                                   +[] (const MultibandCurve::Bands& x, Velmaren::CurveShapeData d) { MultibandCurve::addLiveReduction (x, { 1.0f, 1.0f, 0.5f, 0.0f }, d); } })
                {
                    // Reset before each call so that every function is checked on its own from a
                    // flat curve.
                    curve.gains.fill (0.0f);
                    add (b, curve.data());

                    for (auto gain : curve.gains)
                        ASSERT_TRUE (std::isfinite (gain)) << crossovers[1] << " " << crossovers[2] << " " << crossovers[3] << " at " << depth << " dB";
                }
            }
        }
    }
}
