/*
 * Shared panel styling. The theme and colour queries all go through the processor's look-and-feel.
 * Captions are built in panel coordinates by mapping each control's bounds into the panel.
 * `drawCaptions` then writes each caption either as plain text or, over a bar slider, in two
 * clipped passes so the text reads over both the fill and the empty track. `PanelLayout` turns
 * column and slot areas into 60 px knob boxes.
 */
#include "PanelStyle.h"

#include "KROLVProcessor.h"

namespace PanelStyle
{

Velmaren::LookAndFeel& looksOf (KROLVProcessor& processor)
{
    // Dereferences the processor's `lookAndFeel` pointer, so it must be set before any panel
    // paints.
    return *processor.lookAndFeel;
}

bool isModern (KROLVProcessor& processor)
{
    // The theme is matched by exact name, so any other theme leaves both `isModern` and
    // `isVintage` false.
    return looksOf (processor).getTheme() == "Modern";
}

bool isVintage (KROLVProcessor& processor)
{
    return looksOf (processor).getTheme() == "Vintage";
}

juce::Colour textColour (KROLVProcessor& processor)
{
    return looksOf (processor).getUIColour (4);
}

juce::Colour dimmed (juce::Colour colour, float brightness)
{
    return Velmaren::LookAndFeel::disabledColour (colour, brightness);
}

juce::Colour accentArc (KROLVProcessor& processor)
{
    return isModern (processor) ? Velmaren::Palette::blue : Velmaren::Palette::softBlue;
}

juce::Rectangle<int> captionArea (const juce::Component& panel, const juce::Component& control, int grow)
{
    // `getLocalArea` maps the control's bounds into the panel even when the control is nested
    // deeper. For example, a 60x60 knob grown by 14 gives an 88x88 box whose top 14 px hold the
    // centred-top caption.
    return panel.getLocalArea (&control, control.getLocalBounds()).expanded (grow);
}

void addCaptionAbove (Captions& captions, const juce::Component& panel, const juce::Component& control,
                      const juce::String& text, int grow)
{
    if (! panel.isParentOf (&control))
        return;

    captions.push_back ({ text, captionArea (panel, control, grow) });
}

Captions captionsAbove (const juce::Component& panel, std::initializer_list<Labelled> controls)
{
    Captions captions;

    for (const auto& [control, text] : controls)
        addCaptionAbove (captions, panel, *control, text);

    return captions;
}

OnBar onBar (const juce::Component& panel, juce::Slider& bar)
{
    // The bar must be painted by a `ToviLookAndFeel`, because its track geometry comes from
    // `linearTrack`; this is only asserted in debug builds.
    auto* looks = dynamic_cast<Velmaren::ToviLookAndFeel*> (&bar.getLookAndFeel());
    jassert (looks != nullptr);
    const auto track = looks->linearTrack (bar);
    const auto origin = panel.getLocalPoint (&bar, juce::Point<float>());
    const auto empty = bar.findColour (juce::Slider::backgroundColourId);

    auto fill = track.fillOutline();
    // The fill path and the track area are shifted by the bar's origin in the panel, so they line
    // up with the caption area.
    fill.applyTransform (juce::AffineTransform::translation (origin));
    return { track.area + origin, track.corner - 2.0f, fill, bar.isEnabled() ? empty : dimmed (empty, 0.25f) };
}

namespace
{
    void drawOnBar (juce::Graphics& g, const Caption& caption, const OnBar& bar, const juce::Font& font, juce::Colour colour)
    {
        // The line is fitted inside the track with the given corner, so the text keeps clear of
        // the bar's rounded rim.
        const Velmaren::FittedLine line (caption.text, font, caption.area.toFloat(), caption.justification, bar.track, bar.corner);

        {
            juce::Graphics::ScopedSaveState besideTheFill (g);
            juce::Path beside;
            beside.addRectangle (caption.area.toFloat().getUnion (bar.track).expanded (1.0f));
            // With even-odd winding, the fill path added to the rectangle becomes a hole. This
            // first pass therefore draws the text in the caption colour only where no fill lies.
            beside.setUsingNonZeroWinding (false);
            beside.addPath (bar.fill);
            g.reduceClipRegion (beside);
            line.draw (g, colour);
        }

        juce::Graphics::ScopedSaveState overTheFill (g);
        // The second pass draws the same glyphs clipped to the fill, in the empty track's colour,
        // so they stand out against the fill.
        g.reduceClipRegion (bar.fill);
        line.draw (g, bar.empty);
    }
} // namespace

void drawCaptions (juce::Graphics& g, const Captions& captions, juce::Colour defaultColour)
{
    for (const auto& caption : captions)
    {
        const auto font = Velmaren::Fonts::getFont (caption.face, caption.height);
        const auto colour = caption.colour.value_or (defaultColour);

        if (caption.onBar)
        {
            drawOnBar (g, caption, *caption.onBar, font, colour);
            continue;
        }

        g.setFont (font);
        g.setColour (colour);
        g.drawText (caption.text, caption.area, caption.justification, true);
    }
}

void drawScaleLabels (juce::Graphics& g, Velmaren::Meter& meter, juce::Colour colour,
                      const std::function<juce::Rectangle<int> (int position, const juce::String& label)>& box)
{
    auto& markers = *meter.getMarkers (true);

    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 10.0f));
    g.setColour (colour);

    // Starts at 1 so that the first marker gets no label; the box function places each label from
    // the marker's position along the meter.
    for (int i = 1; i < markers.getNumMarkers(); ++i)
    {
        const auto& label = markers.getMarker (i)->name;
        g.drawText (label, box (meter.getMarkerPosition (i, false), label), juce::Justification::centred, true);
    }
}

} // namespace PanelStyle

namespace PanelLayout
{

juce::Rectangle<int> knobAcross (juce::Rectangle<int> slot, int top)
{
    // Centres the knob across the slot. A slot at x 100, 80 wide, puts the knob at x 110; a 40
    // wide slot gives x 90, so the knob overhangs the slot on both sides.
    return { slot.getX() + (slot.getWidth() - knobSize) / 2, top, knobSize, knobSize };
}

juce::Rectangle<int> knobInColumn (int columnX, int columnWidth, juce::Rectangle<int> area)
{
    // An area at least 60 px high gets the knob resting on its bottom. A lower one centres it, so
    // an area at y 0 that is 50 high gives a top of -5.
    const auto top = area.getHeight() >= knobSize ? area.getBottom() - knobSize
                                                  : area.getY() + (area.getHeight() - knobSize) / 2;
    return knobAcross ({ columnX, area.getY(), columnWidth, area.getHeight() }, top);
}

} // namespace PanelLayout
