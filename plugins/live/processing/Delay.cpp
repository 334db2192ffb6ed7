/*
 * Runs the delay send: process reads the parameters once per block, then alternates a control tick
 * with a run of up to 256 samples until the block is done. Each tick moves the feedback and cutoff
 * glides and sets a new delay target, which the per-sample length glide in run follows. In run the
 * input passes the low-pass and the high-pass, is added to the scaled previous delayed sample,
 * passes the loop high-pass and is written to the circular memory, from which the tap is then
 * read. The write position, delay length, last outputs and filter memories carry from one run to
 * the next, so prepare must come before the first process.
 */
#include "Delay.h"

#include <framework/processor/ControlGlide.h>

#include <algorithm>
#include <cmath>
#include <limits>

using Velmaren::controlGlide;

namespace
{
    // Built once as juce::String so the constructor and createParameters look up the same keys.
    const juce::String timeID (Delay::ParameterIDs::time);
    const juce::String lowPassID (Delay::ParameterIDs::lowPassFrequency);
    const juce::String highPassID (Delay::ParameterIDs::highPassFrequency);
    const juce::String feedbackID (Delay::ParameterIDs::feedback);
    const juce::String levelID (Delay::ParameterIDs::level);

    constexpr int tickLength = 256;
    constexpr float butterworthDamping = -1.4142135f;

    // Clears the section, memories included, and sets its cutoff and target to one fixed frequency
    // with Butterworth damping, so nothing from before a prepare survives in the filter.
    void prepareSection (Velmaren::SmoothedFilter& section, std::int32_t type, float frequency, double sampleRate)
    {
        section = {};
        section.type = type;
        section.frequency = section.frequencyTarget = frequency;
        section.damping = butterworthDamping;
        section.samplePeriod = (float) (1.0 / sampleRate);
        section.updateCoefficients();
    }
} // namespace

Delay::Delay (juce::AudioProcessorValueTreeState& parameters)
    : time (parameters.getRawParameterValue (timeID)),
      lowPassFrequency (parameters.getRawParameterValue (lowPassID)),
      highPassFrequency (parameters.getRawParameterValue (highPassID)),
      feedback (parameters.getRawParameterValue (feedbackID)),
      level (parameters.getRawParameterValue (levelID))
{
}

void Delay::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using Velmaren::AudioParameterFloat;
    using Range = juce::NormalisableRange<float>;

    layout.add (std::make_unique<AudioParameterFloat> (timeID, "Delay Time", "ms", Range (0.0f, longestTimeMs, 1.0f), 100.0f,
                                                       std::make_unique<Velmaren::UnitTextConverter> ("ms ", 0)),
                std::make_unique<AudioParameterFloat> (lowPassID, "Delay Low-Pass Frequency", "Hz", Range (500.0f, 18000.0f, 0.1f, 0.3f),
                                                       18000.0f, std::make_unique<Velmaren::FrequencyTextConverter> (false)),
                std::make_unique<AudioParameterFloat> (highPassID, "Delay High-Pass Frequency", "Hz", Range (100.0f, 5000.0f, 0.1f, 0.3f),
                                                       100.0f, std::make_unique<Velmaren::FrequencyTextConverter> (false)),
                std::make_unique<AudioParameterFloat> (feedbackID, "Delay Feedback", "%", Range (0.0f, 100.0f, 1.0f, 1.8f), 0.0f,
                                                       std::make_unique<Velmaren::UnitTextConverter> ("%", 0)),
                createLevelParameter (levelID, "Delay Output Level"));
}

void Delay::prepare (double sampleRate, int)
{
    // One-pole coefficient for the delay-length glide with a 0.2 s time constant; at 48 kHz a =
    // exp(−1/9600) ≈ 0.999896, so each sample moves about 0.0104 % of the remaining way to the
    // target.
    const double a = std::exp (-1.0 / (sampleRate * 0.2));
    timeGlideOld = a;
    timeGlideNew = 1.0 - a;
    samplesPerMs = (float) (sampleRate / 1000.0);

    // The section's own glide pulls each tick's frequency 5 % towards these, which is
    // part of the sound: the cutoffs in effect are 0.95 × setting + 900 Hz and + 5 Hz.
    prepareSection (lowPass, Velmaren::SmoothedFilterType::lowPass2, 18000.0f, sampleRate);
    prepareSection (highPass, Velmaren::SmoothedFilterType::highPass2, 100.0f, sampleRate);
    prepareSection (loopHighPass, Velmaren::SmoothedFilterType::highPass2, 30.0f, sampleRate);

    // A restart must not replay what was played before it.
    for (auto& channel : memory)
        channel.clear();

    // With the length back at 0 the tap first reads the sample just written and then slides out to
    // the set time; the glides also restart from 0 and climb towards their targets over the first
    // ticks.
    writeIndex = 0;
    delaySamples = delayTarget = 0.0;
    lastOutput[0] = lastOutput[1] = 0.0f;
    timeMs = lowPassTarget = highPassTarget = feedbackTarget = 0.0f;
    lowPassGlide = highPassGlide = feedbackGlide = 0.0f;
}

double Delay::tailSeconds() const
{
    const double seconds = time->load (std::memory_order_relaxed) / 1000.0;
    const double loopGain = feedback->load (std::memory_order_relaxed) / 100.0;

    if (loopGain >= 1.0)
        return std::numeric_limits<double>::infinity();

    // At 0.1 % feedback or less the first repeat is already 60 dB down, so only the delay itself
    // counts.
    if (loopGain <= 0.001)
        return seconds;

    // Each trip scales the repeats by the loop gain g, so reaching 0.001 takes log(0.001) / log(g)
    // trips; at 100 ms and 50 % feedback that is about 9.97 trips, giving 0.1 × 10.97 ≈ 1.1 s.
    return seconds * (1.0 + std::log (0.001) / std::log (loopGain));
}

void Delay::controlTick()
{
    // The glides move before the coefficients are rebuilt, so each tick's filters use this tick's
    // frequencies.
    feedbackGlide = controlGlide (feedbackGlide, feedbackTarget);
    lowPassGlide = controlGlide (lowPassGlide, lowPassTarget);
    highPassGlide = controlGlide (highPassGlide, highPassTarget);

    lowPass.frequency = lowPassGlide;
    lowPass.updateCoefficients();
    highPass.frequency = highPassGlide;
    highPass.updateCoefficients();

    // The cap keeps the tap inside the memory at any rate up to the highest; at 48 kHz, 250 ms
    // asks for 12000 samples, far below the cap of 131008.
    constexpr double longestDelay = memoryLength - 64;
    delayTarget = std::min ((double) (timeMs * samplesPerMs), longestDelay);
}

void Delay::process (juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // The targets are read before the channel check, so an unsupported layout still updates them
    // but leaves the buffer untouched.
    timeMs = time->load (std::memory_order_relaxed);
    lowPassTarget = lowPassFrequency->load (std::memory_order_relaxed);
    highPassTarget = highPassFrequency->load (std::memory_order_relaxed);
    feedbackTarget = feedback->load (std::memory_order_relaxed) / 100.0f;
    // Bypass only zeroes the output level: the loop keeps running, so repeats still in memory are
    // heard again once bypass ends.
    const float outputLevel = bypassed ? 0.0f : level->load (std::memory_order_relaxed);

    if (numChannels != 1 && numChannels != 2)
        return;

    auto* const* channels = buffer.getArrayOfWritePointers();

    // The ticks count from the start of each block.
    for (int begin = 0; begin < numSamples; begin += tickLength)
    {
        // Each tick comes before its stretch, so a block shorter than 256 samples still gets one
        // tick.
        controlTick();
        const int end = std::min (numSamples, begin + tickLength);

        if (numChannels == 1)
            run<1> (channels, begin, end, outputLevel);
        else
            run<2> (channels, begin, end, outputLevel);
    }

    // The memory is told the block's sample count once per used channel, after all stretches are
    // written.
    for (int c = 0; c < numChannels; ++c)
        memory[c].noteWritten ((std::size_t) numSamples);
}

template <int numChannels>
void Delay::run (float* const* channels, int begin, int end, float outputLevel) noexcept
{
    constexpr int memoryMask = memoryLength - 1;

    // Both channels side by side, with working copies that writing the audio cannot force
    // out of registers. In mono the one channel runs in both lanes; only lane 0 is kept.
    Velmaren::SmoothedFilterLanes<float> in (lowPass), out (highPass), loop (loopHighPass);
    float* lines[2] = { memory[0].data(), memory[1].data() };
    const auto feedbackGain = Velmaren::bothLanes (feedbackGlide);
    const double glideNew = timeGlideNew, glideOld = timeGlideOld, target = delayTarget;
    double length = delaySamples;
    int position = writeIndex;
    float last[2] = { lastOutput[0], lastOutput[1] };

    for (int i = begin; i < end; ++i)
    {
        const auto u = out.processSample (in.processSample (Velmaren::makeLanes (channels[0][i], channels[numChannels - 1][i])));
        // The feedback is the previous sample's tap, so on every trip it passes only the loop
        // high-pass, never the input filters again.
        const auto w = loop.processSample (u + feedbackGain * Velmaren::makeLanes (last[0], last[numChannels - 1]));

        for (int c = 0; c < numChannels; ++c)
            lines[c][position] = w[c];

        // Approached from below, the glide stays a hair under the target and the
        // truncation lands one sample short of it.
        length = (glideNew * target + glideOld * length) + 1e-20;
        // The mask also wraps negative differences: at position 3 and length 10, −7 & 131071 gives
        // 131065.
        const int read = (position - (int) length) & memoryMask;
        position = (position + 1) & memoryMask;

        float sum = 0.0f;

        for (int c = 0; c < numChannels; ++c)
        {
            // last keeps each channel's tap as the next sample's feedback; the output is their
            // sum, so a stereo send returns left plus right on both channels.
            last[c] = lines[c][read];
            sum += last[c];
        }

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = sum * outputLevel;
    }

    // The working copies go back to the members so the next stretch and block continue without a
    // jump.
    in.saveState (lowPass, numChannels);
    out.saveState (highPass, numChannels);
    loop.saveState (loopHighPass, numChannels);
    delaySamples = length;
    writeIndex = position;
    lastOutput[0] = last[0];
    lastOutput[1] = last[1];
}
