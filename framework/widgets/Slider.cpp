#include "Slider.h"

namespace Velmaren
{

Slider::Slider()
{
    setVelocityModeParameters (1.0, 1, 0.025, true,
                               (juce::ModifierKeys::Flags) (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                                                            | juce::ModifierKeys::altModifier));
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setSliderSnapsToMousePosition (false);
    applyClickEnablement (*this);
}

void Slider::setFillMode (int mode)
{
    fillMode = mode;
    repaint();
}

juce::MarkerList* Slider::getMarkers (bool)
{
    return &markers;
}

void Slider::mouseExit (const juce::MouseEvent& e)
{
    dropFocusIfHeldBy (*this);
    juce::Slider::mouseExit (e);
}

void Slider::mouseDown (const juce::MouseEvent& e)
{
    if (reservedPress.begin (e))
        return;

    juce::Slider::mouseDown (e);
}

void Slider::mouseDrag (const juce::MouseEvent& e)
{
    if (reservedPress.isReserved())
        return;

    if (e.mods.isAltDown())
    {
        // Alt held: the value sits at the default for as long as the drag goes on.
        if (isEnabled() && isDoubleClickReturnEnabled())
            setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);

        return;
    }

    juce::Slider::mouseDrag (e);
}

void Slider::mouseUp (const juce::MouseEvent& e)
{
    if (reservedPress.isReserved())
        return;

    e.source.enableUnboundedMouseMovement (false);
    juce::Slider::mouseUp (e);
}

bool Slider::hitTest (int x, int y)
{
    const auto layout = getLookAndFeel().getSliderLayout (*this);
    return layout.sliderBounds.contains (x, y) || layout.textBoxBounds.contains (x, y);
}

void Slider::enablementChanged()
{
    // JUCE's own handling is left out on purpose: the text box keeps its editability
    // and gets no clicks anyway while the slider passes none to its children.
    applyClickEnablement (*this);
    repaint();
}

bool Slider::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (key == juce::KeyPress (juce::KeyPress::returnKey))
    {
        showTextBox();
        return true;
    }

    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        hideTextBox (true);

        if (hasKeyboardFocus (false))
            juce::Component::unfocusAllComponents();

        return true;
    }

    if (! (mods == juce::ModifierKeys() || mods == juce::ModifierKeys (juce::ModifierKeys::shiftModifier)))
        return false;

    const auto interval = getInterval();
    auto step = interval != 0.0 ? interval : (getMaximum() - getMinimum()) / 10.0;

    if (mods.isShiftDown())
        step /= 10.0;

    const auto code = key.getKeyCode();
    double direction = 0.0;

    if (isRotary())
    {
        if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)  direction = -1.0;
        if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)   direction = 1.0;
    }
    else if (isVertical())
    {
        if (code == juce::KeyPress::downKey)  direction = -1.0;
        if (code == juce::KeyPress::upKey)    direction = 1.0;
    }
    else if (isHorizontal())
    {
        if (code == juce::KeyPress::leftKey)  direction = -1.0;
        if (code == juce::KeyPress::rightKey) direction = 1.0;
    }

    if (direction == 0.0)
        return false;

    setValue (getValue() + direction * step, juce::sendNotificationAsync);
    return true;
}

void Slider::resized()
{
    juce::Slider::resized();

    const auto bounds = getLookAndFeel().getSliderLayout (*this).sliderBounds;

    if (bounds.getWidth() > 0 && bounds.getHeight() > 0)
    {
        // A full-range drag covers the slider once (twice its height for knobs).
        setMouseDragSensitivity (isRotary() ? 2 * bounds.getHeight()
                                            : isVertical() ? bounds.getHeight() : bounds.getWidth());
    }
}

void Slider::colourChanged()
{
    repaint();
}

//==============================================================================
void showValuePopup (juce::Slider& slider, bool show)
{
    constexpr int hoverMilliseconds = 2000;
    slider.setPopupDisplayEnabled (show, show, nullptr, hoverMilliseconds);
}

} // namespace Velmaren
