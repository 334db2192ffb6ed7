#pragma once

#include <framework/parameters/AudioParameter.h>
#include <framework/processor/SmoothedFilter.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** Split-band de-esser. Sibilance is detected when the ess band (between the Ess and
    the Hi frequency) peaks above both the threshold and the band below 1200 Hz; while it
    lasts, a chain of twelve high shelves is cross-faded in that lowers the spectrum
    above the Ess frequency by the Ess depth and above the Hi frequency by the Hi depth.
    Two solos let the user hear the ess band and the band above the Hi frequency. */
class Deesser
{
public:
    struct ParameterIDs
    {
        static constexpr const char* threshold = "deesser_threshold";
        static constexpr const char* attack = "deesser_attack";
        static constexpr const char* essDepth = "deesser_ess_depth";
        static constexpr const char* essFrequency = "deesser_ess_frequency";
        static constexpr const char* essSolo = "deesser_ess_solo";
        static constexpr const char* hiDepth = "deesser_hi_depth";
        static constexpr const char* hiFrequency = "deesser_hi_frequency";
        static constexpr const char* hiSolo = "deesser_hi_solo";
        static constexpr const char* inputMeter = "deesser_input_meter";
        static constexpr const char* essMeter = "deesser_ess_meter";
        static constexpr const char* reductionMeter = "deesser_reduction_meter";
    };

    explicit Deesser (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    /** Restarts the filters from fixed frequencies and fades the de-essed signal in
        again; the detector and the solo and output weights carry on. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Prepares again at the same rate and also forgets the detector and the weights: the
        state of a new instance. */
    void reset();

    /** Replaces the buffer in place. */
    void process (juce::AudioBuffer<float>& buffer);

    bool bypassed = false;

private:
    using Section = Velmaren::SmoothedFilter;

    /** The detector's three bands and the shelf chain. Both channels go through the same
        sections, each channel with its own memories, side by side. */
    struct Sections
    {
        std::array<Section, 2> lowBand;
        std::array<Section, 4> essBand; // two high-passes at the Ess frequency, two low-passes at the Hi frequency
        std::array<Section, 2> hiBand;
        std::array<Section, 12> shelves; // six at the Ess frequency, six at the Hi frequency

        void prepare (float samplePeriod);
        void setBandTargets (float essFrequency, float hiFrequency);
        void setShelfTargets (float essFrequency, float hiFrequency, float essGain, float hiGain);
        void updateCoefficients();
    };

    /** Control-rate values of the detector. */
    struct DetectorCoefficients
    {
        float attackCoeff = 0, attackComplement = 0;
        float releaseCoeff = 0;
        float thresholdLinear = 0;
    };

    /** Peak envelopes of the low and the ess band and the attack-smoothed trigger; one
        detector serves both channels and advances once per channel. */
    struct Detector
    {
        float lowEnvelope = 0, essEnvelope = 0;
        float deessAmount = 0, deessTrigger = 0;
        float essPeakHold = 0, reductionHold = 0;

        void advance (float low, float ess, const DetectorCoefficients& coefficients) noexcept;
    };

    /** The tree's current values, read at control rate. */
    struct RawValues
    {
        std::atomic<float>* threshold;
        std::atomic<float>* attack;
        std::atomic<float>* essDepth;
        std::atomic<float>* essFrequency;
        std::atomic<float>* essSolo;
        std::atomic<float>* hiDepth;
        std::atomic<float>* hiFrequency;
        std::atomic<float>* hiSolo;
    };

    void updateControlValues();
    void writeMeters();

    /** Samples between two control ticks; writes each sample's input peak. */
    template <int numChannels>
    void processStretch (float* const* channels, int numSamples, float* inputPeaks) noexcept;

    Velmaren::AudioParameterMeter* inputMeterParam;
    Velmaren::AudioParameterMeter* essMeterParam;
    Velmaren::AudioParameterMeter* reductionMeterParam;
    RawValues raw;

    DetectorCoefficients coefficients;
    Detector detector;
    Sections sections;
    float outputWeight = 0;
    float essSoloWeight = 0, hiSoloWeight = 0;
    float reductionDecay = 0;
    float meterDecay = 0;
    float normalWeight = 0;
    int sampleRate = 44100;
    int sampleCounter = 0, counterMask = 1023, controlMask = 63;
};
