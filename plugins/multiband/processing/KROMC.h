#pragma once

#include "BandDetectors.h"
#include "MultibandFilterBank.h"

#include <framework/processor/AnalyserSettings.h>
#include <framework/processor/AudioProcessor.h>
#include <framework/processor/DFTAnalyser.h>

#include <array>
#include <atomic>

/** The multiband compressor: four bands of dynamic shelving on the full-band signal,
    keyed by the loudest input channel split into bands, by that channel through the
    side EQ, or by an external side chain. */
class KROMC : public Velmaren::AudioProcessor
{
public:
    static constexpr const char* productName = "KRO Multiband Compressor";
    static constexpr juce::int64 stateVersion = 0x30000;
    static constexpr int numBands = MultibandFilterBank::numBands;

    struct ParameterIDs
    {
        static constexpr const char* threshold = "kromc_threshold";
        static constexpr const char* attack = "kromc_attack";
        static constexpr const char* release = "kromc_release";
        static constexpr const char* knee = "kromc_knee";
        static constexpr const char* makeup = "kromc_makeup";
        static constexpr const char* mode = "kromc_mode";
        static constexpr const char* sideExt = "kromc_side_ext";
        static constexpr const char* sideListen = "kromc_side_listen";
        static constexpr const char* eqIn = "kromc_eq_in";
        static constexpr const char* eqShape = "kromc_eq_shape";
        static constexpr const char* eqGain = "kromc_eq_gain";
        static constexpr const char* eqFreq = "kromc_eq_freq";
        static constexpr const char* eqQ = "kromc_eq_q";
        static constexpr const char* inMeter = "kromc_in_meter";

        /** Bands count from 0 here; the IDs count from 1. */
        static juce::String bandIn (int band);
        static juce::String bandSolo (int band);
        static juce::String bandThreshold (int band);
        static juce::String bandDepth (int band);
        static juce::String reductionMeter (int band);

        /** Crossover k (from 0) begins band k + 1: "kromc_band_frequency_1" begins band 2. */
        static juce::String crossover (int k);
    };

    /** The editor's settings, saved with the plug-in's state. */
    struct EditorSettings
    {
        static inline const Velmaren::StoredSetting autoSolo = Velmaren::StoredSetting::toggle ("AUTO_SOLO", false);

        juce::Value autoSoloValue;
    };

    KROMC();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameters();

    juce::StringArray getAlternateDisplayNames() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void resetProcessingState() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void numChannelsChanged() override;
    bool needsStateConversion (const juce::ValueTree& state) override;
    void convertState (const juce::ValueTree& state) override;

    Velmaren::DFTAnalyser analyser { 12, 20.0, 20000.0 };

    /** The main input's channel count, for the analyser's channel setting on any thread. */
    std::atomic<int> mainInputChannels { getMainBusNumInputChannels() };
    Velmaren::AnalyserSettings analyserSettings { *this, { "", 30.0, 2, true, &mainInputChannels } };
    EditorSettings editorSettings;

    /** Set by the editor: true feeds the analyser before processing, false after. */
    std::atomic<bool> analyserFeedsInput { true };

    /** Set by the editor: 1 analyses the sum of the channels, n ≥ 2 channel n − 2. */
    std::atomic<int> analyserChannelMode { 1 };

    /** Peak-equivalent detector levels and reduction amounts, every meter tick. */
    std::array<std::atomic<float>, numBands> bandLevels {};
    std::array<std::atomic<float>, numBands> bandReductions {};

private:
    struct RawParameters
    {
        std::atomic<float>* threshold = nullptr;
        std::atomic<float>* attack = nullptr;
        std::atomic<float>* release = nullptr;
        std::atomic<float>* knee = nullptr;
        std::atomic<float>* makeup = nullptr;
        std::atomic<float>* mode = nullptr;
        std::array<std::atomic<float>*, numBands> bandIn {}, bandSolo {}, bandThreshold {}, bandDepth {};
        std::array<std::atomic<float>*, MultibandFilterBank::numCrossovers> crossover {};
        std::atomic<float>* sideExt = nullptr;
        std::atomic<float>* sideListen = nullptr;
        std::atomic<float>* eqIn = nullptr;
        std::atomic<float>* eqShape = nullptr;
        std::atomic<float>* eqGain = nullptr;
        std::atomic<float>* eqFreq = nullptr;
        std::atomic<float>* eqQ = nullptr;
    };

    /** What one block holds constant. */
    struct BlockSettings
    {
        bool bypassed, expand, externalKey, listen, eqIn;
        std::int32_t eqType;
        float eqGain, eqFrequency, eqQ;
    };

    BlockSettings readBlockSettings (bool sidechainHasChannels) const;
    juce::AudioBuffer<float> sidechainChannels (juce::AudioBuffer<float>& buffer);
    int analyserModeFor (int numChannels) const;
    void updateSideEq (const BlockSettings& block);
    void updateControlValues();
    void publishMeters();
    float sideEq (float x) noexcept;
    void processFrame (float* const* channels, int numChannels, int index, const float* keyChannel, const BlockSettings& block) noexcept;

    RawParameters raw;
    Velmaren::AudioParameterMeter* inputMeter = nullptr;
    std::array<Velmaren::AudioParameterMeter*, numBands> reductionMeters {};

    MultibandFilterBank filterBank;
    Velmaren::SmoothedFilter sideEqFilter;
    BandDetectors detectors;

    std::array<float, numBands> soloGains {};
    float noSoloGain = 0.0f, makeupGain = 0.0f, outputFade = 0.0f, noiseGain = 1.0f;

    int sampleCounter = 0, meterMask = 1023, controlMask = 63, integerSampleRate = 44100;
    float levelDecay = 0.0f, reductionDecay = 0.0f;
    float inputPeak = 0.0f;
    std::int32_t noiseSeed = 1;
    float noiseSample = 0.0f;
};
