#pragma once

#include "ParameterAttachment.h"
#include "../widgets/Button.h"

namespace Velmaren
{

/** Binds a button's toggle state to a switch parameter. A click sends 1 or 0 without a
    gesture of its own; a change from the host toggles the button with notification, so
    the button's other listeners see it as a click.

    What a held press of a momentary or latching framework button sets is temporary until
    its release decides (Velmaren::Button): meanwhile it is announced to the processor's
    temporary values, so no state saved during the press holds it. A press that keeps its
    value (a short latching click) leaves the value it set, or the host's if the host set
    one meanwhile; one that gives it back ends in the lasting value: off for a momentary
    button, the value from before for a latching one, or again the host's (TemporaryValues). */
class ButtonAttachment : public ParameterAttachment,
                         private juce::Button::Listener,
                         private Button::PressListener
{
public:
    ButtonAttachment (AudioProcessorEditor& editor, const juce::String& parameterID, juce::Button& button);
    ~ButtonAttachment() override;

private:
    void setComponentValue (const juce::String& parameterID, float plainValue) override;
    void buttonClicked (juce::Button* button) override;
    void pressBegan (Button& button) override;
    void pressEnded (Button& button, bool latched) override;

    const juce::String parameterID;
};

} // namespace Velmaren
