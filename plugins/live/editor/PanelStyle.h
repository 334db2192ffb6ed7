#pragma once

#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/widgets/Meter.h>

#include <functional>
#include <optional>
#include <vector>

class KROLVProcessor;

/** What the channel strip's panels share in their looks: the theme they follow, the
    dimmed colours of a disabled panel, the captions they write over their controls and
    the labels beside a meter's scale. */
namespace PanelStyle
{
    /** The strip's look-and-feel: panels take their theme and text colour from it, so that
        they look the same wherever they are shown. */
    Velmaren::LookAndFeel& looksOf (KROLVProcessor& processor);

    bool isModern (KROLVProcessor& processor);
    bool isVintage (KROLVProcessor& processor);

    /** The colour scheme's default text. */
    juce::Colour textColour (KROLVProcessor& processor);

    /** How a disabled panel shows a colour: without any saturation, darker by the factor. */
    juce::Colour dimmed (juce::Colour colour, float brightness);

    /** The value arcs that carry the panels' accent. */
    juce::Colour accentArc (KROLVProcessor& processor);

    /** Where a caption over a bar slider lies, in panel coordinates: the bar's track, and
        the part of it the bar's value fills, with the colour of the track left empty. */
    struct OnBar
    {
        juce::Rectangle<float> track;
        float corner = 0.0f;
        juce::Path fill;
        juce::Colour empty;
    };

    /** A text over or beside a control, in panel coordinates.

        A caption over a bar slider (a bar has no text box) is fitted into the bar's track,
        clear of its rim, and cut out of the bar's fill: where the fill lies under it, it
        shows the colour of the empty track. So it reads whole at every scale, over the
        fill as well as beside it, however full the bar. */
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> area;
        juce::Justification justification = juce::Justification::centredTop;
        Velmaren::Fonts::Face face = Velmaren::Fonts::metropolisRegular;
        float height = 12.0f;
        std::optional<juce::Colour> colour {}; // the default text colour when unset
        std::optional<OnBar> onBar {};
    };

    /** Where a caption over the bar lies, as the bar is painted now. */
    OnBar onBar (const juce::Component& panel, juce::Slider& bar);

    using Captions = std::vector<Caption>;

    /** The control's bounds in the panel, grown on every side: the box its caption sits in. */
    juce::Rectangle<int> captionArea (const juce::Component& panel, const juce::Component& control, int grow);

    /** A caption centred at the top of the control's grown box, as every knob has; none
        for a control that is not in the panel (a knob the gate's mode has put away). */
    void addCaptionAbove (Captions& captions, const juce::Component& panel, const juce::Component& control,
                          const juce::String& text, int grow = 14);

    using Labelled = std::pair<const juce::Component*, juce::String>;

    /** The captions above each of the controls, in their order. */
    Captions captionsAbove (const juce::Component& panel, std::initializer_list<Labelled> controls);

    void drawCaptions (juce::Graphics& g, const Captions& captions, juce::Colour defaultColour);

    /** Labels of the meter's scale markers from the second on (the top mark has none),
        each in the box the function gives for the marker's position along the meter,
        in the panel's coordinates. */
    void drawScaleLabels (juce::Graphics& g, Velmaren::Meter& meter, juce::Colour colour,
                          const std::function<juce::Rectangle<int> (int position, const juce::String& label)>& box);
}

/** The panels' shared slicing of their areas into knob places. */
namespace PanelLayout
{
    constexpr int knobSize = 60;

    /** A knob centred across the column and resting on the bottom of the area, or centred
        on the area when the area is lower than the knob. */
    juce::Rectangle<int> knobInColumn (int columnX, int columnWidth, juce::Rectangle<int> area);

    /** A knob at the given top, centred across the slot; a slot narrower than the knob
        leaves the knob its size. */
    juce::Rectangle<int> knobAcross (juce::Rectangle<int> slot, int top);
}
