// The display's curve against what the processor does to a sine: the 31 bands summed as
// the display sums them, at a few frequencies, at two sample rates.

#include "MasteringEqCurve.h"
#include "BandPainting.h"
#include "MasteringEqFixture.h"

#include <gtest/gtest.h>

namespace
{
    // Three plateaus and a notch: every band region has a flat middle to measure in.
    float paintedGain (int band)
    {
        if (band == 14)
            return -9.0f;

        return band < 10 ? 6.0f : band < 21 ? -4.0f : 3.0f;
    }

    float displayCurveAt (float frequency, double sampleRate)
    {
        juce::Array<float> gains { 0.0f }, frequencies { frequency }, widths { 0.0f };
        const Velmaren::CurveShapeData point { gains, frequencies, widths };

        for (int band = 0; band < BandPainting::numBands; ++band)
        {
            const auto upper = band + 1 < BandPainting::numBands ? paintedGain (band + 1) : 0.0f;
            MasteringEqCurve::addBandShape (BandPainting::handleFrequencies[(size_t) band],
                                            BandPainting::handleFrequencies[(size_t) band + 1], paintedGain (band), upper,
                                            sampleRate, point);
        }

        return gains[0];
    }
} // namespace

TEST (DisplayCurve, FollowsTheAudioPath)
{
    for (const auto sampleRate : { 48000.0, 96000.0 })
    {
        MasteringEq eq (sampleRate);

        for (int band = 0; band < BandPainting::numBands; ++band)
            eq.setBand (band, paintedGain (band));

        // Plateaus, the notch band's middle, and two band edges where the curve steps. The
        // display puts each edge midway between the band centres, the audio path a little
        // lower (177.8 Hz rather than 180 Hz): on the steep middle of a 10 dB step that
        // shows as under half a decibel.
        struct Point { double frequency; double tolerance; };
        const Point points[] { { 40.0, 0.05 }, { 500.0, 0.3 }, { 1000.0, 0.05 }, { 6300.0, 0.05 }, { 180.0, 0.5 }, { 2250.0, 0.3 } };

        for (const auto& p : points)
            EXPECT_NEAR (displayCurveAt ((float) p.frequency, sampleRate), eq.gainDb (p.frequency), p.tolerance)
                << p.frequency << " Hz at " << sampleRate;
    }
}

TEST (DisplayCurve, FlatAtZeroAndBeforeAPrepare)
{
    juce::Array<float> gains { 0.0f }, frequencies { 100.0f }, widths { 0.0f };
    MasteringEqCurve::addBandShape (80.0f, 100.0f, 0.0f, 0.0f, 48000.0, { gains, frequencies, widths });
    EXPECT_EQ (gains[0], 0.0f);

    MasteringEqCurve::addBandShape (80.0f, 100.0f, 6.0f, 0.0f, 0.0, { gains, frequencies, widths });
    EXPECT_NEAR (gains[0], 0.0f, 1e-6f);
}
