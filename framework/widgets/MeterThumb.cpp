/*
 * A slider that sits beside a Meter and follows it. setMeter makes the thumb a component listener
 * of the meter, and every move or resize of the meter calls place. place sets the thumb's bounds
 * to the meter plus a strip on one side, and sets the slider style and drag travel to match the
 * meter's axis. getThumbShape rebuilds the pointer outline from the current value on every call,
 * and paint, hitTest and the value popup all rely on it. The meter pointer is cleared when the
 * meter is deleted, and the methods that use the meter check for null first.
 */
#include "MeterThumb.h"

#include "../lookandfeel/LookAndFeel.h"
#include "Showing.h"

namespace Velmaren
{
MeterThumb::MeterThumb()
{
    // No text box: the value is shown only through the popup.
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    repaint();
    setOpaque (false);
    setValuePopup (true, true);
    setMouseClickGrabsKeyboardFocus (false);
}

MeterThumb::~MeterThumb()
{
    // Unregisters so the meter never calls back into a destroyed thumb.
    if (meter != nullptr)
        meter->removeComponentListener (this);
}

void MeterThumb::setMeter (Meter* meterToFollow)
{
    if (meter != nullptr)
        meter->removeComponentListener (this);

    meter = meterToFollow;

    // A null meter leaves the thumb where it is; paint then draws nothing and hitTest refuses
    // every click.
    if (meter == nullptr)
        return;

    meter->addComponentListener (this);

    // A meter that is not yet on screen is placed later, when its first move or resize reaches
    // componentMovedOrResized.
    if (isShowingInWindow (*meter))
        place();
}

void addMeterWithThumb (juce::Component& parent, Meter& meter, MeterThumb& thumb, int placementFlags, int thumbSize)
{
    // The meter is added first, so the thumb added after it lies above it and receives clicks over
    // its bars. The flags and size are set before setMeter so that the first placement already
    // uses them.
    parent.addAndMakeVisible (meter);
    thumb.setPlacementFlags (placementFlags);
    thumb.setThumbSize (thumbSize);
    thumb.setMeter (&meter);
    parent.addAndMakeVisible (thumb);
}

void MeterThumb::setPlacementFlags (int newFlags)
{
    placementFlags = newFlags;
    repaint();
}

void MeterThumb::setThumbSize (int pixels)
{
    if (pixels == thumbSize)
        return;

    thumbSize = pixels;

    if (meter != nullptr)
        place();

    repaint();
}

bool MeterThumb::followsVerticalMeter() const noexcept
{
    return meter == nullptr || meter->getOrientation() != Meter::horizontal;
}

int MeterThumb::effectiveSize() const noexcept
{
    // A nonzero size is used as it is; without a meter, 0 stays 0.
    if (thumbSize != 0 || meter == nullptr)
        return thumbSize;

    // For example, a 24 x 200 meter gives 24 / 1.5 = 16 px.
    return (int) ((float) juce::jmin (meter->getWidth(), meter->getHeight()) / 1.5f);
}

int MeterThumb::side() const noexcept
{
    // With both flags of an axis set, the first one counts.
    const auto first = followsVerticalMeter() ? leftOfMeter : aboveMeter;
    const auto second = followsVerticalMeter() ? rightOfMeter : belowMeter;

    // The default flags, leftOfMeter | aboveMeter, put the thumb left of a vertical meter and
    // above a horizontal one. Flags that name neither side of the meter's axis give 0.
    if ((placementFlags & first) != 0)
        return first;

    if ((placementFlags & second) != 0)
        return second;

    return 0;
}

void MeterThumb::place()
{
    if (meter == nullptr)
        return;

    const auto m = meter->getBounds();
    const auto x = m.getX(), y = m.getY(), w = m.getWidth(), h = m.getHeight();
    const auto s = effectiveSize();
    // The bounds reach g, half the thumb, past each end of the span along the axis, so a thumb
    // centred at either end still fits.
    const auto g = s / 2;
    const auto vertical = followsVerticalMeter();
    juce::Rectangle<int> bounds;

    switch (side())
    {
        // Example: a meter at (100, 50) of 24 x 200 with s = 16 gives bounds at (84, 46) of 40 x
        // 208, which is the meter plus a 16 px strip on its left. A side of 0 leaves the bounds
        // empty.
        case leftOfMeter:  bounds = { x - s, y + 4 - g, w + s, juce::jmax (h - 8, 0) + 2 * g }; break;
        case rightOfMeter: bounds = { x, y + 2 - g, w + s, juce::jmax (h - 4, 0) + 2 * g }; break;
        case aboveMeter:   bounds = { x + 2 - g, y - s, juce::jmax (w - 4, 0) + 2 * g, h + s }; break;
        case belowMeter:   bounds = { x + 2 - g, y, juce::jmax (w - 4, 0) + 2 * g, h + s }; break;
        default: break;
    }

    setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);

    // Dragging across the meter's full length covers the whole value range; a zero-length meter
    // keeps the previous sensitivity.
    if (const auto travel = vertical ? h : w; travel > 0)
        setMouseDragSensitivity (travel);

    setBounds (bounds);
}

juce::Path MeterThumb::getThumbShape()
{
    juce::Path shape;
    const auto flag = side();

    if (meter == nullptr || flag == 0)
        return shape;

    const auto s = (float) effectiveSize();
    const auto l = s / 2.0f;
    const auto p = (float) valueToProportionOfLength (getValue());
    const auto vertical = followsVerticalMeter();
    // c is the thumb's centre along the axis, kept 1 px plus half the thumb in from each end. On a
    // vertical meter a proportion of 1 is the top: a height of 208 with s = 16 gives c = 9 at 1
    // and c = 199 at 0.
    const auto c = vertical ? l + 1.0f + ((float) getHeight() - (2.0f + s)) * (1.0f - p)
                            : l + 1.0f + ((float) getWidth() - (2.0f + s)) * p;

    // Drawn for a thumb left of a vertical meter, tip pointing right: u across the
    // axis, v along it; a horizontal meter exchanges the two.
    const auto point = [vertical] (float u, float v) { return vertical ? juce::Point<float> (u, v) : juce::Point<float> (v, u); };

    // The outline is s long along the axis, with a rounded back at u 0 and its tip at u 1.5 s.
    shape.startNewSubPath (point (l, c - l));
    shape.cubicTo (point (s, c - l), point (s, c - l), point (1.5f * s, c));
    shape.cubicTo (point (s, c + l), point (s, c + l), point (l, c + l));
    shape.cubicTo (point (s / 4.0f, c + l), point (0.0f, c + s / 4.0f), point (0.0f, c));
    shape.cubicTo (point (0.0f, c - s / 4.0f), point (s / 4.0f, c - l), point (l, c - l));
    shape.closeSubPath();

    // The tip points at the meter; a 1 px margin stays on the far side.
    const auto w = (float) getWidth(), h = (float) getHeight();

    switch (flag)
    {
        case leftOfMeter:  shape.applyTransform (juce::AffineTransform::translation (1.0f, 0.0f)); break;
        // Right and below placements mirror the shape so that its back lies at the far edge (w - 1
        // or h - 1) and its tip points back toward the meter.
        case rightOfMeter: shape.applyTransform (juce::AffineTransform (-1.0f, 0.0f, w - 1.0f, 0.0f, 1.0f, 0.0f)); break;
        case aboveMeter:   shape.applyTransform (juce::AffineTransform::translation (0.0f, 1.0f)); break;
        case belowMeter:   shape.applyTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -1.0f, h - 1.0f)); break;
        default: break;
    }

    return shape;
}

juce::Rectangle<int> MeterThumb::meterArea() const
{
    // Needs a meter; its callers check for null first.
    return getLocalArea (meter, meter->getLocalBounds());
}

juce::Rectangle<int> MeterThumb::getValuePopupTarget()
{
    // Empty without a meter or a side, which leaves the popup an empty target.
    return getThumbShape().getBounds().toNearestInt();
}

bool MeterThumb::hitTest (int x, int y)
{
    if (meter == nullptr)
        return false;

    // The meter takes no clicks itself, so clicks on its bars land here; clicks elsewhere in the
    // bounds, outside both meter and thumb, pass through.
    return meterArea().getUnion (getThumbShape().getBounds().toNearestInt()).contains (x, y);
}

void MeterThumb::enablementChanged()
{
    // The base handler runs first; the popup is then enabled only while the thumb is.
    Slider::enablementChanged();
    setValuePopup (true, isEnabled());
}

void MeterThumb::paint (juce::Graphics& g)
{
    if (meter == nullptr)
        return;

    auto colour = findColour (thumbColourId);
    const auto enabled = isEnabled();

    if (! enabled)
        colour = LookAndFeel::disabledColour (colour);
    else if (hasKeyboardFocus (true) || isMouseOverOrDragging (false))
    {
        g.setColour (Palette::hoverOverlay);
        // hasKeyboardFocus (true) also counts a focused child. This overlay covers the meter's
        // face, inset 2 px like the bars.
        g.fillRoundedRectangle (insetNotBelowZero (meterArea().toFloat(), 2.0f), 2.0f);
    }

    const auto shape = getThumbShape();
    juce::DropShadow (juce::Colours::black, 1, {}).drawForPath (g, shape);
    g.setColour (colour);
    g.fillPath (shape);

    // Shading on the back of the thumb, away from its tip.
    const auto box = shape.getBounds();
    // Shading covers up to 1.25 s from the back: for a 16 px thumb, 20 of the 24 px between back
    // and tip.
    const auto back = 1.25f * (float) effectiveSize();
    juce::Rectangle<float> shaded;

    switch (side())
    {
        case leftOfMeter:  shaded = box.withWidth (juce::jmin (box.getWidth(), back)); break;
        case rightOfMeter: shaded = box.withLeft (box.getRight() - juce::jmin (box.getWidth(), back)); break;
        case aboveMeter:   shaded = box.withHeight (juce::jmin (box.getHeight(), back)); break;
        case belowMeter:   shaded = box.withTop (box.getBottom() - juce::jmin (box.getHeight(), back)); break;
        default: break;
    }

    if (! shaded.isEmpty())
        drawShading (g, true, shaded, 2.0f);

    // The overlays go over the shading so they dim or brighten the whole thumb.
    if (! enabled)
    {
        g.setColour (Palette::disabledOverlay);
        g.fillPath (shape);
    }
    else if (hasKeyboardFocus (false) || isMouseOverOrDragging (false))
    {
        g.setColour (Palette::hoverOverlay);
        g.fillPath (shape);
    }
}

void MeterThumb::componentMovedOrResized (juce::Component&, bool, bool)
{
    // Any move or resize of the meter moves and resizes the thumb with it.
    place();
}

void MeterThumb::componentVisibilityChanged (juce::Component& component)
{
    // The thumb hides and shows with its meter.
    setVisible (component.isVisible());
}

void MeterThumb::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    // Only clears the pointer: the thumb stays where it was, and paint and hitTest then do
    // nothing.
    meter = nullptr;
}

} // namespace Velmaren
