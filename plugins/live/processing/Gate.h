#pragma once

#include <framework/parameters/AudioParameter.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Gate/expander with one detector for both channels. Gate mode opens above the
    threshold, closes below it minus the hysteresis and holds before releasing;
    expander mode attenuates by the ratio below the threshold through a soft knee. Both
    modes always run and are cross-faded, so switching mode never jumps. Levels are in
    log2 units of amplitude. */
class Gate
{
public:
    struct ParameterIDs
    {
        static constexpr const char* threshold = "gate_threshold";
        static constexpr const char* hold = "gate_hold";
        static constexpr const char* hysteresis = "gate_hysteresis";
        static constexpr const char* expanderMode = "gate_expander_mode";
        static constexpr const char* ratio = "gate_ratio";
        static constexpr const char* knee = "gate_knee";
        static constexpr const char* depth = "gate_depth";
        static constexpr const char* attack = "gate_attack";
        static constexpr const char* release = "gate_release";
        static constexpr const char* inputMeter = "gate_input_meter";
        static constexpr const char* reductionMeter = "gate_reduction_meter";
    };

    explicit Gate (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    /** Resets all signal state: the output is silent until the first control tick and
        then fades in. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Replaces the buffer in place. */
    void process (juce::AudioBuffer<float>& buffer);

    bool bypassed = false;

private:
    /** Control-rate values shared by both modes. */
    struct ControlValues
    {
        float attackCoeff = 0, attackComplement = 0;
        float releaseCoeff = 0, releaseComplement = 0;
        float peakCoeff = 0;
        float holdFactor = 0;
        float thresholdLog2 = 0, hysteresisLog2 = 0, depthLog2 = 0;
        float ratioMinusOne = 0, kneeLog2 = 0, kneeFactor = 0;
    };

    /** Open (no attenuation) or closed (the depth), with hysteresis, hold and release. */
    struct GateMode
    {
        float gateTarget = 0, holdState = 0, openLevel = 0, gateAttenuation = 0;

        float nextAttenuation (float below, const ControlValues& control) noexcept;
    };

    /** Attenuation growing with the distance below the threshold, limited to the depth. */
    struct ExpanderMode
    {
        float expanderAttenuation = 0, expanderRelease = 0;

        float nextAttenuation (float below, const ControlValues& control) noexcept;
    };

    void updateControlValues();
    void writeMeters();
    float nextGain (float left, float right) noexcept;

    Velmaren::AudioParameterMeter* inputMeterParam;
    Velmaren::AudioParameterMeter* reductionMeterParam;

    /** The tree's current values, read at control rate. */
    struct RawValues
    {
        std::atomic<float>* threshold;
        std::atomic<float>* hold;
        std::atomic<float>* hysteresis;
        std::atomic<float>* expanderMode;
        std::atomic<float>* ratio;
        std::atomic<float>* knee;
        std::atomic<float>* depth;
        std::atomic<float>* attack;
        std::atomic<float>* release;
    };

    RawValues raw;

    int sampleRate = 44100;
    ControlValues control;
    GateMode gate;
    ExpanderMode expander;
    float peakPower = 0;
    float currentGain = 0;
    float expanderWeight = 0, gateWeight = 0;
    float wetWeight = 0, dryWeight = 0;
    int sampleCounter = 0, counterMask = 1023, controlMask = 63;
    float meterDecay = 0;
    float inputPeak = 0;
};
