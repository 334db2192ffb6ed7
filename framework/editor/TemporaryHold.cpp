/*
 * Holds a parameter at a set value while a press or a burst of wheel steps lasts. begin notes
 * whether the lasting value already equals the held one; if not, it announces the hold and writes
 * the held value. Every ending (release, the wheel timer, the owner hidden or losing its peer, the
 * destructor) goes through release, which lets TemporaryValues end the hold in the lasting value.
 */
#include "TemporaryHold.h"

namespace Velmaren
{

TemporaryHold::TemporaryHold (juce::RangedAudioParameter& parameterToHold, TemporaryValues& valuesOfProcessor,
                              juce::Component& ownerToWatch, float valueWhileHeld, std::optional<float> valueWhenReleased)
    : juce::ComponentMovementWatcher (&ownerToWatch),
      parameter (parameterToHold),
      temporaryValues (valuesOfProcessor),
      heldValue (valueWhileHeld),
      releasedValue (valueWhenReleased)
{
}

TemporaryHold::~TemporaryHold()
{
    // It is cleared first, so the release made by the destructor announces nothing.
    onHoldingChanged = nullptr;
    release();
}

void TemporaryHold::begin()
{
    if (holding)
        return;

    holding = true;
    const auto lasting = releasedValue.value_or (parameter.getValue());
    // With no released value and heldValue 1, a parameter already at 1 is kept on: nothing is
    // announced or written, and release leaves it. With a released value of 0, it never is.
    keepOn = lasting == heldValue;

    if (! keepOn)
    {
        temporaryValues.announce (parameter, lasting, heldValue);
        write (heldValue);
    }

    if (onHoldingChanged != nullptr)
        onHoldingChanged();
}

void TemporaryHold::press()
{
    // The wheel's timer is stopped first, so a pending wheel release cannot end this press's hold.
    stopTimer();
    begin();
}

void TemporaryHold::wheelStep (bool smoothWheel)
{
    begin();
    startTimer (smoothWheel ? smoothWheelReleaseMs : wheelReleaseMs);
}

void TemporaryHold::release()
{
    stopTimer();

    if (! holding)
        return;

    holding = false;

    if (! keepOn)
        temporaryValues.endInLastingValue (parameter, [this] (float value) { write (value); });

    ended();
}

float TemporaryHold::getLastingValue() const
{
    return temporaryValues.lastingValue (parameter);
}

void TemporaryHold::cancelPendingRelease()
{
    if (! isTimerRunning())
        return;

    stopTimer();
    holding = false;
    temporaryValues.withdraw (parameter);
    ended();
}

void TemporaryHold::ended()
{
    keepOn = false;

    if (onHoldingChanged != nullptr)
        onHoldingChanged();
}

void TemporaryHold::write (float normalisedValue)
{
    if (parameter.getValue() == normalisedValue)
        return;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void TemporaryHold::timerCallback()
{
    release();
}

void TemporaryHold::componentPeerChanged()
{
    if (getComponent()->getPeer() == nullptr)
        release();
}

void TemporaryHold::componentVisibilityChanged()
{
    if (! getComponent()->isShowing())
        release();
}

} // namespace Velmaren
