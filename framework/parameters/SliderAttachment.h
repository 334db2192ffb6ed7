#pragma once

#include "GesturePeriodListener.h"
#include "ParameterAttachment.h"

namespace Velmaren
{

class Slider;

/** Binds a framework slider to one parameter: its range (the parameter's own mapping
    where it has one), its text, its double-click default. A drag, from mouse-down to
    mouse-up, is one host gesture; a wheel series is closed by the editor's gesture timer. */
class SliderAttachment : public ParameterAttachment,
                         private juce::Slider::Listener,
                         private GesturePeriodListener
{
public:
    SliderAttachment (AudioProcessorEditor& editor, const juce::String& parameterID, Slider& slider);
    ~SliderAttachment() override;

private:
    void setComponentValue (const juce::String& parameterID, float plainValue) override;
    void sliderValueChanged (juce::Slider* slider) override;

    const juce::String parameterID;
};

} // namespace Velmaren
