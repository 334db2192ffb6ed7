/*
 * Runs an editor's meter actions at a fixed interval, stopping while its component is hidden and
 * starting again when it is shown; each tick that finds the component showing runs everyTick if
 * set, then rest or showLevels according to the processor's silence.
 */
#include "MeterTimer.h"

#include "../widgets/Showing.h"

namespace Velmaren
{

MeterTimer::MeterTimer (juce::Component& componentShown, AudioProcessor& processorToAsk, int interval, Actions actionsToRun)
    : shown (componentShown), processor (processorToAsk), intervalMs (interval), actions (std::move (actionsToRun))
{
    shown.addComponentListener (this);
    startTimer (intervalMs);
}

MeterTimer::~MeterTimer()
{
    shown.removeComponentListener (this);
}

void MeterTimer::componentVisibilityChanged (juce::Component&)
{
    if (shown.isVisible())
        startTimer (intervalMs);
    else
        stopTimer();
}

void MeterTimer::tick()
{
    if (! isShowingInWindow (shown))
        return;

    if (actions.everyTick)
        actions.everyTick();

    if (processor.isInputSilent())
        actions.rest();
    else
        actions.showLevels();
}

} // namespace Velmaren
