/*
 * Checks VUMeter: the needle position follows a linear level converted to decibels, with 1 and 10
 * both at full scale and silence, negatives and NaN at 0, and the face is drawn once and cached,
 * so later setting changes do not appear in it.
 */
#include "WidgetTestSupport.h"

#include <framework/widgets/VUMeter.h>

#include <gtest/gtest.h>

#include <limits>

using Velmaren::VUMeter;

TEST (VUMeter, NeedleFollowsTheLevelInDecibels)
{
    struct Case { float level, needle; };
    const Case cases[]
    {
        { 1.0f,   1.0f },
        { 10.0f,  1.0f },
        { 0.5f,   0.899657f },   // -6.02 dB, just short of the red zone at -6 dB
        { 0.001f, 0.0f },        // -60 dB
        { 0.0f,   0.0f },
        { -1.0f,  0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        VUMeter meter;
        // A nonzero level first, so the zero, negative and NaN cases must move the needle to 0
        // rather than just leave it where it started.
        meter.setValue (0.1f);
        meter.setValue (c.level);
        EXPECT_NEAR (meter.getNeedle(), c.needle, 1e-5f) << c.level;
    }

    VUMeter meter;
    meter.setValue (1.0f);
    // reset puts the needle straight back to 0 from full scale.
    meter.reset();
    EXPECT_EQ (meter.getNeedle(), 0.0f);
}

TEST (VUMeter, FaceIsRenderedOnceWithBlackCorners)
{
    VUMeter meter;
    meter.setSize (160, 90);
    auto& marks = *meter.getMarkers (true);

    // Each marker's name and coordinate are the same decibel figure.
    for (const auto* mark : { "-48", "-24", "-12", "-6", "0" })
        marks.setMarker (mark, juce::RelativeCoordinate (juce::String (mark)));

    meter.showLogo = true;
    const auto first = meter.createComponentSnapshot (meter.getLocalBounds());

    // Outside the rounded face the cached picture has no alpha: black.
    EXPECT_EQ (first.getPixelAt (0, 0), juce::Colours::black);
    EXPECT_EQ (first.getPixelAt (159, 0), juce::Colours::black);

    // Later changes to the face's settings are not drawn.
    marks.setMarker ("-3", juce::RelativeCoordinate (-3.0));
    meter.yellowZoneStart = -40.0f;
    meter.showLogo = false;
    const auto second = meter.createComponentSnapshot (meter.getLocalBounds());

    // Every pixel must match; ASSERT stops at the first difference instead of reporting thousands.
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            ASSERT_EQ (first.getPixelAt (x, y), second.getPixelAt (x, y)) << x << ", " << y;
}
