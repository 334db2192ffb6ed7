#include "DeesserChain.h"

#include <framework/processor/ControlGlide.h>
#include <framework/processor/DeesserShelves.h>

#include <algorithm>
#include <cmath>

namespace
{
    using Type = Velmaren::SmoothedFilterType;

    constexpr float antiDenormal = 1e-20f;
    constexpr float splitFrequency = 1200.0f; // top of the reference band

    // The two sections of a fourth-order Butterworth low- or high-pass (negative: -1/Q).
    constexpr float butterworthDampings[] = { -0.7653669f, -1.847759f };
    // The six sections of a twelfth-order Butterworth shelf.
    constexpr float shelfDampings[] = { 0.2610524f, 0.7653669f, 1.217523f, 1.586707f, 1.847759f, 1.98289f };

    /** A section with silent memory and no coefficients until the first control tick; its
        frequency glides from the given start towards the owner's target. */
    Velmaren::SmoothedFilter makeSection (std::int32_t type, float damping, float startFrequency, float samplePeriod)
    {
        Velmaren::SmoothedFilter section;
        section.type = type;
        section.damping = damping;
        section.frequency = section.frequencyTarget = startFrequency;
        section.samplePeriod = samplePeriod;
        return section;
    }

    /** Coefficients and memory of a cascade, copied out of its sections for a run. */
    template <std::size_t size>
    struct Cascade
    {
        explicit Cascade (const std::array<Velmaren::SmoothedFilter, size>& sections) noexcept
        {
            for (std::size_t k = 0; k < size; ++k)
            {
                b0[k] = sections[k].b0; b1[k] = sections[k].b1; b2[k] = sections[k].b2;
                c1[k] = sections[k].c1; c2[k] = sections[k].c2;
                s1[k] = sections[k].state1[0]; s2[k] = sections[k].state2[0];
            }
        }

        void storeMemory (std::array<Velmaren::SmoothedFilter, size>& sections) const noexcept
        {
            for (std::size_t k = 0; k < size; ++k)
            {
                sections[k].state1[0] = s1[k];
                sections[k].state2[0] = s2[k];
            }
        }

        /** The sample through every section in turn. */
        float run (float x) noexcept
        {
            for (std::size_t k = 0; k < size; ++k)
                x = step (k, x);

            return x;
        }

        float step (std::size_t k, float x) noexcept
        {
            const auto y = b0[k] * x + s1[k];
            s1[k] = b1[k] * x + c1[k] * y + s2[k];
            s2[k] = b2[k] * x + c2[k] * y;
            return y;
        }

        float b0[size], b1[size], b2[size], c1[size], c2[size], s1[size], s2[size];
    };

    /** The shelves over a run, each faded in per sample by the reduction amount. The
        samples pass through every shelf in turn, so the shelves' recursions overlap. */
    template <std::size_t size>
    void crossfadeShelves (std::array<Velmaren::SmoothedFilter, size>& shelves, const float* input, const float* amounts,
                           float* output, int length) noexcept
    {
        Cascade<size> cascade (shelves);

        for (int i = 0; i < length; ++i)
        {
            const auto amount = amounts[i];
            auto x = input[i];

            for (std::size_t k = 0; k < size; ++k)
                x = amount * cascade.step (k, x) + (1.0f - amount) * x;

            output[i] = x;
        }

        cascade.storeMemory (shelves);
    }

    void setMeter (Velmaren::AudioParameterMeter& meter, float level)
    {
        meter.setValue (juce::jlimit (0.0f, 1.0f, level));
    }
} // namespace

DeesserChain::DeesserChain (Meters metersToWrite)
    : meters (metersToWrite)
{
}

void DeesserChain::reset()
{
    referenceEnvelope = essEnvelope = trigger = reductionAmount = 0.0f;
    essPeak = reductionPeak = 0.0f;
    essSoloGain = hiSoloGain = wetGain = dryGain = 0.0f;
    prepare (sampleRate);
}

void DeesserChain::prepare (double newSampleRate)
{
    noiseState = 1;
    noiseSample = 0.0f;
    noiseAmplitude = 1.0f;
    sampleCounter = 0;
    sampleRate = (int) newSampleRate;
    samplePeriod = (float) (1.0 / newSampleRate);
    shelfPathGain = 0.0f;
    inputPeak = 0.0f;

    const bool highRate = newSampleRate > 64000.0;
    counterMask = highRate ? 2047 : 1023;
    controlMask = highRate ? 127 : 63;

    // Both decays are per 1024 samples, also where the meters are written every 2048.
    reductionDecay = (float) std::exp (-1024.0 / (newSampleRate * 0.1));
    inputDecay = (float) std::pow (10.0, -1024.0 / newSampleRate);
    thresholdLinear = 0.0f;

    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto damping = butterworthDampings[i];
        referenceBand[i] = makeSection (Type::lowPass2, damping, 100.0f, samplePeriod);
        essBand[i] = makeSection (Type::highPass2, damping, 1000.0f, samplePeriod);
        essBand[i + 2] = makeSection (Type::lowPass2, damping, 10000.0f, samplePeriod);
        hiBand[i] = makeSection (Type::highPass2, damping, 10000.0f, samplePeriod);
    }

    for (std::size_t i = 0; i < shelvesPerGroup; ++i)
    {
        shelves[i] = makeSection (Type::highShelfAbove, shelfDampings[i], 100.0f, samplePeriod);
        shelves[i + shelvesPerGroup] = makeSection (Type::highShelfAbove, shelfDampings[i], 1000.0f, samplePeriod);
    }
}

void DeesserChain::updateControlValues (const Settings& settings) noexcept
{
    // Bypassed, the chain runs with a 0 dB threshold, flat shelves and no solo.
    const bool bypassed = settings.bypassed;
    const auto threshold = bypassed ? 0.0f : settings.threshold;
    const auto essDepth = bypassed ? 0.0f : settings.essDepth;
    const auto hiDepth = bypassed ? 0.0f : settings.hiDepth;
    const auto essSolo = bypassed ? 0.0f : settings.essSolo;
    const auto hiSolo = bypassed ? 0.0f : settings.hiSolo;

    const auto attackSamples = settings.attack * 0.001f * (float) sampleRate;

    if (attackSamples > 0.0f)
        attackCoefficient = std::exp (-1.0f / attackSamples);

    releaseCoefficient = std::exp (-1.0f / ((float) sampleRate * 0.002f));
    thresholdLinear = std::pow (10.0f, 0.05f * threshold);

    const auto essFrequency = settings.essFrequency;
    const auto hiFrequency = settings.hiFrequency;

    for (std::size_t i = 0; i < 2; ++i)
    {
        referenceBand[i].frequencyTarget = splitFrequency;
        essBand[i].frequencyTarget = essFrequency;
        essBand[i + 2].frequencyTarget = hiFrequency;
        hiBand[i].frequencyTarget = hiFrequency;
    }

    // With Hi In off the Hi shelves bring the region above the Hi frequency back to 0 dB.
    const auto hiShelfDepth = settings.hiIn > 0.5f ? hiDepth : 0.0f;
    const auto targets = Velmaren::deesserShelfTargets (essFrequency, hiFrequency, essDepth, hiShelfDepth, shelvesPerGroup);

    for (std::size_t i = 0; i < shelvesPerGroup; ++i)
    {
        shelves[i].frequencyTarget = targets.essFrequency;
        shelves[i].gainTarget = targets.essGain;
        shelves[i + shelvesPerGroup].frequencyTarget = targets.hiFrequency;
        shelves[i + shelvesPerGroup].gainTarget = targets.hiGain;
    }

    for (auto& section : referenceBand) section.updateCoefficients();
    for (auto& section : essBand)       section.updateCoefficients();
    for (auto& section : hiBand)        section.updateCoefficients();
    for (auto& section : shelves)       section.updateCoefficients();

    const bool soloing = essSolo > 0.5f || hiSolo > 0.5f;
    shelfPathGain = soloing ? 0.95f * shelfPathGain + antiDenormal : 0.95f * shelfPathGain + 0.05f;
    essSoloGain = Velmaren::controlGlide (essSoloGain, essSolo);
    hiSoloGain = Velmaren::controlGlide (hiSoloGain, hiSolo);
    wetGain = Velmaren::controlGlide (wetGain, mix);
    dryGain = Velmaren::controlGlide (dryGain, 1.0f - mix);
    noiseAmplitude = Velmaren::controlGlide (noiseAmplitude, settings.noiseMuted ? 0.0f : 1.0f);
}

void DeesserChain::writeMeters() noexcept
{
    const auto reductionValue = reductionPeak;
    const auto essValue = essPeak * 1.5707964f;

    essPeak = essPeak * inputDecay + antiDenormal;
    inputPeak = inputPeak * inputDecay + antiDenormal;
    reductionPeak = reductionPeak * reductionDecay + antiDenormal;

    setMeter (*meters.input, inputPeak);
    setMeter (*meters.ess, essValue);
    setMeter (*meters.reduction, reductionValue);
}

void DeesserChain::detect (const float* reference, const float* ess, float* amounts, int length) noexcept
{
    const auto attack = attackCoefficient;
    const auto attackComplement = 1.0f - attack;
    const auto release = releaseCoefficient;
    const auto threshold = thresholdLinear;

    for (int i = 0; i < length; ++i)
    {
        // The decayed envelope comes first, so that a NaN sample leaves it unharmed.
        referenceEnvelope = std::max (referenceEnvelope * release + antiDenormal, std::abs (reference[i]));
        essEnvelope = std::max (essEnvelope * release + antiDenormal, std::abs (ess[i]));
        essPeak = std::max (essPeak, essEnvelope);

        // The trigger decided below reaches the amount from the next sample on.
        reductionAmount = attackComplement * trigger + attack * reductionAmount + antiDenormal;
        reductionPeak = std::max (reductionPeak, reductionAmount);
        amounts[i] = reductionAmount;

        // On when the ess band rises above the reference band; off only about 3 dB below it.
        if (essEnvelope > referenceEnvelope && essEnvelope > threshold)
            trigger = 1.0f;
        else if ((double) referenceEnvelope * 0.707 > (double) essEnvelope
                 || (essEnvelope < threshold && referenceEnvelope < threshold))
            trigger = 0.0f;
    }
}

void DeesserChain::processRun (float* samples, int length) noexcept
{
    float input[maxRunLength], reference[maxRunLength], ess[maxRunLength], hi[maxRunLength];
    float amounts[maxRunLength], shelved[maxRunLength];

    for (int i = 0; i < length; ++i)
    {
        const auto x = samples[i] + noiseSample;
        input[i] = x;
        inputPeak = std::max (inputPeak, std::abs (x));

        noiseState = (std::int32_t) ((std::uint32_t) noiseState * 16807u);
        noiseSample = (float) noiseState * 4.6566e-18f * noiseAmplitude;
    }

    // The three bands side by side, so that their recursions overlap.
    Cascade<2> referenceSections (referenceBand);
    Cascade<4> essSections (essBand);
    Cascade<2> hiSections (hiBand);

    for (int i = 0; i < length; ++i)
    {
        const auto x = input[i];
        reference[i] = referenceSections.run (x);
        ess[i] = essSections.run (x);
        hi[i] = hiSections.run (x);
    }

    referenceSections.storeMemory (referenceBand);
    essSections.storeMemory (essBand);
    hiSections.storeMemory (hiBand);
    detect (reference, ess, amounts, length);

    crossfadeShelves (shelves, input, amounts, shelved, length);

    for (int i = 0; i < length; ++i)
        samples[i] = input[i] * dryGain + wetGain * (hi[i] * hiSoloGain + ess[i] * essSoloGain + shelved[i] * shelfPathGain);
}

void DeesserChain::process (float* samples, int numSamples, const Settings& settings) noexcept
{
    int done = 0;

    while (done < numSamples)
    {
        sampleCounter = (sampleCounter + 1) & counterMask;

        if ((sampleCounter & controlMask) == 0)
        {
            updateControlValues (settings);

            if (sampleCounter == 0)
                writeMeters();
        }

        // This sample and those up to the next control tick share one set of coefficients.
        const auto length = std::min (numSamples - done, controlMask + 1 - (sampleCounter & controlMask));
        sampleCounter += length - 1;
        processRun (samples + done, length);
        done += length;
    }
}
