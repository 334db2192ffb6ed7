// A de-esser display's two band handles: where drags of a handle or the background, the
// dials and the wheel leave the bands, with the gap between them at and away from its
// minimum, and that values set from outside a user's move stand as they come.

#include "EditorTestSupport.h"

#include <framework/editor/DeesserBands.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using editortest::PeerMouse;
using editortest::pumpMessages;

constexpr float gap = Velmaren::DeesserBands::minimumGap;

// A frequency axis of 100 Hz to 20 kHz on a log scale, as a proportion.
float frequencyTo0To1 (float start, float, float hertz)      { return std::log (hertz / start) / std::log (200.0f); }
float frequencyFrom0To1 (float start, float, float proportion) { return start * std::exp (proportion * std::log (200.0f)); }
float snap (float start, float end, float hertz)               { return juce::jlimit (start, end, hertz); }

/** A 400 x 200 display in an editor on the desktop, S at 0.4 of the axis and H at 0.6,
    both at -6 dB. */
struct Display
{
    Display()
    {
        frequencyRuler.setOrientation (Velmaren::Ruler::horizontal, false);
        frequencyRuler.setNormalisableRange ({ 100.0f, 20000.0f, frequencyFrom0To1, frequencyTo0To1, snap });
        depthRuler.setOrientation (Velmaren::Ruler::vertical, true);
        depthRuler.setRange ({ -14.0f, 2.0f });

        editor.addAndMakeVisible (view);
        view.addAndMakeVisible (ess);
        view.addAndMakeVisible (hi);
        editor.setSize (400, 200);
        view.setBounds (editor.getLocalBounds());

        for (auto [handle, proportion] : { std::pair { &ess, 0.4f }, std::pair { &hi, 0.6f } })
        {
            handle->frequency = frequencyFrom0To1 (100.0f, 20000.0f, proportion);
            handle->gain = -6.0f;
            handle->updatePosition (juce::dontSendNotification);
        }

        editor.addToDesktop (0);
        editor.setVisible (true);
        pumpMessages();
    }

    ~Display() { editor.removeFromDesktop(); }

    /** Moves a handle as the host's value reaches it through its attachment. */
    void setFromOutside (Velmaren::BandControl& handle, float proportion)
    {
        handle.setFrequency (juce::sendNotification, frequencyFrom0To1 (100.0f, 20000.0f, proportion));
    }

    float proportionOf (const Velmaren::BandControl& handle) const { return frequencyTo0To1 (100.0f, 20000.0f, handle.getFrequency()); }

    /** A drag of the left button by dx pixels, in steps, from a point of the display. */
    void drag (juce::Point<float> from, float dx)
    {
        PeerMouse mouse (editor);
        mouse.press (from);

        for (int step = 1; step <= 4; ++step)
            mouse.moveTo (from.translated (dx * (float) step / 4.0f, 0.0f));

        mouse.release (from.translated (dx, 0.0f));
        pumpMessages (20);
    }

    juce::Point<float> centreOf (const Velmaren::BandControl& handle) const { return handle.getBounds().getCentre().toFloat(); }

    editortest::TestProcessor processor;
    Velmaren::AudioProcessorEditor editor { processor };
    Velmaren::RenderView view;
    Velmaren::Ruler frequencyRuler, depthRuler;
    Velmaren::BandControl ess, hi;
    Velmaren::DeesserBands bands { view, frequencyRuler, depthRuler, ess, hi, false };
};

} // namespace

// One pixel is 1/400 of the axis.
TEST (DeesserBands, DragsKeepTheGap)
{
    struct Case
    {
        const char* drag;
        std::function<void (Display&)> act;
        float essProportion, hiProportion;
    };

    const Case cases[] {
        { "S right, clear of H", [] (Display& d) { d.drag (d.centreOf (d.ess), 20.0f); }, 0.45f, 0.6f },
        { "S right into H pushes H ahead", [] (Display& d) { d.drag (d.centreOf (d.ess), 60.0f); }, 0.55f, 0.55f + gap },
        { "H left, clear of S", [] (Display& d) { d.drag (d.centreOf (d.hi), -20.0f); }, 0.4f, 0.55f },
        { "H left into S pushes S down", [] (Display& d) { d.drag (d.centreOf (d.hi), -60.0f); }, 0.45f - gap, 0.45f },
        { "background moves both", [] (Display& d) { d.drag ({ 40.0f, 40.0f }, 40.0f); }, 0.5f, 0.7f },
    };

    for (const auto& c : cases)
    {
        Display display;
        c.act (display);
        EXPECT_NEAR (display.proportionOf (display.ess), c.essProportion, 1.0e-4f) << c.drag;
        EXPECT_NEAR (display.proportionOf (display.hi), c.hiProportion, 1.0e-4f) << c.drag;
    }
}

// Dials and the wheel move the edges relative to each other; a narrowing stops at the
// minimum gap, also when the gap misses it by a rounding step.
TEST (DeesserBands, RelativeMovesStopNarrowingAtTheGap)
{
    struct Case
    {
        const char* move;
        float essBefore, hiBefore;
        std::function<void (Velmaren::DeesserBands&)> act;
        float essProportion, hiProportion;
    };

    const auto wheel = [] (float deltaY) { return juce::MouseWheelDetails { 0.0f, deltaY, false, false, false }; };
    const Case cases[] {
        { "Center up", 0.4f, 0.6f, [] (Velmaren::DeesserBands& b) { b.turnCenter (0.1f); }, 0.5f, 0.7f },
        { "Width up", 0.4f, 0.6f, [] (Velmaren::DeesserBands& b) { b.turnWidth (0.1f); }, 0.3f, 0.7f },
        { "Width down to the gap", 0.4f, 0.6f, [] (Velmaren::DeesserBands& b) { b.turnWidth (-0.08f); }, 0.52f - gap, 0.52f },
        { "Width down at the gap", 0.4f, 0.4f + gap, [] (Velmaren::DeesserBands& b) { b.turnWidth (-0.01f); }, 0.4f, 0.4f + gap },
        { "Width down a rounding step from the gap", 0.4f, 0.4f + gap + 5.0e-5f, [] (Velmaren::DeesserBands& b) { b.turnWidth (-0.01f); },
          0.4f, 0.4f + gap + 5.0e-5f },
        { "wheel forward widens", 0.4f, 0.6f, [&] (Velmaren::DeesserBands& b) { b.wheelMove (wheel (0.25f)); }, 0.35f, 0.65f },
        { "reversed wheel backward widens", 0.4f, 0.6f, [&] (Velmaren::DeesserBands& b) { b.wheelMove ({ 0.0f, -0.25f, true, false, false }); },
          0.35f, 0.65f },
    };

    for (const auto& c : cases)
    {
        Display display;
        display.hi.setFrequency (juce::dontSendNotification, frequencyFrom0To1 (100.0f, 20000.0f, c.hiBefore));
        display.ess.setFrequency (juce::dontSendNotification, frequencyFrom0To1 (100.0f, 20000.0f, c.essBefore));
        c.act (display.bands);
        pumpMessages (20);
        EXPECT_NEAR (display.proportionOf (display.ess), c.essProportion, 1.0e-4f) << c.move;
        EXPECT_NEAR (display.proportionOf (display.hi), c.hiProportion, 1.0e-4f) << c.move;
    }
}

// Values from outside a user's move (the host's automation, a restored state) stand even
// where they break the gap; a knob turned in the editor's gesture period is the user's.
TEST (DeesserBands, OnlyTheUsersMovesArePushed)
{
    struct Case
    {
        const char* move;
        bool inGesturePeriod;
        bool essMoved;
        float to, essProportion, hiProportion;
    };

    for (const auto& c : { Case { "S set past H", false, true, 0.7f, 0.7f, 0.6f },
                           Case { "H set just above S", false, false, 0.41f, 0.4f, 0.41f },
                           Case { "S turned into H", true, true, 0.58f, 0.58f, 0.58f + gap },
                           Case { "H turned into S", true, false, 0.42f, 0.42f - gap, 0.42f } })
    {
        Display display;

        if (c.inGesturePeriod)
            display.editor.stopGestureTimer();

        display.setFromOutside (c.essMoved ? display.ess : display.hi, c.to);
        display.editor.endAllGestures();
        EXPECT_NEAR (display.proportionOf (display.ess), c.essProportion, 1.0e-4f) << c.move;
        EXPECT_NEAR (display.proportionOf (display.hi), c.hiProportion, 1.0e-4f) << c.move;
    }

    // The user's next move applies the rule again.
    Display display;
    display.setFromOutside (display.hi, 0.43f);
    display.drag (display.centreOf (display.ess), 4.0f);
    EXPECT_NEAR (display.proportionOf (display.hi), display.proportionOf (display.ess) + gap, 1.0e-4f);
}
