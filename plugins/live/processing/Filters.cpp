#include "Filters.h"

Filters::Filters (juce::AudioProcessorValueTreeState&)
{
}

void Filters::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
{
}

void Filters::prepare (double, int)
{
}

void Filters::process (juce::AudioBuffer<float>&)
{
}
