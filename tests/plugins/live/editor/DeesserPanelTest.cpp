/*
 * Tests for the live editor's de-esser panel, driven through its window peer with mouse, wheel and
 * modifier events, so that listeners and event propagation run as they do in use. The DeesserPanel
 * fixture places the two band handles at fixed frequencies, creates timestamped events and pumps
 * the message loop. Tests then read the processor's parameters and analyser flag and the view's
 * bounds, colours and curves. The curve tests compare computeBandShape with an independent complex
 * model of twelfth-order shelves. DrawnLiveCurve imitates the window's frame loop, to check that
 * every way a solo ends asks for a redraw. State restores are also run from a separate thread, as
 * a host would.
 */
#include "PanelTestSupport.h"

#include "DeesserView.h"

#include <TextInk.h>

#include <complex>
#include <functional>
#include <thread>
#include <vector>

using juce::Rectangle;

namespace
{

using IDs = Deesser::ParameterIDs;

// The default modifiers for presses and drags, so that a move carrying them counts as a drag with
// the left button held.
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

/** The de-esser panel at its editor size, its handles at the parameters' defaults, with
    real mouse input through its window so that listeners and propagation both run. */
struct DeesserPanel : PanelUnderTest<DeesserView>
{
    // Sets the handles with synchronous notifications, then settles, so any asynchronous updates
    // they trigger have landed before a test starts.
    DeesserPanel() : PanelUnderTest (320, 212)
    {
        view.hiHandle.setFrequency (juce::sendNotificationSync, 9000.0f);
        view.hiHandle.setGain (juce::sendNotificationSync, -3.0f);
        view.essHandle.setFrequency (juce::sendNotificationSync, 4000.0f);
        view.essHandle.setGain (juce::sendNotificationSync, -10.0f);
        settle();
    }

    // currentModifiers is global, so it is cleared here to keep a button held at the end of one
    // test from carrying into the next.
    ~DeesserPanel() { juce::ModifierKeys::currentModifiers = {}; }

    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    /** A point of a child in the panel's (and its window's) coordinates. */
    juce::Point<float> at (const juce::Component& child, juce::Point<int> local) const
    {
        // The panel is the window's content, so a point in panel coordinates can be passed
        // straight to the peer.
        return view.getLocalPoint (&child, local).toFloat();
    }

    juce::Point<float> centreOf (const juce::Component& child) const { return at (child, child.getLocalBounds().getCentre()); }

    void mouse (juce::Point<float> position, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        // currentModifiers is set before the event so that code reading the global modifiers sees
        // the same buttons as the event. Sending through the peer lets hit-testing choose the
        // target component.
        view.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods, 0.0f, 0.0f, next());
    }

    void press (juce::Point<float> position, juce::ModifierKeys mods = leftButton) { mouse (position, mods); }

    // A release is a move with no buttons held.
    void release (juce::Point<float> position) { mouse (position, {}); }

    void wheel (juce::Point<float> position, float deltaY)
    {
        // Moves the mouse over the position first, so the wheel event goes to the component under
        // it.
        mouse (position, {});
        view.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, next(), { 0.0f, deltaY, false, false, false });
    }

    // Returns the normalised parameter value: 1 while the band is soloed, 0 otherwise.
    float solo (const char* id) { return parameter (id).getValue(); }

    // Timestamps rise by 50 ms per event, so two quick press-and-release pairs fall close enough
    // together to count as a double click.
    juce::int64 next() { return time += 50; }

    DeesserView& view = panel;
    // A spot on the render view, away from both handles: pressing here hits the display itself. It
    // is declared after view because at() reads view, so member order matters.
    juce::Point<float> freeSpot = at (view.renderView, { 66, 98 });
    juce::int64 time = juce::Time::currentTimeMillis();
};

bool takesClicks (const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self && children;
}

double proportionOf (float hertz)
{
    // Maps a frequency to its place on a logarithmic axis running from 1 kHz to 20 kHz. 1 kHz
    // gives 0, 20 kHz gives 1, and 1000·√20 ≈ 4472 Hz gives 0.5, the same point the ruler check
    // uses.
    return std::log (hertz / 1000.0) / std::log (20.0);
}

/** The twelfth-order shelves evaluated as complex analogue sections, for comparison. */
double modelDecibels (double fraction, float fS, float dS, float fH, float dH, double hertz)
{
    // The complex frequency s = jω at the given frequency.
    const auto s = std::complex<double> (0.0, juce::MathConstants<double>::twoPi * hertz);
    std::complex<double> response = 1.0;

    // The two shelves are the ess band at fS with depth dS, and the hi band at fH with the
    // remaining depth dH - dS. With the defaults of -10 and -3, the second shelf adds +7 dB, so
    // the total above both bands is -3 dB.
    for (const auto& [frequency, depth] : { std::pair<double, double> { fS, dS }, std::pair<double, double> { fH, dH - dS } })
    {
        const auto w = juce::MathConstants<double>::twoPi * frequency;
        // Each of the six sections has unity gain at DC and pole²/zero² at high frequency. For a
        // cut this is k⁻², so all six give 10·log10(k⁻²⁴) = -|depth| dB in power.
        const auto k = std::pow (10.0, std::abs (depth) / 240.0);
        const auto zero = depth < 0 ? w * k : w, pole = depth < 0 ? w : w * k;

        for (int i = 1; i <= 6; ++i)
        {
            // The damping terms of the six pole pairs of a twelfth-order Butterworth response.
            const auto c = 2.0 * std::sin ((2 * i - 1) * juce::MathConstants<double>::pi / 24.0);
            response *= (s * s + c * zero * s + zero * zero) / (s * s + c * pole * s + pole * pole) * (pole * pole) / (zero * zero);
        }
    }

    // Blends the power response with unity before converting to decibels. Fraction 0 gives 0 dB
    // everywhere and fraction 1 the full shelf response.
    return 10.0 * std::log10 (fraction * std::norm (response) + (1.0 - fraction));
}

} // namespace

TEST (DeesserPanel, LayoutAndCaptions)
{
    DeesserPanel p;
    auto& view = p.view;

    // These are parent-relative bounds: the rulers and renderView sit inside displayPanel, and the
    // knob and analyser controls inside their groups.
    const std::pair<const juce::Component*, Rectangle<int>> expected[] {
        { &view.meter, { 8, 8, 18, 196 } },          { &view.displayPanel, { 52, 6, 182, 196 } },
        { &view.depthRuler, { 0, 0, 25, 196 } },     { &view.renderView, { 25, 0, 132, 196 } },
        { &view.rangeRuler, { 157, 0, 25, 196 } },   { &view.frequencyRuler, { 0, 166, 132, 30 } },
        { &view.autoSoloButton, { 244, 4, 68, 22 } }, { &view.knobGroup, { 244, 34, 68, 82 } },
        { &view.attackKnob, { 4, 18, 60, 60 } },     { &view.analyserGroup, { 244, 124, 68, 80 } },
        { &view.rtaInButton, { 4, 4, 60, 20 } },     { &view.rtaTypeBox, { 4, 28, 60, 18 } },
        { &view.rtaDecaySlider, { 4, 48, 60, 13 } }, { &view.rtaLengthSlider, { 4, 63, 60, 13 } },
    };

    for (const auto& [component, rectangle] : expected)
        EXPECT_EQ (component->getBounds(), rectangle) << component->getName() << " " << rectangle.toString();

    EXPECT_EQ (captionTexts (view.getCaptions()), juce::StringArray ({ "Attack", "Decay", "Length" }));
    // The Decay caption is in panel coordinates: the analyser group's y of 124 plus the bar's 48
    // gives 172, with the bar's height of 13.
    EXPECT_EQ (view.getCaptions()[1].area, Rectangle<int> (249, 172, 60, 13));
    EXPECT_EQ (view.meter.getNumChannels(), 2);
    EXPECT_EQ (view.thresholdThumb.getMeter(), &view.meter);
    EXPECT_EQ (view.essHandle.getName(), "S");
    EXPECT_EQ (view.hiHandle.getName(), "H");
    EXPECT_EQ (view.frequencyRuler.valueToProportion (1000.0f * std::sqrt (20.0f)), 0.5f) << "the frequency ruler is logarithmic";
}

// The captions over the analyser's two bars, at every scale in both themes, the bars
// enabled and disabled, empty and full: each shows whole inside its bar's track, clear of
// the rim, and reads over the fill nearly as well as over the empty track.
TEST (DeesserPanel, BarCaptionsReadWholeOverTheirBars)
{
    DeesserPanel p;
    auto& view = p.view;
    auto& group = view.analyserGroup;
    // Type 2 is selected so that the Length bar is enabled along with Decay whenever RTA IN is on,
    // as the assertion below requires.
    view.rtaTypeBox.setSelectedId (2, juce::sendNotificationSync);

    // Luminance from the Rec. 709 weights, used to compare how bright the text is against what
    // lies under it.
    const auto luma = [] (juce::Colour c) { return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue(); };
    const std::pair<Velmaren::Slider*, const char*> bars[] { { &view.rtaDecaySlider, "Decay" }, { &view.rtaLengthSlider, "Length" } };

    for (const juce::String theme : { "Modern", "Vintage" })
    {
        p.setTheme (theme);

        for (const auto on : { true, false })
        {
            view.rtaInButton.setToggleState (on, juce::dontSendNotification);
            // The toggle was set without a notification, so applyIn is called by hand to pass the
            // button's state on to the controls.
            view.analyserControls.applyIn();
            ASSERT_EQ (view.rtaLengthSlider.isEnabled(), on);

            for (const auto scale : textink::menuScales)
            {
                for (const auto& [bar, text] : bars)
                {
                    float contrast[2] {};

                    for (const auto full : { false, true })
                    {
                        bar->setValue (full ? bar->getMaximum() : bar->getMinimum(), juce::dontSendNotification);

                        // What the panel draws over the group: the captions.
                        const auto area = view.getLocalArea (&group, group.getLocalBounds());
                        // The panel's snapshot includes the captions it paints over the group,
                        // while the group's own snapshot does not. Pixels that differ between the
                        // two are caption ink.
                        const auto painted = view.createComponentSnapshot (area, true, scale);
                        const auto beneath = group.createComponentSnapshot (group.getLocalBounds(), true, scale);

                        // The track, inside the bar's rim with rounded ends, in pixels, grown by a
                        // pixel: one the text's outline only touches is inked a little, and a line's
                        // baseline lands on a whole pixel.
                        const auto track = bar->getBounds().toFloat().reduced (2.0f);
                        juce::Path room;
                        // Rounds the ends of the track with half its height as the corner radius,
                        // scaled to pixels and grown by one pixel like the track itself.
                        room.addRoundedRectangle ((track * scale).expanded (1.0f), (track.getHeight() * 0.5f) * scale + 1.0f);
                        // The bar and the gaps above and below it, clear of the group's rounded corners.
                        const auto barPixels = (bar->getBounds().toFloat().expanded (0.0f, 2.0f) * scale).getSmallestIntegerContainer();
                        const auto where = juce::String (text) + (full ? " full" : " empty") + (on ? "" : " disabled") + " at "
                                           + juce::String (scale) + ", " + theme;
                        int inked = 0, outside = 0;

                        for (int y = barPixels.getY(); y < barPixels.getBottom(); ++y)
                        {
                            for (int x = barPixels.getX(); x < barPixels.getRight(); ++x)
                            {
                                const auto with = painted.getPixelAt (x, y), without = beneath.getPixelAt (x, y);

                                // Where the group's rounded corners let the panel's background through,
                                // the group's picture alone is not opaque: no caption is there.
                                if (with == without || ! without.isOpaque())
                                    continue;

                                ++inked;
                                // Tests each pixel by its centre, so a pixel that is only half
                                // inside the rounded track counts as inside or outside depending
                                // on where its centre falls.
                                outside += room.contains ((float) x + 0.5f, (float) y + 0.5f) ? 0 : 1;
                                // Keeps, for each fill state, the largest brightness difference
                                // found between the caption and what lies under it.
                                contrast[full ? 1 : 0] = std::max (contrast[full ? 1 : 0], std::abs (luma (with) - luma (without)));
                            }
                        }

                        EXPECT_GT (inked, 0) << where << ": no caption shows";
                        EXPECT_EQ (outside, 0) << where << ": the caption leaves the track";
                    }

                    // A fill of middle brightness leaves a text about half the contrast it has on
                    // the dark track, whatever its colour.
                    EXPECT_GE (contrast[1], 0.4f * contrast[0]) << text << (on ? "" : " disabled") << " at " << scale << ", " << theme
                                                                << ": the caption does not read over the fill";
                }
            }
        }
    }
}

TEST (DeesserPanel, ThemeAndDisabledColours)
{
    DeesserPanel p;
    auto& view = p.view;
    const juce::Colour green { 0xff78a518 }, softGreen { 0xff73b46e }, yellow { 0xfffcbf08 }, softYellow { 0xffddc721 };

    struct Expected
    {
        const char* theme;
        juce::Colour base, knob, accent, offBackground, offText;
    };

    // The expected colours per theme. The button's on-text colour is always the accent's
    // contrasting(1.0f) colour rather than a fixed value.
    for (const auto& e : { Expected { "Modern", green, juce::Colour (0xff3b87c6), yellow, juce::Colour (0xff323133), juce::Colour (0xff888888) },
                           Expected { "Vintage", softGreen, juce::Colour (0xff8bdaef), softYellow, juce::Colours::black, softYellow } })
    {
        p.setTheme (e.theme);
        EXPECT_EQ (fullBarColour (view.meter, 1), e.base) << e.theme;
        EXPECT_EQ (view.attackKnob.findColour (juce::Slider::rotarySliderFillColourId), e.knob) << e.theme;
        EXPECT_EQ (view.rtaDecaySlider.findColour (juce::Slider::trackColourId), e.knob) << e.theme;
        EXPECT_EQ (view.autoSoloButton.findColour (Velmaren::Button::backgroundOnColourId), e.accent) << e.theme;
        EXPECT_EQ (view.autoSoloButton.findColour (Velmaren::Button::textOnColourId), e.accent.contrasting (1.0f)) << e.theme;
        EXPECT_EQ (view.autoSoloButton.findColour (Velmaren::Button::backgroundOffColourId), e.offBackground) << e.theme;
        EXPECT_EQ (view.autoSoloButton.findColour (Velmaren::Button::textOffColourId), e.offText) << e.theme;
    }

    p.setTheme ("Modern");
    view.setEnabled (false);
    // Disabling greys the meter (saturation 0, brightness × 0.4), but the knob keeps its Modern
    // arc colour.
    EXPECT_EQ (fullBarColour (view.meter, 1), green.withSaturation (0.0f).withMultipliedBrightness (0.4f));
    EXPECT_EQ (view.attackKnob.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xff3b87c6));
}

TEST (DeesserPanel, AnalyserControlsFollowRtaInTypeAndEnablement)
{
    DeesserPanel p;
    auto& view = p.view;
    // With RTA IN still off, applyIn leaves the analyser unwanted and the controls that depend on
    // it disabled.
    view.analyserControls.applyIn();

    EXPECT_FALSE (p.processor.analyserWanted);
    EXPECT_FALSE (view.rtaTypeBox.isEnabled());
    EXPECT_FALSE (view.rtaDecaySlider.isEnabled());
    EXPECT_FALSE (view.rtaLengthSlider.isEnabled());
    EXPECT_FALSE (takesClicks (view.rangeRuler));

    view.rtaInButton.setToggleState (true, juce::dontSendNotification);
    view.analyserControls.applyIn();
    EXPECT_TRUE (p.processor.analyserWanted);
    EXPECT_TRUE (view.rtaTypeBox.isEnabled());
    EXPECT_TRUE (view.rtaDecaySlider.isEnabled());
    // Type 1 is the bar view, which has no scroll length. Selecting id 2 with a synchronous
    // notification enables Length at once.
    EXPECT_FALSE (view.rtaLengthSlider.isEnabled()) << "Bar has no scroll length";
    EXPECT_TRUE (takesClicks (view.rangeRuler));

    view.rtaTypeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (view.rtaLengthSlider.isEnabled());

    // A disabled panel shows no spectrum: it stops wanting the analyser, and wants it
    // again when enabled.
    view.setEnabled (false);
    EXPECT_FALSE (p.processor.analyserWanted);
    view.setEnabled (true);
    EXPECT_TRUE (p.processor.analyserWanted);

    view.rtaInButton.setToggleState (false, juce::dontSendNotification);
    view.analyserControls.applyIn();
    EXPECT_FALSE (p.processor.analyserWanted);
    EXPECT_FALSE (view.rtaLengthSlider.isEnabled());
}

TEST (DeesserPanel, AnalyserFollowsSettingsRestoredWhileOpen)
{
    DeesserPanel p;
    auto& view = p.view;
    ASSERT_FALSE (p.processor.analyserWanted);

    const auto restoreFromHost = [&] (const char* in, const char* type, const char* decay)
    {
        // Edits three analyser values in a copy of the state and packs it as XML into a binary
        // chunk, in the same form a host would hand back.
        auto state = p.processor.parameters.copyState();
        state.getChildWithName ("DS_RTA_IN").setProperty ("value", in, nullptr);
        state.getChildWithName ("DS_RTA_TYPE").setProperty ("value", type, nullptr);
        state.getChildWithName ("DS_RTA_DECAY").setProperty ("value", decay, nullptr);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*state.createXml(), chunk);

        // A host restores from its own thread; no click reaches the controls.
        std::thread host ([&] { p.processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
        host.join();
        p.settle();
    };

    restoreFromHost ("1", "2", "45");
    EXPECT_TRUE (view.rtaInButton.getToggleState());
    EXPECT_TRUE (p.processor.analyserWanted);
    EXPECT_TRUE (view.rtaTypeBox.isEnabled());
    EXPECT_EQ (view.spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::spectrogram);
    EXPECT_TRUE (view.rtaLengthSlider.isEnabled());

    // What the panel cannot take reads as its defaults.
    restoreFromHost ("0", "7", "nan");
    EXPECT_FALSE (p.processor.analyserWanted);
    EXPECT_FALSE (view.rtaTypeBox.isEnabled());
    EXPECT_EQ (view.rtaTypeBox.getSelectedId(), 1);
    EXPECT_EQ (view.spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::levelStrip);
    EXPECT_DOUBLE_EQ (view.rtaDecaySlider.getValue(), (double) p.processor.analyserSettings.decay.setting.defaultValue);
}

TEST (DeesserPanel, DecayBarShowsTheMirroredFallRate)
{
    DeesserPanel p;
    auto& decay = p.view.rtaDecaySlider;

    // The text shows the value mirrored around 60: a value of 30 reads 30 dB/s, and 40 reads 20
    // dB/s.
    EXPECT_EQ (decay.getTextFromValue (30.0), "30.0dB/s");
    EXPECT_EQ (decay.getTextFromValue (40.0), "20.0dB/s");

    // Parsing ignores case and the unit and mirrors back: "45" gives 15. Results are bounded to 0
    // to 60, so "-5" gives 60 rather than 65, and "75" gives 0 rather than -15.
    const std::pair<const char*, double> typed[] { { "20.0dB/s", 40.0 }, { "20 DB/S", 40.0 }, { "45", 15.0 }, { "-5", 60.0 }, { "75", 0.0 } };

    for (const auto& [text, value] : typed)
        EXPECT_DOUBLE_EQ (decay.getValueFromText (text), value) << text;

    EXPECT_DOUBLE_EQ (decay.getDoubleClickReturnValue(), 30.0);
    EXPECT_DOUBLE_EQ (p.view.rtaLengthSlider.getDoubleClickReturnValue(), 10000.0);
}

TEST (DeesserPanel, BandsKeepTheirSpacing)
{
    DeesserPanel p;
    auto& view = p.view;
    // 20^0.05 ≈ 1.162, which is 0.05 of the logarithmic 1 kHz to 20 kHz span that proportionOf
    // measures.
    const auto spacing = std::pow (20.0, 0.05);
    const auto drag = [&p] (const juce::Component& handle, float dx)
    {
        // Press, move and release all go through the peer, so the drag reaches the handle the way
        // a real one would.
        const auto from = p.centreOf (handle), to = from.translated (dx, 0.0f);
        p.press (from);
        p.mouse (to, leftButton);
        p.release (to);
    };

    // A band the host sets (through the editor's attachment) stands, even too close.
    view.essHandle.setFrequency (juce::sendNotification, 8500.0f);
    p.settle();
    EXPECT_EQ (view.hiHandle.getFrequency(), 9000.0f);

    // "S" dragged up into "H" pushes "H" ahead of it.
    view.essHandle.setFrequency (juce::sendNotification, 4000.0f);
    drag (view.essHandle, 40.0f);
    // After the push, H sits exactly one spacing above S, to within 1e-3 in ratio.
    EXPECT_NEAR (view.hiHandle.getFrequency() / view.essHandle.getFrequency(), spacing, 1.0e-3);

    // "H" dragged down under "S" pushes "S".
    drag (view.hiHandle, -60.0f);
    EXPECT_NEAR (view.hiHandle.getFrequency() / view.essHandle.getFrequency(), spacing, 1.0e-3);

    // At the top end "H" stays at 20 kHz.
    drag (view.essHandle, 200.0f);
    // Here S pushes H past the top of the range, and H is held at 20 kHz.
    EXPECT_NEAR (view.hiHandle.getFrequency(), 20000.0f, 0.5f);
}

TEST (DeesserPanel, CurveMatchesTheShelfModel)
{
    DeesserPanel p;
    juce::Array<float> frequencies, widths;

    for (const auto hertz : { 500.0f, 1000.0f, 3000.0f, 4000.0f, 4500.0f, 6000.0f, 9000.0f, 10000.0f, 20000.0f })
        frequencies.add (hertz);

    for (const auto fraction : { 1.0, 0.5, 0.0 })
    {
        juce::Array<float> gains;
        gains.resize (frequencies.size() + 1); // the last point lies past the frequencies: at 0 Hz
        // widths is left empty, and every frequency gets its gain written into the matching slot
        // of gains.
        p.view.computeBandShape (fraction, { gains, frequencies, widths });

        for (int i = 0; i < frequencies.size(); ++i)
            EXPECT_NEAR (gains[i], modelDecibels (fraction, 4000.0f, -10.0f, 9000.0f, -3.0f, frequencies[i]), 1.0e-3)
                << frequencies[i] << " Hz, fraction " << fraction;

        EXPECT_NEAR (gains.getLast(), 0.0f, 1.0e-5f);
    }

    // Full depth: 0 dB below the ess band, its depth between the bands, the hi depth above.
    juce::Array<float> gains;
    gains.resize (frequencies.size());
    p.view.computeBandShape (1.0, { gains, frequencies, widths });
    // Indices 0, 5 and 8 are 500 Hz, 6000 Hz and 20000 Hz: below S, between the bands, and above
    // H.
    EXPECT_NEAR (gains[0], 0.0f, 0.05f);
    EXPECT_NEAR (gains[5], -10.0f, 0.1f);
    EXPECT_NEAR (gains[8], -3.0f, 0.1f);

    // Bands out of order draw nothing.
    gains.fill (0.0f);
    // The ess band at 12 kHz lies above the hi band at 9 kHz, so nothing is added and every gain
    // stays 0.
    Velmaren::DeesserCurve::addShape (1.0, { 12000.0f, -10.0f, 9000.0f, -3.0f }, { gains, frequencies, widths });
    EXPECT_EQ (gains, juce::Array<float> ({ 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST (DeesserPanel, OneWheelNotchIsOneStep)
{
    DeesserPanel p;
    auto& view = p.view;
    // The handles' log-axis positions before any wheel step, used as the reference for both
    // checks.
    const auto ess = proportionOf (view.essHandle.getFrequency()), hi = proportionOf (view.hiHandle.getFrequency());

    // Forward widens the bands' span by a fifth of the wheel's delta on each side.
    p.wheel (p.freeSpot, 0.1f);
    // A wheel delta of 0.1 moves each handle by 0.1 / 5 = 0.02 of the axis: S down and H up.
    EXPECT_NEAR (proportionOf (view.essHandle.getFrequency()), ess - 0.02, 1.0e-5);
    EXPECT_NEAR (proportionOf (view.hiHandle.getFrequency()), hi + 0.02, 1.0e-5);

    // An equal step backwards returns both handles to their exact starting positions.
    p.wheel (p.freeSpot, -0.1f);
    EXPECT_NEAR (proportionOf (view.essHandle.getFrequency()), ess, 1.0e-5);
    EXPECT_NEAR (proportionOf (view.hiHandle.getFrequency()), hi, 1.0e-5);

    // Without AUTO SOLO the wheel solos nothing.
    EXPECT_EQ (p.solo (IDs::essSolo), 0.0f);
}

TEST (DeesserPanel, AutoSoloFollowsTheMouseAndEnds)
{
    DeesserPanel p;
    auto& view = p.view;

    // Without AUTO SOLO a press solos nothing.
    p.press (p.freeSpot);
    EXPECT_EQ (p.solo (IDs::essSolo), 0.0f);
    p.release (p.freeSpot);

    // The toggle is set without a notification, and the presses below read its state on their own.
    view.autoSoloButton.setToggleState (true, juce::dontSendNotification);

    // A press on the display solos the ess band, one on "H" the hi band; a release ends either.
    p.press (p.freeSpot);
    EXPECT_EQ (p.solo (IDs::essSolo), 1.0f);
    EXPECT_EQ (p.solo (IDs::hiSolo), 0.0f);
    EXPECT_TRUE (view.isEssSoloActive());
    p.release (p.freeSpot);
    EXPECT_EQ (p.solo (IDs::essSolo), 0.0f);

    const auto overHi = p.centreOf (view.hiHandle);
    p.press (overHi);
    EXPECT_EQ (p.solo (IDs::essSolo), 0.0f);
    EXPECT_EQ (p.solo (IDs::hiSolo), 1.0f);
    p.release (overHi);
    EXPECT_EQ (p.solo (IDs::hiSolo), 0.0f);

    // Alt+press on the display solos nothing.
    p.press (p.freeSpot, leftButton.withFlags (juce::ModifierKeys::altModifier));
    EXPECT_EQ (p.solo (IDs::essSolo), 0.0f);
    p.release (p.freeSpot);

    // The wheel solos the ess band until 750 ms after its last step.
    p.wheel (p.freeSpot, 0.1f);
    EXPECT_EQ (p.solo (IDs::essSolo), 1.0f);
    // The band is still soloed after 300 ms. The loop then polls for up to 100 × 50 ms = 5 s until
    // the solo ends, well past the 750 ms the comment above gives.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (p.solo (IDs::essSolo), 1.0f);

    for (int i = 0; i < 100 && p.solo (IDs::essSolo) != 0.0f; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (p.solo (IDs::essSolo), 0.0f);

    // Switching AUTO SOLO off ends a wheel's solo at once.
    p.wheel (p.freeSpot, 0.1f);
    // The toggle is set and the click handler is then called directly, so the switch-off path runs
    // whatever listeners the notification reaches.
    view.autoSoloButton.setToggleState (false, juce::sendNotificationSync);
    view.onAutoSoloClicked();
    EXPECT_EQ (p.solo (IDs::essSolo), 0.0f);
}

/** The window's frame loop in small, for the live curve at one frequency: each tick takes
    the display's requests, and a frame it asks for draws the curve as it is then. */
struct DrawnLiveCurve
{
    // The first tick takes any requests already pending, so drawn starts from the curve as it is
    // at construction.
    explicit DrawnLiveCurve (DeesserView& shown) : view (shown)  { tick(); }

    void tick()
    {
        // Only a request that includes picturesInPart redraws. Each tick takes the pending
        // requests, so an old request cannot count for a later frame.
        if ((view.renderView.takeWantedLayers() & Velmaren::RenderView::picturesInPart) != 0)
            drawn = now();
    }

    float now() const
    {
        // A one-point curve at hertz: one gain slot, one frequency, and no widths.
        juce::Array<float> gains { 0.0f }, frequencies { hertz }, widths;
        view.liveCurveShape ({ gains, frequencies, widths });
        return gains[0];
    }

    // Below the ess band: 0 dB with no reduction, far down while a solo holds.
    static constexpr float hertz = 2000.0f;

    DeesserView& view;
    float drawn = 0.0f;
};

TEST (DeesserPanel, ASoloThatEndsByItselfRedrawsTheCurve)
{
    // Silence: no reduction moves and asks for a frame, so the curve keeps a solo's band
    // on screen unless the end of the hold asks for one, however it ends.
    const auto overHi = [] (DeesserPanel& p) { return p.centreOf (p.view.hiHandle); };
    // Polls in 50 ms steps, for at most 5 s, until neither band is soloed.
    const auto waitForRelease = [] (DeesserPanel& p)
    {
        for (int i = 0; i < 100 && (p.view.isEssSoloActive() || p.view.isHiSoloActive()); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    };

    struct Ending
    {
        const char* name;
        std::function<void (DeesserPanel&)> hold, end;
    };

    // Each ending pairs a way to start a solo with a way to end it. In every case the end itself
    // has to ask for a frame, because silent audio asks for none.
    const std::vector<Ending> endings {
        { "a press released", [] (DeesserPanel& p) { p.press (p.freeSpot); }, [] (DeesserPanel& p) { p.release (p.freeSpot); } },
        { "the wheel's release timer", [] (DeesserPanel& p) { p.wheel (p.freeSpot, 0.1f); }, waitForRelease },
        { "AUTO SOLO switched off while the release is pending", [] (DeesserPanel& p) { p.wheel (p.freeSpot, 0.1f); },
          [] (DeesserPanel& p)
          {
              p.view.autoSoloButton.setToggleState (false, juce::dontSendNotification);
              p.view.onAutoSoloClicked();
          } },
        { "the panel hidden during a press", [] (DeesserPanel& p) { p.press (p.freeSpot); },
          [] (DeesserPanel& p) { p.view.setVisible (false); } },
        { "Ctrl let go over H",
          [&] (DeesserPanel& p)
          {
              p.mouse (overHi (p), {});
              // With the pointer over H, pressing Ctrl solos the hi band without a click.
              p.view.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
          },
          [] (DeesserPanel& p) { p.view.modifierKeysChanged ({}); } },
        { "the wheel's timer after the host restored a state meanwhile",
          [] (DeesserPanel& p) { p.wheel (p.freeSpot, 0.1f); },
          [&] (DeesserPanel& p)
          {
              juce::MemoryBlock state;
              // A state round trip on the message thread while the wheel's release timer is still
              // pending.
              p.processor.getStateInformation (state);
              p.processor.setStateInformation (state.getData(), (int) state.getSize());
              waitForRelease (p);
          } },
    };

    for (const auto& ending : endings)
    {
        // Each ending gets a fresh panel, so a solo or timer left over from one ending cannot
        // affect the next.
        DeesserPanel p;
        p.view.autoSoloButton.setToggleState (true, juce::dontSendNotification);
        DrawnLiveCurve curve (p.view);
        // The curve at 2 kHz with no solo, which every ending must return to.
        const auto plain = curve.now();

        ending.hold (p);
        curve.tick();
        ASSERT_TRUE (p.view.isEssSoloActive() || p.view.isHiSoloActive()) << ending.name;
        // While held, the drawn curve at 2 kHz must sit more than 10 dB below the plain curve.
        ASSERT_LT (curve.drawn, plain - 10.0f) << ending.name << ": the solo's band is not drawn";
        const auto held = curve.drawn;

        // Ticks while the hold lasts take its requests, as the window's do.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // Taking the requests made during the hold means the check after the end sees only the
        // request that the end itself made.
        curve.tick();

        ending.end (p);
        ASSERT_FALSE (p.view.isEssSoloActive() || p.view.isHiSoloActive()) << ending.name;
        curve.tick();
        // drawn equals now only if the end asked for a frame. Otherwise drawn keeps the held
        // value.
        EXPECT_EQ (curve.drawn, curve.now()) << ending.name << ": drawn while held " << held << " dB, now " << curve.now() << " dB";
        EXPECT_EQ (curve.now(), plain) << ending.name;
    }
}

TEST (DeesserPanel, CtrlOverAHandleSolosItsBand)
{
    DeesserPanel p;
    auto& view = p.view;
    const auto overHi = p.centreOf (view.hiHandle);

    p.mouse (overHi, {});
    view.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (p.solo (IDs::hiSolo), 1.0f);
    EXPECT_EQ (p.solo (IDs::essSolo), 0.0f);

    view.modifierKeysChanged ({});
    EXPECT_EQ (p.solo (IDs::hiSolo), 0.0f);
}

TEST (DeesserPanel, ClosingEndsOnlyTheSolosThePanelSet)
{
    // The view is created and destroyed inside the block below, so its destructor runs before the
    // checks that follow it.
    KROLVProcessor processor;
    auto& essSolo = *processor.parameters.getParameter (IDs::essSolo);
    auto& hiSolo = *processor.parameters.getParameter (IDs::hiSolo);

    {
        DeesserView view (processor);
        view.setLookAndFeel (processor.lookAndFeel.get());
        // Adding the view to the desktop gives it a peer for the mouse and wheel events.
        view.addToDesktop (0);
        view.setVisible (true);
        view.autoSoloButton.setToggleState (true, juce::dontSendNotification);

        // The panel solos the ess band by the wheel; the host solos the hi band itself.
        const auto spot = view.getLocalPoint (&view.renderView, juce::Point<int> (66, 98)).toFloat();
        view.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, spot, {}, 0.0f, 0.0f, juce::Time::currentTimeMillis());
        view.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, spot, juce::Time::currentTimeMillis() + 50,
                                          { 0.0f, 0.1f, false, false, false });
        // The hi band is soloed through the parameter itself, as a host would do, not through the
        // panel.
        hiSolo.setValueNotifyingHost (1.0f);
        ASSERT_EQ (essSolo.getValue(), 1.0f);
        // The look-and-feel is detached before the view is destroyed at the end of the block.
        view.setLookAndFeel (nullptr);
    }

    // Destroying the view ends the ess solo the panel started, leaves the host's hi solo on, and
    // stops wanting the analyser.
    EXPECT_EQ (essSolo.getValue(), 0.0f);
    EXPECT_EQ (hiSolo.getValue(), 1.0f);
    EXPECT_FALSE (processor.analyserWanted);
}

TEST (DeesserPanel, TrimOnTheRangeRuler)
{
    DeesserPanel p;
    auto& view = p.view;
    view.rtaInButton.setToggleState (true, juce::dontSendNotification);
    view.analyserControls.applyIn();
    // With RTA IN on, the trim starts at -10 dB.
    EXPECT_FLOAT_EQ (view.spectrum.getTrim(), -10.0f);

    // Dragging up by a quarter of the ruler's height raises the trim by 25 dB.
    const auto top = p.at (view.rangeRuler, { 12, 100 }), higher = p.at (view.rangeRuler, { 12, 51 });
    p.press (top);
    p.mouse (higher, leftButton);
    p.release (higher);
    // Dragging 100 - 51 = 49 px up the 196 px ruler raises the trim by 100 · 49 / 196 = 25 dB,
    // from -10 to 15.
    EXPECT_NEAR (view.spectrum.getTrim(), -10.0f + 100.0f * 49.0f / 196.0f, 1.0e-3f);

    // The wheel moves it by 100 dB per unit, within +-100 dB.
    p.wheel (top, 0.1f);
    // A wheel delta of 0.1 times 100 dB adds 10 dB, giving 25.
    EXPECT_NEAR (view.spectrum.getTrim(), 15.0f + 10.0f, 1.0e-3f);
    p.wheel (top, 2.0f);
    // A delta of 2.0 would add 200 dB, so the trim is held at the 100 dB limit.
    EXPECT_FLOAT_EQ (view.spectrum.getTrim(), 100.0f);

    // Alt+click resets it.
    p.press (top, leftButton.withFlags (juce::ModifierKeys::altModifier));
    p.release (top);
    EXPECT_FLOAT_EQ (view.spectrum.getTrim(), -10.0f);
}

TEST (DeesserPanel, LiveCurveShowsWhatIsHeard)
{
    DeesserPanel p;
    auto& view = p.view;
    juce::Array<float> frequencies, widths;

    for (const auto hertz : { 2000.0f, 6000.0f, 15000.0f })
        frequencies.add (hertz);

    const auto shape = [&] (const std::function<void (Velmaren::CurveShapeData)>& add)
    {
        juce::Array<float> gains;
        gains.resize (frequencies.size());
        add ({ gains, frequencies, widths });
        return gains;
    };
    const auto live = [&] { return shape ([&] (Velmaren::CurveShapeData d) { view.liveCurveShape (d); }); };

    // No solo: the de-esser's current reduction blends the full-depth shape in.
    p.parameter (IDs::reductionMeter).setValueNotifyingHost (0.5f);
    // Setting the reduction meter to 0.5 gives a live curve equal to the band shape computed at
    // that same fraction.
    EXPECT_EQ (live(), shape ([&] (Velmaren::CurveShapeData d) { view.computeBandShape (p.parameter (IDs::reductionMeter).getValue(), d); }));

    view.autoSoloButton.setToggleState (true, juce::dontSendNotification);
    p.press (p.freeSpot);
    // The ess solo passes only the band between the two handles: a fourth-order low-pass at H's
    // 9000 Hz, then a fourth-order high-pass at S's 4000 Hz.
    EXPECT_EQ (live(), shape ([&] (Velmaren::CurveShapeData d)
                              {
                                  Velmaren::curveShapeLowPass4 (9000.0f, d);
                                  Velmaren::curveShapeHighPass4 (4000.0f, d);
                              }))
        << "the ess band alone";
    p.release (p.freeSpot);

    const auto overHi = p.centreOf (view.hiHandle);
    p.press (overHi);
    // The hi solo passes only what lies above H: a fourth-order high-pass at 9000 Hz.
    EXPECT_EQ (live(), shape ([&] (Velmaren::CurveShapeData d) { Velmaren::curveShapeHighPass4 (9000.0f, d); })) << "above the hi band";
    p.release (overHi);

    view.setEnabled (false);
    EXPECT_EQ (live(), juce::Array<float> ({ 0.0f, 0.0f, 0.0f })) << "a disabled panel shows no reduction";
}

TEST (DeesserPanel, SpectrumFollowsTheAnalyserControlsAndTheme)
{
    DeesserPanel p;
    auto& view = p.view;

    view.rtaInButton.setToggleState (true, juce::dontSendNotification);
    view.analyserControls.applyIn();
    view.rtaTypeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (view.spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::spectrogram);
    view.rtaTypeBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (view.spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::levelStrip);

    p.setTheme ("Modern");
    const juce::Colour green { 0xff78a518 };
    auto levels = view.spectrum.getColourGradient();
    // The Modern gradient starts at green with its hue rotated by -0.3 and fully transparent, has
    // green rotated by -0.1 at 0.7, and ends at white.
    EXPECT_EQ (levels.getColour (0), green.withRotatedHue (-0.3f).withAlpha (0.0f));
    EXPECT_EQ (levels.getColourAtPosition (0.7), green.withRotatedHue (-0.1f));
    EXPECT_EQ (levels.getColour (levels.getNumColours() - 1), juce::Colours::white);

    view.setEnabled (false);
    levels = view.spectrum.getColourGradient();
    // Disabling halves the alpha of the gradient's final white stop.
    EXPECT_EQ (levels.getColour (levels.getNumColours() - 1), juce::Colours::white.withMultipliedAlpha (0.5f));
}

TEST (DeesserPanel, DraggingTheDisplayMovesBothBandsAndDoubleClickResetsThem)
{
    DeesserPanel p;
    auto& view = p.view;
    const auto ess = view.essHandle.getFrequency(), hi = view.hiHandle.getFrequency();

    // Both handles move by the same drag: the same ratio along the logarithmic ruler.
    const auto to = p.freeSpot.translated (13.0f, 0.0f);
    // The 13 px drag is sent as two moves, so the display sees a drag in progress before it ends.
    p.press (p.freeSpot);
    p.mouse (p.freeSpot.translated (6.0f, 0.0f), leftButton);
    p.mouse (to, leftButton);
    p.release (to);
    p.settle();
    EXPECT_GT (view.essHandle.getFrequency(), ess);
    // Both bands move by the same amount on the log axis, which means both frequencies are scaled
    // by the same ratio.
    EXPECT_NEAR (proportionOf (view.essHandle.getFrequency()) - proportionOf (ess), proportionOf (view.hiHandle.getFrequency()) - proportionOf (hi), 1.0e-3);

    // A double-click on the display sends the four band parameters home.
    for (const auto* id : { IDs::essFrequency, IDs::essDepth, IDs::hiFrequency, IDs::hiDepth })
        p.parameter (id).setValueNotifyingHost (0.2f);

    // Two press-and-release pairs, 50 ms apart through next(), are read as a double click on the
    // display.
    p.press (p.freeSpot);
    p.release (p.freeSpot);
    p.press (p.freeSpot);
    p.release (p.freeSpot);

    for (const auto* id : { IDs::essFrequency, IDs::essDepth, IDs::hiFrequency, IDs::hiDepth })
        EXPECT_EQ (p.parameter (id).getValue(), p.parameter (id).getDefaultValue()) << id;
}
