/*
 * Checks the framework's Slider under its look-and-feel, each test building a Themed slider at a
 * fixed size and driving it by direct keyPressed calls or through a MouseDriver. Keys, drags, the
 * wheel, alt-click defaults, the text box, hit-testing, reserved presses and the disabled state
 * each get their own test. DragCounter listens for drag start and end, so a test can tell whether
 * a press began a gesture at all, not only whether the value moved.
 */
#include "WidgetTestSupport.h"

#include <framework/widgets/Label.h>
#include <framework/widgets/Slider.h>

#include <gtest/gtest.h>

using Velmaren::Slider;

namespace
{

// One arrow-key case: the slider style and interval to set, the key and modifiers to press,
// whether keyPressed should report the key as taken, and the value expected afterwards.
struct KeyCase
{
    juce::Slider::SliderStyle style;
    double interval;
    int keyCode;
    int modifiers;
    bool taken;
    double expected; // from 50 on a 0..100 range
};

// Records how many drags began and ended; sliderValueChanged has to be overridden because it is
// pure virtual in juce::Slider::Listener, but values are read from the slider itself.
struct DragCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { ++started; }
    void sliderDragEnded (juce::Slider*) override { ++ended; }
    int started = 0, ended = 0;
};

} // namespace

TEST (Slider, ArrowKeysStepByIntervalOrTenthOfRange)
{
    constexpr auto shift = juce::ModifierKeys::shiftModifier;
    // With interval 0 on 0..100 a plain step is 10 (50 to 60) and a shift step is 1 (50 to 49);
    // with interval 0.5 the step is the interval, so 50 becomes 50.5. A key that is not taken must
    // leave the value at 50.
    const KeyCase cases[]
    {
        // interval 0: a tenth of the range, a hundredth with shift
        { juce::Slider::LinearHorizontal, 0.0, juce::KeyPress::rightKey, 0,     true,  60.0 },
        { juce::Slider::LinearHorizontal, 0.0, juce::KeyPress::leftKey,  shift, true,  49.0 },
        { juce::Slider::LinearHorizontal, 0.5, juce::KeyPress::rightKey, 0,     true,  50.5 },
        { juce::Slider::LinearHorizontal, 0.0, juce::KeyPress::upKey,    0,     false, 50.0 },
        // knobs take all four arrows
        { juce::Slider::RotaryHorizontalVerticalDrag, 0.0, juce::KeyPress::upKey,    0, true, 60.0 },
        { juce::Slider::RotaryHorizontalVerticalDrag, 0.0, juce::KeyPress::rightKey, 0, true, 60.0 },
        { juce::Slider::RotaryHorizontalVerticalDrag, 0.0, juce::KeyPress::downKey,  0, true, 40.0 },
        // faders only up and down
        { juce::Slider::LinearVertical, 0.0, juce::KeyPress::upKey,    0, true,  60.0 },
        { juce::Slider::LinearVertical, 0.0, juce::KeyPress::leftKey,  0, false, 50.0 },
        { juce::Slider::LinearVertical, 0.0, juce::KeyPress::rightKey, 0, false, 50.0 },
        // another modifier: not ours
        { juce::Slider::LinearHorizontal, 0.0, juce::KeyPress::rightKey, juce::ModifierKeys::ctrlModifier, false, 50.0 },
    };

    for (const auto& c : cases)
    {
        // A fresh slider for each case, so no case sees the value left by the one before.
        Themed<Slider> slider (200, 40);
        slider.widget.setSliderStyle (c.style);
        slider.widget.setRange (0.0, 100.0, c.interval);
        slider.widget.setValue (50.0);

        const auto taken = slider.widget.keyPressed (juce::KeyPress (c.keyCode, c.modifiers, 0));

        // keyPressed is called directly, so no focus or screen is needed; the style and key code
        // are streamed into failure messages to name the failing case.
        EXPECT_EQ (taken, c.taken) << "style " << c.style << " key " << c.keyCode;
        EXPECT_DOUBLE_EQ (slider.widget.getValue(), c.expected) << "style " << c.style << " key " << c.keyCode;
    }
}

TEST (Slider, DragLengthFollowsTheSliderRectangle)
{
    // A 200-pixel fader needs 200 pixels for the range; a 60-pixel knob with a text box
    // twice its 58-pixel slider rectangle.
    Themed<Slider> fader (200, 20);
    fader.widget.setSliderStyle (juce::Slider::LinearHorizontal);
    fader.widget.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    fader.widget.setRange (0.0, 1.0);
    fader.widget.setValue (0.0);

    MouseDriver faderMouse (fader.widget);
    faderMouse.down ({ 50.0f, 10.0f });
    // Pressing at 50 and dragging to 150 covers 100 of the 200 pixels, half the 0..1 range, so 0.5
    // follows from the distance alone, with the press point only marking the start.
    faderMouse.drag ({ 150.0f, 10.0f });
    EXPECT_NEAR (fader.widget.getValue(), 0.5, 1e-9);
    faderMouse.up();

    Themed<Slider> knob (60, 60);
    knob.widget.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.widget.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 14);
    knob.widget.setRange (0.0, 1.0);
    knob.widget.setValue (0.0);

    // 116 pixels span the whole range, so the 58-pixel horizontal drag below covers half of it: 58
    // / 116 = 0.5.
    EXPECT_EQ (knob.widget.getMouseDragSensitivity(), 116);

    MouseDriver knobMouse (knob.widget);
    knobMouse.down ({ 30.0f, 30.0f });
    knobMouse.drag ({ 30.0f + 58.0f, 30.0f });
    EXPECT_NEAR (knob.widget.getValue(), 0.5, 1e-9);
    knobMouse.up();
}

TEST (Slider, WheelMovesTheValue)
{
    Themed<Slider> slider (200, 20);
    slider.widget.setRange (0.0, 100.0);
    slider.widget.setValue (50.0);

    MouseDriver mouse (slider.widget);
    // A wheel movement of 0.5 must raise the value from 50, and the same movement with the
    // reversed flag must bring it back to exactly 50, so both directions take equal steps.
    mouse.wheel (0.0f, 0.5f);
    const auto afterUp = slider.widget.getValue();
    mouse.wheel (0.0f, 0.5f, true);

    EXPECT_GT (afterUp, 50.0);
    EXPECT_DOUBLE_EQ (slider.widget.getValue(), 50.0);
}

TEST (Slider, AltClickAndAltDragHoldTheDefault)
{
    Themed<Slider> slider (200, 20);
    slider.widget.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.widget.setRange (0.0, 100.0);
    // The double-click return value of 25 is the default that an alt-click jumps to; starting at
    // 80 makes the jump visible.
    slider.widget.setDoubleClickReturnValue (true, 25.0);
    slider.widget.setValue (80.0);

    const juce::ModifierKeys altLeft (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    MouseDriver mouse (slider.widget);
    mouse.down ({ 100.0f, 10.0f }, altLeft);
    // With alt held, the press itself sets 25, the drag to 180 that would otherwise move the value
    // leaves it there, and the release changes nothing either.
    EXPECT_DOUBLE_EQ (slider.widget.getValue(), 25.0);

    mouse.drag ({ 180.0f, 10.0f }, altLeft);
    EXPECT_DOUBLE_EQ (slider.widget.getValue(), 25.0);
    mouse.up (altLeft);
    EXPECT_DOUBLE_EQ (slider.widget.getValue(), 25.0);
}

TEST (Slider, ReturnOpensTheTextBoxAndEscapeClosesIt)
{
    Themed<Slider> slider (200, 40);
    slider.widget.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);
    slider.widget.setRange (0.0, 100.0, 1.0);
    slider.widget.setValue (42.0);

    // The text box is expected as the slider's first child, a Velmaren::Label that points back to
    // this slider.
    auto* textBox = dynamic_cast<Velmaren::Label*> (slider.widget.getChildComponent (0));
    ASSERT_NE (textBox, nullptr);
    EXPECT_EQ (textBox->getOwnerSlider(), &slider.widget);

    // Return opens the editor and escape closes it, each reported as taken; return with shift is
    // not taken.
    EXPECT_TRUE (slider.widget.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (textBox->isBeingEdited());
    EXPECT_TRUE (slider.widget.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (textBox->isBeingEdited());
    EXPECT_FALSE (slider.widget.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));

    // An edit left empty shows the previous value again and changes nothing.
    slider.widget.showTextBox();
    // Emptying the editor and hiding it while keeping the edit (false) must restore the label to
    // "42" and leave the value unchanged.
    textBox->getCurrentTextEditor()->setText ({}, false);
    textBox->hideEditor (false);
    EXPECT_EQ (textBox->getText(), "42");
    EXPECT_DOUBLE_EQ (slider.widget.getValue(), 42.0);
}

TEST (Slider, ClicksOutsideBothLayoutRectanglesPassThrough)
{
    // Text box at the right: slider (0, 0, 142, 40), text box (150, 10, 50, 20).
    Themed<Slider> slider (200, 40);
    slider.widget.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);

    // Points inside the 142-by-40 slider rectangle hit: 141,39 is its last pixel and 142 lies just
    // outside. Around the 50-by-20 text box (rows 10 to 29) nothing hits: 160,5 is above the box
    // and 160,30 below it, while 150,10 is its top-left pixel.
    EXPECT_TRUE (slider.widget.hitTest (0, 0));
    EXPECT_TRUE (slider.widget.hitTest (141, 39));
    EXPECT_FALSE (slider.widget.hitTest (142, 5));
    EXPECT_FALSE (slider.widget.hitTest (160, 5));
    EXPECT_TRUE (slider.widget.hitTest (150, 10));
    EXPECT_FALSE (slider.widget.hitTest (160, 30));
}

TEST (Slider, ReservedClickIsDecidedAtThePress)
{
    Themed<Slider> slider (200, 20);
    slider.widget.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.widget.setRange (0.0, 1.0);
    slider.widget.setValue (0.0);
    // Counting drag starts tells a reserved press that began no drag apart from one that began a
    // drag but moved nothing.
    DragCounter drags;
    slider.widget.addListener (&drags);
    MouseDriver mouse (slider.widget);

    // A reserved press moves nothing, even if the keys are let go while dragging.
    mouse.down ({ 50.0f, 10.0f }, MouseDriver::reserved);
    // The drag and the release carry only the left button, so only the modifiers at the press
    // decide the outcome.
    mouse.drag ({ 150.0f, 10.0f }, MouseDriver::left);
    mouse.up (MouseDriver::left);
    EXPECT_DOUBLE_EQ (slider.widget.getValue(), 0.0);
    EXPECT_EQ (drags.started, 0);

    // A normal press ends its drag even when released with ctrl + alt held.
    mouse.down ({ 50.0f, 10.0f });
    mouse.drag ({ 150.0f, 10.0f });
    mouse.up (MouseDriver::reserved);
    // 100 of 200 pixels gives 0.5, with exactly one start and one end.
    EXPECT_NEAR (slider.widget.getValue(), 0.5, 1e-9);
    EXPECT_EQ (drags.started, 1);
    EXPECT_EQ (drags.ended, 1);

    slider.widget.removeListener (&drags);
}

TEST (Slider, DisabledSliderTakesNoClicksAndShowsTheArrow)
{
    Themed<Slider> slider (200, 20);
    // While enabled, the slider shows a pointing hand.
    EXPECT_EQ (slider.widget.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    slider.widget.setEnabled (false);

    // Both flags start as true, so the test shows that getInterceptsMouseClicks actually wrote
    // false into each.
    bool self = true, children = true;
    slider.widget.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (slider.widget.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
