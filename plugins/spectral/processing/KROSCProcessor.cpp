/*
 * Ties the spectral compressor to the host: mono or stereo buses with matching sides, the
 * compressor's parameters, latency from its look-ahead, and an editor inside the framework's
 * top-level editor. Each block clears surplus outputs, skips silence, hands both bypass states to
 * the compressor, processes in place and publishes band values for the editor.
 */
#include "KROSCProcessor.h"

#include "KROSCEditor.h"

#include <framework/editor/TopLevelEditor.h>

// The initial latency, 512 samples for 44.1 kHz, holds until prepareToPlay reports the real
// rate's.
KROSCProcessor::KROSCProcessor()
    : Velmaren::AudioProcessor (productName, stateVersion,
                                BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                new Velmaren::ToviLookAndFeel(),
                                createParameters()),
      compressor (parameters)
{
    // Zeroed so an editor opened before any block reads empty bands.
    for (auto* published : { &bandLevels, &bandGainReductions })
        for (auto& value : *published)
            value.store (0.0f);

    // The delay is there from the start: a host that asks before the first prepare
    // must already place the plug-in right.
    setLatencySamples (SpectralCompressor::latencyFor (44100.0));
}

juce::AudioProcessorValueTreeState::ParameterLayout KROSCProcessor::createParameters()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    SpectralCompressor::createParameters (layout);
    return layout;
}

juce::StringArray KROSCProcessor::getAlternateDisplayNames() const
{
    return { "KRO-SC" };
}

bool KROSCProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    // One or two channels, with the same count in and out.
    return in == layouts.getMainOutputChannelSet() && (in.size() == 1 || in.size() == 2);
}

void KROSCProcessor::prepareToPlay (double sampleRate, int)
{
    compressor.prepare (sampleRate);
    // Reported again for the real rate: 512 at 44.1 or 48 kHz, 1024 above 60 kHz.
    setLatencySamples (SpectralCompressor::latencyFor (sampleRate));
}

void KROSCProcessor::resetProcessingState()
{
    compressor.reset();
    // After reset the envelopes are cleared, so every published level and reduction is 0.
    compressor.publish (bandLevels, bandGainReductions); // an editor shows the bands empty
}

void KROSCProcessor::releaseResources()
{
    resetSilence();
}

juce::AudioProcessorEditor* KROSCProcessor::createEditor()
{
    return new Velmaren::TopLevelEditor (new KROSCEditor (*this), false);
}

bool KROSCProcessor::hasEditor() const
{
    return true;
}

void KROSCProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Bypass runs the same path, so the delay and the reported latency stay; compressor.bypassed
    // then flattens the bells.
    processBlock (buffer, midi);
}

void KROSCProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    // When detectSilence reports true, the buffer goes out as it is and nothing is published.
    if (detectSilence (buffer))
        return;

    compressor.bypassed = isBypassed();
    // Only the host's bypass parameter, above 0.5, fades the noise; isBypassed alone flattens the
    // bells.
    compressor.hostBypassed = getBypassParameter()->getValue() > 0.5f;
    compressor.process (buffer);
    compressor.publish (bandLevels, bandGainReductions);
}
