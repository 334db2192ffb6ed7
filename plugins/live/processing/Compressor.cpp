#include "Compressor.h"

Compressor::Compressor (juce::AudioProcessorValueTreeState&)
{
}

void Compressor::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout&)
{
}

void Compressor::prepare (double, int)
{
}

void Compressor::process (juce::AudioBuffer<float>&)
{
}
