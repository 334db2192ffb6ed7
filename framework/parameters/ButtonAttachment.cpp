/*
 * Keeps a button's toggle state and a switch parameter in step both ways. A click sends 1 or 0, a
 * host change toggles the button, and held presses of a framework button are announced to the
 * processor's temporary values in pressBegan and settled in pressEnded.
 */
#include "ButtonAttachment.h"

#include "WidgetNaming.h"
#include "../editor/AudioProcessorEditor.h"

namespace Velmaren
{

ButtonAttachment::ButtonAttachment (AudioProcessorEditor& owner, const juce::String& id, juce::Button& button)
    : ParameterAttachment (owner, juce::StringArray (id), button),
      parameterID (id)
{
    // findParameter's result is used without a null test, so the ID must name a parameter of the
    // tree.
    auto& parameter = *findParameter (id);

    nameAfterParameter (button, parameter);
    // Without notification, so binding sends nothing back to the host.
    button.setToggleState (parameter.getValue() > 0.5f, juce::dontSendNotification);
    button.addListener (this);

    // Only a framework Button reports presses.
    if (auto* own = dynamic_cast<Button*> (&button))
        own->addPressListener (this);
}

ButtonAttachment::~ButtonAttachment()
{
    if (auto* button = dynamic_cast<juce::Button*> (getComponent()))
        button->removeListener (this);

    if (auto* own = dynamic_cast<Button*> (getComponent()))
        own->removePressListener (this);
}

void ButtonAttachment::setComponentValue (const juce::String& id, float plainValue)
{
    auto* parameter = findParameter (id);
    auto* button = dynamic_cast<juce::Button*> (getComponent());

    if (parameter != nullptr && button != nullptr)
        button->setToggleState (parameter->convertTo0to1 (plainValue) > 0.5f, juce::sendNotification);
}

void ButtonAttachment::buttonClicked (juce::Button* button)
{
    setParameterValue (parameterID, true, button->getToggleState() ? 1.0f : 0.0f, WhenNoGestureIsOn::noGesture);
}

void ButtonAttachment::pressBegan (Button& button)
{
    auto* parameter = findParameter (parameterID);

    if (parameter == nullptr)
        return;

    const auto momentary = button.getClickMode() == Button::momentary;
    // Momentary: 1 over a lasting 0. Latching: the opposite of the toggle state over the value
    // held now; a button shown off while 1 is already held gives 1 over 1, so nothing is
    // announced.
    const auto lasting = momentary ? 0.0f : parameter->getValue();
    const auto temporary = momentary || ! button.getToggleState() ? 1.0f : 0.0f;

    if (temporary != lasting)
        editor.processor.temporaryValues.announce (*parameter, lasting, temporary);
}

void ButtonAttachment::pressEnded (Button& button, bool latched)
{
    auto* parameter = findParameter (parameterID);

    if (parameter == nullptr)
        return;

    auto& temporaryValues = editor.processor.temporaryValues;

    // A kept press leaves the value it set; only the announcement goes.
    if (latched)
    {
        temporaryValues.withdraw (*parameter);
        return;
    }

    temporaryValues.endInLastingValue (*parameter, [this] (float value) { setParameterValue (parameterID, true, value, WhenNoGestureIsOn::noGesture); });

    // The button shows the value the press ended in, the host's too (which sent nothing to
    // the button if the parameter had it already); later, as the button may be going now.
    juce::MessageManager::callAsync ([shown = juce::Component::SafePointer<Button> (&button), parameter]
                                     {
                                         // Null when the button was deleted before this runs.
                                         if (shown != nullptr)
                                             shown->setToggleState (parameter->getValue() > 0.5f, juce::sendNotification);
                                     });
}

} // namespace Velmaren
