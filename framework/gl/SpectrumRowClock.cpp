#include "SpectrumRowClock.h"

#include <algorithm>
#include <cmath>

namespace Velmaren
{

int SpectrumRowClock::rowsAt (std::int64_t nowMs, int limit) noexcept
{
    limit = std::max (1, limit);

    if (! started)
    {
        started = true;
        lastMs = nowMs;
        owedMs = 0.0;
        return 1;
    }

    owedMs += (double) std::max<std::int64_t> (0, nowMs - lastMs);
    lastMs = nowMs;

    const auto due = std::max (1.0, std::floor (owedMs / rowPeriodMs));

    // A history that the pause outlasted is filled, and nothing more is owed.
    if (due >= (double) limit)
    {
        owedMs = 0.0;
        return limit;
    }

    owedMs = std::max (0.0, owedMs - due * rowPeriodMs);
    return (int) due;
}

} // namespace Velmaren
