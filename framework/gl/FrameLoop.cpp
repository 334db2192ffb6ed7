/*
 * Frame timing and the pixel area a view is drawn into. FramePacer sleeps on the render thread so
 * that frames start at least one interval apart, FrameAskPace spaces the message thread's frame
 * requests further on software renderers, and Viewport::forArea maps a window rectangle to GL
 * pixels.
 */
#include "FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace Velmaren
{

int FramePacer::waitBefore (std::int64_t elapsedMs) noexcept
{
    // For example, 5 ms elapsed gives an 11 ms wait and 20 ms gives 0. A negative elapsed time is
    // capped at one interval.
    return (int) std::clamp<std::int64_t> (frameIntervalMs - elapsedMs, 0, frameIntervalMs);
}

bool FramePacer::isSoftwareRenderer (const char* rendererName) noexcept
{
    if (rendererName == nullptr)
        return false;

    // Mesa's llvmpipe and softpipe, and any that calls itself a software rasteriser.
    const auto name = juce::String (rendererName).toLowerCase();
    return name.contains ("llvmpipe") || name.contains ("softpipe") || name.contains ("software");
}

void FrameAskPace::setSoftwareRenderer (bool software) noexcept
{
    // 50 - 8 = 42 ms. With ticks 16 ms apart, after an ask at 0 the ticks at 16 and 32 may not
    // ask, and the tick at 48 may.
    spacingMs.store (software ? FramePacer::softwareFrameIntervalMs - FramePacer::frameIntervalMs / 2 : 0,
                     std::memory_order_relaxed);
}

bool FrameAskPace::mayAskAt (std::int64_t nowMs) const noexcept
{
    return nowMs - lastAskMs >= spacingMs.load (std::memory_order_relaxed);
}

std::int64_t FramePacer::nowMs() noexcept
{
    // A monotonic clock: the wall clock can be set back while a window is open.
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FramePacer::waitForNextFrame()
{
    if (const auto wait = waitBefore (nowMs() - lastFrameTime); wait > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (wait));

    // The start is taken after the sleep, so the next wait counts from when this frame actually
    // began.
    lastFrameTime = nowMs();
}

namespace
{
    int saturated (double value) noexcept
    {
        // NaN becomes 0; infinities and huge values clamp to the int limits.
        if (std::isnan (value))
            return 0;

        return (int) std::clamp (value, (double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max());
    }
}

Viewport Viewport::forArea (juce::Rectangle<float> area, double scale, int windowHeight) noexcept
{
    const auto left   = std::floor ((double) area.getX() * scale);
    const auto top    = std::floor ((double) area.getY() * scale);
    const auto right  = std::ceil ((double) area.getRight() * scale);
    const auto bottom = std::ceil ((double) area.getBottom() * scale);

    // For example, a y of 10 and a height of 20 at scale 2 in a 200-pixel window give top 20 and
    // bottom 60, so y = 200 - 60 = 140 and height 40.
    return { saturated (left), saturated (windowHeight - bottom), saturated (right - left), saturated (bottom - top) };
}

} // namespace Velmaren
