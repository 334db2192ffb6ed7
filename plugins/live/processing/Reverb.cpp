#include "Reverb.h"

#include <framework/processor/ControlGlide.h>

#include <algorithm>

using Velmaren::controlGlide;

namespace
{
    const juce::String roomSizeID (Reverb::ParameterIDs::roomSize);
    const juce::String lowPassID (Reverb::ParameterIDs::lowPassFrequency);
    const juce::String highPassID (Reverb::ParameterIDs::highPassFrequency);
    const juce::String dampingID (Reverb::ParameterIDs::damping);
    const juce::String levelID (Reverb::ParameterIDs::level);

    void prepareSection (Velmaren::SmoothedFilter& section, std::int32_t type, float frequency, double sampleRate)
    {
        section = {};
        section.type = type;
        section.frequency = section.frequencyTarget = frequency;
        section.samplePeriod = (float) (1.0 / sampleRate);
        section.updateCoefficients();
    }

} // namespace

Reverb::Reverb (juce::AudioProcessorValueTreeState& parameters)
    : roomSize (parameters.getRawParameterValue (roomSizeID)),
      lowPassFrequency (parameters.getRawParameterValue (lowPassID)),
      highPassFrequency (parameters.getRawParameterValue (highPassID)),
      damping (parameters.getRawParameterValue (dampingID)),
      level (parameters.getRawParameterValue (levelID))
{
}

void Reverb::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using Velmaren::AudioParameterFloat;
    using Range = juce::NormalisableRange<float>;

    layout.add (std::make_unique<AudioParameterFloat> (roomSizeID, "Reverb Room Size", "%", Range (0.0f, 100.0f), 70.0f,
                                                       std::make_unique<Velmaren::UnitTextConverter> ("%", 0)),
                std::make_unique<AudioParameterFloat> (lowPassID, "Reverb Low-Pass Frequency", "Hz", Range (500.0f, 20000.0f, 0.1f, 0.3f),
                                                       20000.0f, std::make_unique<Velmaren::FrequencyTextConverter> (false)),
                std::make_unique<AudioParameterFloat> (highPassID, "Reverb High-Pass Frequency", "Hz", Range (20.0f, 5000.0f, 0.1f, 0.3f),
                                                       20.0f, std::make_unique<Velmaren::FrequencyTextConverter> (false)),
                std::make_unique<AudioParameterFloat> (dampingID, "Reverb Damping", "%", Range (0.0f, 100.0f), 50.0f,
                                                       std::make_unique<Velmaren::UnitTextConverter> ("%", 0)),
                createLevelParameter (levelID, "Reverb Output Level"));
}

void Reverb::prepare (double sampleRate, int)
{
    // JUCE's reverb glides its gains from where they stand when the rate is set: with the
    // dry gain already at 0 no dry signal reaches the return in the first milliseconds.
    reverbParameters.dryLevel = 0.0f;
    reverb.setParameters (reverbParameters);
    reverb.reset();
    reverb.setSampleRate (sampleRate);

    tickCounter = 0;
    tickMask = sampleRate > 64000.0 ? 127 : 63;

    // The section's own glide pulls each tick's frequency 5 % towards these, which is
    // part of the sound: the cutoffs in effect are 0.95 × setting + 1000 Hz and + 1 Hz.
    prepareSection (lowPass, Velmaren::SmoothedFilterType::lowPass1, 20000.0f, sampleRate);
    prepareSection (highPass, Velmaren::SmoothedFilterType::highPass1, 20.0f, sampleRate);
}

double Reverb::tailSeconds() const
{
    // JUCE's reverberator: its longest comb (1617 + 23 samples at 44.1 kHz, the same
    // time at every rate) keeps room size × 0.28 + 0.7 of the signal per round; damping
    // only shortens that.
    constexpr double longestComb = (1617.0 + 23.0) / 44100.0;
    const double loopGain = roomSize->load (std::memory_order_relaxed) / 100.0 * 0.28 + 0.7;
    return longestComb * std::log (0.001) / std::log (loopGain);
}

void Reverb::controlTick()
{
    lowPassGlide = controlGlide (lowPassGlide, lowPassFrequency->load (std::memory_order_relaxed));
    highPassGlide = controlGlide (highPassGlide, highPassFrequency->load (std::memory_order_relaxed));
    levelGlide = controlGlide (levelGlide, bypassed ? 0.0f : level->load (std::memory_order_relaxed));

    lowPass.frequency = lowPassGlide;
    lowPass.updateCoefficients();
    highPass.frequency = highPassGlide;
    highPass.updateCoefficients();
}

void Reverb::process (juce::AudioBuffer<float>& buffer)
{
    reverbParameters.roomSize = roomSize->load (std::memory_order_relaxed) / 100.0f;
    reverbParameters.damping = damping->load (std::memory_order_relaxed) / 100.0f;
    reverbParameters.wetLevel = bypassed ? 0.0f : 1.0f;
    reverbParameters.dryLevel = 0.0f;
    reverb.setParameters (reverbParameters);

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();

    if (numChannels == 1)
        reverb.processMono (channels[0], numSamples);
    else if (numChannels == 2)
        reverb.processStereo (channels[0], channels[1], numSamples);
    else
        return;

    for (int begin = 0; begin < numSamples;)
    {
        const auto phase = tickCounter & tickMask;

        if (phase == 0)
            controlTick();

        const int end = std::min (numSamples, begin + (int) (tickMask + 1 - phase));

        if (numChannels == 1)
            run<1> (channels, begin, end);
        else
            run<2> (channels, begin, end);

        tickCounter += (std::uint32_t) (end - begin);
        begin = end;
    }
}

template <int numChannels>
void Reverb::run (float* const* channels, int begin, int end) noexcept
{
    // Both channels side by side, with working copies that writing the audio cannot force
    // out of registers. In mono the one channel runs in both lanes; only lane 0 is kept.
    Velmaren::SmoothedFilterLanes<float> low (lowPass), high (highPass);
    const auto gain = Velmaren::bothLanes (levelGlide);

    for (int i = begin; i < end; ++i)
    {
        const auto y = high.processSample (low.processSample (Velmaren::makeLanes (channels[0][i], channels[numChannels - 1][i]))) * gain;

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = y[c];
    }

    low.saveState (lowPass, numChannels);
    high.saveState (highPass, numChannels);
}
