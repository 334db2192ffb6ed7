#include "MasteringEqChain.h"

#include <framework/processor/ControlGlide.h>

#include <algorithm>
#include <cmath>
#include <utility>

using Velmaren::controlGlide;

namespace
{
    constexpr float passDamping = -1.4142135f; // a Butterworth pair
    constexpr float filterStartFrequency = 1000.0f;
    constexpr float noiseScale = 4.6566e-18f;   // a full-range seed gives about 1e-8
    constexpr int longestStretch = 128;         // samples between control ticks at high rates

    // Both channels side by side in one register: a stereo pair costs what one channel
    // does, each lane with exactly a lone double's arithmetic.
    using ChannelPair = Velmaren::DoubleLanes;
    using PairedSection = Velmaren::SmoothedFilterLanes<double>;

    template <size_t... i>
    std::array<PairedSection, sizeof...(i)> pairUp (const Velmaren::SmoothedFilterDouble* sections, std::index_sequence<i...>)
    {
        return { PairedSection (sections[i])... };
    }

    /** Sections in series over a stretch, each sample through all of them in turn: the
        sections' recurrences then overlap instead of waiting on one another. */
    template <size_t numSections>
    void runCascade (Velmaren::SmoothedFilterDouble* sections, ChannelPair* signal, int length)
    {
        auto paired = pairUp (sections, std::make_index_sequence<numSections>());

        for (int i = 0; i < length; ++i)
        {
            auto x = signal[i];

            for (auto& section : paired)
                x = section.processSample (x);

            signal[i] = x;
        }

        for (size_t i = 0; i < numSections; ++i)
            paired[i].saveState (sections[i]);
    }

    /** x = wet × section (x) + dry × x. */
    void runCrossfaded (Velmaren::SmoothedFilterDouble& section, double wet, double dry, ChannelPair* signal, int length)
    {
        std::array<ChannelPair, longestStretch> filtered;
        std::copy (signal, signal + length, filtered.begin());
        runCascade<1> (&section, filtered.data(), length);

        for (int i = 0; i < length; ++i)
            signal[i] = wet * filtered[(size_t) i] + dry * signal[i];
    }

    float gainOf (float decibels)
    {
        return std::pow (10.0f, decibels / 20.0f);
    }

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
    noiseSeed = 1;
    noiseValue = 0;
    noiseGain = 1;
    controlCounter = 0;

    const bool highRate = sampleRate > 60000.0;
    tickMask = highRate ? 127 : 63;
    wrapMask = highRate ? 2047 : 1023;
}

void MasteringEqChain::updateControlValues()
{
    for (int band = 0; band < numBands; ++band)
    {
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

    noiseGain = controlGlide (noiseGain, hostBypassed ? 0.0f : 1.0f);
}

int MasteringEqChain::samplesToNextTick() const
{
    return tickMask + 1 - (controlCounter & tickMask);
}

void MasteringEqChain::process (juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();

    if (numChannels < 1 || numChannels > 2)
        return;

    const int numSamples = buffer.getNumSamples();
    float* const left = buffer.getWritePointer (0);
    float* const right = numChannels == 2 ? buffer.getWritePointer (1) : nullptr;

    // Nothing but the signal changes between ticks, so the chain runs a whole stretch at a
    // time, stage by stage; every sample still meets the same arithmetic in the same order.
    for (int start = 0; start < numSamples;)
    {
        const int length = std::min (numSamples - start, samplesToNextTick());
        runStretch (left + start, right != nullptr ? right + start : nullptr, length);

        start += length;
        controlCounter = (controlCounter + length) & wrapMask;

        if ((controlCounter & tickMask) == 0)
            updateControlValues();
    }
}

void MasteringEqChain::runStretch (float* left, float* right, int length)
{
    std::array<ChannelPair, longestStretch> signal;

    // Both channels get the same noise; the generator steps once per sample frame.
    for (int i = 0; i < length; ++i)
    {
        signal[(size_t) i] = ChannelPair { (left[i] + noiseValue) * trimGain, right != nullptr ? (right[i] + noiseValue) * trimGain : 0.0f };
        noiseSeed = (std::int32_t) ((std::uint32_t) noiseSeed * 16807u);
        noiseValue = (float) noiseSeed * noiseScale * noiseGain;
    }

    runCrossfaded (lowPass, lowPassMix.wet, lowPassMix.dry, signal.data(), length);
    runCrossfaded (highPass, highPassMix.wet, highPassMix.dry, signal.data(), length);

    for (size_t group = 0; group < shelves.size(); group += sectionsPerShelf)
        runCascade<sectionsPerShelf> (&shelves[group], signal.data(), length);

    for (int i = 0; i < length; ++i)
    {
        left[i] = (float) signal[(size_t) i][0];

        if (right != nullptr)
            right[i] = (float) signal[(size_t) i][1];
    }
}

