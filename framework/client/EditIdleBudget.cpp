/*
 * Keeps one deadline per thread: each budget sets it four milliseconds ahead for its scope and
 * restores the one it found on leaving, so nested budgets unwind in order.
 */
#include "EditIdleBudget.h"

namespace Velmaren
{

namespace
{
    // No budget: the time point that never passes.
    thread_local std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
}

EditIdleBudget::EditIdleBudget() noexcept
    : previousDeadline (deadline)
{
    deadline = std::chrono::steady_clock::now() + length;
}

EditIdleBudget::~EditIdleBudget()
{
    deadline = previousDeadline;
}

bool EditIdleBudget::isSpentOnThisThread() noexcept
{
    // Outside any budget the deadline stays at max, which never reads as spent.
    return deadline != std::chrono::steady_clock::time_point::max() && std::chrono::steady_clock::now() >= deadline;
}

} // namespace Velmaren
