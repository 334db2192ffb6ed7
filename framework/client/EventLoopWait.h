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

} // namespace Velmaren
