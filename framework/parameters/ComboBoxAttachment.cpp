/*
 * Keeps a framework combo box's selected item ID and a parameter's plain value equal both ways,
 * with GesturePeriodListener wrapping presses in a host gesture.
 */
#include "ComboBoxAttachment.h"

#include "WidgetNaming.h"
#include "../editor/AudioProcessorEditor.h"
#include "../widgets/ComboBox.h"

namespace Velmaren
{

ComboBoxAttachment::ComboBoxAttachment (AudioProcessorEditor& owner, const juce::String& id, ComboBox& box)
    : ParameterAttachment (owner, juce::StringArray (id), box),
      GesturePeriodListener (owner, box, box),
      parameterID (id)
{
    // The ID must name a parameter: the result is dereferenced without a null test.
    auto& parameter = *findParameter (id);

    nameAfterParameter (box, parameter);
    // The default's plain value, taken as the item ID that alt-click selects.
    box.setResetId ((int) parameter.convertFrom0to1 (parameter.getDefaultValue()));
    box.setSelectedId ((int) parameter.convertFrom0to1 (parameter.getValue()), juce::dontSendNotification);
    box.addListener (this);
}

ComboBoxAttachment::~ComboBoxAttachment()
{
    if (auto* box = dynamic_cast<ComboBox*> (getComponent()))
        box->removeListener (this);
}

void ComboBoxAttachment::setComponentValue (const juce::String&, float plainValue)
{
    if (auto* box = dynamic_cast<ComboBox*> (getComponent()))
        box->setSelectedId ((int) plainValue, juce::sendNotification);
}

void ComboBoxAttachment::comboBoxChanged (juce::ComboBox* box)
{
    // With nothing selected, juce::ComboBox gives ID 0.
    setParameterValue (parameterID, false, (float) box->getSelectedId());
}

} // namespace Velmaren
