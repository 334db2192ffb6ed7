/*
 * Checks BandControl, a handle placed on a display by two Rulers: its centre follows frequency
 * along a logarithmic x axis and gain up the y axis. Its type decides whether gain and Q may be
 * edited, and drags and the wheel change only what the type allows. Listeners are counted through
 * bandChanged to check when they hear of changes; some notifications arrive asynchronously, hence
 * dispatchUntil. The last tests cover the value text, click-to-enable and a band that outlives its
 * rulers and listeners.
 */
#include "WidgetTestSupport.h"

#include <framework/widgets/BandControl.h>

#include <gtest/gtest.h>

using namespace Velmaren;

namespace
{

// Counts bandChanged calls, so a test can tell whether and when listeners were told.
struct Counter : BandControl::Listener
{
    void bandChanged (BandControl*) override { ++calls; }
    int calls = 0;
};

/** A 400 x 200 display: 20 Hz to 20 kHz along x, -18 to 18 dB up y, and one handle. */
struct Display
{
    Display()
    {
        parent.setSize (400, 200);
        parent.setVisible (true);
        // Logarithmic mapping: proportion p maps to 20 · 1000^p, so 0.5 gives 632.46 Hz, the
        // centre of the 400 px display.
        frequencyAxis.setNormalisableRange ({ 20.0f, 20000.0f,
                                              [] (float s, float e, float p) { return s * std::pow (e / s, p); },
                                              [] (float s, float e, float v) { return std::log (v / s) / std::log (e / s); } });
        gainAxis.setOrientation (Ruler::vertical, true);
        // The tests expect +18 dB at the top, 9 dB at y 50 and 0 dB at y 100 of the 200 px height.
        gainAxis.setRange ({ -18.0f, 18.0f });

        band.setLookAndFeel (&lookAndFeel);
        band.setSize (20, 20);
        band.type = CurveBandType::peak;
        band.setType (0, juce::dontSendNotification);
        // Passing through type 0 first means the last setType always changes the type.
        band.setType (CurveBandType::peak, juce::dontSendNotification);
        parent.addAndMakeVisible (band);
        band.setRulers (&frequencyAxis, &gainAxis);
        band.addListener (&counter);
    }

    ~Display()
    {
        band.removeListener (&counter);
        band.setLookAndFeel (nullptr);
    }

    juce::Point<float> centre() const { return band.getBounds().toFloat().getCentre(); }

    // Declared first so it is destroyed last, after the band that uses it.
    ToviLookAndFeel lookAndFeel;
    juce::Component parent;
    Ruler frequencyAxis, gainAxis;
    BandControl band;
    Counter counter;
};

} // namespace

TEST (BandControl, SitsAtItsFrequencyAndGain)
{
    Display display;
    display.band.setFrequency (juce::dontSendNotification, 632.46f); // half way up the scale
    display.band.setGain (juce::dontSendNotification, 9.0f);         // a quarter down from the top
    // x 200 is half of 400. y 50 is 9 dB down from +18, a quarter of the 36 dB span over 200 px.
    EXPECT_EQ (display.centre(), juce::Point<float> (200.0f, 50.0f));

    // A type without gain sits on the 0 dB line whatever its gain holds.
    display.band.setType (CurveBandType::lowPass1, juce::dontSendNotification);
    EXPECT_EQ (display.centre(), juce::Point<float> (200.0f, 100.0f));

    // Zooming the axis moves the handle without telling the listeners.
    display.frequencyAxis.setStart (true, 2.0f);
    // The handle follows the axis later, so messages are dispatched until it reaches the right
    // edge.
    EXPECT_TRUE (dispatchUntil ([&] { return display.centre() == juce::Point<float> (400.0f, 100.0f); }));
    EXPECT_EQ (display.counter.calls, 0);
}

TEST (BandControl, TypesDecideWhatTheUserMayChange)
{
    struct Case { int type; bool gainEditable, qEditable; };
    // gainEditable and qEditable are the negations of gainFixed and qFixed. Type 0 keeps gain
    // editable with Q fixed, while 25, 30 and -1 fix both.
    const Case cases[]
    {
        { 0, true, false }, { CurveBandType::lowPass1, false, false }, { CurveBandType::highPass8, false, false },
        { CurveBandType::peak, true, true }, { 14, true, false }, { 15, true, false }, { 22, true, false },
        { CurveBandType::notch, false, true }, { 24, true, true }, { 25, false, false }, { 30, false, false }, { -1, false, false },
    };

    for (const auto& c : cases)
    {
        BandControl band;
        // Switches to a different type first, so the second call always changes it.
        band.setType (c.type == 0 ? 1 : 0, juce::dontSendNotification);
        band.setType (c.type, juce::dontSendNotification);
        EXPECT_EQ (! band.gainFixed, c.gainEditable) << c.type;
        EXPECT_EQ (! band.qFixed, c.qEditable) << c.type;
    }

    BandControl shaped;
    shaped.shapeFunction = [] (BandControl&, CurveShapeData) {};
    shaped.setType (CurveBandType::peak, juce::dontSendNotification);
    // With a shapeFunction set, asking for a peak leaves the type at 0.
    EXPECT_EQ (shaped.type, 0);
}

TEST (BandControl, DragsChangeWhatTheTypeAllows)
{
    const juce::ModifierKeys shiftLeft (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);

    struct Case { int type; juce::ModifierKeys mods; bool frequency, gain, q; };
    // Plain left drags move frequency and, where allowed, gain. Shift-left and right-button drags
    // change Q only, and only for types whose Q is free.
    const Case cases[]
    {
        { CurveBandType::peak,     MouseDriver::left, true,  true,  false },
        { CurveBandType::peak,     shiftLeft,         false, false, true },
        { CurveBandType::peak,     rightButton,       false, false, true },
        { CurveBandType::lowPass1, MouseDriver::left, true,  false, false },
        { CurveBandType::lowPass1, shiftLeft,         false, false, false },
        { CurveBandType::notch,                      MouseDriver::left, true,  false, false },
        { CurveBandType::notch,                      shiftLeft,         false, false, true },
        { 0,                       MouseDriver::left, true,  true,  false },
    };

    for (const auto& c : cases)
    {
        Display display;
        display.band.setType (c.type, juce::dontSendNotification);
        display.band.setFrequency (juce::dontSendNotification, 632.46f);
        display.band.setGain (juce::dontSendNotification, 0.0f);
        display.band.q = 1.0f;

        // Up and to the right by a quarter of the display each way.
        MouseDriver mouse (display.band);
        mouse.down ({ 10.0f, 10.0f }, c.mods);
        // From (10, 10) to (110, -40) is 100 px right and 50 px up, a quarter of 400 and of 200.
        mouse.drag ({ 110.0f, -40.0f }, c.mods);
        mouse.up (c.mods);

        const auto what = juce::String (c.type) + " " + juce::String (c.mods.getRawFlags());
        EXPECT_EQ (display.band.frequency != 632.46f, c.frequency) << what;
        EXPECT_EQ (display.band.gain != 0.0f, c.gain) << what;
        EXPECT_EQ (display.band.q != 1.0f, c.q) << what;
        // Listeners hear of the drag exactly when something changed.
        EXPECT_EQ (display.counter.calls > 0, c.frequency || c.gain || c.q) << what;

        if (c.frequency)
        {
            // Half way plus a quarter along the log scale: 20 × 1000^0.75 ≈ 3557 Hz.
            EXPECT_NEAR (display.band.frequency, 20.0f * std::pow (1000.0f, 0.75f), 0.5f) << what;
        }

        if (c.gain)
        {
            // A quarter of the 36 dB span up from 0 dB.
            EXPECT_NEAR (display.band.gain, 9.0f, 1e-4f) << what;
        }

        if (c.q)
        {
            EXPECT_GT (display.band.q, 1.0f) << what; // upwards raises Q
        }
    }
}

TEST (BandControl, WheelChangesOnlyQ)
{
    Display display;
    display.band.q = 1.0f;
    MouseDriver mouse (display.band);

    mouse.wheel (0.0f, 0.1f);
    EXPECT_GT (display.band.q, 1.0f);
    // Frequency stays at 1000 Hz, and exactly one notification follows the wheel step.
    EXPECT_EQ (display.band.frequency, 1000.0f);
    EXPECT_EQ (display.counter.calls, 1);

    const auto raised = display.band.q;
    // The same wheel step with the flag set takes Q back to within 0.01 of 1.
    mouse.wheel (0.0f, 0.1f, true);
    EXPECT_NEAR (display.band.q, 1.0f, 0.01f);

    display.band.qFixed = true;
    mouse.wheel (0.0f, 0.1f);
    // Once qFixed is set, the wheel leaves Q near 1 rather than raising it again.
    EXPECT_NE (display.band.q, raised);
}

TEST (BandControl, ValueText)
{
    struct Case { int type; float frequency, gain, q; bool note; const char* text; };
    // Below 1 kHz whole hertz, cut off (999.9 shows as 999); above it kHz to two places (12345
    // shows as 12.35). Gain shows one decimal (-1.25 as -1.2) and Q two. lowPass1 shows frequency
    // only, and a note name is added at 440, 1000 and 8000 Hz but not at 10 Hz.
    const Case cases[]
    {
        { CurveBandType::peak, 1000.0f, 3.0f, 0.71f, false, "1.00 kHz, 3.0 dB, 0.71" },
        { CurveBandType::peak, 999.9f,  -1.25f, 10.0f, false, "999 Hz, -1.2 dB, 10.00" },
        { CurveBandType::lowPass1, 12345.0f, 6.0f, 2.0f, false, "12.35 kHz" },
        { CurveBandType::notch, 440.0f, 0.0f, 4.0f, true, "440 Hz, 4.00, A4" },
        { CurveBandType::notch, 1000.0f, 0.0f, 4.0f, true, "1.00 kHz, 4.00, B5" },
        { CurveBandType::notch, 8000.0f, 0.0f, 4.0f, true, "8.00 kHz, 4.00, B8" },
        { CurveBandType::notch, 10.0f, 0.0f, 4.0f, true, "10 Hz, 4.00" },
    };

    for (const auto& c : cases)
    {
        BandControl band;
        band.setType (c.type, juce::dontSendNotification);
        band.frequency = c.frequency;
        band.gain = c.gain;
        band.q = c.q;
        band.showNote = c.note;
        EXPECT_EQ (band.getValueText().getText(), c.text);
    }

    BandControl band;
    band.showFrequency = false;
    band.frequencyFixed = true;
    band.showQ = false;
    // With frequency hidden and fixed and Q hidden, a default band shows only its gain.
    EXPECT_EQ (band.getValueText().getText(), "0.0 dB");
}

TEST (BandControl, ClickToEnable)
{
    Display display;
    display.band.setEnabled (false);
    // Disabling notifies once, asynchronously; the count is reset before the click.
    ASSERT_TRUE (dispatchUntil ([&] { return display.counter.calls == 1; }));
    display.counter.calls = 0;

    // Enabled by the click; the listeners learn it later, not during the click.
    MouseDriver mouse (display.band);
    mouse.click ({ 10.0f, 10.0f });
    EXPECT_TRUE (display.band.isEnabled());
    EXPECT_EQ (display.counter.calls, 0);
    EXPECT_TRUE (dispatchUntil ([&] { return display.counter.calls == 1; }));

    // Without click-to-enable a disabled handle lets clicks through to the display.
    display.band.clickToEnable = false;
    display.band.setEnabled (false);
    const auto centre = display.centre().toInt();
    // Hit testing at the handle's centre finds the parent while the handle is disabled, and the
    // handle once it is enabled.
    EXPECT_EQ (display.parent.getComponentAt (centre), &display.parent);
    display.band.setEnabled (true);
    EXPECT_EQ (display.parent.getComponentAt (centre), &display.band);
}

TEST (BandControl, OutlivesItsRulersAndListeners)
{
    juce::Component parent;
    parent.setSize (400, 200);
    BandControl band;
    parent.addAndMakeVisible (band);
    MouseDriver mouse (band);

    // No rulers: clicks and drags change nothing, and the handle stays.
    band.setBounds (10, 10, 20, 20);
    mouse.down ({ 10.0f, 10.0f });
    mouse.drag ({ 60.0f, 10.0f });
    mouse.up();
    // Without rulers, updatePosition leaves the bounds set above.
    band.updatePosition (juce::sendNotification);
    EXPECT_EQ (band.frequency, 1000.0f);
    EXPECT_EQ (band.getPosition(), juce::Point<int> (10, 10));

    {
        Ruler x, y;
        // These rulers are destroyed at the end of this block while the band still refers to them.
        band.setRulers (&x, &y);
    }

    // Rulers gone: the handle keeps its place.
    const auto placed = band.getPosition();
    // setFrequency still stores the value but does not move the handle, and the drag changes
    // nothing.
    band.setFrequency (juce::sendNotification, 200.0f);
    mouse.down ({ 10.0f, 10.0f });
    mouse.drag ({ 60.0f, 10.0f });
    mouse.up();
    EXPECT_EQ (band.getPosition(), placed);
    EXPECT_EQ (band.frequency, 200.0f);

    // A listener that went away is never called again, also not asynchronously.
    auto counter = std::make_unique<Counter>();
    band.addListener (counter.get());
    // An asynchronous notification is queued, then the listener is removed and destroyed before
    // the queue runs; dispatching must not reach it.
    band.setGain (juce::sendNotificationAsync, 3.0f);
    band.removeListener (counter.get());
    counter.reset();
    dispatchPendingMessages();
}
