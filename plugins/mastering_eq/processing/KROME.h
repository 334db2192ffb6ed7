#pragma once

#include "MasteringEqChain.h"
#include "MasteringEqParameters.h"

#include <framework/processor/AnalyserSettings.h>
#include <framework/processor/AudioProcessor.h>
#include <framework/processor/DFTAnalyser.h>

#include <atomic>

/** KRO Mastering EQ: input trim, switchable low-pass and high-pass filters and a 31-band
    third-octave graphic equaliser, one or two channels, with a spectrum analyser for its
    editor and a response curve for its host. */
class KROME : public Velmaren::AudioProcessor
{
public:
    static constexpr const char* productName = "KRO Mastering EQ";
    static constexpr juce::int64 stateVersion = 0x40000; // release 4.0.0

    KROME();
    ~KROME() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameters();

    juce::StringArray getAlternateDisplayNames() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void resetProcessingState() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    /** The equaliser curve, 20 Hz to 20 kHz and −15 to 15 dB; nothing for any other type.
        The curve refers to this processor and must not outlive it. */
    CurveData getResponseCurve (CurveData::Type curveType) const override;

    /** A state of an earlier release goes through convertState: those below 3.0.0 and
        those whose version is missing or not a plain number. */
    bool needsStateConversion (const juce::ValueTree& state) override;
    void convertState (const juce::ValueTree& state) override;

    Velmaren::DFTAnalyser analyser { 12, 20.0, 20000.0 };

    /** Bound from the start, so that a state is the same whether an editor was ever open. */
    Velmaren::AnalyserSettings analyserSettings { *this, { "", 30.0, 3, true, nullptr } };

    /** The rate of the last prepare (0 before it), for curves drawn on any thread. */
    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load(); }

    /** Tells the message thread that prepare changed the sample rate. */
    juce::ChangeBroadcaster sampleRateChanged;

    /** True: the analyser sees the input; false: the output of the whole chain. Written
        by the editor, read once per block. */
    std::atomic<bool> analyserBeforeEqualiser { true };

private:
    MasteringEqParameters::Values values;
    MasteringEqChain chain;
    int analyserChannelMode = 1; // all channels mixed
    std::atomic<double> preparedSampleRate { 0.0 }; // read by the response curve on any thread
};
