/*
 * Tests of the editor base with a host log that records each begin, change and end the host hears.
 * They cover how a gesture period held by stopGestureTimer or startGestureTimer keeps gestures
 * open until endAllGestures or the timer closes them, and how hiding the content ends a press or
 * wheel gesture at once. They also cover the tooltip window shared by shown editors, where a tip
 * is placed, closing an editor mid-change, host highlights, and mapping widgets to parameters.
 * Most tests use the EditorOnDesktop fixture through `open` and `content`, and the lifetime tests
 * build their own processors and editors.
 */
#include "EditorTestSupport.h"

namespace editortest
{
namespace
{

using EditorBase = EditorOnDesktop;

TEST_F (EditorBase, GesturePeriodHoldsEveryChangeUntilItEnds)
{
    // A period opened with stopGestureTimer has no timer, so only endAllGestures can close it, and
    // pumping past gestureTimeoutMs shows that no end arrives on its own.
    content.stopGestureTimer();
    content.stepped.setValue (2.0, juce::sendNotificationSync);
    content.stepped.setValue (3.0, juce::sendNotificationSync);
    content.choice.setSelectedId (2, juce::sendNotificationSync);
    pumpMessages (Velmaren::AudioProcessorEditor::gestureTimeoutMs + 100);  // no timer runs

    EXPECT_EQ (open.log.count (HostLog::end), 0);

    content.endAllGestures();

    const auto stepped = indexOf (IDs::stepped), choice = indexOf (IDs::choice);
    const auto events = open.log.events();
    // Two begins and two ends leave three events, one for each of the three changes made inside
    // the period.
    ASSERT_EQ (events.size(), 7u);
    EXPECT_EQ (events[0], (HostLog::Event { HostLog::begin, stepped, 0.0f }));
    EXPECT_EQ (events[3], (HostLog::Event { HostLog::begin, choice, 0.0f }));
    EXPECT_EQ (events[5], (HostLog::Event { HostLog::end, stepped, 0.0f })) << "gestures end in the order they began";
    EXPECT_EQ (events[6], (HostLog::Event { HostLog::end, choice, 0.0f }));
    EXPECT_FALSE (content.isGestureOpen());
}

TEST_F (EditorBase, WheelGesturePeriodStartsOnceAndTheTimerEndsIt)
{
    // This starts a timed period; the pump below waits past gestureTimeoutMs with a margin so the
    // timer, not endAllGestures, ends it, which gives exactly one begin and one end.
    content.startGestureTimer();
    content.stepped.setValue (4.0, juce::sendNotificationSync);
    content.startGestureTimer();  // a period is on: changes nothing
    content.stepped.setValue (6.0, juce::sendNotificationSync);
    pumpMessages (Velmaren::AudioProcessorEditor::gestureTimeoutMs + 750);

    EXPECT_FALSE (content.isGestureOpen());
    EXPECT_EQ (open.log.count (HostLog::begin), 1);
    EXPECT_EQ (open.log.count (HostLog::end), 1);

    // Once the timer has ended the period, endAllGestures finds nothing open, so the cleared log
    // stays empty.
    open.log.clear();
    content.endAllGestures();
    EXPECT_TRUE (open.log.events().empty());
}

// The editor hides under a press, as when its window is unmapped: the press's gestures end
// then and its control hears the release, so that once the editor shows again the moves
// of the pointer (the button let go meanwhile) are no more of the drag.
TEST_F (EditorBase, HidingEndsAPressAndItsGesturesForGood)
{
    PeerMouse mouse { open.editor };
    const struct
    {
        const char* control;
        juce::Component& widget;
        const char* id;
        juce::Point<float> step;
    } presses[] {
        { "slider", content.stepped, IDs::stepped, { 12.0f, 0.0f } },
        { "label", content.frequency, IDs::frequency, { 0.0f, -6.0f } },
    };

    // Each press is dragged two steps so its control opens exactly one gesture before the content
    // hides.
    for (const auto& p : presses)
    {
        open.log.clear();
        const auto from = open.centreOf (p.widget);
        mouse.press (from);
        mouse.moveTo (from + p.step);
        mouse.moveTo (from + p.step * 2.0f);
        ASSERT_EQ (open.log.count (HostLog::begin), 1) << p.control;

        // Hiding must send the end for that parameter straight away and let go of the mouse
        // source, so isDragging reads false without any release from the pointer.
        content.setVisible (false);
        EXPECT_EQ (open.log.events().back(), (HostLog::Event { HostLog::end, indexOf (p.id), 0.0f })) << p.control;
        EXPECT_EQ (open.log.count (HostLog::end), 1) << p.control;
        EXPECT_FALSE (juce::Desktop::getInstance().getMainMouseSource().isDragging()) << p.control;

        // The value and the event count are kept so the moves after showing again can be shown to
        // change neither.
        const auto value = processor.parameter (p.id).getValue();
        const auto heard = open.log.events().size();
        content.setVisible (true);
        mouse.moveWithRecordedButtons (from + p.step * 3.0f);
        mouse.moveWithRecordedButtons (from + p.step * 4.0f);
        pumpMessages();

        EXPECT_EQ (processor.parameter (p.id).getValue(), value) << p.control;
        EXPECT_EQ (open.log.events().size(), heard) << p.control;
        EXPECT_FALSE (content.isGestureOpen()) << p.control;
    }
}

// A wheel series or a key's gesture ends with the editor hiding, before its timer would.
TEST_F (EditorBase, HidingEndsAWheelSeriesGesture)
{
    PeerMouse mouse { open.editor };
    // A wheel step over the slider opens one gesture that only its timer would otherwise end.
    mouse.wheel (open.centreOf (content.stepped), 0.2f);
    ASSERT_EQ (open.log.count (HostLog::begin), 1);

    content.setVisible (false);
    EXPECT_EQ (open.log.events().back(), (HostLog::Event { HostLog::end, indexOf (IDs::stepped), 0.0f }));
    EXPECT_FALSE (content.isGestureOpen());
}

TEST (EditorBaseLifetime, ShownEditorsShareOneTooltipWindowAndHiddenOnesHoldNone)
{
    TestProcessor first, second;
    OpenEditor a (first), b (second);

    // Side by side: a window covered by another is not seen, and its content is hidden.
    b.editor.setTopLeftPosition (a.editor.getWidth() + 20, 0);
    // Both contents must be showing first, because a hidden content holds no tooltip window.
    ASSERT_TRUE (dispatchUntil ([&] { return a.content->isShowing() && b.content->isShowing(); }));

    // Both editors hand out the same window pointer, which is the sharing under test.
    const auto* shared = a.content->getTooltipWindow();
    ASSERT_NE (shared, nullptr);
    EXPECT_EQ (b.content->getTooltipWindow(), shared);

    // The top-level editor hides its content while no one can see the window.
    a.content->setVisible (false);
    EXPECT_EQ (a.content->getTooltipWindow(), nullptr);
    EXPECT_EQ (b.content->getTooltipWindow(), shared);

    b.content->setVisible (false);
    EXPECT_EQ (b.content->getTooltipWindow(), nullptr);

    // Showing the content again gets a tooltip window back.
    a.content->setVisible (true);
    EXPECT_NE (a.content->getTooltipWindow(), nullptr);
}

TEST (EditorBaseLifetime, ATooltipKeepsInsideTheWindowOfWhatItDescribes)
{
    TestProcessor processor;
    OpenEditor open (processor);

    // On the screen's right half JUCE puts a tip left of the pointer: by a control at the
    // window's left edge that was outside the window.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Moving the window right of the screen's centre makes JUCE place tips left of the pointer.
    open.editor.setTopLeftPosition (screen.getCentreX() + 40, 40);
    ASSERT_TRUE (dispatchUntil ([&] { return open.editor.getScreenX() > screen.getCentreX(); }));

    const auto* tip = open.content->getTooltipWindow();
    ASSERT_NE (tip, nullptr);
    const auto window = open.editor.getScreenBounds();

    // One point sits near the window's left edge and one near its bottom-right corner; the tip for
    // each must lie wholly inside the window.
    for (const auto offset : { juce::Point<int> (4, 60), juce::Point<int> (window.getWidth() - 4, window.getHeight() - 4) })
    {
        const auto bounds = tip->getLookAndFeel().getTooltipBounds ("Threshold", window.getPosition() + offset, screen);
        EXPECT_TRUE (window.contains (bounds)) << bounds.toString() << " outside " << window.toString();
    }
}

TEST (EditorBaseLifetime, ClosingInTheMiddleOfADragEndsItsGestures)
{
    TestProcessor processor;
    // The log is made before the editor and outlives it, so it records the events sent when the
    // editor is destroyed.
    HostLog log (processor);

    {
        OpenEditor open (processor);
        // The held period keeps the change's gesture open until the scope ends, so only the
        // editor's destruction can close it.
        open.content->stopGestureTimer();
        open.content->stepped.setValue (8.0, juce::sendNotificationSync);
    }

    const auto events = log.events();
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events.back().kind, HostLog::end);
    EXPECT_EQ (log.count (HostLog::begin), log.count (HostLog::end));
}

TEST_F (EditorBase, HostHighlightOutlinesTheParametersWidgets)
{
    const auto red = juce::Colour (0xffff0000);
    // The midpoint of a widget's left edge is where an outline would change a pixel, so comparing
    // snapshots there shows that only the choice is outlined.
    const auto edgeOf = [] (juce::Component& c) { return juce::Point<int> (c.getX(), c.getY() + c.getHeight() / 2); };
    const auto before = content.createComponentSnapshot (content.getLocalBounds());

    // Highlighting a parameter sets highlightColourId on that parameter's widget only; turning it
    // off removes the colour again.
    open.editor.setControlHighlight ({ indexOf (IDs::choice), true, red });

    EXPECT_EQ (content.choice.findColour (Velmaren::AudioProcessorEditor::highlightColourId), red);
    EXPECT_FALSE (content.stepped.isColourSpecified (Velmaren::AudioProcessorEditor::highlightColourId));

    const auto highlighted = content.createComponentSnapshot (content.getLocalBounds());
    const auto choiceEdge = edgeOf (content.choice), steppedEdge = edgeOf (content.stepped);
    EXPECT_NE (highlighted.getPixelAt (choiceEdge.x, choiceEdge.y), before.getPixelAt (choiceEdge.x, choiceEdge.y));
    EXPECT_EQ (highlighted.getPixelAt (steppedEdge.x, steppedEdge.y), before.getPixelAt (steppedEdge.x, steppedEdge.y));

    open.editor.setControlHighlight ({ indexOf (IDs::choice), false, red });
    EXPECT_FALSE (content.choice.isColourSpecified (Velmaren::AudioProcessorEditor::highlightColourId));
}

TEST_F (EditorBase, MapsWidgetsToTheirParameters)
{
    // One label has no component ID and the other has an ID that names no parameter, so both must
    // map to -1.
    juce::Label unnamed, foreign;
    foreign.setComponentID ("no_such_parameter");

    EXPECT_EQ (open.editor.getControlParameterIndex (content.q), indexOf (IDs::q));
    EXPECT_EQ (open.editor.getControlParameterIndex (content.toggle), indexOf (IDs::toggle));
    EXPECT_EQ (open.editor.getControlParameterIndex (unnamed), -1);
    EXPECT_EQ (open.editor.getControlParameterIndex (foreign), -1);
}

} // namespace
} // namespace editortest
