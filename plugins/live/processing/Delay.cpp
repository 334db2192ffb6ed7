#include "Delay.h"

Delay::Delay (juce::AudioProcessorValueTreeState&)
{
}

void Delay::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
{
}

void Delay::prepare (double, int)
{
}

void Delay::process (juce::AudioBuffer<float>& send)
{
    send.clear();
}
