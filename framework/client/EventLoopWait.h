#pragma once

namespace juce
{
class Thread;
}

namespace Velmaren
{

/** Blocks the calling thread until one of the message loop's file descriptors (its
    message queue, the display connection, ...) is readable, or the thread is asked to
    stop. A descriptor added meanwhile is seen within a second at the latest. */
void waitForEventLoop (juce::Thread& thread);

/** Serves the plug-in's message loop in place of JUCE's dispatch, which dispatch is. On
    JUCE's plug-in message thread (pluginMessageThread, nullptr on any other), when nothing
    is pending, it first waits for the event loop (or the thread's stop) instead of
    returning to a one-millisecond sleep. The host's thread, which runs the loop while an
    editor is open, never waits here, and inside an idle call it stops serving once the
    call's budget is spent, as if nothing were pending. */
bool serveMessageLoop (bool returnIfNoPendingMessages, juce::Thread* pluginMessageThread, bool (*dispatch) (bool));

} // namespace Velmaren
