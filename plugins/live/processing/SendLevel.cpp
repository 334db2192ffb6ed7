#include "SendLevel.h"

namespace
{
    const juce::String silentText ("-Inf");
}

juce::String SendLevel::levelToText (float value)
{
    return value == 0.0f ? silentText : juce::String (value * 100.0f - 100.0f, 1);
}

float SendLevel::levelFromText (const juce::String& text)
{
    return text.equalsIgnoreCase (silentText) ? 0.0f : (text.getFloatValue() + 100.0f) / 100.0f;
}

std::unique_ptr<Velmaren::AudioParameterFloat> SendLevel::createLevelParameter (const juce::String& id, const juce::String& name)
{
    return std::make_unique<Velmaren::AudioParameterFloat> (
        id, name, "", juce::NormalisableRange<float> (0.0f, 1.0f, 0.000001f, 1.2f), 0.0f,
        std::make_unique<Velmaren::LambdaTextConverter> (levelToText, levelFromText));
}
