// The spectrum trim on its level ruler: which presses start a drag, what a drag, an alt
// press, a double-click and the wheel set, and that the trim never leaves its limits or
// becomes a value that is not a number.

#include <framework/editor/SpectrumTrim.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;
constexpr auto alt = juce::ModifierKeys::altModifier;
constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;

/** A 200-pixel level ruler and its spectrum, trimmed within -100..100 dB from -10 dB;
    the mouse events are made by hand, as the ruler's owner receives them. */
struct TrimmedRuler
{
    TrimmedRuler()
    {
        ruler.setOrientation (Velmaren::Ruler::vertical, true);
        ruler.zoomEnabled = false;
        ruler.panEnabled = false;
        ruler.setSize (30, 200);
    }

    juce::MouseEvent event (float y, int mods, bool dragged, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), { 15.0f, y }, juce::ModifierKeys (mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &ruler, &ruler, now, { 15.0f, pressY }, now, clicks, dragged };
    }

    void press (float y, int mods)
    {
        pressY = y;
        trim.mouseDown (event (y, mods, false));
    }

    void drag (float y, int mods) { trim.mouseDrag (event (y, mods, y != pressY)); }
    void release (float y) { trim.mouseUp (event (y, 0, true)); }
    void doubleClick() { trim.mouseDoubleClick (event (100.0f, left, false, 2)); }

    void wheel (float deltaY, bool reversed = false, int mods = 0)
    {
        trim.mouseWheelMove (event (100.0f, mods, false), { 0.0f, deltaY, reversed, false, false });
    }

    /** A finished plain drag that moved the trim: a later drag must not continue it. */
    void earlierDrag()
    {
        press (150.0f, left);
        drag (130.0f, left);
        release (130.0f);
    }

    Velmaren::Ruler ruler;
    Velmaren::DFTMeterDisplay spectrum;
    Velmaren::SpectrumTrim trim { spectrum, ruler, { -10.0f, 100.0f } };
    float pressY = 0.0f;
};

} // namespace

TEST (SpectrumTrim, StartsAtItsDefault)
{
    TrimmedRuler r;
    EXPECT_FLOAT_EQ (r.spectrum.getTrim(), -10.0f);
}

// 100 dB per ruler height (200 pixels), up raising it, from the trim at the press.
TEST (SpectrumTrim, WhatEachGestureSets)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* gesture;
        float before;
        std::function<void (TrimmedRuler&)> act;
        float after;
    };

    const Case cases[] {
        { "plain drag up a quarter", 5.0f, [] (TrimmedRuler& r) { r.press (100.0f, left); r.drag (50.0f, left); r.release (50.0f); }, 30.0f },
        { "plain drag down", 5.0f, [] (TrimmedRuler& r) { r.press (100.0f, left); r.drag (120.0f, left); }, -5.0f },
        { "far beyond the ruler", 5.0f, [] (TrimmedRuler& r) { r.press (100.0f, left); r.drag (-900.0f, left); }, 100.0f },
        { "press without a move", 5.0f, [] (TrimmedRuler& r) { r.press (100.0f, left); r.drag (100.0f, left); }, 5.0f },
        // A press that starts no drag ends the last one: its plain drag must not jump
        // back to where the earlier drag began.
        { "shift press, then plain drag", 5.0f, [] (TrimmedRuler& r) { r.earlierDrag(); r.press (100.0f, left | shift); r.drag (80.0f, left); }, 15.0f },
        { "right press, then left drag", 5.0f, [] (TrimmedRuler& r) { r.earlierDrag(); r.press (100.0f, right); r.drag (80.0f, left); }, 15.0f },
        { "left and right press", 5.0f, [] (TrimmedRuler& r) { r.press (100.0f, left | right); r.drag (80.0f, left); }, 5.0f },
        { "shift drag", 5.0f, [] (TrimmedRuler& r) { r.press (100.0f, left | shift); r.drag (80.0f, left | shift); }, 5.0f },
        { "drag after the release", 5.0f, [] (TrimmedRuler& r) { r.earlierDrag(); r.drag (80.0f, left); }, 15.0f },
        { "alt press", 30.0f, [] (TrimmedRuler& r) { r.press (100.0f, left | alt); }, -10.0f },
        { "alt during a drag", 30.0f, [] (TrimmedRuler& r) { r.press (100.0f, left); r.drag (90.0f, left | alt); }, -10.0f },
        { "ctrl-alt press, kept for hosts", 30.0f, [] (TrimmedRuler& r) { r.press (100.0f, left | alt | ctrl); }, 30.0f },
        { "double-click", 30.0f, [] (TrimmedRuler& r) { r.doubleClick(); }, -10.0f },
        { "wheel", 30.0f, [] (TrimmedRuler& r) { r.wheel (0.25f); }, 55.0f },
        { "reversed wheel", 30.0f, [] (TrimmedRuler& r) { r.wheel (0.25f, true); }, 5.0f },
        { "wheel past the bottom", -95.0f, [] (TrimmedRuler& r) { r.wheel (-0.25f); }, -100.0f },
        { "wheel with a button held", 30.0f, [] (TrimmedRuler& r) { r.wheel (0.25f, false, left); }, 30.0f },
        { "wheel that is not a number", 30.0f, [nan] (TrimmedRuler& r) { r.wheel (nan); }, 30.0f },
        { "ruler without height", 5.0f, [] (TrimmedRuler& r) { r.ruler.setSize (30, 0); r.press (0.0f, left); r.drag (-30.0f, left); }, 5.0f },
    };

    for (const auto& c : cases)
    {
        TrimmedRuler r;
        r.trim.set (c.before);
        c.act (r);
        EXPECT_NEAR (r.spectrum.getTrim(), c.after, 1.0e-4f) << c.gesture;
        EXPECT_TRUE (std::isfinite (r.spectrum.getTrim())) << c.gesture;
    }
}

TEST (SpectrumTrim, TakesNothingWhileOffOrDisabled)
{
    for (const auto* state : { "not taking input", "disabled" })
    {
        TrimmedRuler r;
        r.trim.set (20.0f);

        if (juce::String (state) == "disabled")
            r.ruler.setEnabled (false);
        else
            r.trim.setTakesInput (false);

        r.press (100.0f, left);
        r.drag (50.0f, left);
        r.press (100.0f, left | alt);
        r.doubleClick();
        r.wheel (0.25f);
        EXPECT_FLOAT_EQ (r.spectrum.getTrim(), 20.0f) << state;
    }
}

TEST (SpectrumTrim, ShowsItsScaleWithAPointingHand)
{
    TrimmedRuler r;
    r.trim.setShowsScale (true);
    EXPECT_EQ (r.ruler.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    r.trim.setShowsScale (false);
    EXPECT_EQ (r.ruler.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
