#pragma once

#include "../widgets/WheelSteps.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

class AudioProcessorEditor;

/** The mouse side of host gestures for a widget: a press opens the editor's gesture
    period, the release ends every open gesture, and a wheel step opens a period that the
    editor's gesture timer closes. The wheel's period opens when the widget announces the
    step, before the step changes its value, so the first step of a series is inside the
    series' gesture like every other. The reserved ctrl + alt + left press is left alone.

    Listens to the widget and its children from construction until it is destroyed or the
    widget goes. */
class GesturePeriodListener : public juce::MouseListener,
                              private WheelSteps::Listener
{
public:
    GesturePeriodListener (AudioProcessorEditor& editor, juce::Component& widget, WheelSteps& wheelSteps);
    ~GesturePeriodListener() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void wheelStepComing() override;

    AudioProcessorEditor& gestureEditor;
    juce::Component::SafePointer<juce::Component> widget;
    WheelSteps& wheelSteps;

    JUCE_DECLARE_NON_COPYABLE (GesturePeriodListener)
};

} // namespace Velmaren
