#include "Chorus.h"

Chorus::Chorus (juce::AudioProcessorValueTreeState&)
{
}

void Chorus::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
{
}

void Chorus::prepare (double, int)
{
}

void Chorus::process (juce::AudioBuffer<float>&)
{
}
