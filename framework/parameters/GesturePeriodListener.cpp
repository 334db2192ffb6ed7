/*
 * Turns mouse presses and wheel steps on a widget into the editor's host gesture periods.
 */
#include "GesturePeriodListener.h"

#include "../editor/AudioProcessorEditor.h"
#include "../widgets/ReservedPress.h"

namespace Velmaren
{

GesturePeriodListener::GesturePeriodListener (AudioProcessorEditor& editor, juce::Component& widgetToHear,
                                              WheelSteps& stepsToHear)
    : gestureEditor (editor), widget (&widgetToHear), wheelSteps (stepsToHear)
{
    // true: presses on the widget's children count too.
    widgetToHear.addMouseListener (this, true);
    wheelSteps.addWheelStepListener (this);
}

GesturePeriodListener::~GesturePeriodListener()
{
    // Wheel steps are left alone once the widget is gone: they may be the widget itself, as a band
    // handle is.
    if (auto* heard = widget.getComponent())
    {
        wheelSteps.removeWheelStepListener (this);
        heard->removeMouseListener (this);
    }
}

void GesturePeriodListener::mouseDown (const juce::MouseEvent& e)
{
    if (! isReservedClick (e.mods))
        gestureEditor.stopGestureTimer();
}

void GesturePeriodListener::mouseUp (const juce::MouseEvent& e)
{
    if (! isReservedClick (e.mods))
        gestureEditor.endAllGestures();
}

void GesturePeriodListener::wheelStepComing()
{
    // The period opens before the step changes the value.
    gestureEditor.startGestureTimer();
}

} // namespace Velmaren
