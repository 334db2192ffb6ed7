#pragma once

#include "SpectralCompressor.h"

#include <framework/processor/AudioProcessor.h>

/** The spectral compressor: one or two channels through 18 look-ahead band
    compressors, with the band levels and reductions published for an editor. */
class KROSCProcessor : public Velmaren::AudioProcessor
{
public:
    static constexpr const char* productName = "KRO Spectral Compressor";
    static constexpr juce::int64 stateVersion = 0x20000;

    KROSCProcessor();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameters();

    juce::StringArray getAlternateDisplayNames() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetProcessingState() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    /** Each band's held mean-square level, after every processed block. */
    SpectralCompressor::BandValues bandLevels;

    /** Each band's held gain reduction as a share of 24 dB, after every processed block. */
    SpectralCompressor::BandValues bandGainReductions;

private:
    SpectralCompressor compressor;
};
