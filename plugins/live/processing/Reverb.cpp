#include "Reverb.h"

Reverb::Reverb (juce::AudioProcessorValueTreeState&)
{
}

void Reverb::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
{
}

void Reverb::prepare (double, int)
{
}

void Reverb::process (juce::AudioBuffer<float>& send)
{
    send.clear();
}
