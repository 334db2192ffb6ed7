// The zone gestures alone, on a bare display: a drag over a band's zone moves the band and,
// with Auto Solo on, solos it until the mouse is up; a band that is out takes neither.

#include "KROMC.h"
#include "ZoneGestures.h"

#include <TemporaryHome.h>

#include <gtest/gtest.h>

namespace
{
using IDs = KROMC::ParameterIDs;

// Holds a processor, its editor and a display panel on the desktop, so the zone gestures can be
// driven with mouse events built by hand and their effects read back from the processor's
// parameters and the panel's handles.
struct BareDisplay
{
    BareDisplay()
    {
        editor.setSize (CompressorDisplayPanel::width, CompressorDisplayPanel::height);
        editor.addAndMakeVisible (panel);
        editor.addToDesktop (0);
        editor.setVisible (true);

        // Each band's solo parameter gets a TemporaryHold made from the processor's
        // temporaryValues and the editor; the four holds are the SoloHolds that ZoneGestures
        // receives.
        for (int band = 0; band < 4; ++band)
            holds[(size_t) band] = std::make_unique<Velmaren::TemporaryHold> (*processor.parameters.getParameter (IDs::bandSolo (band)),
                                                                               processor.temporaryValues, editor);

        // Handles 1 to 3 get the crossovers 100, 500 and 5000 without notification, which leaves
        // four zones; handle 0 keeps its own frequency.
        const float crossovers[] = { 100.0f, 500.0f, 5000.0f };

        for (size_t k = 1; k < 4; ++k)
            panel.handles[k].setFrequency (juce::dontSendNotification, crossovers[k - 1]);

        panel.setSize (CompressorDisplayPanel::width, CompressorDisplayPanel::height);
    }

    ~BareDisplay()
    {
        // The holds are dropped while the editor is still on the desktop, before it is removed.
        for (auto& hold : holds)
            hold.reset();

        editor.removeFromDesktop();
    }

    // Reads the normalised value, so 1 means soloed and 0 means not.
    float solo (int band) { return processor.parameters.getParameter (IDs::bandSolo (band))->getValue(); }

    /** Down at the middle of the band's zone, a tenth of the display lower, up. */
    void dragDown (int band, const std::function<void()>& whileHeld)
    {
        auto& view = panel.renderView;
        const auto zone = panel.zoneOf (band);
        // The x is the middle of the zone, shifted by the view's x into the view's own
        // coordinates; the y is a fixed 100.
        const juce::Point<float> from ((float) (zone.getStart() + zone.getLength() / 2 - view.getX()), 100.0f);
        // The drag ends a tenth of the view's height lower, which the test reads back as a 1.3 dB
        // deeper gain.
        const auto to = from.translated (0.0f, 0.1f * (float) view.getHeight());
        const auto now = juce::Time::getCurrentTime();
        // Every event shares one time, the down position `from` and a click count of 1; only the
        // position, the buttons and the dragged flag vary.
        const auto event = [&] (juce::Point<float> at, juce::ModifierKeys mods, bool dragged)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &view, &view, now, from, now, 1, dragged);
        };

        zones.mouseMove (event (from, {}, false));
        zones.mouseDown (event (from, juce::ModifierKeys::leftButtonModifier, false));
        zones.mouseDrag (event (to, juce::ModifierKeys::leftButtonModifier, true));
        // whileHeld runs after the drag and before the up, while the left button is still held.
        whileHeld();
        zones.mouseUp (event (to, {}, true));
    }

    ScopedTemporaryHome home;
    KROMC processor;
    Velmaren::AudioProcessorEditor editor { processor };
    CompressorDisplayPanel panel;
    ZoneGestures::SoloHolds holds;
    std::array<bool, 4> in { true, true, true, true };
    // The first callback tells ZoneGestures whether a band is in, read from `in`, so a test can
    // take a band out; the other two always answer true and false.
    ZoneGestures zones { panel, editor, holds, { [this] (int band) { return in[(size_t) band]; }, [] { return true; }, [] { return false; } } };
};
} // namespace

TEST (ZoneGestures, ADragSolosItsBandUntilTheMouseIsUpAndABandThatIsOutTakesNone)
{
    BareDisplay display;

    display.dragDown (1, [&] { EXPECT_EQ (display.solo (1), 1.0f); });
    // Once the mouse is up, the temporary solo is released again.
    EXPECT_EQ (display.solo (1), 0.0f);
    EXPECT_NEAR (display.panel.handles[1].getGain(), -1.3f, 1e-3f) << "a tenth of the display is 1.3 dB deeper";

    // With band 2 out, the drag changes neither its solo nor its handle's gain.
    display.in[2] = false;
    display.dragDown (2, [&] { EXPECT_EQ (display.solo (2), 0.0f); });
    EXPECT_FLOAT_EQ (display.panel.handles[2].getGain(), 0.0f);
}
