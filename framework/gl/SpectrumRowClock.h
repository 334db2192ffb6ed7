#pragma once

#include <cstdint>

namespace Velmaren
{

/** How many rows a frame adds to a spectrum's history: one for every 1/60 s since the
    frame before, and at least one, as every frame draws a new row. A history of n rows
    then spans the same time whatever the frame rate: a spectrogram scrolls at its speed in
    seconds, and an average of the newest rows covers the same stretch, while frames come
    only when something changed, or more slowly on a slow renderer. */
class SpectrumRowClock
{
public:
    static constexpr double rowPeriodMs = 1000.0 / 60.0;

    /** The rows a frame at nowMs adds, at most limit (the history's length). The first
        frame after a reset adds one. */
    int rowsAt (std::int64_t nowMs, int limit) noexcept;

    /** A new or emptied history starts counting again. */
    void reset() noexcept  { started = false; }

private:
    bool started = false;
    std::int64_t lastMs = 0;
    double owedMs = 0.0;   // time passed that no row stands for yet
};

} // namespace Velmaren
