// The spectrum's level-to-colour scale: where a gradient's stops land on the level axis,
// how colours blend between them, and the ends.

#include <framework/gl/SpectrumColourScale.h>

#include <gtest/gtest.h>

namespace
{

using Velmaren::SpectrumColourScale;

void expectColour (const SpectrumColourScale& scale, float place, SpectrumColourScale::Colour expected, const char* what)
{
    const auto colour = scale.colourAt (place);

    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (colour[i], expected[i], 0.01f) << what << " at " << place << ", channel " << i;
}

TEST (SpectrumColourScale, StopsTakeTheirOwnPlacesOnTheLevelAxis)
{
    // As the editors give it: a transparent hue at the bottom, the colour at 0.7, white at the top.
    juce::ColourGradient gradient;
    gradient.addColour (0.0, juce::Colour::fromFloatRGBA (1.0f, 0.0f, 0.0f, 0.0f));
    gradient.addColour (0.7, juce::Colour::fromFloatRGBA (0.0f, 1.0f, 0.0f, 1.0f));
    gradient.addColour (1.0, juce::Colours::white);
    const SpectrumColourScale scale (gradient);

    const struct { float place; SpectrumColourScale::Colour expected; } cases[] {
        { -0.5f, { 1.0f, 0.0f, 0.0f, 0.0f } },   // below the axis: its bottom
        { 0.0f, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { 0.35f, { 0.5f, 0.5f, 0.0f, 0.5f } },   // blended straight: the transparent stop's hue counts
        { 0.7f, { 0.0f, 1.0f, 0.0f, 1.0f } },
        { 0.85f, { 0.5f, 1.0f, 0.5f, 1.0f } },
        { 1.0f, { 1.0f, 1.0f, 1.0f, 1.0f } },
        { 3.0f, { 1.0f, 1.0f, 1.0f, 1.0f } },    // above the axis: its top
    };

    for (const auto& c : cases)
        expectColour (scale, c.place, c.expected, "three stops");
}

TEST (SpectrumColourScale, EndStopsReachBeyondThemselvesAndNoStopsShowNothing)
{
    const auto translucentWhite = juce::Colours::white.withAlpha (0.85f);
    const SpectrumColourScale oneStop (juce::ColourGradient (translucentWhite, 0.0f, 1.0f, translucentWhite, 0.0f, 0.0f, false));

    juce::ColourGradient inner;
    inner.addColour (0.2, juce::Colours::black);
    inner.addColour (0.6, juce::Colours::white);
    const SpectrumColourScale innerStops (inner);

    for (const auto place : { 0.0f, 0.5f, 1.0f })
    {
        expectColour (oneStop, place, { 1.0f, 1.0f, 1.0f, 0.85f }, "one colour");
        expectColour (SpectrumColourScale(), place, { 0.0f, 0.0f, 0.0f, 0.0f }, "no stops");
    }

    expectColour (innerStops, 0.1f, { 0.0f, 0.0f, 0.0f, 1.0f }, "below the first stop");
    expectColour (innerStops, 0.4f, { 0.5f, 0.5f, 0.5f, 1.0f }, "between the stops");
    expectColour (innerStops, 0.8f, { 1.0f, 1.0f, 1.0f, 1.0f }, "above the last stop");
}

} // namespace
