#include "MasteringEqFixture.h"

#include <gtest/gtest.h>

namespace
{
    using Bands = std::vector<std::pair<int, float>>; // band, dB
    using Type = juce::AudioProcessor::CurveData::Type;

    float curveAt (const KROME& processor, float frequency)
    {
        return processor.getResponseCurve (Type::EQ).curve (frequency);
    }
} // namespace

TEST (MasteringEqResponseCurve, OffersAnEqualiserCurveOnly)
{
    KROME processor;
    const auto curve = processor.getResponseCurve (Type::EQ);

    ASSERT_TRUE (curve.curve != nullptr);
    EXPECT_EQ (curve.xRange, juce::Range<float> (20.0f, 20000.0f));
    EXPECT_EQ (curve.yRange, juce::Range<float> (-15.0f, 15.0f));

    for (auto other : { Type::Dynamics, Type::GainReduction, Type::Unknown })
    {
        const auto none = processor.getResponseCurve (other);
        EXPECT_TRUE (none.curve == nullptr);
        EXPECT_TRUE (none.xRange.isEmpty() && none.yRange.isEmpty());
    }
}

TEST (MasteringEqResponseCurve, FollowsTheSettings)
{
    struct Case
    {
        const char* what;
        Bands bands;
        bool bypassed;
        float frequency, expectedDb;
    };

    // The curve places band k's shelves at its nominal centre, so band 10 (200 Hz) rises
    // between the 160 Hz and 200 Hz shelves, half a band below the audio's step. Values
    // from the bilinear shelves at 48 kHz.
    const Case cases[] = {
        { "flat", {}, false, 1000, 0 },
        { "flat, lows", {}, false, 20, 0 },
        { "band 10, below", { { 10, 6 } }, false, 50, 0 },
        { "band 10, 160 Hz shelf", { { 10, 6 } }, false, 160, 2.8236f },
        { "band 10, between its shelves", { { 10, 6 } }, false, 179, 4.1935f },
        { "band 10, 200 Hz shelf", { { 10, 6 } }, false, 200, 2.8236f },
        { "band 10, above", { { 10, 6 } }, false, 1000, 0 },
        { "bypassed", { { 10, 6 }, { 20, -9 } }, true, 179, 0 },
    };

    for (const auto& c : cases)
    {
        MasteringEq eq;

        for (const auto& [band, gain] : c.bands)
            eq.setBand (band, gain);

        eq.set ("momentary_bypass", c.bypassed ? 1.0f : 0.0f);
        EXPECT_NEAR (curveAt (eq.processor, c.frequency), c.expectedDb, 1e-3) << c.what;
    }
}

TEST (MasteringEqResponseCurve, WithoutASampleRateShowsTheFiltersOnly)
{
    KROME processor;
    processor.parameters.getParameter (MasteringEqParameters::IDs::band (10))->setValueNotifyingHost (1.0f);
    processor.parameters.getParameter (MasteringEqParameters::IDs::lowPassIn)->setValueNotifyingHost (1.0f);

    // The first-order analogue low-pass at its default 20 kHz, 3 dB down there.
    EXPECT_EQ (curveAt (processor, 200), (float) (10.0 * std::log10 (1.0 / (1.0 + 0.01 * 0.01))));
    EXPECT_NEAR (curveAt (processor, 20000), -3.0103f, 1e-4);
}

// Where band steps are not near, the curve and what the audio does agree: plateaus of
// the shelves, and the filters, whose analogue curves part from the bilinear audio
// filters only as they near half the sample rate (0.12 dB an octave above 2 kHz).
TEST (MasteringEqResponseCurve, AgreesWithTheMeasuredResponse)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, float>> settings; // ID, plain value
        std::vector<float> frequencies;
        float tolerance;
    };

    std::vector<std::pair<juce::String, float>> step; // +4 dB up to 500 Hz, -4 dB above

    for (int band = 0; band < MasteringEqParameters::numBands; ++band)
        step.emplace_back (MasteringEqParameters::IDs::band (band), band < 15 ? 4.0f : -4.0f);

    using IDs = MasteringEqParameters::IDs;
    const Case cases[] = {
        { "flat", {}, { 30, 1000, 15000 }, 0.005f },
        { "a step between two plateaus", step, { 50, 300, 2000, 10000 }, 0.01f },
        { "first-order low-pass", { { IDs::lowPassIn, 1 }, { IDs::lowPassFrequency, 2000 } }, { 500, 2000, 4000 }, 0.15f },
        { "second-order low-pass", { { IDs::lowPassIn, 1 }, { IDs::lowPassShape, 2 }, { IDs::lowPassFrequency, 1000 } }, { 500, 1000, 2000 }, 0.15f },
        { "first-order high-pass", { { IDs::highPassIn, 1 }, { IDs::highPassFrequency, 200 } }, { 50, 200, 800 }, 0.01f },
        { "second-order high-pass", { { IDs::highPassIn, 1 }, { IDs::highPassShape, 2 }, { IDs::highPassFrequency, 100 } }, { 50, 100, 400 }, 0.01f },
    };

    for (const auto& c : cases)
    {
        for (auto frequency : c.frequencies)
        {
            MasteringEq eq;

            for (const auto& [id, value] : c.settings)
                eq.set (id, value);

            EXPECT_NEAR (curveAt (eq.processor, frequency), eq.gainDb (frequency), c.tolerance) << c.what << " at " << frequency << " Hz";
        }
    }
}
