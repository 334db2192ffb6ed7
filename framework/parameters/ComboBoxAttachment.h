#pragma once

#include "GesturePeriodListener.h"
#include "ParameterAttachment.h"

namespace Velmaren
{

class ComboBox;

/** Binds a framework combo box to a parameter whose plain values are item IDs; alt-click
    selects the parameter's default. A press opens a gesture period that the release ends. */
class ComboBoxAttachment : public ParameterAttachment,
                           private juce::ComboBox::Listener,
                           private GesturePeriodListener
{
public:
    ComboBoxAttachment (AudioProcessorEditor& editor, const juce::String& parameterID, ComboBox& box);
    ~ComboBoxAttachment() override;

private:
    void setComponentValue (const juce::String& parameterID, float plainValue) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    const juce::String parameterID;
};

} // namespace Velmaren
