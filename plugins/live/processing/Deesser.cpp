#include "Deesser.h"

Deesser::Deesser (juce::AudioProcessorValueTreeState&)
{
}

void Deesser::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
{
}

void Deesser::prepare (double, int)
{
}

void Deesser::process (juce::AudioBuffer<float>&)
{
}
