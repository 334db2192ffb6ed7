#pragma once

#include <juce_opengl/juce_opengl.h>

#include <chrono>

namespace Velmaren
{

/** Whether the window's back buffer still holds the frame presented last, so that a frame
    need put together only what changed in it. JUCE swaps the buffers after every frame. A driver
    that tells the back buffer's age answers this itself. One that does not (Mesa's
    software driver without DRI3, whose swap copies the back buffer out and leaves it as it
    was) is tried: after a frame, one pixel of the back buffer is set one level off what
    was presented, and the next frame looks for it there. Until a try succeeds, and after
    one fails, every frame puts the whole picture together; a kept buffer is tried again
    every few seconds. Render thread only, with the window's context current. */
class BackBufferMemory
{
public:
    /** The pixel a try sets, window pixels with y up: the next frame puts it together again. */
    static inline const juce::Rectangle<int> triedPixel { 0, 0, 1, 1 };

    /** At the start of a frame: true when the back buffer holds the last frame presented. */
    bool holdsLastFrame();

    /** After the frame was put together in the back buffer: starts a try when one is due. */
    void framePresented();

    /** A new context or a new window size: nothing is known of the new buffer. */
    void forget();

private:
    enum class State { unknown, trying, kept, notKept };

    using Clock = std::chrono::steady_clock;
    static constexpr auto retryInterval = std::chrono::seconds (3);

    State state = State::unknown;
    int driverTellsAge = -1;   // -1 not asked yet, 0 no, 1 yes
    bool ageKnown = false;     // the driver told this frame's age
    juce::uint8 triedColour[3] {};
    Clock::time_point lastTry {};
};

} // namespace Velmaren
