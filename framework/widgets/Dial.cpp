/*
 * Builds the endless dial on a rotary juce::Slider that only draws the position: the slider takes
 * no clicks or focus. Drag, wheel and arrow keys each end in onTurn with a delta in revolutions,
 * and setPosition wraps the shown position into [0, 1). During a drag, the shown position is
 * measured from the mouse-down point and the delta from the previous event, so each event reports
 * only its own movement.
 */
#include "Dial.h"

#include "../lookandfeel/Palette.h"

#include <cmath>

namespace Velmaren
{
namespace
{

double wrap (double position)
{
    // fmod keeps the sign of its input, so -0.25 gives -0.25, which is shifted to 0.75.
    const auto remainder = std::fmod (position, 1.0);
    return remainder < 0.0 ? remainder + 1.0 : remainder;
}

} // namespace

Dial::Dial()
    : knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    knob.setRange (0.0, 1.0, 0.01);
    // A full circle from angle 0 with stopAtEnd off, so positions 0 and 1 draw the same angle.
    knob.setRotaryParameters (0.0f, juce::MathConstants<float>::twoPi, false);
    // The dial handles all input itself; the slider only paints.
    knob.setInterceptsMouseClicks (false, false);
    knob.setWantsKeyboardFocus (false);
    addAndMakeVisible (knob);

    setRepaintsOnMouseActivity (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    applyClickEnablement (*this);
}

Dial::~Dial() = default;

void Dial::setPosition (double newPosition)
{
    // Kept exactly here: the knob's 0.01 step would round it (0.985 to 0.99, 0.996 to 1).
    position = wrap (newPosition);
    knob.setValue (position, juce::dontSendNotification);
}

void Dial::turn (float positionChange, float delta)
{
    setPosition (getPosition() + positionChange);

    if (onTurn)
        onTurn (*this, delta);
}

void Dial::mouseDown (const juce::MouseEvent& e)
{
    if (reservedPress.begin (e))
        return;

    positionAtMouseDown = getPosition();
    lastMousePosition = e.position;
}

void Dial::mouseDrag (const juce::MouseEvent& e)
{
    if (reservedPress.isReserved())
        return;

    const auto pixelsPerTurn = (float) knob.getMouseDragSensitivity();
    const auto down = e.getMouseDownPosition().toFloat();

    // Rightwards plus upwards counts as positive. With a sensitivity of 250, moving 50 right and
    // 25 up from the press adds 0.3 to the position held at mouse-down.
    setPosition (positionAtMouseDown + ((e.position.x - down.x) + (down.y - e.position.y)) / pixelsPerTurn);

    // The delta comes from the previous event, not the press, so summing the deltas over a drag
    // gives the total turn.
    const auto delta = ((e.position.x - lastMousePosition.x) + (lastMousePosition.y - e.position.y)) / pixelsPerTurn;
    lastMousePosition = e.position;

    if (onTurn)
        onTurn (*this, delta);
}

void Dial::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The wheel is ignored while a mouse button is held on the dial, so it cannot fight a drag.
    if (isMouseButtonDown (false))
        return;

    // The larger axis wins. Horizontal movement is negated, and vertical movement is negated when
    // the system reports reversed scrolling.
    auto w = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX
                                                               : (wheel.isReversed ? -wheel.deltaY : wheel.deltaY);
    // Clamped to ±0.1 revolution, so a wheel delta of 0.3 turns the knob by 0.1 and reports 0.02.
    w = juce::jlimit (-maxWheelTurn, maxWheelTurn, w);

    // The knob turns by w while the reported turn is a fifth of it.
    turn (w, w / 5.0f);
}

bool Dial::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        juce::Component::unfocusAllComponents();
        return true;
    }

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
    {
        // At 0.025 per press, 40 presses make one revolution.
        turn (-keyStep, -keyStep);
        return true;
    }

    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
    {
        turn (keyStep, keyStep);
        return true;
    }

    return false;
}

void Dial::enablementChanged()
{
    applyClickEnablement (*this);
    repaint();
}

void Dial::parentHierarchyChanged()
{
    applyClickEnablement (*this);
}

void Dial::paintOverChildren (juce::Graphics& g)
{
    if (hasKeyboardFocus (false) || isMouseOver (false))
    {
        g.setColour (Palette::hoverOverlay);
        g.fillEllipse (getLocalBounds().toFloat().reduced (2.0f));
    }
}

void Dial::focusGained (FocusChangeType)
{
    repaint();
}

void Dial::focusLost (FocusChangeType)
{
    repaint();
}

void Dial::resized()
{
    knob.setBounds (getLocalBounds());
}

void Dial::colourChanged()
{
    // The owner colours the knob through the dial.
    for (int i = 0; i < getProperties().size(); ++i)
    {
        const auto name = getProperties().getName (i).toString();

        // JUCE names colour properties jcclr_ followed by the colour id in hex. substring(6)
        // strips the prefix, and the stored value is the ARGB colour, copied to the knob under the
        // same id.
        if (name.startsWith ("jcclr_"))
            knob.setColour (name.substring (6).getHexValue32(), juce::Colour ((juce::uint32) (int) getProperties().getValueAt (i)));
    }
}

} // namespace Velmaren
