#include "GesturePeriodListener.h"

#include "../editor/AudioProcessorEditor.h"
#include "../widgets/ReservedPress.h"

namespace Velmaren
{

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

void GesturePeriodListener::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    gestureEditor.startGestureTimer();
}

} // namespace Velmaren
