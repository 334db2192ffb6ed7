#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Velmaren
{

/** Starts the window's OpenGL frames at least one interval apart, on the render thread. */
class FramePacer
{
public:
    static constexpr int frameIntervalMs = 16;

    /** The wait before a frame whose predecessor started elapsedMs ago. It never exceeds
        one interval, so no clock can hold the render thread (and a closing editor, which
        waits for it) for longer than that. */
    static int waitBefore (std::int64_t elapsedMs) noexcept;

    /** Sleeps as long as needed, then notes the frame's start. */
    void waitForNextFrame();

    /** The frame loop's clock in milliseconds: monotonic, so that setting the wall clock
        back neither stalls frames nor makes time run backwards for what they animate. */
    static std::int64_t nowMs() noexcept;

private:
    std::int64_t lastFrameTime = 0;
};

/** Where an area of the window lands in the render target: its edges times the rendering
    scale, rounded outwards, with y counted from the bottom as OpenGL counts it. */
struct Viewport
{
    int x = 0, y = 0, width = 0, height = 0;

    bool operator== (const Viewport& other) const noexcept
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }

    static Viewport forArea (juce::Rectangle<float> areaInWindow, double renderingScale, int windowHeightInPixels) noexcept;
};

} // namespace Velmaren
