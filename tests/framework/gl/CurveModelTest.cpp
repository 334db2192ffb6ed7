/*
 * Checks the curve model's band shapes by writing each one into a zeroed gain array and comparing
 * the dB at chosen frequencies with worked-out values or closed forms. The Curve helper owns the
 * gains, frequencies and widths arrays and hands them out through data(). The shape functions and
 * applyCurveShape write their dB into those gains, which the tests then read. Several tests apply
 * more than one band to the same Curve, relying on each shape adding its dB to what the gains
 * already hold.
 */
#include <framework/gl/CurveModel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace Velmaren;

namespace
{
    /** Curve points at the given frequencies, gains starting at 0 dB. */
    struct Curve
    {
        // Every point starts at 0 dB, so after a single shape the gains hold that shape's response
        // alone. Widths may be fewer than frequencies; the widths test uses this to leave its last
        // point without one.
        explicit Curve (std::vector<float> pointFrequencies, std::vector<float> pointWidths = {})
        {
            for (auto f : pointFrequencies)
            {
                frequencies.add (f);
                gains.add (0.0f);
            }

            for (auto w : pointWidths)
                widths.add (w);
        }

        // The shapes write through this into the arrays held here, which is why the tests read
        // curve.gains afterwards rather than a returned value.
        CurveShapeData data() { return { gains, frequencies, widths }; }

        juce::Array<float> gains, frequencies, widths;
    };

    // Butterworth magnitude in dB for an order-n filter at ratio = f / fc. For order 2 at ratio 2,
    // 2^4 = 16 and -10 × log10 (17) = -12.3045 dB. At ratio 1 every order gives -3.0103 dB.
    float butterworthDb (int order, double ratio)
    {
        return (float) (-10.0 * std::log10 (1.0 + std::pow (ratio, 2 * order)));
    }
} // namespace

TEST (CurveModel, EachBandTypeFollowsItsFormula)
{
    struct Case
    {
        int type;
        float gain, q;
        // 1414 Hz is about √2 × 1000, half an octave above the band, while 250 and 4000 Hz lie two
        // octaves either side. Symmetric shapes such as peak and bandPass therefore give the same
        // value at the first and last point.
        float expectedDb[4]; // at 250, 800, 1414 and 4000 Hz
    };

    // Worked out from the analogue responses, band at 1000 Hz.
    const Case cases[] = {
        { CurveBandType::lowPass1, 0, 3, { -0.26329, -2.14844, -4.77034, -12.30449 } },
        { CurveBandType::lowPass2, 0, 3, { -0.01693, -1.49096, -6.98760, -24.09933 } },
        { CurveBandType::lowPass3, 0, 3, { -0.00106, -1.01109, -9.53893, -36.12466 } },
        { CurveBandType::lowPass4, 0, 3, { -0.00007, -0.67358, -12.29955, -48.16487 } },
        { CurveBandType::lowPass6, 0, 3, { -0.00000, -0.28864, -18.12138, -72.24720 } },
        { CurveBandType::lowPass8, 0, 3, { -0.00000, -0.12055, -24.08888, -96.32960 } },
        { CurveBandType::highPass1, 0, 3, { -12.30449, -4.08664, -1.76135, -0.26329 } },
        { CurveBandType::highPass2, 0, 3, { -24.09933, -5.36736, -0.96962, -0.01693 } },
        { CurveBandType::highPass3, 0, 3, { -36.12466, -6.82569, -0.51196, -0.00106 } },
        { CurveBandType::highPass4, 0, 3, { -48.16487, -8.42638, -0.26360, -0.00007 } },
        { CurveBandType::highPass6, 0, 3, { -72.24720, -11.91784, -0.06746, -0.00000 } },
        { CurveBandType::highPass8, 0, 3, { -96.32960, -15.62616, -0.01697, -0.00000 } },
        { CurveBandType::peak, 9, 2, { 0.37882, 6.36888, 4.61137, 0.37882 } },
        { CurveBandType::peak, -5, 0.7, { -0.45125, -4.31786, -3.61331, -0.45125 } },
        { CurveBandType::peakProportionalQ, 9, 2, { 0.87795, 7.67087, 6.39657, 0.87795 } },
        { CurveBandType::peakProportionalQ, -5, 0.7, { -0.35608, -4.15253, -3.34529, -0.35608 } },
        { CurveBandType::lowShelf2, 9, 2, { 8.98520, 7.72740, 3.78276, 0.11577 } },
        { CurveBandType::lowShelf2, -5, 0.7, { -4.98843, -4.03801, -1.56145, -0.03639 } },
        { CurveBandType::lowShelf4, 9, 2, { 8.99994, 8.41719, 1.48878, 0.00046 } },
        { CurveBandType::lowShelf4, -5, 0.7, { -4.99995, -4.55093, -0.52054, -0.00014 } },
        { CurveBandType::lowShelf6, 9, 2, { 8.99910, 8.74788, 0.44142, 0.00000 } },
        { CurveBandType::lowShelf6, -5, 0.7, { -4.99950, -4.80424, -0.14235, -0.00000 } },
        { CurveBandType::lowShelf8, 9, 2, { 9.00000, 8.89481, 0.11605, 0.00000 } },
        { CurveBandType::lowShelf8, -5, 0.7, { -5.00000, -4.91793, -0.03647, -0.00000 } },
        { CurveBandType::highShelf2, 9, 2, { 0.11577, 4.79658, 8.16503, 8.98520 } },
        { CurveBandType::highShelf2, -5, 0.7, { -0.03639, -2.11738, -4.36101, -4.98843 } },
        { CurveBandType::highShelf4, 9, 2, { 0.00046, 3.00494, 8.77048, 8.99994 } },
        { CurveBandType::highShelf4, -5, 0.7, { -0.00014, -1.17487, -4.82150, -4.99995 } },
        { CurveBandType::highShelf6, 9, 2, { 0.00000, 1.59988, 8.93211, 8.99100 } },
        { CurveBandType::highShelf6, -5, 0.7, { -0.00000, -0.56448, -4.94901, -4.99500 } },
        { CurveBandType::highShelf8, 9, 2, { 0.00000, 0.75578, 8.98517, 9.00000 } },
        { CurveBandType::highShelf8, -5, 0.7, { -0.00000, -0.24977, -4.98840, -5.00000 } },
        { CurveBandType::notch, 0, 3, { -0.03418, -1.89966, -0.87222, -0.03418 } },
        { CurveBandType::bandPass, 9, 2, { -8.57775, 6.42321, 4.23141, -8.57775 } },
        { CurveBandType::bandPass, -5, 0.7, { -13.97111, -5.41087, -5.95092, -13.97111 } },
    };

    // Each case gets a fresh curve, so its values are not shifted by the case before. The passes
    // ignore q: their rows use q 3 yet match Butterworth values. For example, lowPass2 at 800 Hz
    // gives 0.8^4 = 0.4096 and -10 × log10 (1.4096) = -1.49096.
    for (const auto& c : cases)
    {
        Curve curve ({ 250.0f, 800.0f, 1414.0f, 4000.0f });
        applyCurveShape (c.type, 1000.0f, c.gain, c.q, curve.data());

        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (curve.gains[i], c.expectedDb[i], 1e-4) << "type " << c.type << ", gain " << c.gain << ", point " << i;
    }
}

TEST (CurveModel, LowAndHighPassesAreButterworth)
{
    const int orders[] = { 1, 2, 3, 4, 6, 8 };

    for (int index = 0; index < 6; ++index)
    {
        const int order = orders[index];
        Curve lowPass ({ 300.0f, 2000.0f, 2600.0f, 7000.0f }), highPass ({ 300.0f, 2000.0f, 2600.0f, 7000.0f });
        // lowPass1 + index, and likewise highPass1 + index, rely on the six types of each kind
        // being consecutive values in the order of orders[].
        applyCurveShape (CurveBandType::lowPass1 + index, 2000.0f, 0.0f, 1.0f, lowPass.data());
        applyCurveShape (CurveBandType::highPass1 + index, 2000.0f, 0.0f, 1.0f, highPass.data());

        for (int i = 0; i < 4; ++i)
        {
            const double ratio = lowPass.frequencies[i] / 2000.0;
            EXPECT_NEAR (lowPass.gains[i], butterworthDb (order, ratio), 1e-4) << "low-pass order " << order << " at " << ratio;
            // A high pass at f mirrors the low pass at fc / f, so the same formula is fed the
            // inverted ratio.
            EXPECT_NEAR (highPass.gains[i], butterworthDb (order, 1.0 / ratio), 1e-4) << "high-pass order " << order << " at " << ratio;
        }
    }
}

TEST (CurveModel, KnownPointsOfTheShapes)
{
    Curve curve ({ 1000.0f, 2000.0f, 4000.0f });

    // At the corner every Butterworth order sits at -3.0103 dB. One octave up, the second order
    // falls to -12.3045 dB.
    curveShapeLowPass2 (1000.0f, curve.data());
    EXPECT_NEAR (curve.gains[0], -3.0103f, 1e-4);
    EXPECT_NEAR (curve.gains[1], -12.3045f, 1e-4);

    Curve fourth ({ 2000.0f });
    curveShapeLowPass4 (1000.0f, fourth.data());
    EXPECT_NEAR (fourth.gains[0], -24.0993f, 1e-4);

    Curve bell ({ 1000.0f, 2000.0f, 4000.0f, 500.0f });
    // A bell reaches its full gain only at its own frequency and falls off by the same amount an
    // octave above and an octave below.
    curveShapePeak (1000.0f, 6.0f, 1.0f, bell.data());
    EXPECT_NEAR (bell.gains[0], 6.0f, 1e-5);
    EXPECT_NEAR (bell.gains[1], 1.8749f, 1e-4);
    EXPECT_NEAR (bell.gains[2], 0.4214f, 1e-4);
    EXPECT_NEAR (bell.gains[3], bell.gains[1], 1e-5); // symmetric in log frequency
}

TEST (CurveModel, ShelvesShareTheirGainAmongSections)
{
    struct Case
    {
        // Shelves take no q, so each case's shape gets only frequency, gain and the data.
        void (*shape) (float, float, CurveShapeData);
        bool low;
        float plateauDb;
    };

    const Case cases[] = {
        { curveShapeLowShelf2, true, 12.0f },
        { curveShapeLowShelf4, true, 12.0f },
        { curveShapeLowShelf6, true, 11.9988f }, // 3 × 0.3333 × 12
        { curveShapeLowShelf8, true, 12.0f },
        { curveShapeHighShelf2, false, 12.0f },
        { curveShapeHighShelf4, false, 12.0f },
        { curveShapeHighShelf6, false, 11.988f }, // 3 × 0.333 × 12
        { curveShapeHighShelf8, false, 12.0f },
    };

    for (const auto& c : cases)
    {
        Curve boost ({ 1.0f, 1000.0f, 1.0e6f }), cut ({ 1.0f, 1000.0f, 1.0e6f });
        c.shape (1000.0f, 12.0f, boost.data());
        c.shape (1000.0f, -12.0f, cut.data());

        // A low shelf's plateau lies at 1 Hz and its flat end at 1 MHz; a high shelf's lie the
        // other way round.
        const int plateau = c.low ? 0 : 2, flat = c.low ? 2 : 0;
        EXPECT_NEAR (boost.gains[plateau], c.plateauDb, 1e-4) << c.plateauDb << (c.low ? " low" : " high");
        EXPECT_NEAR (boost.gains[flat], 0.0f, 1e-4);
        EXPECT_NEAR (cut.gains[plateau], -c.plateauDb, 1e-4);
        // At the corner frequency a cut is the exact mirror of the boost, whatever value the shelf
        // gives there.
        EXPECT_NEAR (cut.gains[1], -boost.gains[1], 1e-4);
    }
}

TEST (CurveModel, WidthsMarkThePointsAtTheBand)
{
    // Points 10 Hz from the band lie within their 50 Hz widths; the first has no
    // width at all and the last lies past the widths.
    Curve bell ({ 1000.0f, 990.0f, 900.0f, 1010.0f }, { 0.0f, 50.0f, 50.0f });
    Curve notch ({ 1000.0f, 990.0f, 900.0f, 1010.0f }, { 0.0f, 50.0f, 50.0f });
    Curve plain ({ 1000.0f, 990.0f, 900.0f, 1010.0f });
    // Q 8 makes the bell narrow, so the point 100 Hz away, outside its width, stays below 1 dB.
    curveShapePeak (1000.0f, 4.0f, 8.0f, bell.data());
    curveShapeNotch (1000.0f, 8.0f, notch.data());
    curveShapeNotch (1000.0f, 8.0f, plain.data());

    EXPECT_NEAR (bell.gains[0], 4.0f, 1e-5);
    EXPECT_EQ (bell.gains[1], 4.0f);
    EXPECT_LT (bell.gains[2], 1.0f);
    EXPECT_LT (bell.gains[3], 4.0f);

    EXPECT_EQ (notch.gains[0], -std::numeric_limits<float>::infinity());
    // Within a width the notch point takes 24 dB less than the same notch without widths. Points
    // outside a width, or without one, match the plain notch exactly.
    EXPECT_FLOAT_EQ (notch.gains[1], plain.gains[1] - 24.0f);
    EXPECT_EQ (notch.gains[2], plain.gains[2]);
    EXPECT_EQ (notch.gains[3], plain.gains[3]);
}

TEST (CurveModel, OppositeBellsCancel)
{
    // Some of the widths reach the band, so the cancellation is checked for points inside a width
    // as well as for plain ones.
    Curve curve ({ 20.0f, 300.0f, 990.0f, 1000.0f, 1700.0f, 20000.0f }, { 0.0f, 10.0f, 15.0f, 10.0f, 700.0f, 1000.0f });

    for (int type : { CurveBandType::peak, CurveBandType::peakProportionalQ })
    {
        // The same curve carries on from one type to the next, so any remainder left by the first
        // type would also show in the second type's checks.
        applyCurveShape (type, 1000.0f, 9.0f, 1.5f, curve.data());
        applyCurveShape (type, 1000.0f, -9.0f, 1.5f, curve.data());

        for (int i = 0; i < curve.gains.size(); ++i)
            EXPECT_NEAR (curve.gains[i], 0.0f, 1e-5) << "type " << type << ", point " << i;
    }
}

TEST (CurveModel, BandsAddAndUnknownTypesAddNothing)
{
    const std::vector<float> points { 50.0f, 200.0f, 1000.0f, 5000.0f };
    Curve both (points), shelf (points), bell (points);
    curveShapeLowShelf4 (150.0f, 6.0f, shelf.data());
    curveShapePeak (3000.0f, -4.0f, 2.0f, bell.data());

    // curveShapeLowShelf4 takes no q, yet the sums must match with q 9 here: for this shelf,
    // applyCurveShape ignores q.
    applyCurveShape (CurveBandType::lowShelf4, 150.0f, 6.0f, 9.0f, both.data());

    // Types outside the known set (0, 25, -1 and 1000) must leave the running sum unchanged.
    for (int type : { 0, 25, -1, 1000 })
        applyCurveShape (type, 1000.0f, 6.0f, 1.0f, both.data());

    applyCurveShape (CurveBandType::peak, 3000.0f, -4.0f, 2.0f, both.data());

    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (both.gains[i], shelf.gains[i] + bell.gains[i]) << i;

    // Checked again on a fresh curve, so that an unknown type cannot hide behind gains other bands
    // have already set.
    Curve untouched (points);
    applyCurveShape (0, 1000.0f, 6.0f, 1.0f, untouched.data());
    applyCurveShape (25, 1000.0f, 6.0f, 1.0f, untouched.data());

    for (auto gain : untouched.gains)
        EXPECT_EQ (gain, 0.0f);
}

TEST (CurveModel, PointsPastTheFrequenciesSitAtZeroHertz)
{
    // Three gains but only one frequency: points past the end of frequencies are taken to be at 0
    // Hz.
    juce::Array<float> gains { 0.0f, 0.0f, 0.0f }, frequencies { 1000.0f }, widths;
    const CurveShapeData data { gains, frequencies, widths };

    // At 0 Hz a low pass has no loss, so the extra points stay at 0 dB. A first-order high pass
    // there is minus infinity, which is then added onto that 0.
    applyCurveShape (CurveBandType::lowPass2, 1000.0f, 0.0f, 1.0f, data);
    EXPECT_NEAR (gains[0], -3.0103f, 1e-4);
    EXPECT_EQ (gains[1], 0.0f);
    EXPECT_EQ (gains[2], 0.0f);

    applyCurveShape (CurveBandType::highPass1, 1000.0f, 0.0f, 1.0f, data);
    EXPECT_EQ (gains[2], -std::numeric_limits<float>::infinity());
}

TEST (CurveModel, BiquadMagnitudeTermIsTheSquaredMagnitudeOfItsQuadratic)
{
    // Rows are ω, b, c, d and include a zero ω and zero b and c, where the quadratic reduces to a
    // single term.
    const double cases[][4] = { { 2.0, 0.5, 3.0, 1.5 }, { 0.0, 1.0, 1.0, 2.0 }, { 1.0e4, 1.0, 0.765, 6283.0 }, { 3.0, 0.0, 0.0, 1.0 } };

    for (const auto& [w, b, c, d] : cases)
    {
        const std::complex<double> s (0.0, w);
        // The term is |b²s² + cs + d²|² at s = jω, that is (d² − b²ω²)² + (cω)². The tolerance
        // becomes relative once the value exceeds 1.
        const auto expected = std::norm (b * b * s * s + c * s + d * d);
        EXPECT_NEAR (biquadMagnitudeTerm (w, b, c, d), expected, 1e-12 * std::max (1.0, expected)) << w << " " << b << " " << c << " " << d;
    }

    // First row by hand: d² − b²ω² = 2.25 − 1 = 1.25, which squares to 1.5625. Adding (3 × 2)² =
    // 36 gives 37.5625.
    EXPECT_DOUBLE_EQ (biquadMagnitudeTerm (2.0, 0.5, 3.0, 1.5), 37.5625);
}

TEST (CurveModel, DigitalLowShelfIsTheBilinearShelf)
{
    struct Case
    {
        const char* what;
        float frequency, gain, damping;
        double sampleRate;
        float expectedDb[5]; // at 0, 10, 1000, 20000 and 23000 Hz
    };

    // Worked out in double precision from the bilinear shelf with poles at K / H and zeros
    // at K × H, K = tan (π f / fs), H = 10^(|g| / 80): the shelf's gain at 0 Hz, half of it
    // at its frequency, 0 dB at half the rate. A frequency above 0.45 × fs sits there.
    const Case cases[] = {
        { "boost", 1000, 6, 1.9615706f, 48000, { 6, 5.99944f, 3, 0.00174f, 0.0001f } },
        { "cut, the mirror image", 1000, -6, 1.9615706f, 48000, { -6, -5.99944f, -3, -0.00174f, -0.0001f } },
        { "least damped section overshoots", 1000, 6, 0.39018065f, 48000, { 6, 6.00056f, 3, -0.00174f, -0.0001f } },
        { "held at 0.45 × the rate", 30000, 6, 1.9615706f, 48000, { 6, 6, 5.99939f, 4.47788f, 0.84705f } },
        { "flat at 0 dB", 1000, 0, 1.9615706f, 48000, { 0, 0, 0, 0, 0 } },
        { "no sample rate yet", 1000, 6, 1.9615706f, 0, { 0, 0, 0, 0, 0 } },
    };

    // With 0.45 × 48000 = 21600 Hz, the 30000 Hz case behaves as a shelf at 21600 Hz, which is why
    // it still shows 5.99939 dB at 1000 Hz.
    for (const auto& c : cases)
    {
        // The points cover 0 Hz, the low plateau, the corner and two near the 24 kHz half rate of
        // 48 kHz.
        Curve curve ({ 0, 10, 1000, 20000, 23000 });
        curveShapeDigitalLowShelf (c.frequency, c.gain, c.damping, c.sampleRate, curve.data());

        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (curve.gains[i], c.expectedDb[i], 2e-3) << c.what << ", point " << i;
    }

    Curve beyondTheFrequencies ({ 1000 });
    // This extra gain has no frequency behind it, so it must be treated as 0 Hz, where the shelf
    // gives its full -9 dB.
    beyondTheFrequencies.gains.add (0.0f);
    curveShapeDigitalLowShelf (1000, -9, 1.9615706f, 44100, beyondTheFrequencies.data());
    EXPECT_NEAR (beyondTheFrequencies.gains[1], -9.0f, 1e-3) << "a point past the frequencies is at 0 Hz";
}
