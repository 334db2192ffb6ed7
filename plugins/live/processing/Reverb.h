#pragma once

#include "SendLevel.h"

#include <framework/processor/SmoothedFilter.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

/** The reverb send: JUCE's reverberator run fully wet, then a first-order low-pass, a
    first-order high-pass and a glided output level. */
class Reverb : public SendLevel
{
public:
    struct ParameterIDs
    {
        static constexpr const char* roomSize = "reverb_room_size";
        static constexpr const char* lowPassFrequency = "reverb_lp_freq";
        static constexpr const char* highPassFrequency = "reverb_hp_freq";
        static constexpr const char* damping = "reverb_damping";
        static constexpr const char* level = "reverb_level";
    };

    explicit Reverb (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    /** Sizes the reverberator's memories, which allocates. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Replaces the send buffer with the effect's return only. */
    void process (juce::AudioBuffer<float>& buffer);

    /** How long the return goes on after its input stops, until it is 60 dB down. */
    double tailSeconds() const;

    bool bypassed = false;

private:
    void controlTick();

    template <int numChannels>
    void run (float* const* channels, int begin, int end) noexcept;

    juce::Reverb reverb;
    juce::Reverb::Parameters reverbParameters;
    Velmaren::SmoothedFilter lowPass, highPass;

    std::atomic<float>* roomSize;
    std::atomic<float>* lowPassFrequency;
    std::atomic<float>* highPassFrequency;
    std::atomic<float>* damping;
    std::atomic<float>* level;

    // Counts samples since prepare, so the ticks fall independently of block boundaries.
    std::uint32_t tickCounter = 0, tickMask = 63;
    // Kept across prepares.
    float lowPassGlide = 0.0f, highPassGlide = 0.0f, levelGlide = 0.0f;
};
