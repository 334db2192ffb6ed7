// Lays out every widget in each of its modes, in both themes, and writes the pictures to
// gallery/ in the build folder for a reviewer to look at. Only pixels that are exact by
// construction are checked: text is never compared.
#include "../widgets/WidgetTestSupport.h"

#include <framework/widgets/BandControl.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Dial.h>
#include <framework/widgets/Label.h>
#include <framework/widgets/MeterThumb.h>
#include <framework/widgets/Slider.h>
#include <framework/widgets/Switch.h>
#include <framework/widgets/VUMeter.h>

#include <VelmarenResources.h>

#include <gtest/gtest.h>

using namespace Velmaren;

namespace
{

// Decodes embedded image bytes into a new drawable that the caller owns. Callers pass the
// resource's own size constant, cast from int to size_t.
std::unique_ptr<juce::Drawable> icon (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}

// A fixed-size component that builds every widget in its constructor and keeps them alive through
// `owned`. It paints the background and a hand-drawn popup menu itself. The test snapshots it,
// then checks filledOn, filledDisabled and emptyArea against colours computed straight from the
// look-and-feel.
class Gallery : public juce::Component
{
public:
    // The test draws its reference background at this same size, so the two stay in step when it
    // changes.
    static constexpr int width = 960, height = 1000;

    // The look-and-feel is held by reference, not owned, so it must outlive the gallery. In the
    // test it is declared first and so destroyed last.
    explicit Gallery (LookAndFeel& lookAndFeelToUse) : lookAndFeel (lookAndFeelToUse)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (width, height);

        // Each add* call places widgets at absolute coordinates in its own band: linear sliders
        // from y 8, knobs from 160, buttons from 262, text widgets from 360, and display and
        // meters from 766. Reordering these calls doesn't move anything.
        addLinearSliders();
        addKnobs();
        addButtons();
        addTextWidgets();
        addDisplay();
        addMeters();
    }

    // Detaches the look-and-feel before it can be destroyed, since JUCE asserts when a
    // look-and-feel still in use is deleted.
    ~Gallery() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        // The background and menu rows are painted before the children, which draw on top.
        lookAndFeel.drawBackground (g, getLocalBounds(), false);
        paintMenuItems (g, { 20, 600, 300, 150 });
    }

    /** Meters show levels only while on screen: call once the gallery is. */
    void setMeterLevels()
    {
        // The six levels are reused cyclically. Meter i gets levels[i % 6] on channel 0 and
        // levels[(i + 2) % 6] on channel 1. For example, meter 1 shows 0.05 and 0.25.
        const float levels[] { 0.5f, 0.05f, 0.9f, 0.25f, 0.7f, 0.3f };

        for (size_t i = 0; i < meters.size(); ++i)
        {
            meters[i]->setLevel (0, levels[i % std::size (levels)]);
            meters[i]->setLevel (1, levels[(i + 2) % std::size (levels)]);
        }

        // vuMeter is assigned in addMeters, so this relies on the constructor having run.
        vuMeter->setValue (0.35f);
    }

    // Widgets whose pixels the test checks.
    Button filledOn, filledDisabled;
    // The test requires each pixel in this 40 x 20 rectangle to equal a freshly drawn background,
    // so anything painted into it fails the check.
    juce::Rectangle<int> emptyArea { 900, 10, 40, 20 };

private:
    // Sets bounds, shows the widget and moves ownership into `owned`. The returned reference stays
    // valid when the vector grows, because the vector holds pointers, not the widgets.
    template <typename Widget>
    Widget& add (std::unique_ptr<Widget> widget, juce::Rectangle<int> bounds)
    {
        widget->setBounds (bounds);
        addAndMakeVisible (*widget);
        // The reference is taken before the move, since `widget` is empty afterwards.
        auto& result = *widget;
        owned.emplace_back (std::move (widget));
        return result;
    }

    // Every caption is a transparent, non-editable label 900 wide and 16 high, starting at the
    // given point.
    void caption (const juce::String& text, int x, int y)
    {
        auto label = std::make_unique<Label>();
        label->setText (text, juce::dontSendNotification);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setEditable (false);
        add (std::move (label), { x, y, 900, 16 });
    }

    // Every slider here has range 0..1 and no text box, so `value` is the proportion along the
    // track. fillMode goes straight to setFillMode; the loops pass 0, 1 and 2 in the caption's
    // order: start, end, centre.
    Slider& slider (juce::Slider::SliderStyle style, juce::Rectangle<int> bounds, double value, int fillMode = 0)
    {
        auto& s = add (std::make_unique<Slider>(), bounds);
        s.setSliderStyle (style);
        s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s.setRange (0.0, 1.0);
        s.setValue (value);
        s.setFillMode (fillMode);
        return s;
    }

    // The four names read like dB values but are only labels; the positions are proportions on the
    // 0..1 range, so "-6" sits at 0.7 of the track. `labels` decides whether the names are shown.
    static void addMarkers (Slider& s, bool labels)
    {
        const char* names[] { "-24", "-12", "-6", "0" };
        const double positions[] { 0.1, 0.4, 0.7, 0.95 };

        // Both arrays have exactly four entries, matching this bound.
        for (int i = 0; i < 4; ++i)
            s.getMarkerList().setMarker (names[i], juce::RelativeCoordinate (positions[i]));

        s.showMarkerLabels = labels;
    }

    void addLinearSliders()
    {
        caption ("Linear: fill from start, end, centre; ticks; labels; bar; text box; disabled", 20, 8);

        // Three sliders at 0.7, one per fill mode, stacked 28 px apart at y 30, 58 and 86.
        for (int mode = 0; mode < 3; ++mode)
            slider (juce::Slider::LinearHorizontal, { 20, 30 + mode * 28, 200, 20 }, 0.7, mode);

        // These two are identical except for marker labels, so the pair isolates the labels'
        // effect.
        addMarkers (slider (juce::Slider::LinearHorizontal, { 240, 30, 200, 24 }, 0.4), false);
        addMarkers (slider (juce::Slider::LinearHorizontal, { 240, 60, 200, 24 }, 0.4), true);
        slider (juce::Slider::LinearBar, { 240, 90, 200, 20 }, 0.6);

        auto& withText = slider (juce::Slider::LinearHorizontal, { 460, 30, 220, 24 }, 0.3);
        // Turns the text box back on after slider() removed it; 56 of the 220 px go to the box.
        withText.setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
        withText.setTextValueSuffix (" dB");
        slider (juce::Slider::LinearHorizontal, { 460, 60, 220, 20 }, 0.5).setEnabled (false);

        // Vertical counterparts of the three fill modes, at x 700, 730 and 760.
        for (int mode = 0; mode < 3; ++mode)
            slider (juce::Slider::LinearVertical, { 700 + mode * 30, 30, 24, 120 }, 0.7, mode);

        addMarkers (slider (juce::Slider::LinearVertical, { 790, 30, 30, 120 }, 0.4), false);
        addMarkers (slider (juce::Slider::LinearVertical, { 830, 30, 36, 120 }, 0.4), true);
        slider (juce::Slider::LinearVertical, { 876, 30, 24, 120 }, 0.5).setEnabled (false);
    }

    void addKnobs()
    {
        caption ("Knobs: fill from start, end, centre (0.25); markers; text box; endless; no face; disabled", 20, 160);

        // The centre-fill knob gets 0.25 so its arc runs from the middle toward the start, where
        // the other two at 0.7 run the other way.
        const double values[] { 0.7, 0.7, 0.25 };

        for (int mode = 0; mode < 3; ++mode)
            slider (juce::Slider::RotaryHorizontalVerticalDrag, { 20 + mode * 80, 180, 70, 70 }, values[mode], mode);

        addMarkers (slider (juce::Slider::RotaryHorizontalVerticalDrag, { 260, 180, 70, 70 }, 0.5), false);

        auto& withText = slider (juce::Slider::RotaryHorizontalVerticalDrag, { 340, 180, 70, 70 }, 0.3);
        withText.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 14);

        auto& endless = slider (juce::Slider::RotaryHorizontalVerticalDrag, { 420, 180, 70, 70 }, 0.3);
        // A rotation from 0 to 2π with stopAtEnd false gives a full turn with no gap.
        endless.setRotaryParameters (0.0f, juce::MathConstants<float>::twoPi, false);

        auto& noFace = slider (juce::Slider::RotaryHorizontalVerticalDrag, { 500, 180, 70, 70 }, 0.6);
        // A transparent background colour removes the knob's face, which is what the caption calls
        // "no face".
        noFace.setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);

        slider (juce::Slider::RotaryHorizontalVerticalDrag, { 580, 180, 70, 70 }, 0.6).setEnabled (false);

        // The dial is set through setPosition rather than a slider value.
        auto& dial = add (std::make_unique<Dial>(), { 660, 180, 70, 70 });
        dial.setPosition (0.3);
    }

    Button& button (int style, const juce::String& text, juce::Rectangle<int> bounds, bool on)
    {
        auto& b = add (std::make_unique<Button>(), bounds);
        b.setStyle (style);
        b.setButtonText (text);
        b.setToggleState (on, juce::dontSendNotification);
        return b;
    }

    void addButtons()
    {
        caption ("Buttons: filled off, on, pressed, disabled; connected row; framed; text only; icons", 20, 262);

        button (Button::filled, "Off", { 20, 282, 70, 26 }, false);
        button (Button::filled, "On", { 100, 282, 70, 26 }, true);
        // Forces the down state without a mouse, so the pressed look appears in the snapshot.
        button (Button::filled, "Pressed", { 180, 282, 70, 26 }, false).setState (juce::Button::buttonDown);
        button (Button::filled, "Off", { 260, 282, 70, 26 }, true).setEnabled (false);

        for (int i = 0; i < 3; ++i)
        {
            // Three 50 px buttons with no gap, at x 350, 400 and 450. The middle one is on.
            auto& b = button (Button::filled, juce::String (i + 1), { 350 + i * 50, 282, 50, 26 }, i == 1);
            // The first is connected on its right only, the middle on both sides and the last on
            // its left only, so the three draw as one joined row.
            b.setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0) | (i < 2 ? juce::Button::ConnectedOnRight : 0));
        }

        button (Button::framed, "S", { 520, 278, 34, 34 }, false);
        button (Button::framed, "M", { 560, 278, 34, 34 }, true);
        button (Button::framed, "M", { 600, 278, 34, 34 }, true).setEnabled (false);
        button (Button::textOnly, "PRE", { 640, 282, 50, 26 }, false);
        button (Button::textOnly, "PRE", { 690, 282, 50, 26 }, true);
        button (Button::textOnly, "PRE", { 740, 282, 50, 26 }, true).setEnabled (false);

        // Two icon resources, taken alternately by i % 2: settings, bypass, settings, bypass.
        const std::pair<const char*, int> icons[] { { VelmarenResources::settings_svg, VelmarenResources::settings_svgSize },
                                                    { VelmarenResources::bypass_svg, VelmarenResources::bypass_svgSize } };

        for (int i = 0; i < 4; ++i)
        {
            auto& b = add (std::make_unique<IconButton>(), { 800 + i * 36, 282, 26, 26 });
            b.setIcon (icons[i % 2].first, (size_t) icons[i % 2].second);

            if (i > 0) // the first stays without colours: red
            {
                b.setColour (IconButton::iconColourId, Palette::lightGrey);
                b.setColour (IconButton::iconColourId + 4, Palette::green);
                // Of the coloured buttons, i == 1 is off, i == 2 is on, and i == 3 is off and
                // disabled.
                b.setToggleState (i == 2, juce::dontSendNotification);
                b.setEnabled (i != 3);
            }
        }

        // For the exact pixels: no text over the flat fill.
        filledOn.setToggleState (true, juce::dontSendNotification);
        filledDisabled.setToggleState (true, juce::dontSendNotification);
        filledDisabled.setEnabled (false);
        // At y 320 they sit below the other buttons. The test reads their centres at (55, 333) and
        // (135, 333).
        filledOn.setBounds (20, 320, 70, 26);
        filledDisabled.setBounds (100, 320, 70, 26);
        addAndMakeVisible (filledOn);
        addAndMakeVisible (filledDisabled);
    }

    Label& label (const juce::String& text, juce::Rectangle<int> bounds, juce::Justification justification)
    {
        auto& l = add (std::make_unique<Label>(), bounds);
        l.setText (text, juce::dontSendNotification);
        l.setJustificationType (justification);
        return l;
    }

    // Item 2 has text and an icon, and item 3 has only an icon, with empty text. Each box starts
    // on item 1 and callers may change the selection.
    ComboBox& combo (juce::Rectangle<int> bounds)
    {
        auto& box = add (std::make_unique<ComboBox>(), bounds);
        auto& menu = *box.getRootMenu();
        menu.addItem (1, "Spectrum");
        menu.addItem (2, "Settings", true, false, icon (VelmarenResources::settings_svg, VelmarenResources::settings_svgSize));
        menu.addItem (3, {}, true, false, icon (VelmarenResources::bypass_svg, VelmarenResources::bypass_svgSize));
        box.setSelectedId (1, juce::dontSendNotification);
        return box;
    }

    void addTextWidgets()
    {
        caption ("Labels: centred, left, no face, disabled; combo boxes; switches; group", 20, 360);

        label ("1.00 kHz", { 20, 380, 100, 24 }, juce::Justification::centred);
        // The text is built from UTF-8 bytes through fromUTF8, so the label shows characters
        // outside ASCII that the font has to supply.
        label (juce::String::fromUTF8 ("\xc2\xb1" "12 dB, 3 \xc2\xb5s, \xe2\x88\x9e"), { 130, 380, 150, 24 }, juce::Justification::centredLeft);
        label ("No face", { 290, 380, 100, 24 }, juce::Justification::centred)
            .setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label ("Disabled", { 400, 380, 100, 24 }, juce::Justification::centred).setEnabled (false);

        combo ({ 20, 420, 140, 28 });
        // Selects item 3, so this box shows the icon-only entry.
        combo ({ 170, 420, 140, 28 }).setSelectedId (3, juce::dontSendNotification);
        auto& always = combo ({ 320, 420, 140, 28 });
        always.setSelectedId (2, juce::dontSendNotification);
        // This box draws the selected item's image even though the item also has text.
        always.setAlwaysShowItemImage (true);
        combo ({ 470, 420, 140, 28 }).setEnabled (false);

        // The group only frames the switches drawn inside it and is never used again.
        auto& group = add (std::make_unique<juce::GroupComponent>(), { 20, 460, 440, 120 });
        juce::ignoreUnused (group);

        // Fields are orientation, on, enabled and bounds. Vertical switches swap width and height,
        // 24 x 50 instead of 50 x 24.
        const std::tuple<int, bool, bool, juce::Rectangle<int>> switches[]
        {
            { Switch::horizontal, false, true,  { 40, 480, 50, 24 } },
            { Switch::horizontal, true,  true,  { 100, 480, 50, 24 } },
            { Switch::vertical,   false, true,  { 160, 480, 24, 50 } },
            { Switch::vertical,   true,  true,  { 194, 480, 24, 50 } },
            { Switch::horizontal, true,  false, { 230, 480, 50, 24 } },
        };

        for (const auto& [orientation, on, enabled, bounds] : switches)
        {
            auto& s = add (std::make_unique<Switch>(), bounds);
            s.setOrientation (orientation);
            s.setToggleState (on, juce::dontSendNotification);
            s.setEnabled (enabled);
        }
    }

    /** An equaliser display: a frequency axis below, a gain axis beside, handles on top. */
    void addDisplay()
    {
        caption ("Rulers: frequency and gain, connected edges, disabled; band handles: bell, shelf, notch, off", 20, 766);

        // Logarithmic mapping: proportion p gives s·(e/s)^p, and value v gives log(v/s)/log(e/s).
        // Over 20..20000 Hz, p = 0.5 gives about 632 Hz, and 1000 Hz maps to log 50 / log 1000 ≈
        // 0.566.
        auto& frequencyAxis = add (std::make_unique<Ruler>(), { 70, 930, 380, 22 });
        frequencyAxis.setNormalisableRange ({ 20.0f, 20000.0f,
                                              [] (float s, float e, float p) { return s * std::pow (e / s, p); },
                                              [] (float s, float e, float v) { return std::log (v / s) / std::log (e / s); } });
        frequencyAxis.setConnectedEdges (Ruler::connectedTop);

        const std::pair<const char*, double> frequencies[] { { "50", 50.0 }, { "100", 100.0 }, { "200", 200.0 }, { "500", 500.0 },
                                                             { "1k", 1000.0 }, { "2k", 2000.0 }, { "5k", 5000.0 }, { "10k", 10000.0 } };

        // Markers are placed at their values in hertz, not at proportions; the ruler's range maps
        // them.
        for (const auto& [name, hertz] : frequencies)
            frequencyAxis.getMarkers (true)->setMarker (name, juce::RelativeCoordinate (hertz));

        // The gain axis is vertical, left of the display, spanning -18..18.
        auto& gainAxis = add (std::make_unique<Ruler>(), { 20, 786, 48, 142 });
        gainAxis.setOrientation (Ruler::vertical, true);
        gainAxis.setRange ({ -18.0f, 18.0f });
        gainAxis.setConnectedEdges (Ruler::connectedRight);

        // Each marker's position is parsed from its own name as an expression, so "6" sits at 6.
        for (const auto* mark : { "12", "6", "0", "-6", "-12" })
            gainAxis.getMarkers (true)->setMarker (mark, juce::RelativeCoordinate (juce::String (mark)));

        // The panel keeps both rulers by reference and maps the 0 line and the decade lines
        // through them on each paint.
        auto& display = add (std::make_unique<DisplayPanel> (frequencyAxis, gainAxis), { 70, 786, 380, 142 });

        struct Handle { const char* name; int type; float frequency, gain; bool enabled; };
        const Handle handles[]
        {
            { "1", CurveBandType::peak, 120.0f, 6.0f, true },
            { "2", CurveBandType::highShelf4, 4000.0f, -4.5f, true },
            { "3", CurveBandType::notch, 900.0f, 0.0f, true },
            { "4", CurveBandType::peak, 12000.0f, 9.0f, false },
        };

        // The band handles are children of the display rather than the gallery, but `owned` still
        // keeps them alive.
        for (const auto& h : handles)
        {
            auto band = std::make_unique<BandControl>();
            band->setName (h.name);
            band->setSize (20, 20);
            band->setType (h.type, juce::dontSendNotification);
            band->gain = h.gain;
            band->frequency = h.frequency;
            band->setEnabled (h.enabled);
            display.addAndMakeVisible (*band);
            // The rulers are handed over after type, gain, frequency and parent are all set.
            band->setRulers (&frequencyAxis, &gainAxis);
            owned.emplace_back (std::move (band));
        }

        // A zoomed, disabled axis beside, free on every edge.
        auto& zoomed = add (std::make_unique<Ruler>(), { 470, 786, 40, 142 });
        zoomed.setOrientation (Ruler::vertical, true);
        zoomed.setRange ({ -18.0f, 18.0f });
        zoomed.setConnectedEdges (0);
        zoomed.setStart (true, 2.0f);
        zoomed.setEnd (true, -0.5f);

        for (const auto* mark : { "12", "6", "0", "-6", "-12" })
            zoomed.getMarkers (true)->setMarker (mark, juce::RelativeCoordinate (juce::String (mark)));

        // A disabled ruler with a single marker at 0.
        auto& disabled = add (std::make_unique<Ruler>(), { 520, 786, 40, 142 });
        disabled.setOrientation (Ruler::vertical, true);
        disabled.setRange ({ -18.0f, 18.0f });
        disabled.setConnectedEdges (0);
        disabled.getMarkers (true)->setMarker ("0", juce::RelativeCoordinate (0.0));
        disabled.setEnabled (false);
    }

    // The meter's pointer is recorded in creation order, and setMeterLevels picks each meter's
    // levels by that index.
    Meter& meter (juce::Rectangle<int> bounds, int orientation, int direction)
    {
        auto& m = add (std::make_unique<Meter>(), bounds);
        m.setOrientation (orientation);
        m.setDirection (direction);
        m.setNumChannels (2);
        m.buildScaleMarkers (false);
        meters.push_back (&m);
        return m;
    }

    MeterThumb& thumb (Meter& m, int side, double value)
    {
        // Created with empty bounds; the thumb gets its place from its meter.
        auto& t = add (std::make_unique<MeterThumb>(), {});
        t.setRange (0.0, 1.0);
        t.setValue (value);
        t.setPlacementFlags (side);
        t.setMeter (&m);
        // As a result, every meter given a thumb ends 1 px right of the bounds passed to meter();
        // for example, x 600 becomes 601.
        m.setBounds (m.getBounds().translated (1, 0)); // the thumb places itself when its meter moves
        return t;
    }

    void addMeters()
    {
        caption ("Meters: ticks, labels, from the top, coloured, disabled; thumbs; VU meter", 580, 766);

        thumb (meter ({ 600, 790, 16, 150 }, Meter::vertical, Meter::fromStart), MeterThumb::leftOfMeter, 0.7);

        auto& labelled = meter ({ 640, 790, 24, 150 }, Meter::vertical, Meter::fromStart);
        labelled.setScaleLabels (true);
        thumb (labelled, MeterThumb::rightOfMeter, 0.4);

        // The fromEnd direction, in orange on both channels.
        auto& reduction = meter ({ 690, 790, 16, 150 }, Meter::vertical, Meter::fromEnd);
        reduction.setChannelColour (0, Palette::orange);
        reduction.setChannelColour (1, Palette::orange);

        auto& coloured = meter ({ 715, 790, 16, 150 }, Meter::vertical, Meter::fromStart);
        coloured.setChannelColour (0, Palette::blue);
        coloured.setChannelColour (1, Palette::softBlue);
        meter ({ 740, 790, 16, 150 }, Meter::vertical, Meter::fromStart).setEnabled (false);

        auto& horizontal = meter ({ 600, 968, 200, 14 }, Meter::horizontal, Meter::fromStart);
        // Markers are rebuilt after the range changes to -48..6, since meter() built them for the
        // previous range.
        horizontal.setRange ({ -48.0f, 6.0f });
        horizontal.buildScaleMarkers (false);
        thumb (horizontal, MeterThumb::aboveMeter, 0.8);

        // Kept as a raw pointer for setMeterLevels; `owned` holds the object.
        vuMeter = &add (std::make_unique<VUMeter>(), { 770, 800, 170, 100 });

        for (const auto* mark : { "-48", "-24", "-12", "-6", "0" })
            vuMeter->getMarkers (true)->setMarker (mark, juce::RelativeCoordinate (juce::String (mark)));

        vuMeter->showLogo = true;
    }

    /** The display's own face: dark, with the gain axis's 0 dB line. */
    class DisplayPanel : public juce::Component
    {
    public:
        // Both rulers must outlive the panel. The gallery owns all three, so they share its
        // lifetime.
        DisplayPanel (Ruler& x, Ruler& y) : frequencyAxis (x), gainAxis (y) {}

        void paint (juce::Graphics& g) override
        {
            g.fillAll (findColour (ColourId::renderViewBackground));
            g.setColour (findColour (Ruler::textColourId).withAlpha (0.3f));

            // The gain axis spans -18..18, so 0 maps to proportion 0.5. On the 142 px panel that
            // puts the line at y 71.
            const auto zero = gainAxis.valueToProportion (0.0f) * (float) getHeight();
            g.drawHorizontalLine ((int) zero, 0.0f, (float) getWidth());

            // The panel and the frequency axis are both 380 wide, so proportions line up. For
            // example, 1000 Hz ≈ 0.566 lands near x 215.
            for (const auto hertz : { 100.0f, 1000.0f, 10000.0f })
                g.drawVerticalLine ((int) (frequencyAxis.valueToProportion (hertz) * (float) getWidth()), 0.0f, (float) getHeight());
        }

    private:
        Ruler& frequencyAxis;
        Ruler& gainAxis;
    };

    // Calls the look-and-feel's item drawing directly, without opening a menu, so menu pixels
    // appear in the snapshot. `area` is a copy that removeFromTop consumes: five 22 px rows plus
    // one 10 px separator use 120 of the 150 px.
    void paintMenuItems (juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setColour (findColour (juce::PopupMenu::backgroundColourId));
        g.fillRect (area);

        // Rebuilt on each paint and kept alive until the end, so the raw pointers passed below
        // stay valid.
        auto bypass = icon (VelmarenResources::bypass_svg, VelmarenResources::bypass_svgSize);
        struct Item { bool separator, active, highlighted, ticked, subMenu; const char* text; const char* shortcut; bool withIcon; };
        const Item items[]
        {
            { false, true,  false, false, false, "Modern",     "",       false },
            { false, true,  true,  true,  false, "Vintage",    "",       false },
            { false, false, false, false, false, "Disabled",   "",       false },
            { true,  true,  false, false, false, "",           "",       false },
            { false, true,  false, false, true,  "Theme",      "",       false },
            { false, true,  false, true,  false, "Bypass",     "ctrl+B", true },
        };

        for (const auto& item : items)
        {
            const auto row = area.removeFromTop (item.separator ? 10 : 22);
            lookAndFeel.drawPopupMenuItem (g, row, item.separator, item.active, item.highlighted, item.ticked, item.subMenu,
                                           item.text, item.shortcut, item.withIcon ? bypass.get() : nullptr, nullptr);
        }

        // A separate narrow item with an icon but empty text and shortcut.
        const juce::Rectangle<int> iconOnly (340, 600, 60, 30);
        g.setColour (findColour (juce::PopupMenu::backgroundColourId));
        g.fillRect (iconOnly);
        lookAndFeel.drawPopupMenuItem (g, iconOnly, false, true, false, true, false, {}, {}, bypass.get(), nullptr);
    }

    LookAndFeel& lookAndFeel;
    // Every widget except filledOn and filledDisabled, including the band handles parented to the
    // display.
    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<Meter*> meters;
    VUMeter* vuMeter = nullptr;
};

juce::Colour centreOf (const juce::Image& image, juce::Rectangle<int> bounds)
{
    return image.getPixelAt (bounds.getCentreX(), bounds.getCentreY());
}

// Compares red, green and blue within 1 each and ignores alpha, allowing for rounding when the
// veil is blended.
void expectNear (juce::Colour actual, juce::Colour expected)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 1);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 1);
}

} // namespace

TEST (Gallery, RendersEveryWidgetInBothThemes)
{
    const juce::File folder (KRO_GALLERY_DIR);
    // createDirectory also succeeds when the folder already exists.
    ASSERT_TRUE (folder.createDirectory());

    for (const auto* theme : { "Modern", "Vintage" })
    {
        // A fresh look-and-feel for each theme, declared before the gallery so it is destroyed
        // after it.
        ToviLookAndFeel lookAndFeel;
        lookAndFeel.setTheme (theme);
        Gallery gallery (lookAndFeel);
        OnScreen shown (gallery);
        gallery.setMeterLevels();
        dispatchPendingMessages(); // combo boxes take their selection asynchronously

        const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds());
        const auto file = folder.getChildFile (juce::String ("widgets-") + theme + ".png");
        // JUCE's FileOutputStream appends to an existing file, so the old picture is deleted
        // first.
        file.deleteFile();
        {
            // The inner scope closes and flushes the stream before the checks below.
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
        }

        // The flat face of a filled button is the theme's on colour exactly; disabled, it
        // is that colour desaturated and darkened under the disabled veil.
        const auto on = lookAndFeel.findColour (Button::backgroundOnColourId);
        EXPECT_EQ (centreOf (image, gallery.filledOn.getBounds()), on) << theme;
        // The disabled face is compared with a tolerance, because the disabled colour and veil
        // come out of blending.
        expectNear (centreOf (image, gallery.filledDisabled.getBounds()),
                    LookAndFeel::disabledColour (on).overlaidWith (Palette::disabledOverlay));

        // Where no widget lies, the background shows as it is.
        juce::Image background (juce::Image::ARGB, Gallery::width, Gallery::height, true);
        {
            juce::Graphics g (background);
            lookAndFeel.drawBackground (g, background.getBounds(), false);
        }

        // ASSERT_EQ leaves the test at the first mismatch, so one bad pixel also skips the
        // remaining theme.
        for (int y = gallery.emptyArea.getY(); y < gallery.emptyArea.getBottom(); ++y)
            for (int x = gallery.emptyArea.getX(); x < gallery.emptyArea.getRight(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y), background.getPixelAt (x, y)) << theme << " at " << x << ", " << y;
    }
}
