#pragma once

#include "DeesserChain.h"

#include <framework/processor/AnalyserSettings.h>
#include <framework/processor/AudioProcessor.h>
#include <framework/processor/DFTAnalyser.h>

#include <array>
#include <atomic>

/** KRO De-Esser: a mono split-band de-esser with Ess and Hi solo listening, meters and a
    spectrum analyser for its editor. */
class KRODS : public Velmaren::AudioProcessor
{
public:
    static constexpr const char* productName = "KRO De-Esser";
    static constexpr juce::int64 stateVersion = 0x40000;

    struct ParameterIDs
    {
        static constexpr const char* threshold = "krods_threshold";
        static constexpr const char* attack = "krods_attack";
        static constexpr const char* essDepth = "krods_ess_depth";
        static constexpr const char* essFrequency = "krods_ess_frequency";
        static constexpr const char* essSolo = "krods_ess_solo";
        static constexpr const char* hiIn = "krods_hi_in";
        static constexpr const char* hiDepth = "krods_hi_depth";
        static constexpr const char* hiFrequency = "krods_hi_frequency";
        static constexpr const char* hiSolo = "krods_hi_solo";
        static constexpr const char* inputMeter = "krods_in_meter";
        static constexpr const char* essMeter = "krods_ess_meter";
        static constexpr const char* reductionMeter = "krods_rdx_meter";
    };

    /** The editor's own settings, kept in the saved state beside the parameters, so
        that a reopened editor shows the last ones. */
    struct EditorSettings
    {
        static inline const Velmaren::StoredSetting autoSolo = Velmaren::StoredSetting::toggle ("AUTO_SOLO", false);

        // The decay bar holds 60 less the fall rate: 0 is a fall of 60 dB per second.
        static constexpr double defaultDecay = 0.0;
        static constexpr int barType = 1, scrollType = 2;

        juce::Value autoSoloValue;
    };

    KRODS();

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
    bool needsStateConversion (const juce::ValueTree& state) override;
    void convertState (const juce::ValueTree& state) override;

    EditorSettings editorSettings;
    Velmaren::AnalyserSettings analyserSettings { *this, { "", EditorSettings::defaultDecay, 2, false, nullptr } };

    /** Channel 0's spectrum, fed while an editor is open. */
    Velmaren::DFTAnalyser analyser { 6, 100.0, 20000.0 };

private:
    /** The tree's values of the nine controls, in the order of the parameter list. */
    struct RawValues
    {
        std::atomic<float>* threshold;
        std::atomic<float>* attack;
        std::atomic<float>* essDepth;
        std::atomic<float>* essFrequency;
        std::atomic<float>* essSolo;
        std::atomic<float>* hiIn;
        std::atomic<float>* hiDepth;
        std::atomic<float>* hiFrequency;
        std::atomic<float>* hiSolo;
    };

    DeesserChain::Settings readSettings() const;
    void processDeEsser (juce::AudioBuffer<float>& buffer);

    RawValues raw;
    DeesserChain chain;
};
