#include "TemporaryHold.h"

namespace Velmaren
{

TemporaryHold::TemporaryHold (juce::RangedAudioParameter& parameterToHold, TemporaryValues& valuesOfProcessor,
                              juce::Component& ownerToWatch, float valueWhileHeld)
    : juce::ComponentMovementWatcher (&ownerToWatch),
      parameter (parameterToHold),
      temporaryValues (valuesOfProcessor),
      heldValue (valueWhileHeld)
{
}

TemporaryHold::~TemporaryHold()
{
    onHoldingChanged = nullptr;
    release();
}

void TemporaryHold::begin()
{
    if (holding)
        return;

    holding = true;
    valueBefore = parameter.getValue();
    keepOn = valueBefore == heldValue;

    if (! keepOn)
    {
        temporaryValues.announce (parameter, valueBefore);
        write (heldValue);
    }

    if (onHoldingChanged != nullptr)
        onHoldingChanged();
}

void TemporaryHold::press()
{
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
        write (valueBefore);

    ended();
}

float TemporaryHold::getLastingValue() const
{
    return holding && ! keepOn ? valueBefore : parameter.getValue();
}

void TemporaryHold::cancelPendingRelease()
{
    if (! isTimerRunning())
        return;

    stopTimer();
    holding = false;
    ended();
}

void TemporaryHold::ended()
{
    keepOn = false;
    temporaryValues.withdraw (parameter);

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
