// KRO-ME's editor built from a processor, without a host: where everything sits, strokes
// over the band columns against the 31 band values and their host gestures, the gain
// ruler's zoom, the filter rows, the trim bar, the analyser's controls and a restore
// while the editor is open.

#include "KROME.h"
#include "KROMEEditor.h"

#include <editor/EditorTestSupport.h>

#include <TextInk.h>
#include <ValueBoxes.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
    using editortest::HostLog;
    using editortest::pumpMessages;
    using IDs = MasteringEqParameters::IDs;
    using Rect = juce::Rectangle<int>;
    constexpr int numBands = MasteringEqParameters::numBands;

    // Button and modifier sets for the strokes; ctrl + alt + left is the combination the stroke
    // cases expect to change nothing.
    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
    const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
    const juce::ModifierKeys reserved { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                        | juce::ModifierKeys::altModifier };

    /** Mouse input on a component the display listens to, as JUCE hands it to a listener. */
    class ListenedMouse
    {
    public:
        // Calls the listener's handlers directly, with `source` as both the event component and
        // the originator, so no window or real mouse is needed.
        ListenedMouse (juce::MouseListener& listenerToCall, juce::Component& source) : listener (listenerToCall), component (source) {}

        void down (juce::Point<float> at, juce::ModifierKeys mods)
        {
            // The press position and time go into every later event as its mouse-down position and
            // time.
            downPosition = at;
            downTime = now;
            listener.mouseDown (event (at, mods, false));
        }

        void drag (juce::Point<float> at, juce::ModifierKeys mods)
        {
            // Each drag moves the fake clock on by 10 ms, so successive events have rising times.
            now += juce::RelativeTime::milliseconds (10);
            // A release is reported where the last drag ended; after a press with no drag, that is
            // (0, 0) on a fresh mouse.
            last = at;
            listener.mouseDrag (event (at, mods, true));
        }

        void up (juce::ModifierKeys mods)
        {
            listener.mouseUp (event (last, mods, true));
        }

        void doubleClick (juce::Point<float> at)
        {
            // A double-click always carries the left button and is never marked as dragged.
            listener.mouseDoubleClick (event (at, left, false));
        }

        void wheel (juce::Point<float> at, float deltaY, bool reversed = false, juce::ModifierKeys mods = {})
        {
            // Each wheel step moves the clock on by 100 ms; the wheel details give no horizontal
            // delta and are neither smooth nor inertial.
            now += juce::RelativeTime::milliseconds (100);
            listener.mouseWheelMove (event (at, mods, false), { 0.0f, deltaY, reversed, false, false });
        }

    private:
        juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, bool dragged) const
        {
            // Every event has a click count of 1, the full pressure of 1.0 and zero orientation,
            // rotation and tilt.
            return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     &component, &component, now, downPosition, downTime, 1, dragged };
        }

        juce::MouseListener& listener;
        juce::Component& component;
        juce::Point<float> downPosition, last;
        // The clock starts at an arbitrary 1,000,000 ms, and the down time begins equal to it.
        juce::Time now { (juce::int64) 1'000'000 }, downTime = now;
    };

    class MasteringEqWindow : public testing::Test
    {
    public:
        // As under the framework's header, which hands the processor's look-and-feel down.
        MasteringEqWindow()            { editor.setLookAndFeel (processor.lookAndFeel.get()); }
        // Clears the editor's look-and-feel before the members are destroyed: the editor goes
        // first, then the processor that holds the look-and-feel.
        ~MasteringEqWindow() override  { editor.setLookAndFeel (nullptr); }

        void setParameter (const juce::String& id, float plainValue)
        {
            auto* parameter = processor.parameters.getParameter (id);
            // Takes a plain value such as decibels and hands the host the normalised value that
            // stands for it.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        float plainValue (const juce::String& id)
        {
            // The raw parameter value is the plain value, so it compares directly with the
            // decibels in the tests.
            return processor.parameters.getRawParameterValue (id)->load();
        }

        std::array<float, numBands> bandValues()
        {
            std::array<float, numBands> values {};

            for (int band = 0; band < numBands; ++band)
                values[(size_t) band] = plainValue (IDs::band (band));

            return values;
        }

        MasteringEqDisplay& display() { return editor.display; }

        // Where a band's column and a gain lie in the render view.
        juce::Point<float> at (int band, float gain)
        {
            auto& d = display();
            // x follows the lower frequency ruler's mapping of the band's handle frequency, scaled
            // to the render view's width.
            const auto x = d.lowerFrequencyRuler.valueToProportion (BandPainting::handleFrequencies[(size_t) band]) * (float) d.renderView.getWidth();
            // y follows the gain ruler's current zoom and pan, so a point for a given gain moves
            // when the ruler zooms.
            const auto y = d.gainRuler.valueToProportion (gain) * (float) d.renderView.getHeight();
            return { x, y };
        }

        void showOnDesktop()
        {
            // Puts the editor in a window with no style flags, then pumps messages so the
            // asynchronous updates that wait on being shown can run.
            editor.addToDesktop (0);
            editor.setVisible (true);
            pumpMessages();
        }

        KROME processor;
        // Declared after the processor, so the editor is built from a processor that already
        // exists.
        KROMEEditor editor { processor };
    };

    const std::map<int, float> noBands;
} // namespace

TEST_F (MasteringEqWindow, LayoutFollowsTheWindowsNumbers)
{
    // t is the width of "TRIM" in Metropolis Regular at 12 pt, rounded up; the trim group is t +
    // 216 wide.
    const auto t = (int) std::ceil (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f).getStringWidthFloat ("TRIM"));
    const auto inEditor = [this] (juce::Component& c) { return editor.getLocalArea (&c, c.getLocalBounds()); };
    // The low-pass group is at most 530 wide; otherwise it takes what is left of the 904-pixel row
    // after the trim group and a 16-pixel gap. With t = 30 that is 904 − 246 − 16 = 642, so it
    // gets 530.
    const auto lowPassWidth = std::min (530, 904 - (t + 216) - 16);

    const std::pair<juce::Component*, Rect> expected[] {
        { &editor.trimGroup, { 8, 8, t + 216, 38 } },
        { &editor.trim, { 8 + t + 216 - 204, 12, 200, 30 } },
        { &editor.lowPassGroup, { 912 - lowPassWidth, 8, lowPassWidth, 38 } },
        { &editor.lowPassShape, { 912 - lowPassWidth + 4, 12, 62, 30 } },
        { &editor.lowPassIn, { 912 - 4 - 30, 12, 30, 30 } },
        { &editor.lowPassFrequency, { 912 - lowPassWidth + 4 + 62 + 4, 12, lowPassWidth - 8 - 62 - 30 - 8, 30 } },
        { &editor.display, { 8, 54, 904, 282 } },
        { &editor.display.gainRuler, { 8, 54, 40, 282 } },
        { &editor.display.rtaRuler, { 872, 54, 40, 282 } },
        { &editor.display.renderView, { 48, 54, 824, 282 } },
        { &editor.display.upperFrequencyRuler, { 48, 54, 824, 30 } },
        { &editor.display.lowerFrequencyRuler, { 48, 306, 824, 30 } },
        { &editor.rtaGroup, { 547, 344, 365, 38 } },
        { &editor.highPassGroup, { 8, 344, 530, 38 } },
        { &editor.highPassIn, { 12, 348, 30, 30 } },
        { &editor.highPassShape, { 538 - 4 - 62, 348, 62, 30 } },
        { &editor.rtaIn, { 551, 348, 44, 30 } },
        { &editor.rtaPost, { 603, 348, 44, 30 } },
        { &editor.rtaDecay, { 655, 348, 30, 30 } },
        { &editor.rtaLength, { 655 + 30 + t + 8, 348, 30, 30 } },
        { &editor.rtaType, { 912 - 4 - 92, 348, 92, 30 } },
    };

    // 920 × 390: the 904-wide display is the full width less 8-pixel margins on both sides.
    ASSERT_EQ (editor.getBounds(), Rect (0, 0, 920, 390));

    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (inEditor (*component), bounds) << component->getName() << " " << component->getComponentID();

    // Smaller than its size, every slice takes what is left and none goes negative.
    editor.setSize (300, 120);

    // At 300 × 120 only non-negative sizes are checked, not positions.
    for (const auto& [component, bounds] : expected)
        EXPECT_TRUE (component->getWidth() >= 0 && component->getHeight() >= 0);
}

TEST_F (MasteringEqWindow, StrokesSetTheBands)
{
    struct Case
    {
        const char* what;
        std::map<int, float> before;
        std::function<void (ListenedMouse&, MasteringEqWindow&)> stroke;
        // Bands missing from this map are expected at 0 dB; `before` uses the same rule for the
        // starting state.
        std::map<int, float> after;  // every other band stays at 0 dB
    };

    // In the shift case the 0.35 expected is the 0.3546 that the smoothing blend gives, within the
    // 0.006 tolerance below; the wheel case goes 1 + 1 − 1 + 2 = 3 dB.
    const std::vector<Case> cases {
        { "a drag within one column", noBands,
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.down (w.at (10, 3.0f), left); m.drag (w.at (10, 4.0f), left); m.up (left); },
          { { 10, 4.0f } } },
        { "a fast stroke fills the bands it skipped", noBands,
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.down (w.at (7, 2.0f), left); m.drag (w.at (17, 5.0f), left); m.up (left); },
          { { 7, 5.0f }, { 8, 5.0f }, { 9, 5.0f }, { 10, 5.0f }, { 11, 5.0f }, { 12, 5.0f }, { 13, 5.0f }, { 14, 5.0f },
            { 15, 5.0f }, { 16, 5.0f }, { 17, 5.0f } } },
        { "shift leans towards the neighbours", { { 9, 6.0f }, { 11, 6.0f } },
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.down (w.at (10, -4.0f), shiftLeft); m.drag (w.at (10, -5.0f), shiftLeft); m.up (shiftLeft); },
          { { 9, 6.0f }, { 10, 0.35f }, { 11, 6.0f } } },
        { "the right button returns the bands it crosses to 0 dB", { { 3, 4.0f }, { 4, 4.0f }, { 5, 4.0f }, { 6, 4.0f } },
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.down (w.at (3, 2.0f), right); m.drag (w.at (5, 3.0f), right); m.up (right); },
          { { 6, 4.0f } } },
        { "a right click alone", { { 20, -3.0f } },
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.down (w.at (20, 2.0f), right); m.up (right); }, noBands },
        { "a left click alone paints nothing", noBands,
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.down (w.at (20, 2.0f), left); m.up (left); }, noBands },
        { "the wheel nudges by 5 dB a step", { { 20, 1.0f } },
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.wheel (w.at (20, 0.0f), 0.2f); m.wheel (w.at (20, 0.0f), 0.2f, true); m.wheel (w.at (20, 0.0f), 0.4f); },
          { { 20, 3.0f } } },
        { "the wheel with shift by 0.5 dB", noBands,
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.wheel (w.at (2, 0.0f), 0.2f, false, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)); },
          { { 2, 0.1f } } },
        { "ctrl + alt + left is left alone", noBands,
          [] (ListenedMouse& m, MasteringEqWindow& w) { m.down (w.at (12, 3.0f), reserved); m.drag (w.at (14, 4.0f), reserved); m.up (reserved); },
          noBands },
    };

    // A new processor and editor for each case, so band values and open gestures never carry over
    // between cases.
    for (const auto& c : cases)
    {
        KROME eq;
        KROMEEditor window (eq);

        for (const auto& [band, gain] : c.before)
        {
            auto* parameter = eq.parameters.getParameter (IDs::band (band));
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (gain));
        }

        // Pumped before the log is made, so the setup's changes reach the editor first and the log
        // records only the stroke.
        pumpMessages();
        HostLog log (eq);

        // The helper reads positions from this fixture's editor, which has the same layout.
        ListenedMouse mouse (window.display, window.display.renderView);
        // Positions come from the fixture's `at`, which reads the fixture editor's rulers; those
        // stay at their defaults because only this case's editor is stroked.
        c.stroke (mouse, *this);

        for (int band = 0; band < numBands; ++band)
        {
            // The tolerance of 0.006 covers the smoothing's 0.3546 against the 0.35 in its case.
            const auto expected = c.after.count (band) ? c.after.at (band) : 0.0f;
            EXPECT_NEAR (eq.parameters.getRawParameterValue (IDs::band (band))->load(), expected, 0.006f) << c.what << ", band " << band;
        }

        // Every band a stroke changed went to the host inside one gesture of its own.
        window.endAllGestures();
        std::map<int, std::vector<HostLog::Kind>> kinds;

        // Groups the host events by parameter index; a parameter the stroke never touched gets no
        // entry and is not checked.
        for (const auto& e : log.events())
            kinds[e.index].push_back (e.kind);

        for (const auto& [index, sequence] : kinds)
        {
            EXPECT_EQ (sequence.front(), HostLog::begin) << c.what << ", parameter " << index;
            EXPECT_EQ (sequence.back(), HostLog::end) << c.what << ", parameter " << index;
            // Exactly one begin per parameter: a stroke that crossed a band twice must not open a
            // second gesture for it.
            EXPECT_EQ (std::count (sequence.begin(), sequence.end(), HostLog::begin), 1) << c.what << ", parameter " << index;
        }
    }
}

TEST_F (MasteringEqWindow, AStrokeEndsItsGesturesOnRelease)
{
    HostLog log (processor);
    ListenedMouse mouse (display(), display().renderView);
    mouse.down (at (4, 1.0f), left);
    mouse.drag (at (6, 2.0f), left);
    // The press on band 4 and the drag to band 6 open gestures on bands 4, 5 and 6, and none
    // closes while the button is held.
    EXPECT_EQ (log.count (HostLog::begin), 3);
    EXPECT_EQ (log.count (HostLog::end), 0);

    mouse.up (left);
    EXPECT_EQ (log.count (HostLog::end), 3);
}

TEST_F (MasteringEqWindow, GainRulerZoomsOutForABandOutOfView)
{
    showOnDesktop();
    // The gain ruler's zoom starts at 3.
    ASSERT_FLOAT_EQ (display().gainRuler.getValue(), 3.0f);

    setParameter (IDs::band (5), 12.0f);
    pumpMessages();
    // A 12 dB band lies outside the view, so the zoom becomes 17 / 12, about 1.4167, the same rule
    // as zoomToShow.
    EXPECT_NEAR (display().gainRuler.getValue(), 17.0f / 12.0f, 1e-4f);

    // Panned far up, a band below the view is brought back by its magnitude, the view centred.
    display().gainRuler.setStart (true, 3.0f);
    // A pump after each ruler change lets it settle before the next one.
    pumpMessages();
    display().gainRuler.setEnd (true, 1.0f);
    pumpMessages();
    setParameter (IDs::band (8), -4.0f);
    pumpMessages();
    // 17 / 4 = 4.25, more than 3, so the expected zoom is 3.
    EXPECT_NEAR (display().gainRuler.getValue(), 17.0f / 4.0f > 3.0f ? 3.0f : 17.0f / 4.0f, 1e-4f);
    EXPECT_EQ ((float) display().gainRuler.offset.getValue(), 0.0f);
    // Once the view is centred, −4 dB clamps inside the 0 to 1 range, so the band is back in view.
    EXPECT_GE (display().gainRuler.clampToLimits (-4.0f), 0.0f);
    EXPECT_LE (display().gainRuler.clampToLimits (-4.0f), 1.0f);

    // Back at zoom 1 the offset goes before panning is switched off.
    display().gainRuler.setEnd (true, 0.7f);
    pumpMessages();
    display().gainRuler.setStart (true, 1.0f);
    pumpMessages();
    // After the ruler returns to zoom 1, both the offset and the pan switch must be off, in that
    // order, as the comment above states.
    EXPECT_EQ ((float) display().gainRuler.offset.getValue(), 0.0f);
    EXPECT_FALSE ((bool) display().gainRuler.panEnabled.getValue());
}

TEST_F (MasteringEqWindow, BandHandlesStayClickThrough)
{
    // Any handle that takes clicks for itself or for its children counts.
    const auto anyIntercepts = [this]
    {
        bool any = false;

        for (auto& handle : display().bandHandles)
        {
            bool self = false, children = false;
            handle.getInterceptsMouseClicks (self, children);
            any = any || self || children;
        }

        return any;
    };

    EXPECT_FALSE (anyIntercepts());
    editor.setEnabled (false);
    // Disabling and re-enabling the editor is the momentary bypass the message below refers to.
    editor.setEnabled (true);
    EXPECT_FALSE (anyIntercepts()) << "a momentary bypass must not make the handles catch the strokes";
}

TEST_F (MasteringEqWindow, FilterRowsFollowTheirSwitchesAndShapes)
{
    const auto rowEnabled = [] (juce::Component& shape, juce::Component& frequency, juce::Component& handle)
    {
        return std::array<bool, 3> { shape.isEnabled(), frequency.isEnabled(), handle.isEnabled() };
    };

    // Both filter rows start disabled, including the handle in the display.
    EXPECT_EQ (rowEnabled (editor.lowPassShape, editor.lowPassFrequency, display().lowPassHandle), (std::array<bool, 3> { false, false, false }));
    EXPECT_EQ (rowEnabled (editor.highPassShape, editor.highPassFrequency, display().highPassHandle), (std::array<bool, 3> { false, false, false }));

    // Switching the low-pass in enables all three of its controls at once; the high-pass row is
    // not checked again here.
    setParameter (IDs::lowPassIn, 1.0f);
    pumpMessages();
    EXPECT_EQ (rowEnabled (editor.lowPassShape, editor.lowPassFrequency, display().lowPassHandle), (std::array<bool, 3> { true, true, true }));

    struct Case { Velmaren::ComboBox* box; Velmaren::BandControl* handle; int id; int type; };
    const Case cases[] {
        { &editor.highPassShape, &display().highPassHandle, 2, Velmaren::CurveBandType::highPass2 },
        { &editor.highPassShape, &display().highPassHandle, 1, Velmaren::CurveBandType::highPass1 },
        { &editor.lowPassShape, &display().lowPassHandle, 2, Velmaren::CurveBandType::lowPass2 },
        { &editor.lowPassShape, &display().lowPassHandle, 1, Velmaren::CurveBandType::lowPass1 },
    };

    for (const auto& c : cases)
    {
        // Selecting with a synchronous notification, so the handle's type has changed by the time
        // the next line reads it.
        c.box->setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (c.handle->type, c.type) << c.id;
    }

    // The loop's last case selected ID 1 on the low-pass box, and the parameter reads 1.
    EXPECT_EQ (plainValue (IDs::lowPassShape), 1.0f);
    editor.lowPassShape.setSelectedId (2, juce::sendNotificationSync);
    pumpMessages();
    // Selecting ID 2 writes the parameter only after a pump: the plain value is the box's ID.
    EXPECT_EQ (plainValue (IDs::lowPassShape), 2.0f);

    setParameter (IDs::highPassFrequency, 100.0f);
    pumpMessages();
    // The handle's frequency follows a parameter change after a pump.
    EXPECT_NEAR (display().highPassHandle.getFrequency(), 100.0f, 0.01f);
}

TEST_F (MasteringEqWindow, TrimBarWritesTheTrim)
{
    HostLog log (processor);
    editor.trim.setValue (-3.0, juce::sendNotificationSync);
    EXPECT_NEAR (plainValue (IDs::trim), -3.0f, 1e-4f);
    EXPECT_EQ (editor.trim.getTooltip(), "Output Trim");
    // A single setValue call reaches the host as exactly one change.
    EXPECT_EQ (log.count (HostLog::change), 1);
}

TEST_F (MasteringEqWindow, AnalyserControlsAndTypes)
{
    auto& spectrum = display().spectrum;
    const auto analyserRowEnabled = [this]
    {
        return std::array<bool, 4> { editor.rtaType.isEnabled(), editor.rtaPost.isEnabled(), editor.rtaDecay.isEnabled(),
                                     editor.rtaLength.isEnabled() };
    };

    EXPECT_EQ (analyserRowEnabled(), (std::array<bool, 4> { false, false, false, false }));
    // The analyser starts switched off, with its whole row disabled.
    EXPECT_TRUE (processor.analyser.isDisabled());

    editor.rtaIn.triggerClick();
    pumpMessages();
    // "Graph" leaves only the length dial disabled.
    EXPECT_EQ (analyserRowEnabled(), (std::array<bool, 4> { true, true, true, false })) << "\"Graph\" has no length";
    EXPECT_FALSE (processor.analyser.isDisabled());
    EXPECT_EQ (spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::filledSpectrum);

    // The decay dial shows the fall rate.
    EXPECT_EQ (editor.rtaDecay.textFromValueFunction (30.0), "30.0");
    // In every case shown, the text and the value add up to 60: 45 shows as 15, and typing 20
    // gives 40, with or without the "DB/S" suffix.
    EXPECT_EQ (editor.rtaDecay.textFromValueFunction (45.0), "15.0");
    EXPECT_DOUBLE_EQ (editor.rtaDecay.valueFromTextFunction ("20"), 40.0);
    EXPECT_DOUBLE_EQ (editor.rtaDecay.valueFromTextFunction ("20 DB/S"), 40.0);

    editor.rtaPost.triggerClick();
    pumpMessages();
    // After this click the analyser no longer reads before the equaliser.
    EXPECT_FALSE (processor.analyserBeforeEqualiser.load());

    // A zoom of the range ruler in "Graph" is undone by the next type.
    display().rtaRuler.setStart (false, 2.5f);
    // Zooms the range ruler away from its defaults so that the cases below can see the reset.
    display().rtaRuler.setEnd (false, 0.2f);
    pumpMessages();

    struct Case { int id; int mode; bool lengthEnabled; };
    // Each type sets its own display mode and resets the trim to 0 and the range ruler to a zoom
    // of 1 with no offset; only "Scroll" enables the length dial.
    const Case cases[] {
        { KROMEEditor::lightning, Velmaren::DFTMeterDisplay::averagedLine, false },
        { KROMEEditor::scroll, Velmaren::DFTMeterDisplay::spectrogram, true },
        { KROMEEditor::graph, Velmaren::DFTMeterDisplay::filledSpectrum, false },
    };

    for (const auto& c : cases)
    {
        editor.rtaType.setSelectedId (c.id, juce::sendNotificationSync);
        pumpMessages();
        EXPECT_EQ (spectrum.getDisplayMode(), c.mode) << c.id;
        EXPECT_EQ (editor.rtaLength.isEnabled(), c.lengthEnabled) << c.id;
        EXPECT_EQ (spectrum.getTrim(), 0.0f) << c.id;
        EXPECT_EQ (display().rtaRuler.getValue(), 1.0f) << c.id;
        EXPECT_EQ ((float) display().rtaRuler.offset.getValue(), 0.0f) << c.id;
    }

    // A second click on rtaIn switches the analyser off and disables the row again.
    editor.rtaIn.triggerClick();
    pumpMessages();
    EXPECT_EQ (analyserRowEnabled(), (std::array<bool, 4> { false, false, false, false }));
    EXPECT_TRUE (processor.analyser.isDisabled());
}

TEST_F (MasteringEqWindow, ScrollTrimOnTheRangeRuler)
{
    editor.rtaIn.triggerClick();
    editor.rtaType.setSelectedId (KROMEEditor::scroll, juce::sendNotificationSync);
    pumpMessages();

    auto& ruler = display().rtaRuler;
    auto& spectrum = display().spectrum;
    const auto height = (float) ruler.getHeight();
    // The listener is spectrumTrim, while the events name the ruler as their component, so heights
    // are the ruler's.
    ListenedMouse mouse (display().spectrumTrim, ruler);

    mouse.down ({ 20.0f, 200.0f }, left);
    mouse.drag ({ 20.0f, 200.0f - height / 2.0f }, left);
    mouse.up (left);
    // Dragging up by half the ruler's height gives a trim of 50.
    EXPECT_NEAR (spectrum.getTrim(), 50.0f, 1e-3f);

    // A double-click resets the trim to 0.
    mouse.doubleClick ({ 20.0f, 100.0f });
    EXPECT_EQ (spectrum.getTrim(), 0.0f);

    // A drag no plain press armed leaves the trim alone.
    mouse.down ({ 20.0f, 200.0f }, right);
    mouse.drag ({ 20.0f, 10.0f }, left);
    mouse.up (left);
    EXPECT_EQ (spectrum.getTrim(), 0.0f);

    // A ruler without height cannot scale a drag into a trim.
    ruler.setSize (40, 0);
    mouse.down ({ 20.0f, 0.0f }, left);
    mouse.drag ({ 20.0f, -30.0f }, left);
    mouse.up (left);
    EXPECT_EQ (spectrum.getTrim(), 0.0f);

    mouse.wheel ({ 20.0f, 0.0f }, 0.25f);
    // From a trim of 0, a wheel delta of 0.25 gives 25, and it still works with the ruler at
    // height 0.
    EXPECT_NEAR (spectrum.getTrim(), 25.0f, 1e-4f);

    // In "Graph" the ruler's drag is its own zoom and pan, not the trim.
    editor.rtaType.setSelectedId (KROMEEditor::graph, juce::sendNotificationSync);
    pumpMessages();
    // The trim is set directly to 10, so any change made by the drag would show.
    display().spectrumTrim.set (10.0f);
    mouse.down ({ 20.0f, 0.0f }, left);
    mouse.drag ({ 20.0f, -60.0f }, left);
    mouse.up (left);
    EXPECT_EQ (spectrum.getTrim(), 10.0f);
}

TEST_F (MasteringEqWindow, RestoredSettingsActWhileOpen)
{
    juce::MemoryBlock saved;
    {
        // A separate processor saves its state with the analyser on, post-EQ, "Scroll" and a decay
        // of 45; it goes out of scope once the state is saved.
        KROME other;
        other.analyserSettings.in.value = true;
        other.analyserSettings.post.value = true;
        other.analyserSettings.type.value = (int) KROMEEditor::scroll;
        other.analyserSettings.decay.value = 45.0;
        other.getStateInformation (saved);
    }

    ASSERT_FALSE (editor.rtaIn.getToggleState());
    // The restore happens on the processor while this editor is open, and the pump lets the editor
    // take up the new settings.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    pumpMessages (50);

    EXPECT_TRUE (editor.rtaIn.getToggleState());
    EXPECT_FALSE (processor.analyser.isDisabled());
    // A saved `post` of true reads as not before the equaliser, the same as the rtaPost click in
    // the analyser test.
    EXPECT_FALSE (processor.analyserBeforeEqualiser.load());
    EXPECT_EQ (editor.rtaType.getSelectedId(), (int) KROMEEditor::scroll);
    EXPECT_EQ (display().spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::spectrogram);
    EXPECT_TRUE (editor.rtaLength.isEnabled());
    EXPECT_DOUBLE_EQ (editor.rtaDecay.getValue(), 45.0);
}

TEST_F (MasteringEqWindow, HostHighlightOutlinesABandColumn)
{
    // The host names a control by parameter index; band 12's index outlines its column's handle.
    const auto index = processor.parameters.getParameter (IDs::band (12))->getParameterIndex();
    editor.setControlHighlight ({ index, true, juce::Colours::red });
    EXPECT_TRUE (display().bandHandles[12].isColourSpecified (Velmaren::AudioProcessorEditor::highlightColourId));

    const auto trimIndex = processor.parameters.getParameter (IDs::trim)->getParameterIndex();
    editor.setControlHighlight ({ trimIndex, true, juce::Colours::red });
    EXPECT_TRUE (editor.trim.isColourSpecified (Velmaren::AudioProcessorEditor::highlightColourId));

    // A highlight with `false` for the same index removes the colour again.
    editor.setControlHighlight ({ index, false, juce::Colours::red });
    EXPECT_FALSE (display().bandHandles[12].isColourSpecified (Velmaren::AudioProcessorEditor::highlightColourId));
}

TEST_F (MasteringEqWindow, HoverMarksTheColumnUnderThePointer)
{
    const auto moveTo = [this] (juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        // Sends a move straight to the display with the current time and a click count of 0, with
        // the render view as the component.
        display().mouseMove ({ juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               &display().renderView, &display().renderView, now, p, now, 0, false });
    };

    moveTo (at (15, 0.0f));
    EXPECT_EQ (display().getCurrentBand(), std::optional<int> (15));
    // x = 824 is the right edge of the render view, which belongs to no column, as in the
    // BandPainting tests.
    moveTo ({ 824.0f, 100.0f });
    EXPECT_EQ (display().getCurrentBand(), std::nullopt);
}

// "DECAY" stands in the gap between the two dials, "LENGTH" between the length dial and
// the type box: at every scale in both themes each caption shows, and a pixel at least
// lies clear between its ink and every pixel of the controls on either side.
TEST_F (MasteringEqWindow, AnalyserCaptionsStayClearOfTheirControls)
{
    // The current theme is saved so it can be put back after the loop.
    const auto themeBefore = processor.lookAndFeel->getTheme();
    // Bounds in the trim group's coordinates, as floats, so they can be scaled to pixels.
    const auto inGroup = [this] (juce::Component& c) { return editor.rtaGroup.getLocalArea (&c, c.getLocalBounds()).toFloat(); };
    const std::tuple<const char*, juce::Component*, juce::Component*> captions[] { { "DECAY", &editor.rtaDecay, &editor.rtaLength },
                                                                                   { "LENGTH", &editor.rtaLength, &editor.rtaType } };

    for (const auto& theme : processor.lookAndFeel->getThemeNames())
    {
        processor.lookAndFeel->setTheme (theme);
        // Sends the change through the editor so that every control repaints in the new theme
        // before the snapshots.
        editor.sendLookAndFeelChange();

        for (const auto scale : textink::menuScales)
        {
            // What the editor draws over the group: the captions.
            const auto painted = editor.createComponentSnapshot (editor.rtaGroup.getBounds(), true, scale);
            // The group on its own, without what the editor paints over it; the difference between
            // the two is the captions' ink.
            const auto group = editor.rtaGroup.createComponentSnapshot (editor.rtaGroup.getLocalBounds(), true, scale);

            for (const auto& [text, left, right] : captions)
            {
                // Scales a rectangle by the snapshot scale and rounds outwards, so a control's
                // partly covered pixels count as its own.
                const auto inPixels = [scale] (juce::Rectangle<float> r) { return (r * scale).getSmallestIntegerContainer(); };
                const auto leftControl = inPixels (inGroup (*left)), rightControl = inPixels (inGroup (*right));
                // The gap between the controls' pixels, with the pixel beside each control,
                // where only the caption draws: its ink keeps off those two columns.
                const auto gap = juce::Rectangle<int>::leftTopRightBottom (leftControl.getRight() - 1, leftControl.getY(),
                                                                           rightControl.getX() + 1, leftControl.getBottom());
                // Example: with the left control's right edge at 100 and the right control at x =
                // 140, the gap covers pixels 99 to 140; the clear area covers pixels 101 to 138,
                // leaving 100 and 139 free.
                const auto clear = gap.reduced (2, 0);
                // The ink's bounds are relative to the clipped gap image.
                const auto ink = textink::difference (painted.getClippedImage (gap), group.getClippedImage (gap));
                const auto where = juce::String (text) + " at " + juce::String (scale) + ", " + theme;

                EXPECT_GT (ink.pixels, 0) << where;
                // The gap's position is added to move the ink bounds into the same pixel space as
                // `clear`.
                EXPECT_TRUE (clear.contains (ink.bounds + gap.getPosition()))
                    << where << ": the caption's ink " << (ink.bounds + gap.getPosition()).toString() << " touches a control, clear "
                    << clear.toString();
            }
        }
    }

    // Restores the saved theme so that later tests in the fixture start from it.
    processor.lookAndFeel->setTheme (themeBefore);
    editor.sendLookAndFeelChange();
}

// The editor shows its values in popups sized to their texts; the boxes that show a
// parameter's value are the two filter shape boxes, in both themes at every scale.
TEST_F (MasteringEqWindow, EveryValueTextFitsItsBox)
{
    // Checks every value text against its box for each theme and scale through the shared helper.
    valueboxes::expectWidestTextsFit (editor, *processor.lookAndFeel, processor.parameters);
}
