#pragma once

#include "ParameterAttachment.h"

namespace Velmaren
{

/** Binds a button's toggle state to a switch parameter. A click sends 1 or 0 without a
    gesture of its own; a change from the host toggles the button with notification, so
    the button's other listeners see it as a click. */
class ButtonAttachment : public ParameterAttachment,
                         private juce::Button::Listener
{
public:
    ButtonAttachment (AudioProcessorEditor& editor, const juce::String& parameterID, juce::Button& button);
    ~ButtonAttachment() override;

private:
    void setComponentValue (const juce::String& parameterID, float plainValue) override;
    void buttonClicked (juce::Button* button) override;

    const juce::String parameterID;
};

} // namespace Velmaren
