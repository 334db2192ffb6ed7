#pragma once

#include <chrono>

namespace Velmaren
{

/** How long one effEditIdle call may serve the plug-in's messages on the host's thread.
    JUCE's client serves them until none is left, and while the host automates a
    parameter, the repaints and frames that each change brings can keep the queue from
    ever emptying: the host's thread would not get back. While a budget is in scope on a
    thread, messages are served there only until it is spent; the rest wait for the next
    idle call. */
class EditIdleBudget
{
public:
    static constexpr std::chrono::milliseconds length { 4 };

    EditIdleBudget() noexcept;
    ~EditIdleBudget();

    /** Whether the calling thread is inside a budget that is spent. The first message of
        a call is always served, so every call makes progress. */
    static bool isSpentOnThisThread() noexcept;

private:
    const std::chrono::steady_clock::time_point previousDeadline;

    EditIdleBudget (const EditIdleBudget&) = delete;
    EditIdleBudget& operator= (const EditIdleBudget&) = delete;
};

} // namespace Velmaren
