/*
 * Adds two held click modes to juce::Button, plus style-based painting through the framework's
 * LookAndFeel. Momentary and latching presses bypass JUCE's click handling: they change the toggle
 * on press and release themselves and tell press listeners when a held press begins and ends. A
 * PressWatch exists only during a press and ends it through endPressUnseen if the button stops
 * showing. The later mouseUp then only restores the look. IconButton draws a path icon whose
 * colour is picked from per-state colour IDs.
 */
#include "Button.h"

#include "../lookandfeel/LookAndFeel.h"

#include <optional>

namespace Velmaren
{

/** Ends the press when the button stops showing. Made at each press, so that a button at
    rest listens to nothing. */
class Button::PressWatch : private juce::ComponentMovementWatcher
{
public:
    explicit PressWatch (Button& pressedButton)
        : juce::ComponentMovementWatcher (&pressedButton), button (pressedButton)
    {
    }

private:
    // Required by the watcher, but movement does not matter for a press.
    void componentMovedOrResized (bool, bool) override {}
    using juce::ComponentMovementWatcher::componentMovedOrResized;

    void componentPeerChanged() override
    {
        // Losing the window ends the press, since no release will arrive where it can be seen.
        if (button.getPeer() == nullptr)
            button.endPressUnseen();
    }

    void componentVisibilityChanged() override
    {
        if (! button.isShowing())
            button.endPressUnseen();
    }

    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    Button& button;
};

Button::Button()
    : juce::Button ({})
{
    // Keyboard focus is allowed for arrows and space, but a click does not take it.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setRepaintsOnMouseActivity (true);
    setClickingTogglesState (true);
    // Applies click enablement and state once, as any later enablement change does.
    enablementChanged();
}

Button::~Button()
{
    // A press still held ends with the button: no listener is left holding its value.
    if (heldDown)
        endHeldPress (latchesPress (juce::Time::getMillisecondCounter() - pressStartMs));
}

void Button::setStyle (int newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    repaint();
}

void Button::setClickMode (int newMode)
{
    clickMode = newMode;

    // A momentary button cannot rest on, so switching mode turns it off without notifying.
    if (getToggleState() && clickMode == momentary)
        setToggleState (false, juce::dontSendNotification);

    buttonStateChanged();
}

void Button::mouseExit (const juce::MouseEvent& e)
{
    dropFocusIfHeldBy (*this);
    juce::Button::mouseExit (e);
}

void Button::mouseDown (const juce::MouseEvent& e)
{
    // A press claimed by reservedPress goes no further: nothing toggles and no watch is made.
    if (reservedPress.begin (e))
        return;

    pressOn = true;
    pressCut = false;
    pressWatch = std::make_unique<PressWatch> (*this);

    switch (clickMode)
    {
        case momentary:
            // Listeners hear pressBegan before the toggle changes.
            beginHeldPress();
            setState (buttonDown);

            if (! getToggleState())
                setToggleState (true, juce::sendNotification);

            break;

        case latching:
            beginHeldPress();
            setState (buttonDown);
            // Latching flips on press. A long hold flips it back at release.
            setToggleState (! getToggleState(), juce::sendNotification);
            break;

        default:
            // Left to JUCE, which with clickingTogglesState toggles on release.
            juce::Button::mouseDown (e);
            break;
    }
}

void Button::mouseDrag (const juce::MouseEvent& e)
{
    // A reserved press must not leave JUCE's state machine pressed either.
    if (! reservedPress.isReserved())
        juce::Button::mouseDrag (e);
}

void Button::mouseUp (const juce::MouseEvent& e)
{
    if (reservedPress.isReserved())
        return;

    if (pressCut)
    {
        // The release of a press that ended when the button stopped showing.
        pressCut = false;
        // Only the look is restored. The press already ended when the button stopped showing, so
        // this release toggles nothing.
        setState (getLocalBounds().contains (e.getPosition()) ? buttonOver : buttonNormal);
        return;
    }

    pressOn = false;
    // The press is over, so the watch stops listening.
    pressWatch.reset();

    switch (clickMode)
    {
        case momentary:
        case latching:
            setState (buttonOver);
            releaseHeldPress ((juce::uint32) e.getLengthOfMousePress());
            break;

        default:
            // A release away from the button clicks nothing.
            if (getLocalBounds().contains (e.getPosition()))
                juce::Button::mouseUp (e);
            else
                setState (buttonNormal);

            break;
    }
}

void Button::beginHeldPress()
{
    heldDown = true;
    pressStartMs = juce::Time::getMillisecondCounter();
    pressListeners.call (&PressListener::pressBegan, *this);
}

bool Button::latchesPress (juce::uint32 pressMilliseconds) const noexcept
{
    // Held long enough, the latching button acts as a momentary one.
    return clickMode == latching && pressMilliseconds < (juce::uint32) latchingHoldMilliseconds;
}

void Button::releaseHeldPress (juce::uint32 pressMilliseconds)
{
    if (! heldDown)
        return;

    const auto latched = latchesPress (pressMilliseconds);

    // Momentary: release turns the button off. Latching: an off button pressed becomes on. After a
    // press shorter than latchingHoldMilliseconds it stays on; after a longer hold it flips back
    // off.
    if (clickMode == momentary ? getToggleState() : ! latched)
        setToggleState (! getToggleState(), juce::sendNotification);

    endHeldPress (latched);
}

void Button::endHeldPress (bool latched)
{
    heldDown = false;
    // For a momentary button latched is always false.
    pressListeners.call (&PressListener::pressEnded, *this, latched);
}

void Button::endPressUnseen()
{
    // Only a press that is still on is ended, so a second peer or visibility change does nothing.
    if (! pressOn)
        return;

    pressOn = false;
    // Marks the coming mouseUp as the release of a press already ended.
    pressCut = true;
    setState (buttonNormal);
    // Elapsed time stands in for the press length that mouseUp would have given.
    releaseHeldPress (juce::Time::getMillisecondCounter() - pressStartMs);
}

void Button::buttonStateChanged()
{
    // JUCE still sees the mouse button down on a press that ended unseen.
    if (pressCut && isDown())
        setState (buttonNormal);
}

void Button::enablementChanged()
{
    applyClickEnablement (*this);

    // A disabled button gives up keyboard focus.
    if (! isEnabled())
        dropFocusIfHeldBy (*this);

    buttonStateChanged();
    repaint();
}

void Button::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    applyClickEnablement (*this);
}

void Button::paint (juce::Graphics& g)
{
    // A button that is on is always painted pressed.
    paintButton (g, isMouseOver (false), getToggleState());
}

bool Button::keyPressed (const juce::KeyPress& key)
{
    using juce::KeyPress;

    // Escape with focus clears focus everywhere.
    if (KeyPress::isKeyCurrentlyDown (KeyPress::escapeKey) && hasKeyboardFocus (false))
    {
        juce::Component::unfocusAllComponents();
        return true;
    }

    if (getRadioGroupId() != 0)
    {
        const auto edges = getConnectedEdgeFlags();

        // Arrows move along the group's connected edges: left and right for a horizontal row, up
        // and down for a column.
        if ((edges & (ConnectedOnLeft | ConnectedOnRight)) != 0)
        {
            if (KeyPress::isKeyCurrentlyDown (KeyPress::leftKey))  moveKeyboardFocusToSibling (false);
            if (KeyPress::isKeyCurrentlyDown (KeyPress::rightKey)) moveKeyboardFocusToSibling (true);
        }
        else if ((edges & (ConnectedOnTop | ConnectedOnBottom)) != 0)
        {
            if (KeyPress::isKeyCurrentlyDown (KeyPress::upKey))   moveKeyboardFocusToSibling (false);
            if (KeyPress::isKeyCurrentlyDown (KeyPress::downKey)) moveKeyboardFocusToSibling (true);
        }

        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        // Takes focus when no button holds it after the arrow keys.
        if (focused == nullptr || dynamic_cast<juce::Button*> (focused) == nullptr)
            grabKeyboardFocus();
    }

    if (KeyPress::isKeyCurrentlyDown (KeyPress::spaceKey))
    {
        triggerClick();
        return true;
    }

    return juce::Button::keyPressed (key);
}

void Button::colourChanged()
{
    repaint();
}

void Button::paintButton (juce::Graphics& g, bool, bool)
{
    auto* framework = dynamic_cast<LookAndFeel*> (&getLookAndFeel());

    // Under any other look and feel, and for any other style, nothing is painted.
    if (framework == nullptr)
        return;

    switch (style)
    {
        case filled:   framework->drawFilledButton (g, *this);   break;
        case framed:   framework->drawFramedButton (g, *this);   break;
        case textOnly: framework->drawTextOnlyButton (g, *this); break;
        default: break;
    }
}

//==============================================================================
void IconButton::setIcon (const void* data, size_t size)
{
    if (auto drawable = juce::Drawable::createFromImageData (data, size))
        iconPath = drawable->getOutlineAsPath();
    else
        iconPath.clear();

    repaint();
}

juce::Colour IconButton::getIconColour() const
{
    // IDs run from iconColourId: +0 normal, +1 over, +2 down, +3 disabled. The on state adds 4.
    const auto on = getToggleState() ? 4 : 0;

    // The colour of the first state that applies and is set on this button.
    const auto pick = [this, on] (int state) -> std::optional<juce::Colour>
    {
        // The on variant comes first. An on, hovered button tries iconColourId + 5, then
        // iconColourId + 1.
        if (isColourSpecified (iconColourId + state + on))
            return findColour (iconColourId + state + on, false);

        if (isColourSpecified (iconColourId + state))
            return findColour (iconColourId + state, false);

        return std::nullopt;
    };

    std::optional<juce::Colour> colour;

    // Priority is disabled, then down, then over, then normal. The first state with a colour set
    // wins.
    if (! isEnabled())
        colour = pick (3);

    // A latching button is painted by its toggle, not by being held.
    if (! colour && isDown() && getClickMode() != latching)
        colour = pick (2);

    if (! colour && isMouseOver (false))
        colour = pick (1);

    if (! colour)
        colour = pick (0);

    // Red makes a button without icon colours show at once.
    return colour.value_or (juce::Colour (0xffff0000));
}

void IconButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* framework = dynamic_cast<LookAndFeel*> (&getLookAndFeel());

    if (isOpaque() && framework != nullptr)
        g.fillAll (framework->getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultFill));

    if (iconPath.isEmpty())
        return;

    auto icon = iconPath;
    // Scaled to the bounds with proportions kept.
    icon.applyTransform (icon.getTransformToScaleToFit (getLocalBounds().toFloat(), true));

    auto colour = getIconColour();

    // Focus and hover share one overlay.
    if (! isEnabled())
        colour = LookAndFeel::disabledColour (colour);
    else if (hasKeyboardFocus (false) || (isMouseOver (false) && ! isMouseButtonDown (false)))
        colour = colour.overlaidWith (Palette::hoverOverlay);

    g.setColour (colour);
    g.fillPath (icon);
}

} // namespace Velmaren
