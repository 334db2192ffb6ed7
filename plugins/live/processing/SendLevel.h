#pragma once

#include <framework/parameters/AudioParameter.h>

#include <memory>

/** The return level of the delay and reverb sends, which derive from this: a linear gain
    from 0 to 1 whose text reads as value × 100 − 100, so that full level shows as 0.0
    and silence as "-Inf". Any other text that reads as no number is refused. */
struct SendLevel
{
    static juce::String levelToText (float value);
    static float levelFromText (const juce::String& text);

    static std::unique_ptr<Velmaren::AudioParameterFloat> createLevelParameter (const juce::String& id, const juce::String& name);
};
