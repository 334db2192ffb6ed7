// How ToviLookAndFeel paints the widgets: sliders, labels, combo boxes, popup menu
// items, group frames and the three button styles.
#include "LookAndFeel.h"

#include "../widgets/ComboBox.h"
#include "../widgets/Label.h"
#include "../widgets/Slider.h"

namespace Velmaren
{
namespace
{

using juce::jmax;
using juce::jmin;

/** A widget colour, read on the widget first, in the disabled recipe when it is disabled. */
juce::Colour widgetColour (const juce::Component& widget, int colourId)
{
    // findColour looks at the widget before its parents and the look-and-feel. A disabled widget
    // gets the recipe with its default brightness of 0.25.
    const auto colour = widget.findColour (colourId);
    return widget.isEnabled() ? colour : LookAndFeel::disabledColour (colour);
}

juce::Rectangle<float> innerRectangle (juce::Rectangle<float> r)
{
    // Each side is inset by 2 pixels and the size is clamped at zero. For example, 40 x 20 gives
    // (2, 2, 36, 16) and 3 x 3 gives (2, 2, 0, 0).
    return { r.getX() + 2.0f, r.getY() + 2.0f, jmax (r.getWidth() - 4.0f, 0.0f), jmax (r.getHeight() - 4.0f, 0.0f) };
}

void fillIfOpaque (juce::Graphics& g, juce::Component& widget, LookAndFeel& lookAndFeel)
{
    // Only opaque widgets are filled, with the scheme's defaultFill. Both columns of schemeEntries
    // set that slot to opaque black.
    if (widget.isOpaque())
    {
        g.setColour (lookAndFeel.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultFill));
        g.fillRect (widget.getLocalBounds());
    }
}

bool isBarStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}

/** Hover while used or focused, the disabled veil while disabled, nothing otherwise. */
std::optional<juce::Colour> stateOverlay (const juce::Component& widget, bool hovered)
{
    // Disabled wins over hovered: a disabled widget under the mouse gets the veil, not the hover
    // tint.
    if (! widget.isEnabled())
        return Palette::disabledOverlay;

    if (hovered)
        return Palette::hoverOverlay;

    return std::nullopt;
}

juce::Font metropolis (float height)
{
    return Fonts::getFont (Fonts::metropolisRegular, height);
}

/** A label's text editor shows what is typed in the font and the area of the label's own
    text: no indents or border of its own, and the two pixels JUCE keeps free right of a
    text editor's text beyond the area. It changes only what differs, since it is set
    while the label paints. */
void showInTextEditor (juce::TextEditor& editor, const FittedLine& line, juce::Justification justification)
{
    constexpr int spaceRightOfText = 2;

    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setJustification (justification);
    // The left and right indents become 0 and the top indent is kept, so typed text starts where
    // the fitted line's area starts.
    editor.setIndents (0, editor.getTopIndent());

    if (editor.getBorder() != juce::BorderSize<int>())
        editor.setBorder ({});

    if (! (editor.getFont() == line.getFont()))
        editor.applyFontToAllText (line.getFont());

    const auto area = line.getArea().getSmallestIntegerContainer();
    // Only x and width come from the fitted area; the editor keeps its own y and height. For an
    // area from 10.4 to 60.2, the editor gets x 10 and width 51 + 2.
    editor.setBounds (area.getX(), editor.getY(), area.getWidth() + spaceRightOfText, editor.getHeight());
}

} // namespace

//==============================================================================
juce::Slider::SliderLayout ToviLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    const auto tw = slider.getTextBoxWidth(), th = slider.getTextBoxHeight();
    juce::Slider::SliderLayout layout;

    switch (slider.getTextBoxPosition())
    {
        // With no text box, the slider takes the whole component and textBoxBounds stays empty.
        case juce::Slider::NoTextBox:
            layout.sliderBounds = { 0, 0, w, h };
            return layout;

        default:
            break;
    }

    if (slider.isRotary())
    {
        // The value text sits over the knob's lower quarter, whatever its set size.
        layout.sliderBounds = { 1, 1, jmax (w - 2, 0), jmax (h - 2, 0) };
        // Worked example: for w 70 and h 80, the knob is (1, 1, 68, 78) and the text box is (10,
        // 60, 50, 20), overlapping the knob's bottom.
        layout.textBoxBounds = { w / 7, h - h / 4, jmax (w - 2 * (w / 7), 0), h / 4 };
        return layout;
    }

    // Linear sliders keep 8 pixels between the text box and the track. With TextBoxLeft, w 200, tw
    // 50, h 30 and th 20, the track is (58, 0, 142, 30) and the box is (0, 5, 50, 20). Below, and
    // any unlisted position, uses the last case.
    switch (slider.getTextBoxPosition())
    {
        case juce::Slider::TextBoxLeft:
            layout.sliderBounds = { tw + 8, 0, w - tw - 8, h };
            layout.textBoxBounds = { 0, h / 2 - th / 2, tw, th };
            break;

        case juce::Slider::TextBoxRight:
            layout.sliderBounds = { 0, 0, w - tw - 8, h };
            layout.textBoxBounds = { w - tw, h / 2 - th / 2, tw, th };
            break;

        case juce::Slider::TextBoxAbove:
            layout.sliderBounds = { 0, th + 8, w, h - th - 8 };
            layout.textBoxBounds = { w / 2 - tw / 2, 0, tw, th };
            break;

        case juce::Slider::TextBoxBelow:
        default:
            layout.sliderBounds = { 0, 0, w, h - th - 8 };
            layout.textBoxBounds = { w / 2 - tw / 2, h - th, tw, th };
            break;
    }

    return layout;
}

int ToviLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const auto bounds = getSliderLayout (slider).sliderBounds;
    // The radius is the smaller side of the slider area less 4, clamped at 0, so a 200 x 24 track
    // area gives 20. It recomputes the layout on every call.
    return jmin (jmax (bounds.getWidth() - 4, 0), jmax (bounds.getHeight() - 4, 0));
}

juce::Label* ToviLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new Label();

    // Only a non-editable text box is changed. An editable slider leaves the label's editability
    // as the Label constructor left it.
    if (! slider.isTextBoxEditable())
        label->setEditable (false, false, false);

    label->setJustificationType (juce::Justification::centred);
    return label;
}

juce::Label* ToviLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    return new Label();
}

int ToviLookAndFeel::markerPosition (juce::Slider& slider, const juce::MarkerList::Marker* marker)
{
    if (marker == nullptr)
        return 0;

    const auto bounds = getSliderLayout (slider).sliderBounds;
    // The marker position is resolved with no scope and read as a proportion of the slider area.
    // For example, t 0.25 with x 10 and width 200 gives 60. Vertical sliders count up from the
    // bottom, so y 0, height 100 and t 0.25 give 75.
    const auto t = marker->position.resolve (nullptr);

    if (slider.isVertical())
        return bounds.getY() + bounds.getHeight() - (int) (t * bounds.getHeight());

    return bounds.getX() + (int) (t * bounds.getWidth());
}

void ToviLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                                  float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Non-bar styles narrow the panel to the middle half across the travel. A horizontal height of
    // 24 becomes y + 6, height 12, and corner 6; bars keep their full size with corner 8.
    const auto bar = isBarStyle (style);

    if (! bar)
    {
        if (slider.isVertical())
        {
            x += width / 4;
            width = jmax (width - 2 * (width / 4), 0);
        }
        else
        {
            y += height / 4;
            height = jmax (height - 2 * (height / 4), 0);
        }
    }

    const auto corner = bar ? 8.0f : (float) (jmin (width, height) / 2);
    drawGradientPanel (g, widgetColour (slider, juce::Slider::backgroundColourId), true, true, true, true,
                       juce::Rectangle<int> (x, y, width, height).toFloat(), corner, 2.0f);
}

void ToviLookAndFeel::drawMarkers (juce::Graphics& g, int x, int y, int width, int height, Slider& slider)
{
    const auto& markers = slider.getMarkerList();
    const auto vertical = slider.isVertical();
    // o is the slider's thickness across its travel; both the label size and the tick length
    // derive from it.
    const auto o = vertical ? width : height;

    g.setColour (widgetColour (slider, juce::Slider::thumbColourId));

    if (slider.showMarkerLabels)
    {
        // Two thirds of o, truncated, divided by 1.333 and truncated again. For o 24 that gives
        // 16, then 12.
        const auto fontSize = (int) ((float) (int) ((float) o * 0.6666667f) / 1.333f);
        const auto font = metropolis ((float) fontSize);
        g.setFont (font);

        for (int i = 0; i < markers.getNumMarkers(); ++i)
        {
            const auto* marker = markers.getMarker (i);
            const auto pos = markerPosition (slider, marker);
            const auto tw = font.getStringWidthFloat (marker->name);

            if (vertical)
                g.drawText (marker->name, (int) ((float) (width / 2 + x) - tw / 2.0f), pos - fontSize / 2, (int) tw, fontSize,
                            juce::Justification::centred, true);
            else
                g.drawText (marker->name, (int) ((float) pos - tw / 2.0f + 0.5f), height / 2 + y - fontSize / 2 + 1, (int) tw,
                            fontSize, juce::Justification::centred, true);
        }

        return;
    }

    // Without labels each tick covers the middle third of the thickness. For o 24 the inset is 8,
    // so a line runs from 8 to 16.
    const auto inset = o - (int) ((float) o * 0.6666667f);

    for (int i = 0; i < markers.getNumMarkers(); ++i)
    {
        const auto pos = markerPosition (slider, markers.getMarker (i));

        if (vertical)
            g.drawHorizontalLine (pos, (float) (x + inset), (float) (x + width - inset));
        else
            g.drawVerticalLine (pos, (float) (y + inset), (float) (y + height - inset));
    }
}

void ToviLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                        juce::Slider& slider)
{
    // Paint order is fill, track, markers, then thumb, so the thumb covers any marker under it.
    // Markers need the framework Slider and at least one marker.
    fillIfOpaque (g, slider, *this);
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);

    if (auto* framework = dynamic_cast<Slider*> (&slider); framework != nullptr && framework->getMarkerList().getNumMarkers() > 0)
        drawMarkers (g, x, y, width, height, *framework);

    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

ToviLookAndFeel::LinearTrack ToviLookAndFeel::linearTrack (int x, int y, int width, int height, float sliderPos,
                                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto bar = isBarStyle (style);
    const auto vertical = slider.isVertical();

    // The track.
    auto X = (float) x + 2.0f, Y = (float) y + 2.0f;
    auto W = (float) jmax (width - 4, 0), H = (float) jmax (height - 4, 0);

    if (! bar)
    {
        if (vertical)
        {
            X += (float) (width / 4);
            W = jmax (W - (float) (2 * (width / 4)), 0.0f);
        }
        else
        {
            Y += (float) (height / 4);
            H = jmax (H - (float) (2 * (height / 4)), 0.0f);
        }
    }

    const auto P = sliderPos;
    // p is sliderPos as a fraction of the given bounds; the vertical fill and the thumb use it.
    const auto p = vertical ? (P - (float) y) / (float) height : (P - (float) x) / (float) width;
    const auto T = getSliderThumbRadius (slider);
    const auto halfT = (float) (T / 2);
    const auto thumbLength = 1.25f * (float) T;
    const auto fillMode = [&slider]
    {
        auto* framework = dynamic_cast<Slider*> (&slider);
        // Plain JUCE sliders get mode 0.
        return framework != nullptr ? framework->getFillMode() : 0;
    }();
    const auto PFromEnd = vertical ? H - P : W - P;

    LinearTrack track;
    track.area = { X, Y, W, H };
    // Bars use a fixed corner of 8. Other styles use half the smaller side, truncated, so 196 x 8
    // gives 4.
    track.corner = bar ? 8.0f : (float) ((int) jmin (W, H) / 2);

    // The part of the track that shows the value.
    if (! vertical)
    {
        // Horizontal fills: fromEnd runs from the value towards the far end. fromCentre runs
        // between the middle and the value, and is left unset when the value sits exactly on the
        // middle. Any other mode fills from the track start with width P.
        if (fillMode == Slider::fromEnd)
            track.fill = bar ? juce::Rectangle<float> (X + W - PFromEnd, Y, halfT + PFromEnd, H)
                             : juce::Rectangle<float> ((X + jmax (W - halfT, 0.0f)) * p, Y, halfT + PFromEnd, H);
        else if (fillMode == Slider::fromCentre)
        {
            if (P > W / 2.0f)        track.fill = juce::Rectangle<float> (W / 2.0f, Y, P - (float) (width / 2), H);
            else if (P < W / 2.0f)   track.fill = juce::Rectangle<float> (P, Y, W / 2.0f - P, H);
        }
        else
            track.fill = juce::Rectangle<float> (X, Y, P, H);
    }
    else
    {
        // f maps p over the track length less the thumb length. It places the start of the
        // vertical fill where the thumb sits.
        const auto f = Y + p * (H - thumbLength);

        if (fillMode == Slider::fromEnd)
            track.fill = bar ? juce::Rectangle<float> (X, Y, W, H - PFromEnd) : juce::Rectangle<float> (X, Y, W, halfT + f);
        else if (fillMode == Slider::fromCentre)
        {
            // The vertical centre line is half of H, truncated; fromCentre fills from there to P,
            // on whichever side P lies.
            const auto h2 = (float) ((int) H / 2);

            if (P > h2)        track.fill = juce::Rectangle<float> (X, h2, W, P - h2);
            else if (P < h2)   track.fill = juce::Rectangle<float> (X, P, W, H * 0.5f - P);
        }
        else
            track.fill = bar ? juce::Rectangle<float> (X, P, W, H + Y - P) : juce::Rectangle<float> (X, f, W, H + Y - f);
    }

    // Any fill with no positive width and height is dropped, so a set fill always has area and
    // callers can test it directly.
    if (track.fill && ! (track.fill->getWidth() > 0.0f && track.fill->getHeight() > 0.0f))
        track.fill.reset();

    return track;
}

ToviLookAndFeel::LinearTrack ToviLookAndFeel::linearTrack (juce::Slider& slider)
{
    const auto bounds = getSliderLayout (slider).sliderBounds;
    return linearTrack (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                        slider.getPositionOfValue (slider.getValue()), slider.getSliderStyle(), slider);
}

juce::Path ToviLookAndFeel::LinearTrack::fillOutline() const
{
    // With no fill the outline is an empty path.
    return fill ? roundedRectangle (*fill, corner - 2.0f) : juce::Path();
}

void ToviLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto bar = isBarStyle (style);
    const auto vertical = slider.isVertical();
    const auto geometry = linearTrack (x, y, width, height, sliderPos, style, slider);
    const auto track = geometry.area;
    const auto p = vertical ? (sliderPos - (float) y) / (float) height : (sliderPos - (float) x) / (float) width;
    const auto R = geometry.corner;
    const auto T = getSliderThumbRadius (slider);
    const auto thumbLength = 1.25f * (float) T;

    // The whole track gets the highlight, but the clip limits it to the fill's outline. The fill
    // therefore keeps the track's rounded shading rather than drawing hard ends of its own.
    if (geometry.fill)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (geometry.fillOutline());
        fillRoundedHighlight (g, track, widgetColour (slider, juce::Slider::trackColourId), R - 2.0f);
    }

    // The shading is drawn after the fill, so it lies over both the filled and unfilled parts.
    drawRoundedShading (g, true, true, true, true, false, track, R - 2.0f, 0.0f);

    // Keyboard focus counts as hover, so the veil also marks the focused slider.
    const auto hovered = slider.isMouseOverOrDragging() || slider.hasKeyboardFocus (false);

    if (auto overlay = stateOverlay (slider, hovered))
    {
        g.setColour (*overlay);
        g.fillRoundedRectangle (track, R);
    }

    // Bar styles show their value only through the fill and have no thumb.
    if (bar)
        return;

    // The thumb.
    const auto thumb = vertical
        ? juce::Rectangle<float> ((float) (x + (width - T) / 2), (float) y + 2.0f + p * ((float) height - thumbLength - 4.0f),
                                  (float) T, thumbLength)
        : juce::Rectangle<float> ((float) x + 2.0f + p * ((float) width - thumbLength - 4.0f), (float) (y + (height - T) / 2),
                                  thumbLength, (float) T);
    const auto outline = roundedRectangle (thumb, 8.0f);

    // The shadow is drawn first, so the thumb's own fill hides its inner part and only a 1-pixel
    // edge shows.
    juce::DropShadow (juce::Colours::black, 1, {}).drawForPath (g, outline);
    g.setColour (widgetColour (slider, juce::Slider::thumbColourId));
    g.fillPath (outline);
    drawRoundedShading (g, true, true, true, true, true, thumb, 8.0f, 2.0f);

    if (auto overlay = stateOverlay (slider, hovered))
    {
        g.setColour (*overlay);
        g.fillPath (outline);
    }
}

void ToviLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                        float, float, juce::Slider& slider)
{
    using juce::MathConstants;

    fillIfOpaque (g, slider, *this);

    const juce::Rectangle<float> bounds ((float) x, (float) y, (float) width, (float) height);
    const auto background = widgetColour (slider, juce::Slider::backgroundColourId);
    // A transparent background colour gives no knob face behind the arcs and no outer shading at
    // the end.
    const auto hasFace = ! background.isTransparent();

    if (hasFace)
        drawGradientEllipse (g, background, bounds, 1.8f);

    // The knob's own rotary parameters decide the arcs; an arc stops π/6 short of each stop.
    const auto params = slider.getRotaryParameters();
    // For example, a start of 0 and an end of 2π with stopAtEnd give an arc from π/6 to 11π/6.
    // Without stopAtEnd nothing is trimmed, but then no arcs are drawn either.
    const auto inset = params.stopAtEnd ? MathConstants<float>::pi / 6.0f : 0.0f;
    auto a0 = params.startAngleRadians + inset;
    auto a1 = params.endAngleRadians - inset;
    auto sweep = a1 - a0;
    auto p = proportion;
    auto* framework = dynamic_cast<Slider*> (&slider);
    const auto fillMode = framework != nullptr ? framework->getFillMode() : 0;

    // fromEnd swaps the ends, so the sweep turns negative and p runs backwards; the value arc then
    // grows from the end stop.
    if (fillMode == Slider::fromEnd)
    {
        std::swap (a0, a1);
        sweep = a1 - a0;
        p = 1.0f - p;
    }

    // The arc's box is inset by an eighth on each side, and its stroke is a seventh of the
    // remaining width. For width 80 that gives ax x + 10, aw 60, and a line of about 8.57.
    const auto ax = (float) x + 0.125f * (float) width;
    const auto ay = (float) y + 0.125f * (float) height;
    auto aw = (float) width - 2.0f * (0.125f * (float) width);
    const auto ah = jmax ((float) height - 2.0f * (0.125f * (float) height), 0.0f);
    auto lw = aw / 7.0f;

    // A box with no width gets a zero stroke, which also suppresses the pointer dot below (d ≤ 0).
    if (aw <= 0.0f)
        aw = lw = 0.0f;

    const auto cx = ax + aw / 2.0f, cy = ay + ah / 2.0f;
    const auto fillColour = widgetColour (slider, juce::Slider::rotarySliderFillColourId);
    const juce::PathStrokeType stroke (lw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    auto valueStart = a0, valueSweep = sweep, q = p;

    if (fillMode == Slider::fromCentre)
    {
        // In fromCentre mode, q runs from -1 to 1 around the arc's midpoint. p 0.25 gives q -0.5,
        // so the value arc runs a quarter of the sweep back from the middle.
        q = 2.0f * p - 1.0f;
        valueStart = a1 - sweep / 2.0f;
        valueSweep = sweep / 2.0f;
    }

    if (params.stopAtEnd)
    {
        juce::Path outlineArc;
        outlineArc.addCentredArc (cx, cy, aw / 2.0f, ah / 2.0f, 0.0f, a0, a1, true);
        g.setColour (widgetColour (slider, juce::Slider::rotarySliderOutlineColourId));
        g.strokePath (outlineArc, stroke);

        if (framework != nullptr && framework->getMarkerList().getNumMarkers() > 0)
        {
            // Ticks show only where they cross the outline arc.
            juce::Path strokedArc;
            stroke.createStrokedPath (strokedArc, outlineArc);
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (strokedArc);
            g.setColour (slider.findColour (juce::Slider::thumbColourId));

            const auto& markers = framework->getMarkerList();
            const auto mx = (float) x + (float) width / 2.0f, my = (float) y + (float) height / 2.0f;
            // The ticks run outward from the component's centre, from h/3 to h/3 + h/15, so a
            // height of 90 gives 30 to 36. The clip to the stroked arc trims them to the ring.
            const auto inner = (float) (height / 3), outer = (float) (height / 3 + height / 15);

            for (int i = 0; i < markers.getNumMarkers(); ++i)
            {
                // Angles follow JUCE's rotary convention: 0 points up and increases clockwise,
                // hence x uses sin and y uses −cos.
                const auto angle = a0 + sweep * (float) markers.getMarker (i)->position.resolve (nullptr);
                juce::Path tick;
                tick.startNewSubPath (mx + inner * std::sin (angle), my - inner * std::cos (angle));
                tick.lineTo (mx + outer * std::sin (angle), my - outer * std::cos (angle));
                g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        }

        juce::Path valueArc;
        valueArc.addCentredArc (cx, cy, aw / 2.0f, ah / 2.0f, 0.0f, valueStart, valueStart + q * valueSweep, true);
        // The value arc shades from a darker colour at the centre's height to the full fill colour
        // at the top.
        g.setGradientFill (juce::ColourGradient (fillColour.darker (0.4f), cx, cy, fillColour, cx, 0.0f, false));
        g.strokePath (valueArc, stroke);
    }

    // The knob face.
    const auto u = lw + 0.8f;
    const juce::Rectangle<float> face (ax + u, ay + u, jmax (aw - 2.0f * u, 0.0f), jmax (ah - 2.0f * u, 0.0f));
    const auto thumbColour = widgetColour (slider, juce::Slider::thumbColourId);
    g.setGradientFill (juce::ColourGradient (thumbColour.darker (0.4f).overlaidWith (Palette::bevelDark), face.getBottomLeft(),
                                             thumbColour.darker (0.4f), face.getTopLeft(), false));
    g.fillEllipse (face);
    const auto innerFace = face.reduced (0.05f * face.getWidth(), 0.05f * face.getHeight());
    g.setColour (thumbColour);
    g.fillEllipse (innerFace);

    // The pointer dot.
    const auto theta = params.stopAtEnd ? valueStart + q * valueSweep : a0 + p * sweep;
    const auto d = lw - 1.0f;

    if (d > 0.0f)
    {
        // The dot's diameter is the stroke width less 1. Its centre sits one diameter inside the
        // inner face's edge, along the pointer angle.
        const auto rho = innerFace.getWidth() / 2.0f - d;
        const juce::Point<float> centre (innerFace.getCentreX() + rho * std::sin (theta), innerFace.getCentreY() - rho * std::cos (theta));
        g.setColour (fillColour.darker (0.8f));
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (centre));
    }

    if (hasFace)
        drawShading (g, false, bounds, 2.0f);

    // No hover veil while the value text is being typed.
    auto* textBox = [&slider]() -> juce::Label*
    {
        // The value text box is taken to be the first Label among the slider's children.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }();
    // Typing counts as editing while the label, or a component directly inside it such as its text
    // editor, holds focus.
    const auto editing = textBox != nullptr
                      && (textBox->isBeingEdited() || textBox->hasKeyboardFocus (false)
                          || (juce::Component::getCurrentlyFocusedComponent() != nullptr
                              && juce::Component::getCurrentlyFocusedComponent()->getParentComponent() == textBox));
    const auto hovered = ! editing && (slider.isMouseOverOrDragging() || slider.hasKeyboardFocus (false));

    if (auto overlay = stateOverlay (slider, hovered))
    {
        g.setColour (*overlay);
        g.fillEllipse (innerRectangle (bounds));
    }
}

void ToviLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String&,
                                                 const juce::Justification&, juce::GroupComponent&)
{
    // The title and justification are ignored: a group draws only a rounded panel in the scheme's
    // widget background. The last argument is 2 for Modern and 0 for Vintage.
    drawGradientPanel (g, getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground), true, true, true, true,
                       juce::Rectangle<int> (0, 0, width, height).toFloat(), 8.0f, getTheme() == "Modern" ? 2.0f : 0.0f);
}

//==============================================================================
FittedLine ToviLookAndFeel::fitLabelText (juce::Label& label, const juce::String& text)
{
    const auto bounds = label.getLocalBounds().toFloat();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto R = h / 2.0f;
    const auto hasFace = ! label.findColour (juce::Label::backgroundColourId).isTransparent();
    auto textArea = bounds;

    // Only a label with a face and not inside a slider gets an inset text area. A slider's text
    // box keeps its full bounds.
    if (hasFace && dynamic_cast<juce::Slider*> (label.getParentComponent()) == nullptr)
    {
        if (label.getJustificationType() == juce::Justification::centred)
        {
            textArea = { x + 2.0f, y + 3.0f, jmax (w - 4.0f, 0.0f), jmax (h - 4.0f, 0.0f) };
        }
        else
        {
            // For non-centred text, the side inset grows with the rounded ends. With h 24, R is 12
            // and k is 5, so a 100-wide label has 90 pixels of text area.
            const auto k = 0.25f * R + 2.0f;
            textArea = { x + k, y + 3.0f, jmax (w - 2.0f * k, 0.0f), jmax (h - 4.0f, 0.0f) };
        }
    }

    // A face's room is what its overlays cover: inside its rim, with its rounded ends.
    return { text, getLabelFont (label), textArea, label.getJustificationType(),
             hasFace ? innerRectangle (bounds) : bounds, hasFace ? R - 2.0f : 0.0f };
}

void ToviLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    fillIfOpaque (g, label, *this);

    const auto bounds = label.getLocalBounds().toFloat();
    const auto R = bounds.getHeight() / 2.0f;
    const auto background = label.findColour (juce::Label::backgroundColourId);
    const auto hasFace = ! background.isTransparent();

    // The saved state confines the clip to the rounded face for the text, then releases it when
    // the method returns.
    juce::Graphics::ScopedSaveState saved (g);

    if (hasFace)
    {
        drawGradientPanel (g, background, true, true, true, true, bounds, R, 2.0f);
        g.reduceClipRegion (roundedRectangle (bounds, R));
    }

    // While the label is being edited its own text is not drawn; the editor is placed and styled
    // to show the typed text in the same spot.
    if (auto* editor = label.getCurrentTextEditor())
        showInTextEditor (*editor, fitLabelText (label, editor->getText()), label.getJustificationType());
    else
        fitLabelText (label, label.getText()).draw (g, widgetColour (label, juce::Label::textColourId));

    const auto editable = label.isEditableOnSingleClick() || label.isEditableOnDoubleClick();
    const auto inner = innerRectangle (bounds);

    // Hover is shown only for enabled, editable labels not being edited. The disabled veil is
    // drawn only when there is a face to veil.
    if (label.isEnabled() && ! label.isBeingEdited() && label.isMouseOverOrDragging() && editable)
    {
        g.setColour (Palette::hoverOverlay);
        g.fillRoundedRectangle (inner, R - 2.0f);
    }
    else if (! label.isEnabled() && hasFace)
    {
        g.setColour (Palette::disabledOverlay);
        g.fillRoundedRectangle (inner, R - 2.0f);
    }

    if (hasFace)
        drawRoundedShading (g, true, true, true, true, false, bounds, R - 2.0f, 2.0f);
}

//==============================================================================
void ToviLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int buttonX, int buttonY, int buttonW, int buttonH,
                                    juce::ComboBox& box)
{
    fillIfOpaque (g, box, *this);

    const auto bounds = box.getLocalBounds().toFloat();
    const auto pressed = box.isMouseButtonDown (false);
    // The panel uses the box's background colour directly, not the disabled recipe.
    drawGradientPanel (g, box.findColour (juce::ComboBox::backgroundColourId), true, true, true, true, bounds, 8.0f, 2.0f);

    // A downward triangle half the button wide.
    const auto v = (float) (buttonW / 2);
    // Worked example: buttonX 100, buttonY 0, buttonW 24 and buttonH 20 give v 12, hh 18, ax 102
    // and ay 7.75. The triangle points down from (102, 7.75) through (108, 12.25) to (114, 7.75),
    // dropping 1 pixel while pressed.
    const auto hh = (float) (int) (0.9f * (float) buttonH);
    const auto ax = (float) (buttonX - buttonW / 6) + v / 2.0f;
    const auto ay = (float) (int) ((float) buttonY + 0.1f * hh) + hh / 2.0f - hh / 8.0f + (pressed ? 1.0f : 0.0f);
    juce::Path arrow;
    arrow.addTriangle (ax, ay, ax + v / 2.0f, ay + hh / 4.0f, ax + v, ay);
    g.setColour (widgetColour (box, juce::ComboBox::arrowColourId));
    g.fillPath (arrow);

    // A framework ComboBox showing an image draws its outline as a path. The path is fitted into a
    // square (label height − 4) centred in the first Label child, in the text colour.
    if (auto* framework = dynamic_cast<ComboBox*> (&box); framework != nullptr && framework->getDisplayedImage() != nullptr)
    {
        for (auto* child : box.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                const auto l = label->getBounds().toFloat();
                const auto s = jmax (l.getHeight() - 4.0f, 0.0f);
                const juce::Rectangle<float> square (l.getX() + l.getWidth() / 2.0f - s / 2.0f,
                                                     l.getY() + 1.0f + (pressed ? 1.0f : 0.0f), s, s);
                auto image = framework->getDisplayedImage()->getOutlineAsPath();
                image.applyTransform (image.getTransformToScaleToFit (square, true));
                g.setColour (widgetColour (box, juce::ComboBox::textColourId));
                g.fillPath (image);
                break;
            }
        }
    }

    drawRoundedShading (g, true, true, true, true, pressed, bounds, 6.0f, 2.0f);

    const auto hovered = box.isMouseOverOrDragging (true) || box.hasKeyboardFocus (false) || box.isPopupActive();

    // The cursor is set during paint, and only when the box is enabled and hovered, focused or has
    // its popup open.
    if (box.isEnabled() && hovered)
        box.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (auto overlay = stateOverlay (box, hovered))
    {
        g.setColour (*overlay);
        g.fillRoundedRectangle (innerRectangle (bounds), 6.0f);
    }
}

void ToviLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto bounds = box.getLocalBounds();
    const auto inner = jmax (bounds.getWidth() - 4, 0);
    // 14 pixels are kept at the right and the indent is capped by the remaining room. For a width
    // of 120 and labelIndent 10, the label is x 12, width 92, y 3, height h − 4; the width never
    // goes negative.
    const auto available = inner < 14 ? 0 : inner - 14;
    auto* framework = dynamic_cast<ComboBox*> (&box);
    const auto indent = jmin (framework != nullptr ? framework->labelIndent : 0, available);

    label.setBounds (bounds.getX() + 2 + indent, bounds.getY() + 3, available - indent, jmax (bounds.getHeight() - 4, 0));
    label.setFont (getComboBoxFont (box));
}

void ToviLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        // A separator is a single 1-pixel line at mid-height with 5 pixels of margin, in the text
        // colour at 30% alpha.
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() / 2.0f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    // The highlight is drawn only for active items. An inactive item's text drops to half alpha
    // instead.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        textColour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        textColour = textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f);
    }

    g.setColour (textColour);

    r.reduce (jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // The font is capped so that its height fits the row 1.3 times. A 26-pixel-high row caps it at
    // 20.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The icon column is 0.75 of that cap. An item with no text gives its icon the whole item
    // area, less a quarter of the cap at the top and bottom.
    auto iconArea = r.removeFromLeft (juce::roundToInt (0.75f * maxFontHeight)).toFloat();

    if (text.isEmpty())
        iconArea = area.toFloat().reduced (0.0f, maxFontHeight / 4.0f);

    if (icon != nullptr)
    {
        // Icons drawn in pure red take the item's text colour.
        auto copy = icon->createCopy();
        copy->replaceColour (juce::Colour (0xffff0000), textColour);
        copy->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }

    if (isTicked)
    {
        // Without an icon, the tick is a dot a sixth of the icon area's height. With an icon and
        // no text, a dot is drawn left of the item's inner area instead.
        if (icon == nullptr)
        {
            const auto d = iconArea.getHeight() / 6.0f;
            g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (iconArea.getCentre()));
        }
        else if (text.isEmpty())
        {
            const auto left = (float) r.getX();
            r.removeFromLeft (juce::roundToInt (maxFontHeight));
            const auto d = (float) r.getHeight() / 6.0f;
            g.fillEllipse (left - (float) r.getHeight() / 2.0f + d / 2.0f, (float) r.getY() + (float) r.getHeight() / 2.0f - d / 2.0f, d, d);
        }
    }

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        // The submenu chevron takes its width from the right of r, so the text and shortcut areas
        // below stop short of it.
        const auto ax = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();
        juce::Path path;
        path.startNewSubPath (ax, halfH - arrowH * 0.5f);
        path.lineTo (ax + arrowH * 0.6f, halfH);
        path.lineTo (ax, halfH + arrowH * 0.5f);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    // The text starts 3 pixels in. The shortcut is right-aligned in the same area at 75% height
    // and 95% width.
    const juce::Rectangle<int> textArea (r.getX() + 3, r.getY(), jmax (r.getWidth() - 3, 0), r.getHeight());
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

//==============================================================================
void ToviLookAndFeel::drawFilledButton (juce::Graphics& g, Button& button)
{
    // A corner is square where the button joins a neighbour on either of its sides.
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    // Example: a button joined on its left only has square top-left and bottom-left corners and
    // keeps the two right corners rounded.
    const auto tl = ! (left || top), tr = ! (right || top), bl = ! (left || bottom), br = ! (right || bottom);
    const auto bounds = button.getLocalBounds().toFloat();
    const auto inner = innerRectangle (bounds);
    const auto on = button.getToggleState();
    const auto pressed = button.isDown();

    // The black panel forms the 2-pixel rim; the state colour fills the inner rectangle with
    // corner 6, which is 8 less the inset.
    drawGradientPanel (g, juce::Colours::black, tl, tr, bl, br, bounds, 8.0f, 2.0f);

    g.setColour (widgetColour (button, on ? Button::backgroundOnColourId : Button::backgroundOffColourId));
    g.fillPath (roundedRectangle (inner, 6.0f, tl, tr, bl, br));

    if (button.getButtonText().isNotEmpty())
    {
        g.setColour (widgetColour (button, on ? Button::textOnColourId : Button::textOffColourId));
        g.setFont (metropolis (inner.getHeight() / 2.0f));
        // The text moves down 1 pixel while pressed. It may use up to 100 lines, but with a
        // minimum horizontal scale of 1 it is never squeezed.
        g.drawFittedText (button.getButtonText(), inner.toNearestInt().translated (0, pressed ? 1 : 0),
                          juce::Justification::centred, 100, 1.0f);
    }

    drawRoundedShading (g, tl, tr, bl, br, pressed, inner, 6.0f, 1.0f);

    if (auto overlay = stateOverlay (button, button.hasKeyboardFocus (false) || button.isMouseOverOrDragging()))
    {
        g.setColour (*overlay);
        g.fillRoundedRectangle (inner, 6.0f);
    }
}

void ToviLookAndFeel::drawFramedButton (juce::Graphics& g, Button& button)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto inner = innerRectangle (bounds);
    const auto on = button.getToggleState();
    const auto pressed = button.isDown();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    drawGradientEllipse (g, juce::Colours::black, bounds, 2.0f);

    // The ring appears only when the button is enabled and on. It sits 5 pixels inside the edge
    // and darkens while pressed.
    if (button.isEnabled() && on)
    {
        const auto ring = button.findColour (Button::backgroundOnColourId);
        g.setColour (pressed ? ring.darker (0.4f) : ring);
        g.drawEllipse ({ x + 5.0f, y + 5.0f, jmax (w - 10.0f, 0.0f), jmax (h - 10.0f, 0.0f) }, 2.0f);
    }

    if (button.getButtonText().isNotEmpty())
    {
        g.setColour (widgetColour (button, on ? Button::textOnColourId : Button::textOffColourId));
        g.setFont (metropolis (0.6f * h));
        g.drawText (button.getButtonText(),
                    juce::roundToInt (x + 2.0f), juce::roundToInt (y + 2.0f) + 1 + (pressed ? 1 : 0),
                    juce::roundToInt (jmax (w - 4.0f, 0.0f)), juce::roundToInt (jmax (h - 4.0f, 0.0f)),
                    juce::Justification::centred, true);
    }

    drawShading (g, pressed, inner, 2.0f);

    if (auto overlay = stateOverlay (button, button.hasKeyboardFocus (false) || button.isMouseOverOrDragging()))
    {
        g.setColour (*overlay);
        g.fillEllipse (inner);
    }
}

void ToviLookAndFeel::drawTextOnlyButton (juce::Graphics& g, Button& button)
{
    // With no face to tint, the states are blended into the text colour itself. Disabled text is
    // desaturated and then veiled; hover or focus lightens it with the hover overlay.
    auto colour = button.findColour (button.getToggleState() ? Button::textOnColourId : Button::textOffColourId);

    if (! button.isEnabled())
        colour = disabledColour (colour).overlaidWith (Palette::disabledOverlay);
    else if (button.hasKeyboardFocus (false) || button.isMouseOverOrDragging())
        colour = colour.overlaidWith (Palette::hoverOverlay);

    g.setColour (colour);
    g.setFont (metropolis (0.6f * (float) button.getHeight()));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

} // namespace Velmaren
