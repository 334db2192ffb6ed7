#pragma once

#include "Chorus.h"
#include "Compressor.h"
#include "Deesser.h"
#include "Delay.h"
#include "Equalizer.h"
#include "Filters.h"
#include "Gate.h"
#include "Reverb.h"
#include "RoutingTable.h"

#include <framework/processor/AnalyserSettings.h>
#include <framework/processor/AudioProcessor.h>
#include <framework/processor/DFTAnalyser.h>

#include <array>
#include <atomic>
#include <memory>

/** The channel strip: eight blocks, six of them in a chain whose order the user picks,
    delay and reverb as parallel sends, with trims, polarity, solo and listen. */
class KROLVProcessor : public Velmaren::AudioProcessor
{
public:
    static constexpr const char* productName = "KRO Live";
    static constexpr juce::int64 stateVersion = 0x10000;

    struct ParameterIDs
    {
        static constexpr const char* polarity = "polarity";
        static constexpr const char* inputTrim = "input_trim";
        static constexpr const char* outputTrim = "output_trim";
        static constexpr const char* routing = "routing";
        static constexpr const char* delayPre = "delay_pre";
        static constexpr const char* reverbPre = "reverb_pre";

        /** The In and Solo switches: "<block>_in" and "<block>_solo". */
        static juce::String blockIn (int block);
        static juce::String blockSolo (int block);

        /** "routing_listen_1" to "routing_listen_6". */
        static juce::String routingListen (int number);
    };

    /** The eight blocks in block order; the first six are the movable ones. */
    enum Block { gate, deesser, compressor, equalizer, filters, chorus, delay, reverb, numBlocks };

    KROLVProcessor();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameters();
    static juce::String routingToText (float value);
    static float routingFromText (const juce::String& text);

    juce::StringArray getAlternateDisplayNames() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void resetProcessingState() override;

    /** Covers the delay's and the reverb's ring-out at their current settings, so that a
        host keeps calling after its transport stops until both have died away. */
    double getTailLengthSeconds() const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    void applyInputTrim (juce::AudioBuffer<float>& buffer);
    void applyOutputTrimAndMeter (juce::AudioBuffer<float>& buffer);

    /** Smoothed output peak, 0 to 1, for the editor's meter. */
    std::atomic<float> outputLevel { 0.0f };
    std::unique_ptr<Velmaren::DFTAnalyser> analyser;
    std::atomic<bool> analyserWanted { false };

    /** Bound from the start, so that a state is the same whether an editor was ever open. */
    Velmaren::AnalyserSettings analyserSettings { *this, { "DS_", 30.0, 2, false, nullptr } };

    Gate gateBlock;
    Deesser deesserBlock;
    Compressor compressorBlock;
    Equalizer equalizerBlock;
    Filters filtersBlock;
    Chorus chorusBlock;
    Delay delayBlock;
    Reverb reverbBlock;

private:
    struct RawParameters
    {
        std::array<std::atomic<float>*, numBlocks> in {}, solo {};
        std::array<std::atomic<float>*, RoutingTable::numBlocks> listen {};
        std::atomic<float>* delayPre = nullptr;
        std::atomic<float>* reverbPre = nullptr;
        std::atomic<float>* polarity = nullptr;
        std::atomic<float>* inputTrim = nullptr;
        std::atomic<float>* outputTrim = nullptr;
        std::atomic<float>* routing = nullptr;
    };

    void prepareBlocks (double sampleRate, int maximumBlockSize);
    bool isHostBypassed() const;
    int listenPoint() const;
    void setBlockBypassFlags (const RoutingTable::Positions& positions, int listen, bool delayPre, bool reverbPre);
    void addAntiDenormalNoise (juce::AudioBuffer<float>& buffer);
    void applyPolarity (juce::AudioBuffer<float>& buffer);
    void runSend (Block block, juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& send);
    void runChain (juce::AudioBuffer<float>& buffer, const RoutingTable::Positions& positions);
    void runChainBlock (int block, juce::AudioBuffer<float>& buffer);
    void processSilence (juce::AudioBuffer<float>& buffer);
    bool& bypassFlag (int block);

    RawParameters raw;

    int controlMask = 63, meterMask = 1023;
    int trimCounter = 0, meterCounter = 0;
    std::int32_t noiseSeed = 1;
    float noiseValue = 0.0f;
    float polarityGain = 1.0f;
    float inputGain = 1.0f, outputGain = 1.0f;
    float smoothedOutputPeak = 0.0f, windowPeak = 0.0f;
    bool bypassInProgress = false;

    juce::AudioBuffer<float> delaySend, reverbSend;
};
