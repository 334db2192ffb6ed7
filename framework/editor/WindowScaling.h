#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Velmaren
{

class AudioProcessor;

/** The size of an editor window at a fixed aspect ratio, from half its base size up to
    the screen that holds it. The scale is the window's width over its base width; the
    scale asked for is kept in the state property plugin_size, and the window opens at it
    where it can. canGrow, canShrink and isScaled say which size steps make sense now.
    Message thread only. */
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
        -1 fits the window to the screen. The scale asked for is stored in plugin_size. */
    void scaleBy (float factor);

    float currentScale() const noexcept;

    bool canGrow() const noexcept    { return growable; }
    bool canShrink() const noexcept  { return shrinkable; }
    bool isScaled() const noexcept   { return scaled; }

private:
    void setPluginSize (double scale);

    juce::AudioProcessorEditor& window;
    AudioProcessor& processor;
    const float baseWidth, baseHeight;
    juce::ComponentBoundsConstrainer constrainer;
    bool growable = true, shrinkable = true, scaled = false;
};

} // namespace Velmaren
