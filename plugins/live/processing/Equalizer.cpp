#include "Equalizer.h"

Equalizer::Equalizer (juce::AudioProcessorValueTreeState&)
{
}

void Equalizer::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
{
}

void Equalizer::prepare (double, int)
{
}

void Equalizer::process (juce::AudioBuffer<float>&)
{
}
