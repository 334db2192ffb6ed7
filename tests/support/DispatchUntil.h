#pragma once

#include <juce_events/juce_events.h>

/** Runs the message loop until the condition holds or the time is up; returns the
    condition. Timers and asynchronous updates come late on a loaded machine, so tests
    wait for what they expect rather than for a fixed time. */
template <typename Condition>
bool dispatchUntil (Condition condition, int timeoutMilliseconds = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return condition();
}
