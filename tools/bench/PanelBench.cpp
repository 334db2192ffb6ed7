#include <framework/gl/DeesserCurve.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    constexpr int points = 768;

    /** The points of the de-esser display: log-spaced over 1 to 20 kHz. */
    struct Curve
    {
        Curve()
        {
            for (int i = 0; i < points; ++i)
            {
                frequencies.add (1000.0f * std::pow (20.0f, (float) i / (float) points));
                widths.add (i == 0 ? 0.0f : frequencies[i] - frequencies[i - 1]);
            }

            gains.resize (points);
        }

        Velmaren::CurveShapeData data() { return { gains, frequencies, widths }; }

        juce::Array<float> gains, frequencies, widths;
    };

    /** One frame of the de-esser display's curves: the live one at a partial reduction and
        the full-depth line, at the parameters' defaults. */
    void deesserCurvesPerFrame (benchmark::State& state)
    {
        Curve curve;
        const Velmaren::DeesserCurve::Bands bands { 4000.0f, -10.0f, 9000.0f, -3.0f };

        for (auto _ : state)
        {
            curve.gains.fill (0.0f);
            Velmaren::DeesserCurve::addShape (0.4, bands, curve.data());
            Velmaren::DeesserCurve::addShape (1.0, bands, curve.data());
            benchmark::DoNotOptimize (curve.gains.getRawDataPointer());
        }
    }

    /** The peer: the framework's eighth-order high shelves at the same two bands, as a
        band-handle curve draws them. */
    void frameworkShelvesPerFrame (benchmark::State& state)
    {
        Curve curve;

        for (auto _ : state)
        {
            curve.gains.fill (0.0f);
            Velmaren::curveShapeHighShelf8 (4000.0f, -10.0f, curve.data());
            Velmaren::curveShapeHighShelf8 (9000.0f, 7.0f, curve.data());
            benchmark::DoNotOptimize (curve.gains.getRawDataPointer());
        }
    }
}

BENCHMARK (deesserCurvesPerFrame);
BENCHMARK (frameworkShelvesPerFrame);
BENCHMARK_MAIN();
