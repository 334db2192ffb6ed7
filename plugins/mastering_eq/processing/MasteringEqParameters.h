#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** KRO-ME's 38 parameters, defined here once: the trim, the two switchable filters and
    the 31 band gains. The signal chain and the response curve read them through Values. */
struct MasteringEqParameters
{
    static constexpr int numBands = 31;

    struct IDs
    {
        static constexpr const char* trim = "dovr_trim";
        static constexpr const char* lowPassIn = "dovr_lpf_in";
        static constexpr const char* lowPassFrequency = "dovr_lpf_freq";
        static constexpr const char* lowPassShape = "dovr_lpf_shape";
        static constexpr const char* highPassIn = "dovr_hpf_in";
        static constexpr const char* highPassFrequency = "dovr_hpf_freq";
        static constexpr const char* highPassShape = "dovr_hpf_shape";

        /** "dovr_band_0" to "dovr_band_30". */
        static const juce::String& band (int band);
    };

    /** The bands' nominal third-octave centres as their names show them, "20Hz" to "20kHz". */
    static constexpr const char* bandLabels[numBands] = {
        "20Hz",  "25Hz",  "32Hz",  "40Hz",  "50Hz",  "63Hz",  "80Hz",   "100Hz",  "125Hz",  "160Hz", "200Hz",
        "250Hz", "315Hz", "400Hz", "500Hz", "630Hz", "800Hz", "1kHz",   "1.3kHz", "1.6kHz", "2kHz",  "2.5kHz",
        "3.2kHz", "4kHz", "5kHz",  "6.3kHz", "8kHz", "10kHz", "12.5kHz", "16kHz", "20kHz",
    };

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** The parameters' current plain values, read without locks from any thread. */
    class Values
    {
    public:
        explicit Values (juce::AudioProcessorValueTreeState& parameters);

        float trim() const;
        bool lowPassIn() const;
        float lowPassFrequency() const;
        /** "Lowpass 12dB" rather than "Lowpass 6dB". */
        bool lowPassSecondOrder() const;
        bool highPassIn() const;
        float highPassFrequency() const;
        /** "Highpass 12dB" rather than "Highpass 6dB". */
        bool highPassSecondOrder() const;
        float bandGain (int band) const;

        /** What each of the four shelf sections at band k's upper edge carries: a quarter
            of the step from band k + 1 down to band k (above the last band, 0 dB). */
        float edgeSectionGain (int band) const;

    private:
        const std::atomic<float>* trimValue;
        const std::atomic<float>* lowPassInValue;
        const std::atomic<float>* lowPassFrequencyValue;
        const std::atomic<float>* lowPassShapeValue;
        const std::atomic<float>* highPassInValue;
        const std::atomic<float>* highPassFrequencyValue;
        const std::atomic<float>* highPassShapeValue;
        std::array<const std::atomic<float>*, numBands> bandValues {};
    };
};
