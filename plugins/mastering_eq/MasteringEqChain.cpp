/*
 * Runs a mastering EQ over one or two channels in double precision: tiny noise is added and
 * trimmed, then a crossfaded low-pass and high-pass, then chains of centred low-shelf sections per
 * band. Audio is cut into stretches ending on control ticks every 64 samples, 128 above 60 kHz;
 * each tick re-reads the parameter values, glides trim, mixes and noise, and recomputes
 * coefficients. prepare must run before process.
 */
#include "MasteringEqChain.h"

#include <framework/processor/ControlGlide.h>

#include <algorithm>
#include <cmath>

using Velmaren::controlGlide;

namespace
{
    constexpr float passDamping = -1.4142135f; // a Butterworth pair
    constexpr float filterStartFrequency = 1000.0f;
    constexpr float noiseScale = 4.6566e-18f;   // a full-range seed gives about 1e-8

    float gainOf (float decibels)
    {
        return std::pow (10.0f, decibels / 20.0f);
    }

    // Sets frequency and target alike; coefficients are left to the caller, which prepare updates
    // once all sections are set.
    void resetSection (Velmaren::SmoothedFilterDouble& section, std::int32_t type, float frequency, float damping, double samplePeriod)
    {
        section = {};
        section.type = type;
        section.frequencyTarget = section.frequency = frequency;
        section.damping = damping;
        section.samplePeriod = samplePeriod;
    }
} // namespace

float MasteringEqChain::edgeFrequency (int band)
{
    return 22.387213f * std::exp (0.23025851f * (float) band);
}

MasteringEqChain::MasteringEqChain (const MasteringEqParameters::Values& parameterValues)
    : values (parameterValues)
{
}

void MasteringEqChain::prepare (double sampleRate)
{
    const auto samplePeriod = 1.0 / sampleRate;

    for (int band = 0; band < numBands; ++band)
        for (int i = 0; i < sectionsPerShelf; ++i)
            resetSection (shelves[(size_t) (band * sectionsPerShelf + i)], Velmaren::SmoothedFilterType::centredLowShelf,
                          edgeFrequency (band), shelfDampings[i], samplePeriod);

    using Type = Velmaren::SmoothedFilterType;
    resetSection (lowPass, values.lowPassSecondOrder() ? Type::lowPass2 : Type::lowPass1, filterStartFrequency, passDamping, samplePeriod);
    resetSection (highPass, values.highPassSecondOrder() ? Type::highPass2 : Type::highPass1, filterStartFrequency, passDamping, samplePeriod);

    for (auto& shelf : shelves)
        shelf.updateCoefficients();

    lowPass.updateCoefficients();
    highPass.updateCoefficients();

    // Trim and both mixes start at 0, so the output fades in with the smoothing.
    trimGain = 0;
    lowPassMix = highPassMix = {};
    // Restarting from seed 1 makes the added noise repeat identically after every prepare.
    noiseSeed = 1;
    noiseValue = 0;
    noiseGain = 1;
    controlCounter = 0;

    // The counter wraps at a multiple of the tick length, so wrapping never shifts the tick phase;
    // until the first tick, 64 or 128 samples in, trim and mixes stay 0 and the output is silent.
    const bool highRate = sampleRate > 60000.0;
    tickMask = highRate ? 127 : 63;
    wrapMask = highRate ? 2047 : 1023;
}

void MasteringEqChain::updateControlValues()
{
    for (int band = 0; band < numBands; ++band)
    {
        // While bypassed every shelf targets gain 0 and the trim targets 0 dB, a gain of 1.
        const auto sectionGain = bypassed ? 0.0f : values.edgeSectionGain (band);

        for (int i = 0; i < sectionsPerShelf; ++i)
        {
            auto& shelf = shelves[(size_t) (band * sectionsPerShelf + i)];
            shelf.gainTarget = sectionGain;
            shelf.updateCoefficients();
        }
    }

    const auto lowPassWet = ! bypassed && values.lowPassIn() ? 1.0f : 0.0f;
    const auto highPassWet = ! bypassed && values.highPassIn() ? 1.0f : 0.0f;

    trimGain = controlGlide (trimGain, gainOf (bypassed ? 0.0f : values.trim()));
    // Wet and dry glide separately toward complementary targets, so switching a filter in
    // crossfades from the input to the filtered signal.
    lowPassMix = { controlGlide (lowPassMix.wet, lowPassWet), controlGlide (lowPassMix.dry, 1.0f - lowPassWet) };
    highPassMix = { controlGlide (highPassMix.wet, highPassWet), controlGlide (highPassMix.dry, 1.0f - highPassWet) };

    // A shape change takes effect at once, with the states kept.
    using Type = Velmaren::SmoothedFilterType;
    lowPass.type = values.lowPassSecondOrder() ? Type::lowPass2 : Type::lowPass1;
    highPass.type = values.highPassSecondOrder() ? Type::highPass2 : Type::highPass1;
    lowPass.frequencyTarget = values.lowPassFrequency();
    highPass.frequencyTarget = values.highPassFrequency();
    lowPass.updateCoefficients();
    highPass.updateCoefficients();

    // Noise fades out only on host bypass; the plugin's own bypass keeps it.
    noiseGain = controlGlide (noiseGain, hostBypassed ? 0.0f : 1.0f);
}

int MasteringEqChain::samplesToNextTick() const
{
    // Between 1 and tickMask + 1, never 0: with tickMask 63 and the counter at 70 it gives 58.
    return tickMask + 1 - (controlCounter & tickMask);
}

void MasteringEqChain::process (juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();

    if (numChannels < 1 || numChannels > 2)
        return;

    const int numSamples = buffer.getNumSamples();
    std::array<float, longestTick> noise;

    // Nothing but the signal changes between ticks, so each section runs a whole stretch
    // at a time; every sample still meets the same arithmetic in the same order.
    for (int start = 0; start < numSamples;)
    {
        // A 100-sample block from counter 0 at tickMask 63 runs 64 samples, ticks, then runs 36;
        // the longestTick arrays must hold tickMask + 1 samples.
        const int length = std::min (numSamples - start, samplesToNextTick());
        fillNoise (noise.data(), length);

        for (int channel = 0; channel < numChannels; ++channel)
            runStretch (buffer.getWritePointer (channel, start), channel, noise.data(), length);

        start += length;
        controlCounter = (controlCounter + length) & wrapMask;

        if ((controlCounter & tickMask) == 0)
            updateControlValues();
    }
}

void MasteringEqChain::fillNoise (float* noise, int length)
{
    // Both channels get the same value; the generator steps once per sample frame.
    for (int i = 0; i < length; ++i)
    {
        // Each sample takes the value computed one step earlier, so after prepare the first is 0
        // and the second about 7.8e-14; the odd seed times the odd multiplier stays odd and never
        // sticks at 0.
        noise[i] = noiseValue;
        noiseSeed = (std::int32_t) ((std::uint32_t) noiseSeed * 16807u);
        noiseValue = (float) noiseSeed * noiseScale * noiseGain;
    }
}

void MasteringEqChain::runStretch (float* samples, int channel, const float* noise, int length)
{
    std::array<double, longestTick> signal;

    // Noise is added before the trim, so it scales with the trim gain.
    for (int i = 0; i < length; ++i)
        signal[(size_t) i] = (samples[i] + noise[i]) * trimGain;

    runCrossfaded (lowPass, lowPassMix, signal.data(), channel, length);
    runCrossfaded (highPass, highPassMix, signal.data(), channel, length);

    for (auto& shelf : shelves)
        shelf.process (channel, signal.data(), length);

    for (int i = 0; i < length; ++i)
        samples[i] = (float) signal[(size_t) i];
}

void MasteringEqChain::runCrossfaded (Velmaren::SmoothedFilterDouble& section, Crossfade mix, double* samples, int channel, int length)
{
    std::array<double, longestTick> filtered;
    std::copy (samples, samples + length, filtered.begin());
    // The section filters the copy even at wet 0, keeping its state current for when the mix
    // glides back in.
    section.process (channel, filtered.data(), length);

    for (int i = 0; i < length; ++i)
        samples[i] = mix.wet * filtered[(size_t) i] + mix.dry * samples[i];
}
