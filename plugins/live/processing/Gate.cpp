#include "Gate.h"

Gate::Gate (juce::AudioProcessorValueTreeState&)
{
}

void Gate::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
{
}

void Gate::prepare (double, int)
{
}

void Gate::process (juce::AudioBuffer<float>&)
{
}
