#pragma once

#include "ParameterAttachment.h"
#include "../widgets/DragState.h"

namespace Velmaren
{

class Label;

/** Turns a framework label into a number box for one parameter: it shows the parameter's
    text, and can be dragged (right or up increases), typed into, moved with the wheel and
    reset with an alt-click. Drags, wheel series and typed values are host gestures. */
class LabelAttachment : public ParameterAttachment,
                        private juce::Label::Listener,
                        private juce::MouseListener
{
public:
    LabelAttachment (AudioProcessorEditor& editor, const juce::String& parameterID, Label& label);
    ~LabelAttachment() override;

private:
    void setComponentValue (const juce::String& parameterID, float plainValue) override;
    void labelTextChanged (juce::Label* label) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    juce::String textFor (float normalisedValue) const;
    float wheelTarget (float current, float delta) const;

    const juce::String parameterID;
    juce::RangedAudioParameter& parameter;
    bool dragEnabled = true;
    DragState drag;
};

} // namespace Velmaren
