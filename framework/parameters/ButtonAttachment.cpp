#include "ButtonAttachment.h"

#include "WidgetNaming.h"

namespace Velmaren
{

ButtonAttachment::ButtonAttachment (AudioProcessorEditor& owner, const juce::String& id, juce::Button& button)
    : ParameterAttachment (owner, juce::StringArray (id), button),
      parameterID (id)
{
    auto& parameter = *findParameter (id);

    nameAfterParameter (button, parameter);
    button.setToggleState (parameter.getValue() > 0.5f, juce::dontSendNotification);
    button.addListener (this);
}

ButtonAttachment::~ButtonAttachment()
{
    if (auto* button = dynamic_cast<juce::Button*> (getComponent()))
        button->removeListener (this);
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
    setParameterValue (parameterID, true, button->getToggleState() ? 1.0f : 0.0f);
}

} // namespace Velmaren
