/*
 * A zoomable, pannable ruler that draws the names of its markers at positions mapped from their
 * values. Zoom and offset live in juce::Value objects: setStart writes the zoom and setEnd the
 * offset. Each is clamped to its limits when those have a span, and refused while its enable flag
 * is off unless forced. valueToProportion maps a value to anchor·(1 − zoom) + zoom·p + offset, so
 * the anchor marker's point stays put while zooming, and proportionToValue inverts that. Presses,
 * drags, the wheel, magnify and double-clicks all go through setStart and setEnd; valueChanged
 * then runs the callbacks, tells the listeners and repaints.
 */
#include "Ruler.h"

#include "../lookandfeel/LookAndFeel.h"

#include <cmath>

namespace Velmaren
{
namespace
{

bool hasSpan (juce::Range<float> limits) noexcept
{
    // Equal ends mean the limits are unset, and no clamping happens.
    return limits.getStart() != limits.getEnd();
}

/** A value as the drag state holds it: normalised by its limits when it has any. */
float normalisedForDrag (const DragState& state, float value) noexcept
{
    // Example: zoom limits 0.5 to 4 with a zoom of 1 give (1 - 0.5) / 3.5 ≈ 0.14; without limits
    // the raw value is passed.
    return state.minimum != state.maximum ? (value - state.minimum) / (state.maximum - state.minimum) : value;
}

float markerValue (const juce::MarkerList::Marker& marker)
{
    return (float) marker.position.resolve (nullptr);
}

/** Where a label of the given size starts along a ruler of the given length: centred on
    its mark, but moved in to lie whole inside the ruler while its mark lies in the view. */
float labelStart (float proportion, float length, float size)
{
    const auto centred = proportion * length - size / 2.0f;

    // Example: a ruler 200 long with a 40 px label. At proportion 0.05 the centred start of -10 is
    // moved in to 0; at -0.1 the mark is out of view, so the label keeps its centred start of -40
    // and is cut. A label longer than the ruler is always centred.
    if (proportion < 0.0f || proportion > 1.0f || size > length)
        return centred;

    return juce::jlimit (0.0f, length - size, centred);
}

bool holds (const juce::MarkerList& list, const juce::MarkerList::Marker* marker)
{
    // Compares pointers, so a copy of a marker with the same name and position does not count.
    for (int i = 0; i < list.getNumMarkers(); ++i)
        if (list.getMarker (i) == marker)
            return true;

    return false;
}

} // namespace

Ruler::Ruler()
{
    zoom.addListener (this);
    offset.addListener (this);

    // Listening to its own labels keeps the anchor from pointing at a removed one.
    markers.addListener (this);

    setRepaintsOnMouseActivity (true);
    // Sets click interception from the start, before any enablement change is reported.
    applyEnablement();
    // The drag states take the current size here and are updated again in resized.
    updateDragStates();
}

Ruler::~Ruler()
{
    markers.removeListener (this);
    offset.removeListener (this);
    zoom.removeListener (this);
}

float Ruler::getZoom() const
{
    // The Value holds a var, which goes through double on its way to float.
    return (float) (double) zoom.getValue();
}

float Ruler::getOffset() const
{
    return (float) (double) offset.getValue();
}

bool Ruler::canZoomOrPan() const
{
    return (bool) zoomEnabled.getValue() || (bool) panEnabled.getValue();
}

void Ruler::updateDragStates()
{
    const auto length = (float) (orientation == vertical ? getHeight() : getWidth());

    for (auto* state : { &zoomDrag, &offsetDrag })
    {
        state->orientation = orientation;
        state->length = length;
        // The drag states never run reversed; mouseDown and mouseDrag negate the offset themselves
        // for a reversed ruler.
        state->reversed = false;
    }

    zoomDrag.minimum = zoomLimits.getStart();
    zoomDrag.maximum = zoomLimits.getEnd();
    offsetDrag.minimum = offsetLimits.getStart();
    offsetDrag.maximum = offsetLimits.getEnd();
}

void Ruler::setOrientation (int newOrientation, bool shouldBeReversed)
{
    if (newOrientation == orientation && shouldBeReversed == reversed)
        return;

    orientation = newOrientation;
    reversed = shouldBeReversed;
    updateDragStates();
    repaint();
}

void Ruler::setConnectedEdges (int edges)
{
    if (edges == connectedEdges)
        return;

    connectedEdges = edges;
    repaint();
}

void Ruler::rangeChanged()
{
    // Listeners hear of the new range before the repaint.
    listeners.call (&Listener::rulerRangeChanged, this);
    repaint();
}

void Ruler::setRange (juce::Range<float> newRange)
{
    // Only start and end are set; interval and skew keep their defaults, so the mapping is linear.
    juce::NormalisableRange<float> linear;
    linear.start = newRange.getStart();
    linear.end = newRange.getEnd();
    range = linear;
    rangeChanged();
}

void Ruler::setNormalisableRange (const juce::NormalisableRange<float>& newRange)
{
    range = newRange;
    rangeChanged();
}

void Ruler::setStart (bool force, float newZoom)
{
    // force lets code set the zoom even while the user may not change it.
    if (! force && ! (bool) zoomEnabled.getValue())
        return;

    // Unset limits (equal ends) leave the zoom unclamped.
    if (hasSpan (zoomLimits))
        newZoom = juce::jlimit (zoomLimits.getStart(), zoomLimits.getEnd(), newZoom);

    // A zoom of 0 would collapse the view and divide by zero on the way back.
    if (! (newZoom > 0.0f))
        return;

    // Only a positive zoom gets here; a NaN fails the test above too, since every comparison with
    // it is false.
    zoom = (double) newZoom;
}

void Ruler::setEnd (bool force, float newOffset)
{
    if (! force && ! (bool) panEnabled.getValue())
        return;

    // Infinite and NaN offsets are dropped rather than clamped.
    if (! std::isfinite (newOffset))
        return;

    if (hasSpan (offsetLimits))
        newOffset = juce::jlimit (offsetLimits.getStart(), offsetLimits.getEnd(), newOffset);

    offset = (double) newOffset;
}

float Ruler::rangeProportion (float value) const
{
    // An empty range has no proportions: everything sits at its start.
    if (! (range.end > range.start))
        return 0.0f;

    // The value is snapped to the range's interval and clamped, so values outside the range sit at
    // its ends.
    const auto legal = juce::jlimit (range.start, range.end, range.snapToLegalValue (value));
    // Example: on a range of 0..100, a value of 150 gives 1 and a value of -5 gives 0.
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (legal));
}

float Ruler::anchorProportion() const
{
    // Without an anchor, zoom scales about proportion 0, the start of the range.
    return anchorMarker != nullptr ? rangeProportion (markerValue (*anchorMarker)) : 0.0f;
}

float Ruler::valueToProportion (float value) const
{
    const auto z = getZoom();
    // Example: anchor at 0.5, zoom 2, offset 0. The anchor maps to 0.5·(-1) + 2·0.5 = 0.5 and
    // stays put, while 0.75 maps to 1.0.
    const auto proportion = anchorProportion() * (1.0f - z) + z * rangeProportion (value) + getOffset();
    // Reversal is applied last, mirroring the final view position.
    return reversed ? 1.0f - proportion : proportion;
}

float Ruler::proportionToValue (float proportion) const
{
    if (reversed)
        proportion = 1.0f - proportion;

    const auto z = getZoom();
    // Undoes valueToProportion. The result is clamped to 0..1 before converting, so points outside
    // the view map to the range's ends.
    const auto q = (proportion - anchorProportion() * (1.0f - z) - getOffset()) / z;
    return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, q));
}

juce::AffineTransform Ruler::getViewTransform() const
{
    const auto z = getZoom();
    // t is the same shift that valueToProportion adds, in proportion units; this transform does
    // not include reversal.
    const auto t = anchorProportion() * (1.0f - z) + getOffset();

    if (orientation == horizontal)
        return juce::AffineTransform::scale (z, 1.0f).translated (t, 0.0f);

    if (orientation == vertical)
        return juce::AffineTransform::scale (1.0f, z).translated (0.0f, t);

    // Any other orientation value gets the identity transform.
    return {};
}

juce::MarkerList* Ruler::getMarkers (bool)
{
    return &markers;
}

void Ruler::addListener (Listener* listener)
{
    // Null listeners are ignored.
    if (listener != nullptr)
        listeners.add (listener);
}

void Ruler::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

float Ruler::dragStep (DragState& state, const juce::MouseEvent& e, bool resistance, float scale)
{
    return state.step (e, resistance, scale);
}

void Ruler::setLimits (juce::Range<float> zoomRange)
{
    if (zoomRange == zoomLimits)
        return;

    zoomLimits = zoomRange;
    updateDragStates();

    // The current zoom is re-clamped to the new limits, but not forced, so with zooming disabled
    // it stays as it was.
    if (hasSpan (zoomLimits))
        setStart (false, getZoom());
}

void Ruler::setVisibleRangeVariant (juce::Range<float> offsetRange)
{
    if (offsetRange == offsetLimits)
        return;

    offsetLimits = offsetRange;
    updateDragStates();

    // The same holds for the offset, gated by panning.
    if (hasSpan (offsetLimits))
        setEnd (false, getOffset());
}

bool Ruler::rangeIncreases() const
{
    // A NaN start counts as increasing.
    return range.end > range.start || std::isnan (range.start);
}

float Ruler::mapWithLimits (float position) const
{
    // With an empty or falling range, the position is returned unchanged.
    return range.end > range.start ? proportionToValue (position) : position;
}

float Ruler::clampToLimits (float value) const
{
    // Maps the value into view proportions while the range increases; otherwise returns it
    // unchanged.
    return rangeIncreases() ? valueToProportion (value) : value;
}

juce::Range<float> Ruler::getLimits() const
{
    // The upper end is raised to the start when the range falls, so the result never has a
    // negative size.
    return { range.start, juce::jmax (range.start, range.end) };
}

float Ruler::getValue() const
{
    return getZoom();
}

void Ruler::setValueNotifying (bool apply, float newDefaultZoom)
{
    // An unchanged default does nothing, even with apply set.
    if (newDefaultZoom == defaultZoom)
        return;

    defaultZoom = newDefaultZoom;

    // Applying goes through setStart unforced, so it respects zoomEnabled and the zoom limits.
    if (apply)
        setStart (false, newDefaultZoom);
}

void Ruler::setSource (const juce::MarkerList::Marker* marker)
{
    // Only markers in this ruler's own list can anchor it; any other is ignored and the old anchor
    // kept. Null clears the anchor.
    if (marker != nullptr && ! holds (markers, marker))
        return;

    anchorMarker = marker;
    repaint();
}

//==============================================================================
void Ruler::mouseDown (const juce::MouseEvent& e)
{
    // A reserved press is ignored through its drags and release as well.
    if (reservedPress.begin (e))
        return;

    const auto length = (float) (orientation == vertical ? getHeight() : getWidth());
    const auto along = orientation == vertical ? e.position.y : e.position.x;
    // The press point as a fraction of the axis; a ruler of zero length uses 0.
    mouseDownProportion = length > 0.0f ? along / length : 0.0f;

    // Flipped so it is measured in the same direction as the view.
    if (reversed)
        mouseDownProportion = 1.0f - mouseDownProportion;

    // Both are kept for the zoom-at-mouse correction in mouseDrag.
    offsetAtMouseDown = getOffset();
    zoomAtMouseDown = getZoom();

    // Alt-click resets both values to their defaults and blocks dragging until the button comes
    // up.
    if (e.mods.isAltDown())
    {
        setStart (false, defaultZoom);
        setEnd (false, defaultOffset);
        dragAllowed = false;
        return;
    }

    // The right button drags the zoom and the left button pans. The offset is negated for a
    // reversed ruler because the drag state never is.
    if (e.mods.isRightButtonDown())
        zoomDrag.begin (normalisedForDrag (zoomDrag, zoomAtMouseDown), e.position);
    else if (e.mods.isLeftButtonDown())
        offsetDrag.begin (normalisedForDrag (offsetDrag, reversed ? -offsetAtMouseDown : offsetAtMouseDown), e.position);
}

void Ruler::mouseDrag (const juce::MouseEvent& e)
{
    // A press that has not moved yet produces no drag step.
    if (reservedPress.isReserved() || ! dragAllowed || ! e.mouseWasDraggedSinceMouseDown())
        return;

    if (e.mods.isRightButtonDown())
    {
        // The drag step becomes the new zoom, clamped by setStart. With zoomAtMouse and no anchor,
        // the offset is then corrected. From zoom 1 and offset 0, a press at 0.25 zoomed to 2
        // gives offset 0.25 - 0.5 = -0.25, and 2·0.25 - 0.25 = 0.25 keeps that point in place.
        setStart (false, dragStep (zoomDrag, e, false, 1.0f));

        // Keeps the point under the mouse where it was.
        if (anchorMarker == nullptr && zoomAtMouse)
            setEnd (false, offsetAtMouseDown + mouseDownProportion * zoomAtMouseDown - mouseDownProportion * getZoom());
    }
    else if (e.mods.isLeftButtonDown())
    {
        const auto moved = dragStep (offsetDrag, e, false, 1.0f);
        // Negated back for a reversed ruler, matching mouseDown.
        setEnd (false, reversed ? -moved : moved);
    }
}

void Ruler::mouseUp (const juce::MouseEvent&)
{
    // Allows drags again after an alt-click reset.
    dragAllowed = true;
}

void Ruler::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isReservedClick (e.mods))
        return;

    // A double-click resets like alt-click, still subject to the enable flags.
    setStart (false, defaultZoom);
    setEnd (false, defaultOffset);
}

void Ruler::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel moves during a press are ignored so they don't fight the drag.
    if (e.mods.isAnyMouseButtonDown())
        return;

    // Only the delta along the ruler's axis counts.
    auto step = orientation == vertical ? wheel.deltaY : wheel.deltaX;

    if (reversed)
        step = -step;

    // With shift the raw delta is added to the zoom; without it, to the offset.
    if (e.mods.isShiftDown())
        setStart (false, getZoom() + step);
    else
        setEnd (false, getOffset() + step);
}

void Ruler::mouseMagnify (const juce::MouseEvent&, float scaleFactor)
{
    // Magnify multiplies the zoom: 2 at a scale factor of 1.25 gives 2.5, and the limits then
    // apply.
    setStart (false, getZoom() * scaleFactor);
}

void Ruler::setTakesClicks (bool shouldTakeClicks)
{
    takesClicks = shouldTakeClicks;
    applyEnablement();
}

void Ruler::applyEnablement()
{
    // The owner's flag and enablement are combined here, so neither overrides the other. The
    // cursor is chosen separately in getMouseCursor.
    const auto clickable = takesClicks && isEnabled();
    setInterceptsMouseClicks (clickable, clickable);
}

void Ruler::enablementChanged()
{
    applyEnablement();
    repaint();
}

void Ruler::parentHierarchyChanged()
{
    // JUCE reports no enablement change when the ruler joins a disabled parent, so the rule is
    // applied here too.
    applyEnablement();
}

juce::MouseCursor Ruler::getMouseCursor()
{
    // A cursor set on the component explicitly wins; only the default normal cursor is replaced.
    const auto own = juce::Component::getMouseCursor();

    if (own != juce::MouseCursor::NormalCursor)
        return own;

    return canZoomOrPan() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

juce::Path Ruler::outline() const
{
    const auto bounds = getLocalBounds().toFloat();

    // A fully connected ruler, or one with a transparent background, uses the plain rectangle.
    if (connectedEdges == allConnected || findColour (backgroundColourId).isTransparent())
    {
        juce::Path path;
        path.addRectangle (bounds);
        return path;
    }

    // A corner is rounded only when neither edge meeting there is connected. With connectedLeft
    // alone, the left corners are square and the right ones rounded at radius 8.
    const auto free = [this] (int first, int second) { return (connectedEdges & (first | second)) == 0; };
    return roundedRectangle (bounds, 8.0f, free (connectedLeft, connectedTop), free (connectedRight, connectedTop),
                             free (connectedLeft, connectedBottom), free (connectedRight, connectedBottom));
}

void Ruler::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);

    auto background = findColour (backgroundColourId);
    auto text = findColour (textColourId);

    if (! isEnabled())
    {
        background = LookAndFeel::disabledColour (background);
        text = LookAndFeel::disabledColour (text);
    }

    // The background, custom painting and labels are all clipped to the outline.
    g.reduceClipRegion (outline());
    g.fillAll (background);

    // onPaint draws over the background and under the labels.
    if (onPaint)
        onPaint (g);

    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto font = Fonts::getFont (Fonts::metropolisRegular, 12.0f);
    g.setFont (font);
    g.setColour (text);

    for (int i = 0; i < markers.getNumMarkers(); ++i)
    {
        const auto& marker = *markers.getMarker (i);
        const auto value = markerValue (marker);
        // With an empty or falling range, the marker's value is used directly as a proportion.
        const auto p = range.end > range.start ? valueToProportion (value) : value;
        const auto textWidth = font.getStringWidthFloat (marker.name);
        // The label's size in the view's proportion units, used by the visibility test below.
        const auto extent = orientation == vertical ? font.getHeight() / h : textWidth / w;

        // Labels wholly outside the view are skipped; one half outside shows, cut.
        if (! (p >= -extent / 2.0f && p <= 1.0f + extent / 2.0f))
            continue;

        if (orientation == vertical)
            g.drawText (marker.name, juce::Rectangle<float> (0.0f, labelStart (p, h, font.getHeight()), w, font.getHeight()),
                        juce::Justification::centred, true);
        else
            g.drawText (marker.name, juce::Rectangle<float> (labelStart (p, w, textWidth), 0.0f, textWidth, h),
                        juce::Justification::centred, true);
    }

    // The hover overlay shows only while the ruler can zoom or pan and no button is down.
    if (isMouseOver (false) && ! isMouseButtonDown (false) && canZoomOrPan())
        g.fillAll (Palette::hoverOverlay);
}

void Ruler::resized()
{
    // The drag lengths follow the new size.
    updateDragStates();
}

void Ruler::colourChanged()
{
    repaint();
}

void Ruler::valueChanged (juce::Value& value)
{
    // The zoom fires onZoomChanged and rulerStartChanged; the offset fires onOffsetChanged and
    // rulerEndChanged.
    if (value.refersToSameSourceAs (zoom))
    {
        if (onZoomChanged)
            onZoomChanged();

        listeners.call (&Listener::rulerStartChanged, this);
    }
    else if (value.refersToSameSourceAs (offset))
    {
        if (onOffsetChanged)
            onOffsetChanged();

        listeners.call (&Listener::rulerEndChanged, this);
    }

    // Repaints after either change.
    repaint();
}

void Ruler::markersChanged (juce::MarkerList* list)
{
    // Any list other than its own is one being mirrored, and its markers are copied into this
    // ruler.
    if (list != &markers)
    {
        // Mirroring another ruler's labels: the old anchor goes with the old labels.
        anchorMarker = nullptr;
        markers = *list;
    }
    else if (anchorMarker != nullptr && ! holds (markers, anchorMarker))
    {
        // A marker removed from the ruler's own list can no longer anchor the view, so zoom goes
        // back to scaling about the range's start.
        anchorMarker = nullptr;
    }

    repaint();
}

} // namespace Velmaren
