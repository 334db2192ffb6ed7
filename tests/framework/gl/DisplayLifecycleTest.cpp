// JUCE makes a new OpenGL context each time the window is hidden and shown again: the
// displays must free every object with the old one and draw as before with the new one.
#include "DisplayTestSupport.h"

#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/Grid.h>
#include <framework/gl/TOVICurve.h>

namespace displaytest
{
namespace
{

TEST (DisplayLifecycle, HideAndShowTwentyTimesFreesEveryObjectAndDrawsTheSameFrame)
{
    Velmaren::DFTAnalyser analyser { 9, 1000.0, 20000.0 };
    juce::Random random (1);
    measure (analyser, 4096, [&] (int) { return random.nextFloat() - 0.5f; });

    Velmaren::BandControl band;
    band.type = Velmaren::CurveBandType::peak;
    band.gain = 12.0f;
    band.q = 2.0f;

    Velmaren::Grid grid;
    Velmaren::TOVICurve curve;
    Velmaren::DFTMeterDisplay spectrum;
    juce::ColourGradient gradient;
    gradient.addColour (0.0, juce::Colours::lightblue);
    spectrum.setColourGradient (gradient);
    spectrum.setSource (&analyser);
    spectrum.setDisplayMode (Velmaren::DFTMeterDisplay::filledSpectrum);
    curve.setLineColour (juce::Colours::yellow);
    curve.setFillColour (juce::Colours::orange.withAlpha (0.5f));
    curve.addBandControl (&band);

    TestProcessor processor;
    DisplayWindow window { processor, { &spectrum, &curve, &grid } };
    makeFrequencyScale (window.frequencyRuler(), 500.0f, 20000.0f, { 1000.0f, 4000.0f, 12000.0f });
    makeLevelScale (window.levelRuler(), -24.0f, 24.0f, { -12.0f, 0.0f, 12.0f });

    grid.setRulers (&window.frequencyRuler(), &window.levelRuler());
    curve.setRulers (&window.frequencyRuler(), &window.levelRuler());
    spectrum.setRulers (&window.frequencyRuler(), &window.levelRuler());

    auto& stage = window.stage;
    const auto first = stage.captureAfter();
    ASSERT_GT (first.totalBrightness(), 0);

    constexpr int cycles = 20;

    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        const auto closed = stage.contextsClosed();
        window.editor.setVisible (false);
        ASSERT_TRUE (dispatchUntil ([&] { return stage.contextsClosed() > closed; })) << "cycle " << cycle;
        window.editor.setVisible (true);

        // The frame drawn anew matches the first one: grid lines, band sum and spectrum all uploaded again.
        const auto frame = stage.captureAfter();
        EXPECT_EQ (frame.rgba, first.rgba) << "cycle " << cycle;
    }

    EXPECT_EQ (stage.errors(), 0);

    const auto accounts = stage.objectAccounts();
    ASSERT_GE (accounts.size(), (size_t) cycles);

    for (size_t i = 0; i < accounts.size(); ++i)
    {
        EXPECT_EQ (accounts[i].first, accounts.front().first) << "objects made in context " << i;
        EXPECT_EQ (accounts[i].second, 0) << "objects left by context " << i;
    }

    EXPECT_GT (accounts.front().first, 10) << "the displays' buffers, arrays, texture and programs were counted";
}

} // namespace
} // namespace displaytest
