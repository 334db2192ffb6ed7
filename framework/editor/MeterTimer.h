#pragma once

#include "../processor/AudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Velmaren
{

/** The clock of an editor's meters, and the one place that says when they move.

    It ticks only while its component shows in its window. The top-level editor hides its
    content while no one can see the window (WindowVisibility: minimised, covered, or the
    host's window unmapped), and what only refreshes a picture must cost nothing then;
    shown again, it starts at once. A tick first runs what follows the processor whatever
    its input (a live curve's reduction), then asks the processor once whether its input
    is silent: silent, the meters rest (they are emptied, and an empty meter is not drawn
    again); else they show the levels. */
class MeterTimer : private juce::Timer,
                   private juce::ComponentListener
{
public:
    struct Actions
    {
        std::function<void()> showLevels, rest;
        std::function<void()> everyTick {};  // may be empty
    };

    /** Starts at once; the component and the processor must outlive it. */
    MeterTimer (juce::Component& shown, AudioProcessor& processor, int intervalMs, Actions actions);
    ~MeterTimer() override;

    /** One tick, as the clock gives it. */
    void tick();

    bool isRunning() const noexcept  { return isTimerRunning(); }

private:
    void timerCallback() override  { tick(); }
    void componentVisibilityChanged (juce::Component&) override;

    juce::Component& shown;
    AudioProcessor& processor;
    const int intervalMs;
    const Actions actions;

    JUCE_DECLARE_NON_COPYABLE (MeterTimer)
};

} // namespace Velmaren
