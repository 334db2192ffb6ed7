/*
 * Checks the framework's Switch: a click toggles only on release, a drag sets the state from where
 * the pointer is, a reserved press neither toggles nor drags, and the wheel and arrow keys act
 * only along the switch's orientation. Each test builds a Themed switch and drives it through
 * MouseDriver or keyPressed.
 */
#include "WidgetTestSupport.h"

#include <framework/widgets/Switch.h>

#include <gtest/gtest.h>

using Velmaren::Switch;

TEST (Switch, ClickTogglesAtTheReleaseAndDragFollowsThePointer)
{
    Themed<Switch> toggle (40, 20);
    MouseDriver mouse (toggle.widget);

    // The press alone leaves the switch off; the release turns it on.
    mouse.down ({ 10.0f, 10.0f });
    EXPECT_FALSE (toggle.widget.getToggleState());
    mouse.up();
    EXPECT_TRUE (toggle.widget.getToggleState());

    mouse.down ({ 30.0f, 10.0f });
    // Dragging from 30 to 5 on the 40-pixel switch turns it off and back to 35 turns it on; the
    // release after a drag keeps the dragged state rather than toggling again.
    mouse.drag ({ 5.0f, 10.0f });
    EXPECT_FALSE (toggle.widget.getToggleState());
    mouse.drag ({ 35.0f, 10.0f });
    EXPECT_TRUE (toggle.widget.getToggleState());
    mouse.up();
    EXPECT_TRUE (toggle.widget.getToggleState());
}

TEST (Switch, ReservedClickDoesNotToggleButTheNextClickDoes)
{
    Themed<Switch> toggle (40, 20);
    MouseDriver mouse (toggle.widget);

    // The reserved press sets nothing up, so the later drag to 35 with the left button alone
    // leaves the switch off.
    mouse.down ({ 10.0f, 10.0f }, MouseDriver::reserved);
    mouse.drag ({ 35.0f, 10.0f }, MouseDriver::left);
    mouse.up (MouseDriver::left);
    EXPECT_FALSE (toggle.widget.getToggleState());

    mouse.down ({ 10.0f, 10.0f });
    // A normal press toggles at its release even with the reserved keys held by then.
    mouse.up (MouseDriver::reserved);
    EXPECT_TRUE (toggle.widget.getToggleState());
}

TEST (Switch, WheelAndArrowKeysFollowTheOrientation)
{
    // from is the state set without notification before the wheel, and expected is the state after
    // it.
    struct Case { int orientation; float dx, dy; bool reversed; bool from, expected; };
    const Case cases[]
    {
        { Switch::horizontal,  0.2f, 0.0f, false, false, true },
        { Switch::horizontal, -0.2f, 0.0f, false, true,  false },
        { Switch::horizontal,  0.0f, 0.5f, false, false, false }, // only y: nothing
        { Switch::vertical,    0.0f, 0.5f, false, false, true },
        { Switch::vertical,    0.0f, -0.5f, true, false, true },  // reversed wheel
        { Switch::vertical,    0.5f, 0.0f, false, true,  true },  // only x: nothing
    };

    for (const auto& c : cases)
    {
        Themed<Switch> toggle (40, 40);
        toggle.widget.setOrientation (c.orientation);
        toggle.widget.setToggleState (c.from, juce::dontSendNotification);

        // A temporary MouseDriver is enough for a single wheel event.
        MouseDriver (toggle.widget).wheel (c.dx, c.dy, c.reversed);
        EXPECT_EQ (toggle.widget.getToggleState(), c.expected) << c.orientation << " " << c.dx << " " << c.dy;
    }

    Themed<Switch> vertical (20, 40);
    vertical.widget.setOrientation (Switch::vertical);
    // On a vertical switch, up turns it on and down turns it off, each reported as taken.
    EXPECT_TRUE (vertical.widget.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (vertical.widget.getToggleState());
    EXPECT_TRUE (vertical.widget.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_FALSE (vertical.widget.getToggleState());
}

TEST (Switch, DisabledSwitchShowsTheArrow)
{
    Themed<Switch> toggle (40, 20);
    toggle.widget.setEnabled (false);
    EXPECT_EQ (toggle.widget.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
