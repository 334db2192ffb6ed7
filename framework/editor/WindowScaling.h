#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Velmaren
{

class AudioProcessor;

/** The size of an editor window at a fixed aspect ratio, from half its base size up to
    the screen that holds it. The scale is the window's width over its base width; the
    scale asked for is kept in the state property plugin_size, and the window opens at it
    where it can. canGrow, canShrink and isScaled say which size steps make sense now.

    A size step in a host's window asks the host once, for the size the window ends at, and
    only when the window has that size on the X server already: a host may follow the request
    or the window (Ardour follows both), and one that sees them disagree keeps whichever it
    saw last. JUCE's client, left to itself, asks before it resizes the window, leaves the
    component that holds the editor at the old size until the server's answer comes, and
    asks again then; meanwhile a repaint can put the window back at the old size. So a step
    resizes the holder, window first (JuceInternals::resizeHeldEditor), never the editor
    alone. Message thread only. */
class WindowScaling
{
public:
    /** base is the window's size at scale 1, the header included. */
    WindowScaling (juce::AudioProcessorEditor& window, AudioProcessor& processor, juce::Point<float> base);

    /** Opens at the stored scale where a window can take it, at 1 where none could. */
    void restore();

    /** Refreshes the size limits from the display that holds the window. */
    void updateConstraints();

    /** 1 leaves the size; above 0 adds factor - 1 to the scale; 0 returns to scale 1;
        -1 fits the window to the screen. The scale asked for is stored in plugin_size;
        fitting to the screen stores the scale the window takes, as the aspect may keep it
        below the screen's width. */
    void scaleBy (float factor);

    float currentScale() const noexcept;

    bool canGrow() const noexcept    { return growable; }
    bool canShrink() const noexcept  { return shrinkable; }
    bool isScaled() const noexcept   { return scaled; }

private:
    void setPluginSize (double scale);

    // The size asked for within the constrainer's limits and aspect; resizeTo resizes as
    // the class comment says.
    juce::Rectangle<int> boundsWithinLimits (int width, int height);
    void resizeTo (juce::Rectangle<int> bounds);

    juce::AudioProcessorEditor& window;
    AudioProcessor& processor;
    const float baseWidth, baseHeight;
    juce::ComponentBoundsConstrainer constrainer;
    bool growable = true, shrinkable = true, scaled = false;
};

} // namespace Velmaren
