// A band handle and a meter thumb on an open editor, driven through the window as a user
// would: what the host hears, and what the widgets show of host changes.
#include "EditorTestSupport.h"

#include <framework/parameters/BandControlAttachment.h>
#include <framework/widgets/MeterThumb.h>

#include <DispatchUntil.h>

namespace editortest
{
namespace
{

struct BandIDs
{
    static constexpr const char* enable = "band_on";
    static constexpr const char* type = "band_type";            // 0 to 24, bell by default
    static constexpr const char* frequency = "band_frequency";  // whole hertz
    static constexpr const char* gain = "band_gain";
    static constexpr const char* q = "band_q";
    static constexpr const char* threshold = "threshold";
};

// Builds the six parameters the band and the thumb bind to. The tests lean on these defaults: an
// alt-click reset is expected to land on enable on, 1000 Hz, 0 dB and the Q default, and the thumb
// starts at -20 dB.
juce::AudioProcessorValueTreeState::ParameterLayout bandParameters()
{
    using namespace Velmaren;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The order of these adds fixes each parameter's index, which the host log records and indexOf
    // reads back.
    layout.add (std::make_unique<AudioParameterBool> (BandIDs::enable, "On", true),
                std::make_unique<AudioParameterFloat> (BandIDs::type, "Type", "", juce::NormalisableRange<float> (0.0f, 24.0f, 1.0f), 13.0f),
                std::make_unique<AudioParameterFloat> (BandIDs::frequency, "Frequency", "Hz",
                                                       juce::NormalisableRange<float> (20.0f, 20000.0f, 1.0f, 0.3f), 1000.0f,
                                                       std::make_unique<FrequencyTextConverter> (true)),
                std::make_unique<AudioParameterFloat> (BandIDs::gain, "Gain", "dB", juce::NormalisableRange<float> (-18.0f, 18.0f), 0.0f),
                std::make_unique<AudioParameterFloat> (BandIDs::q, "Q", "", generateQScale(), 1.0f),
                std::make_unique<AudioParameterFloat> (BandIDs::threshold, "Threshold", "dB",
                                                       juce::NormalisableRange<float> (-60.0f, 0.0f), -20.0f));
    return layout;
}

class BandProcessor : public TestProcessor
{
public:
    BandProcessor() : TestProcessor (bandParameters()) {}

    // Maps the normalised value back through the parameter's own range, so a check compares plain
    // units; for example, a threshold at normalised 2/3 reads as -60 + 2/3 × 60 = -20 dB.
    float plain (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // Stands in for host automation. The processor's listeners, the host log among them, hear each
    // call as one change, which is why tests clear the log after such setup.
    void setFromHost (const char* id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }
};

// Counts how often the band announces a change, so a test can tell that host changes reach the
// handle's listeners.
struct Counter : Velmaren::BandControl::Listener
{
    void bandChanged (Velmaren::BandControl*) override { ++calls; }
    int calls = 0;
};

/** An equaliser display with one band handle, and a meter with its threshold thumb. */
class BandContent : public Velmaren::AudioProcessorEditor
{
public:
    explicit BandContent (BandProcessor& p) : Velmaren::AudioProcessorEditor (p)
    {
        // A logarithmic axis over 20 Hz to 20 kHz: proportion v maps to 20 × 1000^v, and the
        // second lambda inverts it. For example, 1 kHz sits at log 50 / log 1000 ≈ 0.566 of the
        // width, about 170 of the display's 300 pixels.
        frequencyAxis.setNormalisableRange ({ 20.0f, 20000.0f,
                                              [] (float s, float e, float v) { return s * std::pow (e / s, v); },
                                              [] (float s, float e, float v) { return std::log (v / s) / std::log (e / s); } });
        // Vertical over -18 to 18 dB, so 0 dB falls at the middle of the 180-pixel display, at y =
        // 90.
        gainAxis.setOrientation (Velmaren::Ruler::vertical, true);
        gainAxis.setRange ({ -18.0f, 18.0f });

        for (auto* child : std::initializer_list<juce::Component*> { &display, &frequencyAxis, &gainAxis, &meter, &thumb })
            addAndMakeVisible (child);

        // The band is set up without notifying, so building the editor sends nothing to the host.
        band.setName ("1");
        band.setSize (20, 20);
        band.setType (Velmaren::CurveBandType::peak, juce::dontSendNotification);
        // The handle is a child of the display, not the editor, so its position is relative to the
        // display; the rulers set here map its frequency and gain to that position.
        display.addAndMakeVisible (band);
        band.setRulers (&frequencyAxis, &gainAxis);

        // The five IDs are handed over in this order. The raw pointer is kept so tests can set
        // typeFromValue or take the attachment out of attachments.
        attachment = new Velmaren::BandControlAttachment (*this, { BandIDs::enable, BandIDs::type, BandIDs::frequency,
                                                                   BandIDs::gain, BandIDs::q }, band);
        attachments.add (attachment);

        // resized gives the thumb no bounds; the tests expect it to be placed beside the meter it
        // is given here.
        thumb.setMeter (&meter);
        attachments.add (new Velmaren::SliderAttachment (*this, BandIDs::threshold, thumb));

        // Setting the size calls resized, which lays out the children below.
        setSize (420, 240);
    }

    void resized() override
    {
        display.setBounds (40, 10, 300, 180);
        frequencyAxis.setBounds (40, 190, 300, 20);
        gainAxis.setBounds (10, 10, 30, 180);
        meter.setBounds (380, 20, 12, 180);
    }

    juce::Component display;
    Velmaren::Ruler frequencyAxis, gainAxis;
    Velmaren::BandControl band;
    Velmaren::BandControlAttachment* attachment = nullptr;
    Velmaren::Meter meter;
    Velmaren::MeterThumb thumb;
};

/** Puts the window on the desktop for as long as it lives. */
struct Shown
{
    // Pumps messages for 50 ms after showing, so the window is on screen and laid out before a
    // test sends its first press.
    explicit Shown (juce::Component& c) : window (c)
    {
        window.addToDesktop (0);
        window.setVisible (true);
        pumpMessages (50);
    }

    // Takes the window off the desktop when the fixture ends, before the editor it shows is
    // destroyed.
    ~Shown() { window.removeFromDesktop(); }

    juce::Component& window;
};

class BandOnDesktop : public testing::Test
{
protected:
    int indexOf (const char* id) { return processor.parameter (id).getParameterIndex(); }
    // Converts the widget's bounds into the editor's coordinates, which are the ones PeerMouse
    // presses and moves in.
    juce::Point<float> centreOf (juce::Component& widget) { return editor.getLocalArea (&widget, widget.getLocalBounds().toFloat()).getCentre(); }

    // Unlike log.count, this counts only the events of one parameter, so it can tell the frequency
    // gesture from the gain gesture within one drag.
    int count (HostLog::Kind kind, const char* id)
    {
        int n = 0;

        for (const auto& e : log.events())
            n += e.kind == kind && e.index == indexOf (id) ? 1 : 0;

        return n;
    }

    // Searches only the content's direct children, and returns null when no bubble is shown.
    juce::BubbleMessageComponent* bubble()
    {
        for (auto* child : content.getChildren())
            if (auto* found = dynamic_cast<juce::BubbleMessageComponent*> (child))
                return found;

        return nullptr;
    }

    // Members are initialised in declaration order: the processor exists before the content built
    // on it, and the editor exists before the log, the window on the desktop and the mouse that
    // use it. Destruction runs in reverse, so the window leaves the desktop first.
    BandProcessor processor;
    BandContent* contentOwned = new BandContent (processor);
    BandContent& content = *contentOwned;
    Velmaren::TopLevelEditor editor { contentOwned, false };
    HostLog log { processor };
    Shown shown { editor };
    PeerMouse mouse { editor };
};

const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };

TEST_F (BandOnDesktop, DragChangesFrequencyGainAndQInOneGestureEach)
{
    auto& band = content.band;
    const auto from = centreOf (band);
    // The handle's expected centre in display coordinates: 1 kHz on the log axis, about x = 169.9,
    // and 0 dB at the middle height, y = 90.
    const auto expected = juce::Point<float> (300.0f * std::log (50.0f) / std::log (1000.0f), 90.0f);
    ASSERT_LT (from.getDistanceFrom (editor.getLocalArea (&content.display, juce::Rectangle<float> (expected, expected)).getCentre()), 1.0f)
        << "1 kHz at 0 dB";

    mouse.press (from);

    // Six moves of (10, -5) end at (60, -30). That is a fifth of the 300-pixel width, so the
    // frequency goes to 1000 × 1000^0.2 ≈ 3981 Hz, and a sixth of the 180-pixel height, which is
    // 36 dB / 6 = 6 dB.
    for (int i = 1; i <= 6; ++i)
        mouse.moveTo (from + juce::Point<float> (10.0f * (float) i, -5.0f * (float) i));

    ASSERT_NE (bubble(), nullptr);
    EXPECT_TRUE (bubble()->isVisible()) << "shown on the editor while dragging";
    mouse.release (from + juce::Point<float> (60.0f, -30.0f));

    EXPECT_EQ (count (HostLog::begin, BandIDs::frequency), 1);
    EXPECT_EQ (count (HostLog::end, BandIDs::frequency), 1);
    EXPECT_EQ (count (HostLog::begin, BandIDs::gain), 1);
    EXPECT_EQ (count (HostLog::end, BandIDs::gain), 1);
    // Enable, type and Q stay untouched, so only the frequency and gain gestures are opened.
    EXPECT_EQ (log.count (HostLog::begin), 2) << "nothing else opened a gesture";
    EXPECT_FALSE (content.isGestureOpen());

    // A fifth of the display right (the scale spans three decades), a sixth of 36 dB up;
    // the frequency lands on the parameter's whole hertz, and the handle shows that too.
    EXPECT_EQ (processor.plain (BandIDs::frequency), std::round (1000.0f * std::pow (1000.0f, 0.2f)));
    EXPECT_EQ (band.frequency, processor.plain (BandIDs::frequency));
    EXPECT_NEAR (processor.plain (BandIDs::gain), 6.0f, 1e-4f);
    EXPECT_EQ (band.getValueText().getText(),
               juce::String::formatted ("%.2f kHz, %.1f dB, 1.00", (double) band.frequency / 1000.0, (double) band.gain));

    // Shift: Q only, upwards higher.
    log.clear();
    // With shift held, the 20-pixel horizontal part of each move is expected to change no
    // frequency; only the upward 30 and 45 pixels raise Q.
    mouse.press (centreOf (band), shift);
    mouse.moveTo (centreOf (band) + juce::Point<float> (20.0f, -30.0f), shift);
    mouse.moveTo (centreOf (band) + juce::Point<float> (20.0f, -45.0f), shift);
    mouse.release (centreOf (band), shift);

    EXPECT_GT (processor.plain (BandIDs::q), 1.0f);
    EXPECT_EQ (band.q, processor.plain (BandIDs::q));
    EXPECT_EQ (count (HostLog::begin, BandIDs::q), 1);
    EXPECT_EQ (log.count (HostLog::begin), 1);
}

// The wheel on the handle (its Q) or on the thumb's meter: one notch or several, the
// series is one host gesture that opens before its first step's value.
TEST_F (BandOnDesktop, AWheelSeriesOnTheHandleOrTheThumbIsOneGestureFromItsFirstStep)
{
    const struct
    {
        const char* control;
        juce::Point<float> at;
        const char* id;
    } controls[] {
        { "band handle", centreOf (content.band), BandIDs::q },
        { "meter thumb", editor.getLocalArea (&content.meter, juce::Rectangle<float> (6.0f, 120.0f, 0.0f, 0.0f)).getCentre(), BandIDs::threshold },
    };

    for (const auto& c : controls)
    {
        for (const int notches : { 1, 3 })
        {
            log.clear();

            for (int i = 0; i < notches; ++i)
                mouse.wheel (c.at, 0.2f);

            // Waits for the gesture timer to close the series; the events are not checked until
            // then.
            EXPECT_TRUE (dispatchUntil ([&] { return ! content.isGestureOpen(); }));
            const auto events = log.events();
            ASSERT_GE (events.size(), 3u) << c.control << ", " << notches;
            EXPECT_EQ (events.front(), (HostLog::Event { HostLog::begin, indexOf (c.id), 0.0f })) << c.control << ", " << notches;
            EXPECT_EQ (events.back(), (HostLog::Event { HostLog::end, indexOf (c.id), 0.0f })) << c.control << ", " << notches;
            EXPECT_EQ (log.count (HostLog::begin), 1) << c.control << ", " << notches;
        }
    }
}

// Hiding the editor ends a drag of the handle, the thumb or a ruler for good: the drag's
// gestures end then, and the pointer's moves once the editor shows again change nothing.
TEST_F (BandOnDesktop, HidingEndsADragOfTheHandleTheThumbOrARulerForGood)
{
    const struct
    {
        const char* control;
        juce::Point<float> from;
        std::function<float()> value;
    } drags[] {
        { "band handle", centreOf (content.band), [&] { return processor.plain (BandIDs::frequency); } },
        { "meter thumb", editor.getLocalArea (&content.meter, juce::Rectangle<float> (6.0f, 120.0f, 0.0f, 0.0f)).getCentre(),
          [&] { return processor.plain (BandIDs::threshold); } },
        { "gain ruler", centreOf (content.gainAxis), [&] { return (float) content.gainAxis.offset.getValue(); } },
    };

    for (const auto& d : drags)
    {
        log.clear();
        const auto before = d.value();
        mouse.press (d.from);
        mouse.moveTo (d.from + juce::Point<float> (10.0f, -10.0f));
        mouse.moveTo (d.from + juce::Point<float> (20.0f, -20.0f));
        ASSERT_NE (d.value(), before) << d.control;

        // The content is hidden in the middle of a drag, with the button still down.
        content.setVisible (false);
        EXPECT_EQ (log.count (HostLog::begin), log.count (HostLog::end)) << d.control;
        EXPECT_FALSE (content.isGestureOpen()) << d.control;

        const auto atHiding = d.value();
        const auto heard = log.events().size();
        content.setVisible (true);
        // These moves replay the held buttons, as a drag still in progress would, after the
        // content shows again.
        mouse.moveWithRecordedButtons (d.from + juce::Point<float> (40.0f, -40.0f));
        mouse.moveWithRecordedButtons (d.from + juce::Point<float> (60.0f, -60.0f));
        pumpMessages();

        EXPECT_EQ (d.value(), atHiding) << d.control;
        EXPECT_EQ (log.events().size(), heard) << d.control;
    }
}

TEST_F (BandOnDesktop, AltClickResetsTheBandInOneGestureAndDoubleClickTheGain)
{
    // The band is moved off every default, with enable off, so the reset has something to change
    // in each parameter but the type.
    processor.setFromHost (BandIDs::enable, 0.0f);
    processor.setFromHost (BandIDs::frequency, 3000.0f);
    processor.setFromHost (BandIDs::gain, 9.0f);
    processor.setFromHost (BandIDs::q, 4.0f);
    // Host changes reach the handle through messages, so the test waits until it shows them before
    // pressing it.
    ASSERT_TRUE (dispatchUntil ([&] { return content.band.gain == 9.0f && ! content.band.isEnabled(); }));
    log.clear();

    const auto at = centreOf (content.band);
    mouse.press (at, alt);
    EXPECT_EQ (log.count (HostLog::end), 0) << "all inside the gesture the press opened";
    mouse.release (at, alt);

    EXPECT_EQ (processor.plain (BandIDs::enable), 1.0f);
    EXPECT_EQ (processor.plain (BandIDs::frequency), 1000.0f);
    EXPECT_EQ (processor.plain (BandIDs::gain), 0.0f);
    EXPECT_EQ (processor.parameter (BandIDs::q).getValue(), processor.parameter (BandIDs::q).getDefaultValue());
    // Four gestures: enable, frequency, gain and Q. The type is already at 13, its default, so it
    // opens none.
    EXPECT_EQ (log.count (HostLog::begin), 4) << "the type was at its default already";
    EXPECT_EQ (log.count (HostLog::end), 4);
    EXPECT_TRUE (dispatchUntil ([&] { return content.band.frequency == 1000.0f && content.band.isEnabled(); }));

    processor.setFromHost (BandIDs::frequency, 3000.0f);
    processor.setFromHost (BandIDs::gain, 9.0f);
    ASSERT_TRUE (dispatchUntil ([&] { return content.band.gain == 9.0f; }));
    // The handle has moved with the reset, so its centre is taken again before the double-click.
    const auto again = centreOf (content.band);
    log.clear();
    mouse.press (again);
    mouse.release (again);
    mouse.press (again);
    mouse.release (again);

    // A double-click resets the gain only; the frequency keeps the 3000 Hz the host set.
    EXPECT_EQ (processor.plain (BandIDs::gain), 0.0f);
    EXPECT_EQ (processor.plain (BandIDs::frequency), 3000.0f);
    EXPECT_EQ (log.count (HostLog::begin), 1) << "the double-click, after its release";
    EXPECT_TRUE (everyChangeInAGesture (log.events()));
}

TEST_F (BandOnDesktop, ReservedPressOpensNoGesture)
{
    const auto ctrlAlt = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    const auto at = centreOf (content.band);

    mouse.press (at, ctrlAlt);
    mouse.moveTo (at + juce::Point<float> (40.0f, -20.0f), ctrlAlt);
    mouse.release (at + juce::Point<float> (40.0f, -20.0f), ctrlAlt);

    EXPECT_EQ (log.events().size(), 0u);
    EXPECT_EQ (processor.plain (BandIDs::gain), 0.0f) << "not even the alt-reset";
}

TEST_F (BandOnDesktop, HostChangesReachTheHandleAndItsListeners)
{
    Counter curve;
    content.band.addListener (&curve);

    processor.setFromHost (BandIDs::gain, -6.0f);
    processor.setFromHost (BandIDs::q, 2.0f);
    EXPECT_TRUE (dispatchUntil ([&] { return content.band.gain == -6.0f && content.band.q == processor.plain (BandIDs::q); }));
    EXPECT_GE (curve.calls, 2);
    // The two changes are the host's own setFromHost calls; none comes back from the handle.
    EXPECT_EQ (log.count (HostLog::change), 2) << "nothing went back to the host";

    // Without the type functions the type is carried in neither direction.
    processor.setFromHost (BandIDs::type, 23.0f);
    pumpMessages();
    EXPECT_EQ (content.band.type, Velmaren::CurveBandType::peak);

    // A type function is supplied so that a host value of 1 reaches the handle as lowPass1. For
    // that type the handle is expected to fix its gain and Q.
    content.attachment->typeFromValue = [] (float value) { return (int) value; };
    processor.setFromHost (BandIDs::type, 1.0f);
    EXPECT_TRUE (dispatchUntil ([&] { return content.band.type == Velmaren::CurveBandType::lowPass1; }));
    EXPECT_TRUE (content.band.gainFixed);
    EXPECT_TRUE (content.band.qFixed);

    content.band.removeListener (&curve);
}

TEST_F (BandOnDesktop, AHandleOutlivingItsAttachmentCallsNoOneThatIsGone)
{
    // The attachment is removed while the band lives on; the handle's later changes must reach no
    // parameter.
    content.attachments.removeObject (content.attachment);
    content.band.setGain (juce::sendNotificationAsync, 3.0f);
    content.band.setEnabled (false);
    pumpMessages();

    EXPECT_EQ (processor.plain (BandIDs::gain), 0.0f);
    EXPECT_EQ (processor.plain (BandIDs::enable), 1.0f);
}

TEST_F (BandOnDesktop, HostHighlightOutlinesTheThumbButNeverTheBandHandle)
{
    const auto highlight = Velmaren::AudioProcessorEditor::highlightColourId;
    const auto red = juce::Colour (0xffff0000);

    // All three parameters are highlighted, but only the threshold has a widget that takes the
    // colour; the band handle keeps none.
    for (const auto* id : { BandIDs::gain, BandIDs::frequency, BandIDs::threshold })
        content.setControlHighlight ({ indexOf (id), true, red });

    EXPECT_FALSE (content.band.isColourSpecified (highlight));
    EXPECT_EQ (content.thumb.findColour (highlight), red);

    content.setControlHighlight ({ indexOf (BandIDs::threshold), false, red });
    EXPECT_FALSE (content.thumb.isColourSpecified (highlight));
}

TEST_F (BandOnDesktop, MeterThumbDrivesItsParameter)
{
    // The thumb sits 20 pixels wide, ending at the meter's right edge of 392, and spans the
    // meter's height.
    ASSERT_EQ (content.thumb.getBounds(), juce::Rectangle<int> (372, 20, 20, 180)) << "left of the meter";
    EXPECT_DOUBLE_EQ (content.thumb.getValue(), -20.0);

    const auto from = editor.getLocalArea (&content.meter, juce::Rectangle<float> (6.0f, 120.0f, 0.0f, 0.0f)).getCentre();
    mouse.press (from);
    // An upward drag of 60 pixels raises the threshold, inside one gesture of that parameter.
    mouse.moveTo (from + juce::Point<float> (0.0f, -30.0f));
    mouse.moveTo (from + juce::Point<float> (0.0f, -60.0f));
    mouse.release (from + juce::Point<float> (0.0f, -60.0f));

    EXPECT_GT (processor.plain (BandIDs::threshold), -20.0f);
    EXPECT_EQ (count (HostLog::begin, BandIDs::threshold), 1);
    EXPECT_EQ (count (HostLog::end, BandIDs::threshold), 1);
    EXPECT_EQ (content.thumb.getValue(), processor.plain (BandIDs::threshold));
}

} // namespace
} // namespace editortest
