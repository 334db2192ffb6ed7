/*
 * Drives the framework's Button and IconButton through MouseDriver presses and releases, then
 * checks the toggle state, the onClick notifications and the press listener calls that each click
 * mode gives. RecordedButton wraps a themed Button and records the toggle state at every onClick,
 * so a test compares the whole sequence of notifications rather than only the final state. The
 * IconButton tests check which colour id the icon colour falls back to, and the outline taken from
 * an SVG icon.
 */
#include "WidgetTestSupport.h"

#include <framework/widgets/Button.h>

#include <gtest/gtest.h>

using Velmaren::Button;
using Velmaren::IconButton;

namespace
{

/** A button with a record of every notified toggle state. */
struct RecordedButton : Themed<Button>
{
    explicit RecordedButton (int clickMode) : Themed (60, 24)
    {
        widget.setClickMode (clickMode);
        // onClick records getToggleState at the moment of each notification, so notified holds one
        // entry per notification, in order.
        widget.onClick = [this] { notified.push_back (widget.getToggleState()); };
    }

    std::vector<bool> notified;
};

const juce::Point<float> inside { 30.0f, 12.0f };

} // namespace

TEST (Button, LatchingShortClickLatchesAndLongPressIsMomentary)
{
    RecordedButton button (Button::latching);
    MouseDriver mouse (button.widget);

    mouse.down (inside);
    // The second argument at release is the press length the tests vary: 100 counts as short, so
    // the latching button stays on after a single notification.
    mouse.up (MouseDriver::left, 100);
    EXPECT_TRUE (button.widget.getToggleState());
    EXPECT_EQ (button.notified, std::vector<bool> ({ true }));

    button.notified.clear();
    // Reset silently, so the second press starts from off and adds nothing to the cleared list.
    button.widget.setToggleState (false, juce::dontSendNotification);
    mouse.down (inside);
    // A latching button turns on at the press, not at the release.
    EXPECT_TRUE (button.widget.getToggleState());
    // 300 counts as a long press: the release gives back what the press set and notifies again,
    // giving { true, false }.
    mouse.up (MouseDriver::left, 300);
    EXPECT_FALSE (button.widget.getToggleState());
    EXPECT_EQ (button.notified, std::vector<bool> ({ true, false }));
}

TEST (Button, MomentaryIsOnWhilePressed)
{
    RecordedButton button (Button::momentary);
    MouseDriver mouse (button.widget);

    mouse.down (inside);
    EXPECT_TRUE (button.widget.getToggleState());
    mouse.up();
    EXPECT_FALSE (button.widget.getToggleState());
    EXPECT_EQ (button.notified, std::vector<bool> ({ true, false }));

    // Already on: no second notification at the press.
    button.notified.clear();
    // Already on before the press, so the press changes nothing and only the release notifies,
    // with false.
    button.widget.setToggleState (true, juce::dontSendNotification);
    mouse.down (inside);
    mouse.up();
    EXPECT_EQ (button.notified, std::vector<bool> ({ false }));
}

TEST (Button, AcceptedPressEndsWhenReleasedWithCtrlAlt)
{
    // The header's momentary bypass must never stay on.
    RecordedButton momentary (Button::momentary);
    MouseDriver momentaryMouse (momentary.widget);
    momentaryMouse.down (inside);
    // The release carries the reserved modifiers, which the test name gives as Ctrl+Alt; the
    // accepted press still ends, so the button does not stay on.
    momentaryMouse.up (MouseDriver::reserved);
    EXPECT_FALSE (momentary.widget.getToggleState());

    RecordedButton latching (Button::latching);
    MouseDriver latchingMouse (latching.widget);
    latchingMouse.down (inside);
    latchingMouse.up (MouseDriver::reserved, 300);
    EXPECT_FALSE (latching.widget.getToggleState());

    // A reserved press is ignored from its press to its release.
    momentaryMouse.down (inside, MouseDriver::reserved);
    momentaryMouse.up (MouseDriver::left);
    EXPECT_FALSE (momentary.widget.getToggleState());
    // Only the first press's two notifications are here; the reserved press added none.
    EXPECT_EQ (momentary.notified, std::vector<bool> ({ true, false }));
}

// A press ends when the button stops showing, as its release would have ended it then: a
// momentary button goes off, a latching one gives back what a long press set and keeps what
// a short one did. It no longer looks pressed, and the release that comes later does nothing.
TEST (Button, APressEndsWhenTheButtonStopsShowing)
{
    struct Case
    {
        const char* name;
        int mode;
        int heldMs;
        bool on;
        std::vector<bool> notified;
        std::vector<bool> ended;   // each pressEnded's latched
    };

    // Each case gives the outcome of ending a press early in one click mode. heldMs is how long
    // the press is held first; the long latching case holds past latchingHoldMilliseconds, so the
    // ending gives back the latched state.
    const Case cases[] {
        { "momentary", Button::momentary, 0, false, { true, false }, { false } },
        { "latching, short", Button::latching, 0, true, { true }, { true } },
        { "latching, long", Button::latching, Button::latchingHoldMilliseconds + 50, false, { true, false }, { false } },
        { "normal", Button::normal, 0, false, {}, {} },
    };

    // Each case runs once with each of these three endings.
    const std::pair<const char*, std::function<void (juce::Component& window, Button&)>> endings[] {
        { "hidden", [] (juce::Component&, Button& b) { b.setVisible (false); } },
        { "its window hidden", [] (juce::Component& w, Button&) { w.setVisible (false); } },
        { "taken out of its window", [] (juce::Component& w, Button& b) { w.removeChildComponent (&b); } },
    };

    struct Presses : Button::PressListener
    {
        void pressBegan (Button&) override                 { ++began; }
        void pressEnded (Button&, bool latched) override   { ended.push_back (latched); }

        int began = 0;
        std::vector<bool> ended;
    };

    for (const auto& c : cases)
    {
        for (const auto& [endingName, end] : endings)
        {
            SCOPED_TRACE (std::string (c.name) + ", " + endingName);
            juce::Component window;
            window.setSize (100, 40);
            RecordedButton button (c.mode);
            window.addAndMakeVisible (button.widget);
            OnScreen onScreen (window);
            Presses presses;
            button.widget.addPressListener (&presses);
            MouseDriver mouse (button.widget);

            mouse.down (inside);
            // A normal-mode button reports no pressBegan; momentary and latching ones report it
            // once, at the press.
            EXPECT_EQ (presses.began, c.mode == Button::normal ? 0 : 1);
            // A real wait, so the long latching case actually passes the hold threshold before the
            // ending.
            juce::Thread::sleep (c.heldMs);
            end (window, button.widget);

            EXPECT_EQ (button.widget.getToggleState(), c.on);
            EXPECT_EQ (button.notified, c.notified);
            EXPECT_EQ (presses.ended, c.ended);
            EXPECT_FALSE (button.widget.isDown()) << "it looks pressed";
            EXPECT_FALSE (button.widget.isHeldDown());

            // A late, long release after the ending must change nothing, including the
            // notifications already recorded.
            mouse.up (MouseDriver::left, 1000);
            EXPECT_EQ (button.widget.getToggleState(), c.on) << "the late release";
            EXPECT_EQ (button.notified, c.notified) << "the late release";
            EXPECT_EQ (presses.ended, c.ended) << "the late release";
            // presses is declared after the button and so is destroyed before it, which is why it
            // is taken off the button first.
            button.widget.removePressListener (&presses);
        }
    }
}

TEST (Button, NormalModeTogglesOnAClickInsideOnly)
{
    RecordedButton button (Button::normal);
    MouseDriver mouse (button.widget);

    mouse.click (inside);
    EXPECT_TRUE (button.widget.getToggleState());

    mouse.down (inside);
    // Dragged outside before the release, a normal button does not toggle, so only the first click
    // notified.
    mouse.drag ({ 200.0f, 12.0f });
    mouse.up();
    EXPECT_TRUE (button.widget.getToggleState());
    EXPECT_EQ (button.notified.size(), 1u);
}

TEST (Button, SwitchingToMomentaryTurnsItOffSilently)
{
    RecordedButton button (Button::normal);
    button.widget.setToggleState (true, juce::dontSendNotification);

    // Switching a toggled-on button to momentary turns it off without calling onClick.
    button.widget.setClickMode (Button::momentary);

    EXPECT_FALSE (button.widget.getToggleState());
    EXPECT_TRUE (button.notified.empty());
}

TEST (IconButton, ColourFallsThroughToTheIdsThatAreSet)
{
    Themed<IconButton> button (30, 30);
    EXPECT_EQ (button.widget.getIconColour(), juce::Colour (0xffff0000));

    const juce::Colour normal (0xffdedede), pressed (0xffadff2f), onColour (0xff3b87c6);
    button.widget.setColour (IconButton::iconColourId, normal);
    button.widget.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.widget.getIconColour(), normal); // no toggled-on colour set
    button.widget.setEnabled (false);
    EXPECT_EQ (button.widget.getIconColour(), normal);

    button.widget.setEnabled (true);
    // The test uses iconColourId + 4 as the toggled-on colour and iconColourId + 2 as the pressed
    // colour.
    button.widget.setColour (IconButton::iconColourId + 4, onColour);
    EXPECT_EQ (button.widget.getIconColour(), onColour);

    button.widget.setToggleState (false, juce::dontSendNotification);
    button.widget.setColour (IconButton::iconColourId + 2, pressed);
    button.widget.setState (juce::Button::buttonDown);
    EXPECT_EQ (button.widget.getIconColour(), pressed);

    // A latching button shows no pressed colour: its state flips at the press.
    button.widget.setClickMode (Button::latching);
    EXPECT_EQ (button.widget.getIconColour(), normal);
}

TEST (IconButton, TakesTheOutlineOfAnSvgIcon)
{
    Themed<IconButton> button (30, 30);
    const juce::String svg ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                            "<rect x=\"2\" y=\"2\" width=\"6\" height=\"6\" fill=\"#00ff00\"/></svg>");

    button.widget.setIcon (svg.toRawUTF8(), svg.getNumBytesAsUTF8());

    // The outline keeps the rectangle's viewBox coordinates and is not scaled to the 30 by 30
    // button.
    EXPECT_EQ (button.widget.getIconPath().getBounds(), juce::Rectangle<float> (2.0f, 2.0f, 6.0f, 6.0f));
}
