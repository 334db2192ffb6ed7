#pragma once

#include <juce_events/juce_events.h>

namespace Velmaren
{

/** Hands the window system's queued events to the message loop while an editor is open.

    JUCE's message loop reads X events only when the display connection's socket becomes
    readable. The OpenGL render thread makes round trips on that same connection (making
    its context current, swapping), and each round trip moves whatever events have arrived
    from the socket into Xlib's queue, where nothing wakes the loop for them: a button
    release could wait there until the mouse next moves, leaving a momentary control held.
    This looks at the queue from the message thread and lets the loop take what waits. */
class QueuedInputPump : private juce::Timer
{
public:
    QueuedInputPump();
    ~QueuedInputPump() override;

    /** A window no one can see takes no input: the pump rests meanwhile. */
    void setActive (bool shouldLook);

    /** Dispatches every event already queued for the editor's display; true when any waited. */
    static bool dispatchQueuedEvents();

private:
    void timerCallback() override;

    static constexpr int intervalMs = 10;
};

} // namespace Velmaren
