/*
 * Layout and colour checks for the live editor's block panels: gate, compressor, master,
 * equaliser, filters, chorus, and the delay and reverb sends. Each test builds one panel at a
 * fixed size through PanelUnderTest and compares child bounds, caption texts and colours with
 * fixed values. The rectangles are in each child's parent's coordinates, so knobs are placed
 * relative to their group, as the caption arithmetic in the gate test shows. Gate, equaliser and
 * filters tests also flip toggle buttons with synchronous notifications to check that the panel
 * relayouts at once. The theme test switches each panel between Modern and Vintage and reads the
 * resulting arc and meter colours.
 */
#include "PanelTestSupport.h"

#include "ChorusView.h"
#include "CompressorView.h"
#include "EqualizerView.h"
#include "FiltersView.h"
#include "GateView.h"
#include "MasterView.h"
#include "SendViews.h"

using juce::Rectangle;

namespace
{

// Holds a reference to the component rather than a copy, so a placement list must not outlive the
// panel it describes. The name labels a failing comparison.
struct Placement
{
    const char* name;
    const juce::Component& component;
    Rectangle<int> expected;
};

// Checks every placement, even after a mismatch, so one run reports all misplaced children, each
// under its own name.
void expectLayout (std::initializer_list<Placement> placements)
{
    for (const auto& p : placements)
        EXPECT_EQ (boundsOf (p.component), p.expected) << p.name;
}

// The arc and meter colours the panels are expected to use. The plain ones belong to the Modern
// theme and the soft ones to Vintage, as the theme test pairs them.
const juce::Colour green { 0xff78a518 }, softGreen { 0xff73b46e }, red { 0xffba0707 }, softRed { 0xffe04141 },
    blue { 0xff3b87c6 }, softBlue { 0xff8bdaef };

// Uses findColour, so a colour inherited from the look-and-feel counts as well as one set on the
// knob itself.
juce::Colour arcOf (const juce::Slider& knob)
{
    return knob.findColour (juce::Slider::rotarySliderFillColourId);
}

} // namespace

TEST (BlockPanels, GateLayoutAndModeSwap)
{
    PanelUnderTest<GateView> gate (320, 192);
    auto& view = gate.panel;
    view.onExpandClicked();

    expectLayout ({ { "input meter", view.inputMeter, { 8, 8, 18, 176 } },
                    { "reduction meter", view.reductionMeter, { 48, 8, 12, 176 } },
                    { "mode group", view.modeGroup, { 68, 4, 244, 86 } },
                    { "hold", view.holdKnob, { 10, 22, 60, 60 } },
                    { "hysteresis", view.hysteresisKnob, { 91, 22, 60, 60 } },
                    { "EXPAND", view.modeButton, { 170, 31, 66, 24 } },
                    { "dynamics group", view.dynamicsGroup, { 68, 98, 244, 86 } },
                    { "depth", view.depthKnob, { 10, 22, 60, 60 } },
                    { "attack", view.attackKnob, { 91, 22, 60, 60 } },
                    { "release", view.releaseKnob, { 172, 22, 60, 60 } } });
    EXPECT_EQ (captionTexts (view.getCaptions()), juce::StringArray ({ "Hold", "Hysteresis", "Depth", "Attack", "Release" }));
    // The hold caption sits in panel coordinates. The group's origin (68, 4) plus the knob's (10,
    // 22), less a 14 px margin, gives (64, 12). The 60 px knob plus 14 px on each side gives a
    // width of 88.
    EXPECT_EQ (view.getCaptions().front().area, Rectangle<int> (68 + 10 - 14, 4 + 22 - 14, 88, 88));

    // A toggle from the host (as the attachment sets it) swaps the knobs in place.
    view.modeButton.setToggleState (true, juce::sendNotificationSync);
    // The swapped-out knobs are taken out of the group, not merely hidden, so their parent becomes
    // null.
    EXPECT_EQ (view.holdKnob.getParentComponent(), nullptr);
    EXPECT_EQ (view.hysteresisKnob.getParentComponent(), nullptr);
    EXPECT_EQ (view.ratioKnob.getParentComponent(), &view.modeGroup);
    EXPECT_TRUE (view.kneeKnob.isVisible());
    // Ratio and knee take over the exact places that hold and hysteresis had.
    EXPECT_EQ (boundsOf (view.ratioKnob), Rectangle<int> (10, 22, 60, 60));
    EXPECT_EQ (boundsOf (view.kneeKnob), Rectangle<int> (91, 22, 60, 60));
    EXPECT_EQ (captionTexts (view.getCaptions()), juce::StringArray ({ "Ratio", "Knee", "Depth", "Attack", "Release" }));

    // Hovering re-runs the swap for the same mode.
    view.modeButton.setState (juce::Button::buttonOver);
    // After re-running the swap on hover, the group still has three children, so the swap does not
    // add the knobs a second time.
    EXPECT_EQ (view.modeGroup.getNumChildComponents(), 3);
    EXPECT_EQ (view.ratioKnob.getParentComponent(), &view.modeGroup);

    view.modeButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (view.ratioKnob.getParentComponent(), nullptr);
    EXPECT_EQ (view.holdKnob.getParentComponent(), &view.modeGroup);
}

TEST (BlockPanels, CompressorLayout)
{
    PanelUnderTest<CompressorView> compressor (320, 154);
    auto& view = compressor.panel;

    expectLayout ({ { "input meter", view.inputMeter, { 8, 4, 304, 18 } },
                    { "reduction meter", view.reductionMeter, { 8, 38, 304, 12 } },
                    { "knob group", view.knobGroup, { 8, 60, 304, 86 } },
                    { "ratio", view.ratioKnob, { 8, 22, 60, 60 } },
                    { "attack", view.attackKnob, { 84, 22, 60, 60 } },
                    { "release", view.releaseKnob, { 160, 22, 60, 60 } },
                    { "makeup", view.makeupKnob, { 236, 22, 60, 60 } } });
    EXPECT_EQ (captionTexts (view.getCaptions()), juce::StringArray ({ "Ratio", "Attack", "Release", "Makeup" }));

    // The threshold spans the input meter's scale; no reduction shows no bar.
    EXPECT_EQ (view.thresholdThumb.getMeter(), &view.inputMeter);
    // Level 1.0 is unity gain, meaning no reduction, so the bar is empty. A gain of -6 dB fills
    // about a tenth of it.
    view.reductionMeter.setLevel (0, 1.0f);
    EXPECT_FLOAT_EQ (view.reductionMeter.getBarFraction (0), 0.0f);
    view.reductionMeter.setLevel (0, juce::Decibels::decibelsToGain (-6.0f));
    EXPECT_NEAR (view.reductionMeter.getBarFraction (0), 0.1f, 1.0e-4f);
}

TEST (BlockPanels, MasterLayoutAndSmallHeights)
{
    PanelUnderTest<MasterView> master (240, 250);
    auto& view = master.panel;

    expectLayout ({ { "output meter", view.outputMeter, { 8, 30, 224, 120 } },
                    { "group", view.controlGroup, { 8, 158, 224, 84 } },
                    { "input trim", view.inputTrimKnob, { 18, 20, 60, 60 } },
                    { "polarity", view.polarityButton, { 97, 35, 30, 30 } },
                    { "output trim", view.outputTrimKnob, { 146, 20, 60, 60 } } });
    EXPECT_EQ (captionTexts (view.getCaptions()), juce::StringArray ({ "Input", "Output" }));
    EXPECT_EQ (view.polarityButton.getTooltip(), "Invert Polarity");

    // At height 130 the output meter collapses to zero height. At 100 even the knobs shrink below
    // 60 px, and the meter's height must still not go negative.
    view.setSize (240, 130);
    EXPECT_EQ (view.outputMeter.getHeight(), 0);
    view.setSize (240, 100);
    EXPECT_LT (view.inputTrimKnob.getHeight(), 60);
    EXPECT_GE (view.outputMeter.getHeight(), 0);
}

TEST (BlockPanels, EqualizerLayoutAndIcons)
{
    PanelUnderTest<EqualizerView> equalizer (220, 500);
    auto& view = equalizer.panel;

    for (int band = 0; band < EqualizerView::numBands; ++band)
    {
        // The bands are stacked at a 123 px pitch, for example band 2 at y = 8 + 246 = 254. Each
        // group is 115 px high, which leaves an 8 px gap between groups.
        EXPECT_EQ (boundsOf (view.bandGroups[(size_t) band]), Rectangle<int> (8, 8 + 123 * band, 204, 115)) << band;
        EXPECT_EQ (boundsOf (view.frequencyKnobs[(size_t) band]), Rectangle<int> (20, 27, 60, 60)) << band;
        EXPECT_EQ (boundsOf (view.gainKnobs[(size_t) band]), Rectangle<int> (124, 27, 60, 60)) << band;
    }

    // The two bell buttons have the same bounds because each sits at the same spot in its own band
    // group.
    EXPECT_EQ (boundsOf (view.hiBellButton), Rectangle<int> (80, 8, 44, 24));
    EXPECT_EQ (boundsOf (view.lowBellButton), Rectangle<int> (80, 8, 44, 24));
    EXPECT_EQ (view.getIconArea (0), Rectangle<int> (98, 53, 24, 24));
    // Each of the four bands adds its name and two knob captions, giving twelve in band order.
    EXPECT_EQ (captionTexts (view.getCaptions()),
               juce::StringArray ({ "HI", "Freq", "Gain", "MID", "Freq", "Gain", "MID", "Freq", "Gain", "LOW", "Freq", "Gain" }));

    const auto icons = [&view]
    {
        juce::StringArray names;

        for (int band = 0; band < EqualizerView::numBands; ++band)
            names.add (view.getIconName (band));

        return names;
    };

    EXPECT_EQ (icons(), juce::StringArray ({ "HighShelf", "Bell", "Bell", "LowShelf" }));
    // Switching both bell buttons on turns the outer shelves into bells as well.
    view.hiBellButton.setToggleState (true, juce::sendNotificationSync);
    view.lowBellButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (icons(), juce::StringArray ({ "Bell", "Bell", "Bell", "Bell" }));

    // The icons are drawn from our SVGs into their boxes, in the text colour.
    auto image = view.createComponentSnapshot (view.getLocalBounds());
    const auto area = view.getIconArea (1);
    int inked = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            inked += image.getPixelAt (x, y) == equalizer.processor.lookAndFeel->getUIColour (4) ? 1 : 0;

    EXPECT_GT (inked, 40);
}

TEST (BlockPanels, FiltersLayoutIconsAndConnector)
{
    PanelUnderTest<FiltersView> filters (200, 200);
    auto& view = filters.panel;

    expectLayout ({ { "group", view.group, { 8, 8, 184, 184 } },
                    { "high-pass", view.highPassKnob, { 20, 62, 60, 60 } },
                    { "low-pass", view.lowPassKnob, { 104, 62, 60, 60 } },
                    { "BUMP", view.bumpButton, { 80, 8, 24, 24 } } });
    EXPECT_EQ (captionTexts (view.getCaptions()), juce::StringArray ({ "HP Freq", "LP Freq" }));
    EXPECT_EQ (view.lowPassKnob.getFillMode(), Velmaren::Slider::fromEnd);

    // Icons in an 18 x 12 box between the frame's top (+2) and the knob: x0 = 28 + 21,
    // Y = 10 + (60 - 12) / 2; the plain slopes span its rows 4 to 12.
    EXPECT_EQ (view.getHighPassIcon().getBounds(), juce::Rectangle<float> (49, 38, 18, 8));
    view.bumpButton.setToggleState (true, juce::sendNotificationSync);
    // With BUMP on, the icon's top rises above 37 while its bottom stays at 46, so only the peak
    // grows.
    EXPECT_LT (view.getHighPassIcon().getBounds().getY(), 37.0f) << "the bump's peak rises above the plain slope";
    EXPECT_EQ (view.getHighPassIcon().getBounds().getBottom(), 46.0f);
    EXPECT_EQ (view.getLowPassIcon().getBounds(), juce::Rectangle<float> (133, 38, 18, 8));

    // From below BUMP's centre down to the knob's middle, then across to just right of it.
    EXPECT_EQ (view.getConnector().getBounds(), juce::Rectangle<float> (90, 42, 10, 58));

    // At height 32 there is no room left under the frame's top, and the BUMP button collapses to
    // zero height.
    view.setSize (200, 32);
    EXPECT_EQ (view.bumpButton.getHeight(), 0);
}

TEST (BlockPanels, ChorusAndSendLayouts)
{
    PanelUnderTest<ChorusView> chorus (240, 100);
    expectLayout ({ { "chorus group", chorus.panel.group, { 8, 8, 224, 84 } },
                    { "detune", chorus.panel.detuneKnob, { 8, 20, 60, 60 } },
                    { "delay", chorus.panel.delayKnob, { 82, 20, 60, 60 } },
                    { "mix", chorus.panel.mixKnob, { 156, 20, 60, 60 } } });
    EXPECT_EQ (captionTexts (chorus.panel.getCaptions()), juce::StringArray ({ "Detune", "Delay", "Mix" }));

    PanelUnderTest<DelayView> delay (240, 100);
    PanelUnderTest<ReverbView> reverb (240, 100);

    // Delay and reverb share the send layout, so both are checked through their common SendView
    // base.
    for (auto* view : std::initializer_list<SendView*> { &delay.panel, &reverb.panel })
        expectLayout ({ { "fader", view->levelFader, { 212, 8, 20, 84 } },
                        { "group", view->group, { 8, 8, 196, 84 } },
                        { "left knob", view->leftKnob, { 8, 20, 60, 60 } },
                        { "right knob", view->rightKnob, { 128, 20, 60, 60 } },
                        { "low-pass", view->lowPassSlider, { 72, 20, 52, 20 } },
                        { "high-pass", view->highPassSlider, { 72, 60, 52, 20 } } });

    EXPECT_EQ (captionTexts (delay.panel.getCaptions()), juce::StringArray ({ "Delay Time", "LPF", "HPF", "Feedback" }));
    EXPECT_EQ (captionTexts (reverb.panel.getCaptions()), juce::StringArray ({ "Room Size", "LPF", "HPF", "Damping" }));
    // timeKnob and dampingKnob refer to the same objects as the base's left and right knobs, which
    // the address comparison proves.
    EXPECT_EQ (&delay.panel.timeKnob, &delay.panel.leftKnob);
    EXPECT_EQ (&reverb.panel.dampingKnob, &reverb.panel.rightKnob);
    // The fader belongs to the panel itself, not the group, so its x of 212 is in panel
    // coordinates, right of the group's 8 to 204.
    EXPECT_EQ (delay.panel.levelFader.getParentComponent(), &delay.panel);
    EXPECT_EQ (delay.panel.lowPassSlider.getFillMode(), Velmaren::Slider::fromEnd);
    EXPECT_EQ (delay.panel.highPassSlider.getFillMode(), Velmaren::Slider::fromStart);

    // A low frame: the row shrinks to the frame less 4, and a row under 20 is all the low-pass's.
    delay.panel.setSize (240, 60);
    // At height 60 the group is 60 - 16 = 44 high, and the row is 44 - 4 = 40. The knob is
    // squeezed to 40 px, and the high-pass slider keeps its 20 px.
    EXPECT_EQ (boundsOf (delay.panel.leftKnob), Rectangle<int> (8, 0, 60, 40));
    EXPECT_EQ (boundsOf (delay.panel.highPassSlider), Rectangle<int> (72, 20, 52, 20));
    delay.panel.setSize (240, 36);
    // At height 36 the row is 36 - 16 - 4 = 16, which is under 20, so the low-pass slider takes
    // all 16 px and the high-pass slider gets none.
    EXPECT_EQ (delay.panel.lowPassSlider.getHeight(), 16);
    EXPECT_EQ (delay.panel.highPassSlider.getHeight(), 0);
}

TEST (BlockPanels, ThemeColoursFollowTheLookAndFeel)
{
    PanelUnderTest<GateView> gate (320, 192);
    PanelUnderTest<CompressorView> compressor (320, 154);
    PanelUnderTest<EqualizerView> equalizer (220, 500);
    PanelUnderTest<ChorusView> chorus (240, 100);
    PanelUnderTest<DelayView> delay (240, 100);
    PanelUnderTest<ReverbView> reverb (240, 100);

    struct Arc
    {
        const char* name;
        const juce::Slider& knob;
        juce::Colour modern, vintage;
    };

    // The theme sets the arc colour on each of these knobs, with one colour per theme.
    const Arc themedArcs[] {
        { "gate attack", gate.panel.attackKnob, blue, softBlue },
        { "gate release", gate.panel.releaseKnob, blue, softBlue },
        { "compressor ratio", compressor.panel.ratioKnob, green, softGreen },
        { "compressor attack", compressor.panel.attackKnob, blue, softBlue },
        { "compressor release", compressor.panel.releaseKnob, blue, softBlue },
        { "compressor makeup", compressor.panel.makeupKnob, green, softGreen },
        { "eq gain 1", equalizer.panel.gainKnobs[0], blue, softBlue },
        { "eq gain 4", equalizer.panel.gainKnobs[3], blue, softBlue },
        { "chorus detune", chorus.panel.detuneKnob, blue, softBlue },
        { "chorus delay", chorus.panel.delayKnob, blue, softBlue },
        { "delay feedback", delay.panel.feedbackKnob, blue, softBlue },
        { "reverb damping", reverb.panel.dampingKnob, blue, softBlue },
    };

    // Knobs the theme leaves alone keep the look-and-feel's arc.
    const juce::Slider* plainArcs[] { &gate.panel.depthKnob, &equalizer.panel.frequencyKnobs[0], &chorus.panel.mixKnob,
                                      &delay.panel.timeKnob, &reverb.panel.roomSizeKnob };

    // All six panels switch to the same theme before any colour is read, so each check sees a
    // single theme.
    for (const auto* theme : { "Modern", "Vintage" })
    {
        gate.setTheme (theme);
        compressor.setTheme (theme);
        equalizer.setTheme (theme);
        chorus.setTheme (theme);
        delay.setTheme (theme);
        reverb.setTheme (theme);
        const auto modern = juce::String (theme) == "Modern";

        for (const auto& arc : themedArcs)
            EXPECT_EQ (arcOf (arc.knob), modern ? arc.modern : arc.vintage) << arc.name << " " << theme;

        // isColourSpecified must stay false, meaning the theme never sets the fill colour on these
        // knobs and they fall back to the look-and-feel.
        for (const auto* knob : plainArcs)
            EXPECT_FALSE (knob->isColourSpecified (juce::Slider::rotarySliderFillColourId)) << theme;

        EXPECT_EQ (fullBarColour (gate.panel.inputMeter), modern ? green : softGreen) << theme;
        EXPECT_EQ (fullBarColour (gate.panel.reductionMeter), modern ? red : softRed) << theme;
        EXPECT_EQ (fullBarColour (compressor.panel.inputMeter), modern ? green : softGreen) << theme;
        EXPECT_EQ (fullBarColour (compressor.panel.reductionMeter), modern ? red : softRed) << theme;
    }

    // Disabled: the meters go grey and dark, the knobs keep their arcs.
    gate.setTheme ("Modern");
    compressor.setTheme ("Modern");
    gate.panel.setEnabled (false);
    compressor.panel.setEnabled (false);
    // When disabled, a meter's full-bar colour loses its saturation and has its brightness scaled:
    // by 0.25 for the gate's input meter and by 0.4 for the compressor's reduction meter.
    EXPECT_EQ (fullBarColour (gate.panel.inputMeter), green.withSaturation (0.0f).withMultipliedBrightness (0.25f));
    EXPECT_EQ (fullBarColour (compressor.panel.reductionMeter), red.withSaturation (0.0f).withMultipliedBrightness (0.4f));
    EXPECT_EQ (arcOf (gate.panel.attackKnob), blue);
    EXPECT_EQ (arcOf (compressor.panel.makeupKnob), green);
}
