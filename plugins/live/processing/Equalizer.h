#pragma once

#include "ConsoleModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** Four-band console equaliser: Hi, Hi-Mid, Low-Mid and Low in series. Its parameters
    set the positions of the console's pots; the positions glide, and each band's
    coefficients follow from the circuit: the frequency pot's resistance, the band's
    capacitor and the gain pot's wiper. Hi and Low switch between a bell and a
    first-order shelf. */
class Equalizer
{
public:
    static constexpr int numBands = 4;

    struct ParameterIDs
    {
        static constexpr const char* bandFrequency[numBands] = { "equalizer_band_freq_1", "equalizer_band_freq_2",
                                                                 "equalizer_band_freq_3", "equalizer_band_freq_4" };
        static constexpr const char* bandGain[numBands] = { "equalizer_band_gain_1", "equalizer_band_gain_2",
                                                            "equalizer_band_gain_3", "equalizer_band_gain_4" };
        static constexpr const char* loBell = "equalizer_lo_bell";
        static constexpr const char* hiBell = "equalizer_hi_bell";
    };

    explicit Equalizer (juce::AudioProcessorValueTreeState& parameters);

    static void createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    void prepare (double sampleRate, int maximumBlockSize);

    /** Replaces the buffer in place. */
    void process (juce::AudioBuffer<float>& buffer);

    /** The frequency pot's position (0 to 1 over the band's range); not clamped. */
    static float frequencyToPosition (int band, float frequency);

    bool bypassed = false;

private:
    void readParameters();
    void controlTick();
    void design (int band);

    std::array<const std::atomic<float>*, numBands> frequencyValues {}, gainValues {};
    const std::atomic<float>* loBellValue = nullptr;
    const std::atomic<float>* hiBellValue = nullptr;

    ConsoleModel::ControlClock clock;
    // Gain and frequency hold pot positions, not dB and Hz.
    std::array<Velmaren::SmoothedFilterDouble, numBands> bands;
    std::array<ConsoleModel::RecomputeCountdown, numBands> recomputeCountdown;
};
