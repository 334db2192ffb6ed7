/*
 * Converts send levels to and from text and builds their parameter, which defaults to 0, silence,
 * on a range skewed by 1.2.
 */
#include "SendLevel.h"

#include <limits>

namespace
{
    const juce::String silentText ("-Inf");
}

juce::String SendLevel::levelToText (float value)
{
    // Only exactly 0 shows as -Inf; 0.5 reads -50.0 and 0.0001 reads -100.0.
    return value == 0.0f ? silentText : juce::String (value * 100.0f - 100.0f, 1);
}

float SendLevel::levelFromText (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase (silentText))
        return 0.0f;

    // A text that reads as no number gives NaN, which the parameter refuses.
    const auto number = Velmaren::readNumber (text).value_or (std::numeric_limits<float>::quiet_NaN());
    // The inverse of the text form: -50 gives 0.5 and 0 gives 1.
    return (number + 100.0f) / 100.0f;
}

std::unique_ptr<Velmaren::AudioParameterFloat> SendLevel::createLevelParameter (const juce::String& id, const juce::String& name)
{
    return std::make_unique<Velmaren::AudioParameterFloat> (
        id, name, "", juce::NormalisableRange<float> (0.0f, 1.0f, 0.000001f, 1.2f), 0.0f,
        std::make_unique<Velmaren::LambdaTextConverter> (levelToText, levelFromText));
}
