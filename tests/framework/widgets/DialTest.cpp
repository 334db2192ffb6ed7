/*
 * Checks how the framework's Dial turns under drags, the wheel and the arrow keys, and which focus
 * settings it has. RecordedDial sums every delta that onTurn reports and counts the calls, so a
 * test can compare the unwrapped total with the wrapped position.
 */
#include "WidgetTestSupport.h"

#include <framework/widgets/Dial.h>

#include <gtest/gtest.h>

using Velmaren::Dial;

namespace
{

struct RecordedDial : Themed<Dial>
{
    RecordedDial() : Themed (60, 60)
    {
        widget.onTurn = [this] (Dial&, float delta) { total += delta; ++turns; };
    }

    float total = 0.0f;
    int turns = 0;
};

} // namespace

TEST (Dial, DragTurnsOneRevolutionPer250PixelsAndWraps)
{
    RecordedDial dial;
    dial.widget.setPosition (0.9);
    MouseDriver mouse (dial.widget);

    mouse.down ({ 0.0f, 30.0f });
    // Ten 30-pixel steps make 300 pixels: 300 / 250 = 1.2 revolutions. 0.9 + 1.2 = 2.1 wraps to a
    // position of 0.1, while onTurn reports the full 1.2.
    for (int x = 30; x <= 300; x += 30)
        mouse.drag ({ (float) x, 30.0f });
    mouse.up();

    EXPECT_NEAR (dial.widget.getPosition(), 0.1, 1e-6);
    EXPECT_NEAR (dial.total, 1.2f, 1e-5f);
}

TEST (Dial, UpAndRightAddDownAndLeftSubtract)
{
    RecordedDial diagonal;
    MouseDriver mouse (diagonal.widget);
    mouse.down ({ 30.0f, 30.0f });
    // 10 right and 10 up each add 10 / 250 = 0.04, 0.08 in all; the next drag goes 20 down and
    // subtracts 0.08.
    mouse.drag ({ 40.0f, 20.0f });
    EXPECT_NEAR (diagonal.total, 0.08f, 1e-6f);
    mouse.drag ({ 40.0f, 40.0f });
    EXPECT_NEAR (diagonal.total, 0.0f, 1e-6f);
}

TEST (Dial, ReservedDragDoesNothingButWithShiftItTurns)
{
    RecordedDial dial;
    MouseDriver mouse (dial.widget);

    mouse.down ({ 30.0f, 30.0f }, MouseDriver::reserved);
    mouse.drag ({ 80.0f, 30.0f }, MouseDriver::reserved);
    mouse.up (MouseDriver::reserved);
    EXPECT_EQ (dial.turns, 0);
    EXPECT_DOUBLE_EQ (dial.widget.getPosition(), 0.0);

    const auto withShift = MouseDriver::reserved.withFlags (juce::ModifierKeys::shiftModifier);
    mouse.down ({ 30.0f, 30.0f }, withShift);
    mouse.drag ({ 80.0f, 30.0f }, withShift);
    // 50 pixels right is 50 / 250 = 0.2.
    EXPECT_NEAR (dial.total, 0.2f, 1e-6f);
}

TEST (Dial, WheelTurnsTheKnobFiveTimesWhatItReports)
{
    struct Case { float dx, dy; double position; float reported; };
    // The reported delta is a fifth of the knob's turn: 0.1 / 5 = 0.02. Turning -0.05 from 0 wraps
    // the position to 0.95 and reports -0.01.
    const Case cases[]
    {
        { 0.0f, 0.5f, 0.1, 0.02f },   // clamped to 0.1
        { -0.3f, 0.1f, 0.1, 0.02f },  // the horizontal axis wins, negated, clamped
        { 0.0f, -0.05f, 0.95, -0.01f },
    };

    for (const auto& c : cases)
    {
        RecordedDial dial;
        MouseDriver (dial.widget).wheel (c.dx, c.dy);
        EXPECT_NEAR (dial.widget.getPosition(), c.position, 1e-6) << c.dx << " " << c.dy;
        EXPECT_NEAR (dial.total, c.reported, 1e-6f) << c.dx << " " << c.dy;
    }
}

TEST (Dial, ArrowKeysTurnByAFortieth)
{
    RecordedDial dial;
    dial.widget.setPosition (0.01);

    EXPECT_TRUE (dial.widget.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    // Left turns by -1/40 = -0.025, and 0.01 - 0.025 wraps to 0.985; a key the dial does not
    // handle returns false.
    EXPECT_NEAR (dial.widget.getPosition(), 0.985, 1e-6);
    EXPECT_NEAR (dial.total, -0.025f, 1e-7f);
    EXPECT_FALSE (dial.widget.keyPressed (juce::KeyPress ('a')));
}

TEST (Dial, ClickDoesNotTakeTheKeyboardFocus)
{
    RecordedDial dial;
    EXPECT_TRUE (dial.widget.getWantsKeyboardFocus());
    EXPECT_FALSE (dial.widget.getMouseClickGrabsKeyboardFocus());
    // The dial itself wants keyboard focus, but a click does not take it, and its knob child never
    // asks for focus.
    EXPECT_FALSE (dial.widget.getKnob().getWantsKeyboardFocus());
}
