/*
 * A two-state toggle drawn as a rounded track with a round thumb, laid out horizontally or
 * vertically. A press goes only to reservedPress, and a click toggles the state at the release. A
 * drag instead sets the state from which half of the switch the pointer is over, and arrow keys
 * and the wheel set it by direction. setOn is the shared path for setting a state, and it passes
 * on only a real change. Enablement changes reapply applyClickEnablement and repaint.
 */
#include "Switch.h"

#include "../lookandfeel/LookAndFeel.h"

namespace Velmaren
{

Switch::Switch()
    : juce::Button ({})
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setRepaintsOnMouseActivity (true);
    setClickingTogglesState (true);
    applyClickEnablement (*this);
}

void Switch::setOrientation (int newOrientation)
{
    if (newOrientation == orientation)
        return;

    orientation = newOrientation;
    repaint();
}

void Switch::setOn (bool on)
{
    // Only a differing state calls setToggleState, so a drag that stays over one half sets it
    // once.
    if (on != getToggleState())
        setToggleState (on, juce::sendNotification);
}

void Switch::mouseDown (const juce::MouseEvent& e)
{
    // The switch toggles at the release, never at the press.
    reservedPress.begin (e);
}

void Switch::mouseDrag (const juce::MouseEvent& e)
{
    // A reserved press, or a press that has not moved yet, leaves the state alone; a plain click
    // is handled in mouseUp.
    if (reservedPress.isReserved() || ! e.mouseWasDraggedSinceMouseDown())
        return;

    // The right half means on, as does the top half: with width 40, x = 25 is past 20, so the
    // switch turns on.
    if (orientation == horizontal)
        setOn (e.x > getWidth() / 2);
    else if (orientation == vertical)
        setOn (e.y < getHeight() / 2);
}

void Switch::mouseUp (const juce::MouseEvent& e)
{
    // mouseWasClicked is false once the pointer has been dragged, so a drag that already set the
    // state is not toggled again here.
    if (! reservedPress.isReserved() && e.mouseWasClicked())
        setToggleState (! getToggleState(), juce::sendNotification);
}

void Switch::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    auto delta = orientation == vertical ? wheel.deltaY : wheel.deltaX;

    if (delta == 0.0f)
        return;

    // After this, a positive delta always means on.
    if (orientation == vertical && wheel.isReversed)
        delta = -delta;

    setOn (delta > 0.0f);
}

void Switch::enablementChanged()
{
    applyClickEnablement (*this);
    buttonStateChanged();
    repaint();
}

void Switch::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    applyClickEnablement (*this);
}

bool Switch::keyPressed (const juce::KeyPress& key)
{
    using juce::KeyPress;

    if (KeyPress::isKeyCurrentlyDown (KeyPress::escapeKey) && hasKeyboardFocus (false))
    {
        juce::Component::unfocusAllComponents();
        return true;
    }

    const auto code = key.getKeyCode();
    const auto offKey = orientation == vertical ? KeyPress::downKey : KeyPress::leftKey;
    const auto onKey = orientation == vertical ? KeyPress::upKey : KeyPress::rightKey;

    if (code == offKey || code == onKey)
    {
        setOn (code == onKey);
        return true;
    }

    return juce::Button::keyPressed (key);
}

void Switch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // r is half the shorter side, so the ends are fully round; inner is inset 2 px on each side
    // and clamped at zero for tiny bounds.
    const auto r = (float) juce::jmin (getWidth(), getHeight()) * 0.5f;
    const auto enabled = isEnabled();
    const auto hovered = isMouseOver (false) || isMouseButtonDown (false);
    const juce::Rectangle<float> inner (x + 2.0f, y + 2.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f));

    drawGradientPanel (g, juce::Colours::black, true, true, true, true, bounds, r, 2.0f);

    auto fill = findColour (fillColourId);

    if (! enabled)
        fill = LookAndFeel::disabledColour (fill);

    if (getToggleState() && ! fill.isTransparent())
    {
        fillRoundedHighlight (g, inner, fill, r - 2.0f);

        if (! enabled)
        {
            g.setColour (Palette::disabledOverlay);
            g.fillRoundedRectangle (inner, r - 2.0f);
        }
    }

    if (hovered)
    {
        g.setColour (Palette::hoverOverlay);
        g.fillRoundedRectangle (inner, r - 2.0f);
    }

    drawRoundedShading (g, true, true, true, true, false, bounds, r, 2.0f);

    const auto d = juce::jmin (w, h);
    juce::Rectangle<float> thumb;

    if (orientation == horizontal)
    {
        const auto size = juce::jmin (w, d);
        // On a 40 by 20 switch, size is 20; on gives thumbX 23 with width 16, spanning 23 to 39,
        // and off spans 1 to 17.
        const auto thumbX = getToggleState() ? x + w - size + 3.0f : x + 1.0f;
        thumb = { thumbX, y + 2.0f, juce::jmax (size - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f) };
    }
    else if (orientation == vertical)
    {
        const auto size = juce::jmin (h, d);
        const auto thumbY = getToggleState() ? y + 1.0f : y + h - size + 3.0f;
        thumb = { x + 2.0f, thumbY, juce::jmax (w - 4.0f, 0.0f), juce::jmax (size - 4.0f, 0.0f) };
    }
    else
    {
        // Any other orientation draws the track but no thumb.
        return;
    }

    auto thumbColour = findColour (thumbColourId);
    g.setColour (enabled ? thumbColour : LookAndFeel::disabledColour (thumbColour));
    g.fillEllipse (thumb);
    drawShading (g, true, thumb, 2.0f);

    if (! enabled || hovered)
    {
        g.setColour (enabled ? Palette::hoverOverlay : Palette::disabledOverlay);
        g.fillEllipse (thumb);
    }
}

} // namespace Velmaren
