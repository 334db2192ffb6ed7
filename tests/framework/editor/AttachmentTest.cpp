#include "EditorTestSupport.h"

#include <ValueBoxes.h>

#include <framework/client/EditIdleBudget.h>
#include <framework/client/IdleDeferredUpdates.h>

#include <cmath>
#include <thread>

namespace editortest
{
namespace
{

class Attachments : public EditorOnDesktop
{
protected:
    PeerMouse mouse { open.editor };
};

TEST_F (Attachments, SliderDragIsOneGestureHoweverManyValues)
{
    const auto from = open.centreOf (content.stepped);

    mouse.press (from);

    for (int i = 1; i <= 8; ++i)
        mouse.moveTo (from + juce::Point<float> (10.0f * (float) i, 0.0f));

    mouse.release (from + juce::Point<float> (80.0f, 0.0f));

    const auto index = indexOf (IDs::stepped);
    const auto events = open.log.events();
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events.front(), (HostLog::Event { HostLog::begin, index, 0.0f }));
    EXPECT_EQ (events.back(), (HostLog::Event { HostLog::end, index, 0.0f }));
    EXPECT_EQ (open.log.count (HostLog::begin), 1);
    EXPECT_EQ (open.log.count (HostLog::end), 1);
    EXPECT_GE (open.log.count (HostLog::change), 2);
    EXPECT_GT (processor.parameter (IDs::stepped).convertFrom0to1 (processor.parameter (IDs::stepped).getValue()), 5.0f);
}

TEST_F (Attachments, ReservedPressOpensNoGesture)
{
    const auto ctrlAlt = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    const auto from = open.centreOf (content.stepped);

    mouse.press (from, ctrlAlt);
    mouse.moveTo (from + juce::Point<float> (60.0f, 0.0f), ctrlAlt);
    mouse.release (from + juce::Point<float> (60.0f, 0.0f), ctrlAlt);

    EXPECT_EQ (open.log.count (HostLog::begin), 0);
    EXPECT_FALSE (content.isGestureOpen());
}

// A wheel series, from a single notch on, is one host gesture for each control the wheel
// changes by itself: it opens before the first step's value, and the timer closes it 750 ms
// after the series began however many steps follow.
TEST_F (Attachments, EveryWheelSeriesIsOneGestureFromItsFirstStep)
{
    const struct
    {
        const char* control;
        juce::Component& widget;
        const char* id;
        float delta;   // per notch; the combo box moves one item per fifth of the wheel's travel
    } controls[] {
        { "slider", content.stepped, IDs::stepped, 0.2f },
        { "slider on the Q scale", content.q, IDs::q, 0.2f },
        { "combo box", content.choice, IDs::choice, 0.3f },
        { "label", content.frequency, IDs::frequency, 0.2f },
    };

    for (const auto& c : controls)
    {
        for (const int notches : { 1, 3 })
        {
            open.log.clear();

            for (int i = 0; i < notches; ++i)
                mouse.wheel (open.centreOf (c.widget), c.delta);

            EXPECT_TRUE (content.isGestureOpen()) << c.control;
            EXPECT_TRUE (dispatchUntil ([&] { return ! content.isGestureOpen(); }, Velmaren::AudioProcessorEditor::gestureTimeoutMs + 1000));

            const auto index = indexOf (c.id);
            const auto events = open.log.events();
            ASSERT_GE (events.size(), 3u) << c.control << ", " << notches;
            EXPECT_EQ (events.front(), (HostLog::Event { HostLog::begin, index, 0.0f })) << c.control << ", " << notches;
            EXPECT_EQ (events.back(), (HostLog::Event { HostLog::end, index, 0.0f })) << c.control << ", " << notches;
            EXPECT_EQ (open.log.count (HostLog::begin), 1) << c.control << ", " << notches;
            EXPECT_EQ (open.log.count (HostLog::change), (int) events.size() - 2) << c.control << ", " << notches;
        }
    }
}

TEST_F (Attachments, ButtonClickSendsItsValueWithoutAGesture)
{
    mouse.press (open.centreOf (content.toggle));
    mouse.release (open.centreOf (content.toggle));

    const std::vector<HostLog::Event> expected { { HostLog::change, indexOf (IDs::toggle), 1.0f } };
    EXPECT_EQ (open.log.events(), expected);
}

// What a latching button's press sets is temporary until the release decides: no save
// during the press holds it. A short click keeps it, a long press gives it back, and what
// the host sets meanwhile stands either way (TemporaryValues: its echo of the held value
// says nothing new).
TEST_F (Attachments, ALatchingPressHoldsItsValueUntilTheReleaseDecides)
{
    struct Case
    {
        const char* name;
        int pressMs;
        std::function<void()> host;
        float lasting;
    };

    auto& toggle = processor.parameter (IDs::toggle);
    const auto restore = [this] (float value) { return [this, value] { restoreWith (processor, IDs::toggle, value); }; };
    const auto automate = [this, &toggle] (float value) { return [this, &toggle, value] { hostAutomates (processor, toggle, value); }; };
    const auto longPress = Velmaren::Button::latchingHoldMilliseconds + 50;

    const Case cases[] {
        { "a short click", 100, {}, 1.0f },
        { "a long press", longPress, {}, 0.0f },
        { "a long press, restored on", longPress, restore (1.0f), 1.0f },
        { "a long press, automated with the held value", longPress, automate (1.0f), 0.0f },
        { "a short click, restored off", 100, restore (0.0f), 0.0f },
    };

    content.toggle.setClickMode (Velmaren::Button::latching);
    const auto at = open.centreOf (content.toggle);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        toggle.setValueNotifyingHost (0.0f);
        pumpMessages();

        mouse.press (at);
        ASSERT_EQ (toggle.getValue(), 1.0f);
        EXPECT_EQ (savedValue (processor, IDs::toggle), 0.0) << "saved during the press";

        if (c.host != nullptr)
            c.host();

        mouse.wait (c.pressMs);
        mouse.release (at);
        pumpMessages();

        EXPECT_EQ (toggle.getValue(), c.lasting);
        EXPECT_EQ (content.toggle.getToggleState(), c.lasting > 0.5f);
        EXPECT_EQ (savedValue (processor, IDs::toggle), c.lasting) << "saved after the release";
    }
}

// An editor closed while a latching button is held long ends the press with it: the value
// goes back, and nothing stays announced to stand in for the live value in later saves.
TEST (AttachmentsClosing, AnEditorClosedDuringALongPressEndsIt)
{
    TestProcessor processor;
    auto& toggle = processor.parameter (IDs::toggle);

    {
        OpenEditor open (processor, [] (TestContent& c) { c.toggle.setClickMode (Velmaren::Button::latching); });
        PeerMouse mouse (open.editor);
        mouse.press (open.centreOf (open.content->toggle));
        ASSERT_EQ (toggle.getValue(), 1.0f);
        juce::Thread::sleep (Velmaren::Button::latchingHoldMilliseconds + 50);
    }

    EXPECT_EQ (toggle.getValue(), 0.0f);
    toggle.setValueNotifyingHost (1.0f);
    EXPECT_EQ (savedValue (processor, IDs::toggle), 1.0);
    pumpMessages();
}

TEST_F (Attachments, HostChangeOfASwitchClicksTheButtonForOthersButNotBackToTheHost)
{
    int clicks = 0;
    content.toggle.onClick = [&] { ++clicks; };

    // What JUCE's client does with a host's setParameter.
    auto& toggle = processor.parameter (IDs::toggle);
    toggle.setValue (1.0f);
    toggle.sendValueChangedMessageToListeners (1.0f);
    pumpMessages();

    EXPECT_TRUE (content.toggle.getToggleState());
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (open.log.count (HostLog::change), 1) << "the change went back to the host";
}

TEST_F (Attachments, AChangeAfterTheIdleCallsBudgetWaitsForTheNextIdleCall)
{
    auto& stepped = processor.parameter (IDs::stepped);
    const auto before = content.stepped.getValue();

    {
        const Velmaren::EditIdleBudget spent;
        std::this_thread::sleep_for (Velmaren::EditIdleBudget::length + std::chrono::milliseconds (2));
        std::thread ([&] { stepped.setValueNotifyingHost (stepped.convertTo0to1 (7.0f)); }).join();
        pumpMessages();
        EXPECT_EQ (content.stepped.getValue(), before) << "shown past the budget";
    }

    // No message comes for it again: the next idle call serves it first.
    pumpMessages();
    EXPECT_EQ (content.stepped.getValue(), before);

    {
        const Velmaren::EditIdleBudget next;
        Velmaren::IdleDeferredUpdates::serve();
    }

    EXPECT_EQ (content.stepped.getValue(), 7.0);
}

TEST_F (Attachments, ChangesFromAnotherThreadReachTheWidgetOnTheMessageThread)
{
    auto& stepped = processor.parameter (IDs::stepped);
    const auto otherText = content.frequency.getText();

    std::thread audio ([&]
                       {
                           for (int i = 0; i <= 10; ++i)
                               stepped.setValueNotifyingHost (stepped.convertTo0to1 ((float) i));
                       });
    audio.join();
    pumpMessages();

    EXPECT_EQ (content.stepped.getValue(), 10.0);
    EXPECT_EQ (content.frequency.getText(), otherText) << "a widget of another parameter was touched";
}

// A plain value a few floats' breadth from the one held, which the parameter's mapping
// takes to the value it holds now: no change, so no gesture and nothing for the host.
TEST_F (Attachments, AValueTheParameterAlreadyHoldsOpensNoGestureAndSendsNothing)
{
    auto& frequency = processor.parameter (IDs::frequency);
    Velmaren::Slider slider;
    content.attachments.add (new Velmaren::SliderAttachment (content, IDs::frequency, slider));
    frequency.setValueNotifyingHost (0.37f);
    pumpMessages();

    const auto normalised = frequency.getValue();
    const auto held = frequency.convertFrom0to1 (normalised);
    auto nearby = held;

    for (int ulps = 0; ulps < 64 && (nearby == held || frequency.convertTo0to1 (nearby) != normalised); ++ulps)
        nearby = std::nextafter (nearby, 20000.0f);

    ASSERT_NE (nearby, held);
    ASSERT_EQ (frequency.convertTo0to1 (nearby), normalised);

    open.log.clear();
    content.stopGestureTimer();
    slider.setValue (nearby, juce::sendNotificationSync);
    content.endAllGestures();

    EXPECT_TRUE (open.log.events().empty());
    EXPECT_EQ (frequency.getValue(), normalised);
}

// A click on what takes no keyboard focus hands it to no control, so the arrow keys change
// nothing; a control given the keyboard changes its value by keys inside one gesture.
TEST_F (Attachments, KeysReachOnlyAControlGivenTheKeyboardAndChangeItInAGesture)
{
    auto& peer = *open.editor.getPeer();
    auto& stepped = processor.parameter (IDs::stepped);
    const auto start = stepped.getValue();

    mouse.press (open.centreOf (content.view));
    mouse.release (open.centreOf (content.view));
    pumpMessages();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    open.log.clear();
    peer.handleKeyPress (juce::KeyPress (juce::KeyPress::rightKey));
    pumpMessages();
    EXPECT_TRUE (open.log.events().empty());
    EXPECT_EQ (stepped.getValue(), start);

    content.stepped.grabKeyboardFocus();

    for (int i = 0; i < 2; ++i)
    {
        peer.handleKeyPress (juce::KeyPress (juce::KeyPress::rightKey));
        pumpMessages();
    }

    pumpMessages (Velmaren::AudioProcessorEditor::gestureTimeoutMs + 250);

    const auto index = indexOf (IDs::stepped);
    const std::vector<HostLog::Event> expected { { HostLog::begin, index, 0.0f },
                                                 { HostLog::change, index, stepped.convertTo0to1 (6.0f) },
                                                 { HostLog::change, index, stepped.convertTo0to1 (7.0f) },
                                                 { HostLog::end, index, 0.0f } };
    EXPECT_EQ (open.log.events(), expected);
}

// Tab gives the keyboard to the controls in their focus order, from the first (shift +
// Tab: from the last) while none has it; the arrows then change the control inside a
// gesture, until a click beside the controls takes the keyboard back.
TEST_F (Attachments, TabGivesTheKeyboardToTheControlsInTurnAndAClickBesideThemTakesItBack)
{
    auto& peer = *open.editor.getPeer();
    const auto press = [&] (int keyCode, juce::ModifierKeys mods = {})
    {
        peer.handleKeyPress (juce::KeyPress (keyCode, mods, 0));
        pumpMessages();
    };
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    const auto clickOnTheView = [&]
    {
        mouse.press (open.centreOf (content.view));
        mouse.release (open.centreOf (content.view));
        pumpMessages();
    };

    clickOnTheView();
    ASSERT_EQ (focused(), nullptr);

    // In the order the top-level editor numbered them: the slider, the knob, the button,
    // the box and the value box (the view takes no keyboard).
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    press (juce::KeyPress::tabKey);
    EXPECT_EQ (focused(), &content.stepped);
    press (juce::KeyPress::tabKey);
    EXPECT_EQ (focused(), &content.q);
    press (juce::KeyPress::tabKey, shift);
    ASSERT_EQ (focused(), &content.stepped);

    open.log.clear();
    press (juce::KeyPress::rightKey);
    ASSERT_TRUE (dispatchUntil ([&] { return ! content.isGestureOpen(); }));

    auto& stepped = processor.parameter (IDs::stepped);
    const auto index = indexOf (IDs::stepped);
    const std::vector<HostLog::Event> oneStep { { HostLog::begin, index, 0.0f },
                                                { HostLog::change, index, stepped.convertTo0to1 (6.0f) },
                                                { HostLog::end, index, 0.0f } };
    EXPECT_EQ (open.log.events(), oneStep);

    clickOnTheView();
    EXPECT_EQ (focused(), nullptr);
    open.log.clear();
    press (juce::KeyPress::rightKey);
    pumpMessages (100);
    EXPECT_TRUE (open.log.events().empty());

    // Shift + Tab comes to the value box last in the order, which opens its text editor
    // as Tab does.
    press (juce::KeyPress::tabKey, shift);
    EXPECT_TRUE (content.frequency.hasKeyboardFocus (true));
    EXPECT_TRUE (content.frequency.isBeingEdited());
}

TEST_F (Attachments, SlidersTakeTheParametersRanges)
{
    // A stepped range gives the slider its plain steps; the Q scale drives it through its own mapping.
    EXPECT_EQ (content.stepped.getInterval(), 1.0);
    EXPECT_EQ (content.stepped.getMaximum(), 10.0);

    auto& q = processor.parameter (IDs::q);

    for (float proportion : { 0.1f, 0.5f, 0.9f })
        EXPECT_NEAR (content.q.proportionOfLengthToValue (proportion), q.convertFrom0to1 (proportion), 1.0e-4) << proportion;

    EXPECT_EQ (content.q.getDoubleClickReturnValue(), q.convertFrom0to1 (q.getDefaultValue()));
    EXPECT_EQ (content.q.getComponentID(), IDs::q);
    EXPECT_EQ (content.q.getTooltip(), "Q");
}

TEST_F (Attachments, ComboBoxWritesItemIDsAndResetsToTheDefault)
{
    auto& choice = processor.parameter (IDs::choice);

    EXPECT_EQ (content.choice.getSelectedId(), 7);
    EXPECT_EQ (content.choice.getResetId(), 7);

    content.choice.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (choice.convertFrom0to1 (choice.getValue()), 3.0f);

    open.log.clear();
    content.choice.setSelectedId (3, juce::sendNotificationSync);
    content.choice.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_TRUE (open.log.events().empty()) << "the selected item was sent again";
}

TEST_F (Attachments, LabelShowsTheParametersOwnTextForWhatIsTyped)
{
    auto& frequency = processor.parameter (IDs::frequency);

    for (const char* typed : { "2k", "440", "abc" })
    {
        content.frequency.setText (typed, juce::sendNotificationSync);
        const auto value = frequency.getValueForText (typed);
        EXPECT_EQ (content.frequency.getText(), frequency.getText (value, 1024)) << typed;
        EXPECT_NEAR (frequency.getValue(), value, 1.0e-6f) << typed;
    }
}

// The texts and their kin, in both kinds of box: a slider's text box and a label
// bound as a number box.
TEST_F (Attachments, TypedTextsThatReadAsNoNumberChangeNothing)
{
    for (const auto* id : { IDs::q, IDs::frequency })
        valueboxes::expectRefused (valueboxes::boxOf (content, processor.parameters, id), { "abc", "   ", "", "--3", "0x10", "x-12", "1,5", "3 4", "Hz", "3 dB", "nan", "inf", "1e999" });
}

TEST_F (Attachments, TypedNumbersAreReadWithOrWithoutTheirUnit)
{
    valueboxes::expectRead (valueboxes::boxOf (content, processor.parameters, IDs::frequency),
                            { { "3 kHz", 3000.0f }, { "3000Hz", 3000.0f }, { "3k", 3000.0f }, { "3KHZ", 3000.0f }, { "1e3", 1000.0f },
                              { " 440 ", 440.0f }, { ".5k", 500.0f }, { "+2k", 2000.0f }, { "250.", 250.0f } });

    // The Q scale's table rounds a typed Q to one of its entries, less than 1 % apart here.
    valueboxes::expectRead (valueboxes::boxOf (content, processor.parameters, IDs::q),
                            { { "2", 2.0f }, { "0.5", 0.5f }, { " 3. ", 3.0f }, { "1e1", 10.0f } });
}

TEST_F (Attachments, LabelDragsByFifteenHeightsPerRange)
{
    auto& frequency = processor.parameter (IDs::frequency);
    const auto from = open.centreOf (content.frequency);
    const auto start = frequency.getValue();

    // Up and left by the same distance cancel.
    mouse.press (from);
    mouse.moveTo (from + juce::Point<float> (-150.0f, -150.0f));
    EXPECT_NEAR (frequency.getValue(), start, 1.0e-6f);

    // A 20-pixel label spans the range in 300 pixels; the value stops at the end.
    mouse.moveTo (from + juce::Point<float> (300.0f, 0.0f));
    EXPECT_EQ (frequency.getValue(), 1.0f);
    mouse.release (from + juce::Point<float> (300.0f, 0.0f));

    EXPECT_EQ (open.log.count (HostLog::begin), 1);
    EXPECT_EQ (open.log.count (HostLog::end), 1);
}

TEST_F (Attachments, LabelVelocityFlagMakesTheStepFollowTheDragSpeed)
{
    auto& frequency = processor.parameter (IDs::frequency);
    const auto from = open.centreOf (content.frequency);

    // A 20-pixel label spans the range in 300 pixels. Absolute: distance counts, however
    // slow. Velocity: a crawl of 1-pixel steps moves (almost) nothing, one 60-pixel jump
    // moves 0.2 (1 + sin (pi (1.5 + 59 / 300))).
    const auto fastStep = 0.2f * (1.0f + std::sin (juce::MathConstants<float>::pi * (1.5f + 59.0f / 300.0f)));
    const struct { bool velocity; float afterCrawl, afterJump; } cases[] {
        { false, 30.0f / 300.0f, 90.0f / 300.0f },
        { true, 0.0f, fastStep },
    };

    for (const auto& c : cases)
    {
        content.frequency.velocityDrag = c.velocity;
        frequency.setValueNotifyingHost (0.5f);
        mouse.press (from);

        auto at = from;

        for (int i = 0; i < 30; ++i)
            mouse.moveTo (at += juce::Point<float> (1.0f, 0.0f));

        EXPECT_NEAR (frequency.getValue() - 0.5f, c.afterCrawl, 0.002f) << "velocity " << c.velocity;

        mouse.moveTo (at += juce::Point<float> (60.0f, 0.0f));
        EXPECT_NEAR (frequency.getValue() - 0.5f, c.afterJump, 0.002f) << "velocity " << c.velocity;
        mouse.release (at);
    }

    content.frequency.velocityDrag = false;
}

TEST_F (Attachments, LabelAltClickResetsAndTheFollowingDragDoesNothing)
{
    auto& frequency = processor.parameter (IDs::frequency);
    frequency.setValueNotifyingHost (0.9f);
    const auto from = open.centreOf (content.frequency);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

    mouse.press (from, alt);
    EXPECT_NEAR (frequency.getValue(), frequency.getDefaultValue(), 1.0e-6f);

    mouse.moveTo (from + juce::Point<float> (100.0f, 0.0f));
    EXPECT_NEAR (frequency.getValue(), frequency.getDefaultValue(), 1.0e-6f);
    mouse.release (from + juce::Point<float> (100.0f, 0.0f));
}

// A reset comes in one go, when no press or wheel series holds a gesture: JUCE tells of a
// double-click after its release, a slider resets on an alt-click before the press's
// listeners hear of it, and a box tells of its alt-click's reset later still. Each lies
// inside a gesture of its parameter all the same.
TEST_F (Attachments, EveryResetIsInsideAGestureOfItsParameter)
{
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);

    const struct
    {
        const char* name;
        const char* id;
        juce::Component& control;
        bool doubleClick;
    } resets[] = {
        { "slider, double-click", IDs::stepped, content.stepped, true },
        { "slider, alt-click", IDs::stepped, content.stepped, false },
        { "box, alt-click", IDs::choice, content.choice, false },
        { "number box, alt-click", IDs::frequency, content.frequency, false },
    };

    for (const auto& reset : resets)
    {
        auto& parameter = processor.parameter (reset.id);
        parameter.setValueNotifyingHost (parameter.getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        pumpMessages();
        open.log.clear();

        const auto at = open.centreOf (reset.control);
        mouse.press (at, reset.doubleClick ? juce::ModifierKeys() : alt);
        mouse.release (at, reset.doubleClick ? juce::ModifierKeys() : alt);

        if (reset.doubleClick)
        {
            mouse.press (at);
            mouse.release (at);
        }

        EXPECT_TRUE (dispatchUntil ([&] { return parameter.getValue() == parameter.getDefaultValue(); }, 2000)) << reset.name;
        pumpMessages();

        const auto events = open.log.events();
        EXPECT_TRUE (everyChangeInAGesture (events)) << reset.name;
        ASSERT_FALSE (events.empty()) << reset.name;
        EXPECT_EQ (events.back(), (HostLog::Event { HostLog::end, indexOf (reset.id), 0.0f })) << reset.name;
    }
}

TEST_F (Attachments, WidgetDeletedFirstLeavesTheAttachmentInert)
{
    auto& stepped = processor.parameter (IDs::stepped);
    auto slider = std::make_unique<Velmaren::Slider>();
    auto* attachment = content.attachments.add (new Velmaren::SliderAttachment (content, IDs::stepped, *slider));

    slider.reset();
    stepped.setValueNotifyingHost (0.2f);
    pumpMessages();

    EXPECT_EQ (attachment->getComponent(), nullptr);
    EXPECT_FALSE (attachment->isBoundTo (IDs::stepped));
    EXPECT_EQ (content.stepped.getValue(), 2.0) << "the other slider of the parameter stopped following it";
}

} // namespace
} // namespace editortest
