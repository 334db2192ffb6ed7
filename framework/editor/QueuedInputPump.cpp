/*
 * Polls every 10 ms on the message thread, dispatching window events already queued for the
 * display; setActive stops and restarts the polling, and the destructor stops it.
 */
#include "QueuedInputPump.h"

#include "../juceinternals/QueuedWindowEvents.h"

namespace Velmaren
{

QueuedInputPump::QueuedInputPump()
{
    startTimer (intervalMs);
}

QueuedInputPump::~QueuedInputPump()
{
    stopTimer();
}

void QueuedInputPump::setActive (bool shouldLook)
{
    if (shouldLook)
        startTimer (intervalMs);
    else
        stopTimer();
}

bool QueuedInputPump::dispatchQueuedEvents()
{
    return JuceInternals::dispatchQueuedWindowEvents();
}

void QueuedInputPump::timerCallback()
{
    dispatchQueuedEvents();
}

} // namespace Velmaren
