#pragma once

#include <framework/parameters/AudioParameter.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Feed-forward peak compressor with linked channels. The detector and the gain
    computer run on every fourth sample and the gain moves linearly in between; a glided
    makeup gain follows. Levels are in log2 units of amplitude. */
class Compressor
{
public:
    struct ParameterIDs
    {
        static constexpr const char* threshold = "compressor_threshold";
        static constexpr const char* ratio = "compressor_ratio";
        static constexpr const char* attack = "compressor_attack";
        static constexpr const char* release = "compressor_release";
        static constexpr const char* makeup = "compressor_makeup";
        static constexpr const char* inputMeter = "compressor_input_meter";
        static constexpr const char* reductionMeter = "compressor_reduction_meter";
    };

    explicit Compressor (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    /** Sets the rate-dependent values only: the detector and the gains carry on, so a
        later prepare does not fade in again. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Prepares again at the same rate and also forgets the detector and the gains: the
        state of a new instance. */
    void reset();

    /** Replaces the buffer in place. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Held input peak (linear, unclamped) and lowest recent gain (1: no reduction) at
        the end of the last block, for the editor's meters. */
    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> reductionGain { 0.0f };

    bool bypassed = false;

private:
    /** The tree's current values, read once per block. */
    struct RawValues
    {
        std::atomic<float>* threshold;
        std::atomic<float>* ratio;
        std::atomic<float>* attack;
        std::atomic<float>* release;
        std::atomic<float>* makeup;
    };

    /** Values fixed for one block. */
    struct BlockValues
    {
        float peakRelease, attackCoeff, releaseCoeff;
        float makeupTarget;
    };

    BlockValues startBlock();
    void detectorStep (float blockPower, const BlockValues& block) noexcept;
    void controlTick (float makeupTarget) noexcept;
    void publishLevels();

    RawValues raw;
    Velmaren::AudioParameterMeter* inputMeterParam;
    Velmaren::AudioParameterMeter* reductionMeterParam;

    float inputPeak = 0;
    float reductionLog2 = 0;
    float heldPower = 0;
    float peakPower = 0;
    float currentGain = 0;
    float gainStep = 0;
    float minGain = 0;
    float thresholdLog2 = 0;
    float slope = 0;
    float makeupGain = 0;
    float gainFloor = 0;
    int sampleRate = 44100;
    int controlMask = 63, counterMask = 1023, sampleCounter = 0;
    float meterDecay = 0;
};
