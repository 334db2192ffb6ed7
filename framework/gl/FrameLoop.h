#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>

namespace Velmaren
{

/** Starts the window's OpenGL frames at least one interval apart, on the render thread. */
class FramePacer
{
public:
    static constexpr int frameIntervalMs = 16;

    /** Where the renderer draws every pixel on the CPU (a machine without a GPU driver, a
        virtual machine, a remote desktop), the window asks for frames about this far
        apart (FrameAskPace): about 20 a second, a third as many as elsewhere, since every
        one costs the CPU. What frames show follows the clock, not their count, so a slower
        pace shows the same picture at each moment, only fewer moments:
        - a spectrum's levels fall by the time since its last frame, and its history takes
          a row for every 1/60 s (SpectrumRowClock), so a spectrogram scrolls and an
          average covers the same stretch of time; it stops asking for frames once the
          rows it shows have settled, counted in rows, not frames;
        - meters, and the curves that follow them, show the levels as the processor has
          them when the frame comes (their ballistics run with the audio);
        - what ends on a timer (a hold, a gesture) ends by the clock, and a curve drawn from
          callbacks looks again for a change no one announced after a time, not after a
          number of frame intervals (TOVICurve). */
    static constexpr int softwareFrameIntervalMs = 50;

    /** Whether an OpenGL renderer's name (GL_RENDERER) is one that draws in software. */
    static bool isSoftwareRenderer (const char* rendererName) noexcept;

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

/** When the window's frame loop, which ticks on the message thread a frame interval apart
    or later, may ask for a frame. On a hardware renderer every tick may. On a software
    renderer a tick may once a software interval less half a tick has passed since the last
    ask: the ticks that ask then come about a software interval apart (three ticks of 16 ms),
    and the render thread never waits for them. A tick that may not ask leaves its requests
    and repaints to the next one: nothing is lost, and components are painted once a frame. */
class FrameAskPace
{
public:
    /** Render thread, as a context is created: whether its renderer draws in software. */
    void setSoftwareRenderer (bool software) noexcept;

    /** Message thread: whether a tick at nowMs (FramePacer's clock) may ask for a frame. */
    bool mayAskAt (std::int64_t nowMs) const noexcept;

    /** Message thread: the tick at nowMs asked for a frame. */
    void askedAt (std::int64_t nowMs) noexcept  { lastAskMs = nowMs; }

private:
    std::atomic<int> spacingMs { 0 };
    std::int64_t lastAskMs = 0;
};

/** Something drawn in the window's frames that knows when it has something new to show.
    The window renders a frame only when one of them (or a component's repaint) asks for
    it, at most one a frame interval, and none while it is hidden.

    What asks for a frame, the one rule every editor follows: whatever a drawing reads
    asks for one when it changes, through what draws it. A picture that can go stale is a
    fault, even when a later repaint happens to hide it.
    - A component's look: its repaint is the request. Framework widgets repaint when they
      are enabled or disabled; a component that keeps a picture of its own rebuilds it in
      lookAndFeelChanged. The look-and-feel is an input too, and JUCE tells a component of
      it only as it is set: what it makes for a widget (a slider's value box) is made
      anew when the widget joins a window afterwards (Slider).
    - A theme: the window's frame loop (WindowFrames) notices the change, from the menu or a
      restore, and repaints every component and redraws every view whole.
    - Rulers, bands, colours and settings of a grid, curve or spectrum: their setters ask.
    - A spectrum's analyser: the display asks while rows come in, and follows its
      analyser's watch state with the window's.
    - What an editor hands the render thread (a snapshot of its controls, a hold's state,
      a meter's value): the editor asks with requestFrame where it publishes it or in the
      hold's onHoldingChanged, on the renderer whose drawing reads it when that renderer
      reports its changes (a curve drawn from callbacks: its view then redraws only where
      the curve moved), else on the render view that shows it. A snapshot of controls is
      published for every value they take, the first one their attachments bind them to
      included. A curve drawn from callbacks also asks on a slow tick, so that a change no
      one announced shows soon. */
class FrameSource
{
public:
    virtual ~FrameSource() = default;

    /** Any thread, without a lock (the audio thread too): the window renders a frame soon. */
    void requestFrame() noexcept  { requested.store (true, std::memory_order_relaxed); }

    /** Message thread, once a frame interval while the window shows: whether the next
        frame would show something new. Takes the requests made since the last call. */
    virtual bool wantsFrame()  { return requested.exchange (false, std::memory_order_relaxed); }

    /** Message thread: the window was hidden (false) or shows again (true). */
    virtual void windowShowingChanged (bool isShowing)  { juce::ignoreUnused (isShowing); }

private:
    std::atomic<bool> requested { false };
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
