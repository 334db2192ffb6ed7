#include "Slider.h"

#include "../editor/TopLevelEditor.h"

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
    applyEnablement();
    valueBoxMadeBy = &getLookAndFeel();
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

void Slider::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);
    placeValuePopup();
}

void Slider::mouseDown (const juce::MouseEvent& e)
{
    if (reservedPress.begin (e))
        return;

    juce::Slider::mouseDown (e);
    placeValuePopup();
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
    placeValuePopup();
}

void Slider::mouseUp (const juce::MouseEvent& e)
{
    if (reservedPress.isReserved())
        return;

    e.source.enableUnboundedMouseMovement (false);
    juce::Slider::mouseUp (e);
}

void Slider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isScrollWheelEnabled())
        announceWheelStep();

    juce::Slider::mouseWheelMove (e, wheel);
}

bool Slider::hitTest (int x, int y)
{
    const auto layout = getLookAndFeel().getSliderLayout (*this);
    return layout.sliderBounds.contains (x, y) || layout.textBoxBounds.contains (x, y);
}

void Slider::enablementChanged()
{
    applyEnablement();
    repaint();
}

void Slider::applyEnablement()
{
    // JUCE's rule for the value box, applied as the slider is enabled now: a click opens
    // it only while the slider is enabled. JUCE's setEditable also lets the box take the
    // keyboard focus itself, which a box as JUCE makes it leaves to its slider.
    setTextBoxIsEditable (isTextBoxEditable());

    for (auto* child : getChildren())
        if (auto* valueBox = dynamic_cast<juce::Label*> (child))
            valueBox->setWantsKeyboardFocus (false);

    applyClickEnablement (*this);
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

void Slider::valueChanged()
{
    juce::Slider::valueChanged();
    placeValuePopup();
}

void Slider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    valueBoxMadeBy = &getLookAndFeel();
}

void Slider::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();

    if (getParentComponent() != nullptr && &getLookAndFeel() != valueBoxMadeBy.get())
        sendLookAndFeelChange();

    applyEnablement();
    applyValuePopup();
}

//==============================================================================
void Slider::setValuePopup (bool onDrag, bool onHover)
{
    popupOnDrag = onDrag;
    popupOnHover = onHover;
    applyValuePopup();
}

void Slider::applyValuePopup()
{
    constexpr int hoverMilliseconds = 2000;

    // Over the whole window where there is one, so that it is never cut at a panel's edge.
    juce::Component* window = findParentComponentOfClass<TopLevelEditor>();

    if (window == nullptr && getTopLevelComponent() != this)
        window = getTopLevelComponent();

    setPopupDisplayEnabled (popupOnDrag, popupOnHover, window, hoverMilliseconds);
}

juce::Rectangle<int> Slider::getValuePopupTarget()
{
    return getLocalBounds();
}

void Slider::placeValuePopup()
{
    // JUCE points the popup at the whole slider each time it shows a new text.
    auto* popup = dynamic_cast<juce::BubbleComponent*> (getCurrentPopupDisplay());

    if (popup == nullptr)
        return;

    const auto target = getValuePopupTarget();

    if (auto* window = popup->getParentComponent())
    {
        // The side with room is chosen for the whole popup; a popup longer than the room
        // beside its target along that side still keeps to the window.
        popup->setPosition (window->getLocalArea (this, target));
        popup->setBounds (popup->getBounds().constrainedWithin (window->getLocalBounds()));
    }
    else
        popup->setPosition (localAreaToGlobal (target));
}

void showValuePopup (Slider& slider, bool show)
{
    slider.setValuePopup (show, show);
}

} // namespace Velmaren
