#include "Deesser.h"

#include "DynamicsParameters.h"

#include <framework/processor/ControlGlide.h>
#include <framework/processor/DeesserShelves.h>

#include <algorithm>
#include <cmath>

using Velmaren::controlGlide;

namespace
{
    using Type = Velmaren::SmoothedFilterType;

    constexpr float antiDenormal = 1e-20f;
    constexpr float splitFrequency = 1200.0f; // upper edge of the low band

    // Two sections of a fourth-order Butterworth low- or high-pass (negative: -1/Q).
    constexpr float butterworthDampings[] = { -0.76536685f, -1.847759f };
    // Six sections of a twelfth-order high shelf.
    constexpr float shelfDampings[] = { 0.26105237f, 0.76536685f, 1.2175229f, 1.5867066f, 1.847759f, 1.9828898f };
    constexpr int shelvesPerFrequency = 6;

    /** A fresh section, silent memory, that starts at its frequency without a glide. The
        cross-fades are the owner's: band sections pass their filtered signal, shelves are
        faded in by the detector. */
    Velmaren::SmoothedFilter makeSection (std::int32_t type, float damping, float frequency, float samplePeriod)
    {
        Velmaren::SmoothedFilter section;
        section.type = type;
        section.damping = damping;
        section.frequency = section.frequencyTarget = frequency;
        section.samplePeriod = samplePeriod;
        return section;
    }

    template <std::size_t size>
    float runSeries (std::array<Velmaren::SmoothedFilter, size>& sections, float x) noexcept
    {
        for (auto& section : sections)
            x = section.processSample (0, x);

        return x;
    }

} // namespace

//==============================================================================
void Deesser::ChannelFilters::prepare (float samplePeriod)
{
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto damping = butterworthDampings[i];
        lowBand[i] = makeSection (Type::lowPass2, damping, 100.0f, samplePeriod);
        essBand[i] = makeSection (Type::highPass2, damping, 1000.0f, samplePeriod);
        essBand[i + 2] = makeSection (Type::lowPass2, damping, 10000.0f, samplePeriod);
        hiBand[i] = makeSection (Type::highPass2, damping, 10000.0f, samplePeriod);
    }

    for (std::size_t i = 0; i < shelvesPerFrequency; ++i)
    {
        shelves[i] = makeSection (Type::highShelfAbove, shelfDampings[i], 100.0f, samplePeriod);
        shelves[i + shelvesPerFrequency] = makeSection (Type::highShelfAbove, shelfDampings[i], 1000.0f, samplePeriod);
    }
}

void Deesser::ChannelFilters::setBandTargets (float essFrequency, float hiFrequency)
{
    for (std::size_t i = 0; i < 2; ++i)
    {
        lowBand[i].frequencyTarget = splitFrequency;
        essBand[i].frequencyTarget = essFrequency;
        essBand[i + 2].frequencyTarget = hiFrequency;
        hiBand[i].frequencyTarget = hiFrequency;
    }
}

void Deesser::ChannelFilters::setShelfTargets (float essFrequency, float hiFrequency, float essGain, float hiGain)
{
    for (std::size_t i = 0; i < shelvesPerFrequency; ++i)
    {
        shelves[i].frequencyTarget = essFrequency;
        shelves[i].gainTarget = essGain;
        shelves[i + shelvesPerFrequency].frequencyTarget = hiFrequency;
        shelves[i + shelvesPerFrequency].gainTarget = hiGain;
    }
}

void Deesser::ChannelFilters::updateCoefficients()
{
    for (auto& section : lowBand)
        section.updateCoefficients();

    for (auto& section : essBand)
        section.updateCoefficients();

    for (auto& section : hiBand)
        section.updateCoefficients();

    for (auto& section : shelves)
        section.updateCoefficients();
}

Deesser::ChannelFilters::Bands Deesser::ChannelFilters::split (float x) noexcept
{
    return { runSeries (lowBand, x), runSeries (essBand, x), runSeries (hiBand, x) };
}

float Deesser::ChannelFilters::deess (float x, float amount) noexcept
{
    const auto dry = 1.0f - amount;

    for (auto& shelf : shelves)
        x = amount * shelf.processSample (0, x) + dry * x;

    return x;
}

//==============================================================================
void Deesser::Detector::advance (float low, float ess, const DetectorCoefficients& c) noexcept
{
    // The decayed envelopes come first so that a NaN sample leaves them unharmed.
    lowEnvelope = std::max (lowEnvelope * c.releaseCoeff + antiDenormal, std::abs (low));
    essEnvelope = std::max (essEnvelope * c.releaseCoeff + antiDenormal, std::abs (ess));
    essPeakHold = std::max (essEnvelope, essPeakHold);

    // The trigger decided below reaches the amount from the next step on.
    deessAmount = c.attackComplement * deessTrigger + c.attackCoeff * deessAmount + antiDenormal;
    reductionHold = std::max (deessAmount, reductionHold);

    if (essEnvelope > lowEnvelope && essEnvelope > c.thresholdLinear)
        deessTrigger = 1.0f;
    else if (0.707 * (double) lowEnvelope > (double) essEnvelope)
        deessTrigger = 0.0f;
    else if (c.thresholdLinear > essEnvelope && c.thresholdLinear > lowEnvelope)
        deessTrigger = 0.0f;
}

//==============================================================================
Deesser::Deesser (juce::AudioProcessorValueTreeState& parameters)
    : inputMeterParam (parameters.getParameter (ParameterIDs::inputMeter)),
      essMeterParam (parameters.getParameter (ParameterIDs::essMeter)),
      reductionMeterParam (parameters.getParameter (ParameterIDs::reductionMeter)),
      raw { parameters.getRawParameterValue (ParameterIDs::threshold),
            parameters.getRawParameterValue (ParameterIDs::attack),
            parameters.getRawParameterValue (ParameterIDs::essDepth),
            parameters.getRawParameterValue (ParameterIDs::essFrequency),
            parameters.getRawParameterValue (ParameterIDs::essSolo),
            parameters.getRawParameterValue (ParameterIDs::hiDepth),
            parameters.getRawParameterValue (ParameterIDs::hiFrequency),
            parameters.getRawParameterValue (ParameterIDs::hiSolo) }
{
}

void Deesser::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using DynamicsParameters::makeFloat;
    using Range = juce::NormalisableRange<float>;
    using Category = juce::AudioProcessorParameter::Category;

    const auto makeFrequency = [] (const char* id, const char* name, Range range, float defaultValue) {
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, "Hz", range, defaultValue,
                                                                std::make_unique<Velmaren::FrequencyTextConverter> (false));
    };

    layout.add (makeFloat (ParameterIDs::threshold, "De-Esser Threshold", Range (-60.0f, 0.0f, 0.1f, 1.0f), 0.0f, "dB", 1),
                makeFloat (ParameterIDs::attack, "De-Esser Attack", Range (0.2f, 20.0f, 0.01f, 1.0f), 1.0f, "ms", 1),
                makeFloat (ParameterIDs::essDepth, "De-Esser Ess Depth", Range (-12.0f, 0.0f, 0.1f, 1.0f), -10.0f, "dB", 1),
                // Skewed so that the middle of the control is 1200 Hz.
                makeFrequency (ParameterIDs::essFrequency, "De-Esser Ess Frequency", Range (1000.0f, 8000.0f, 1.0f, 0.19495901f), 4000.0f),
                std::make_unique<Velmaren::AudioParameterBool> (ParameterIDs::essSolo, "De-Esser Ess Solo", false),
                makeFloat (ParameterIDs::hiDepth, "De-Esser Hi Depth", Range (-12.0f, 0.0f, 0.1f, 1.0f), -3.0f, "dB", 1),
                // Skewed so that the middle of the control is 4800 Hz.
                makeFrequency (ParameterIDs::hiFrequency, "De-Esser Hi Frequency", Range (2000.0f, 12000.0f, 1.0f, 0.5445136f), 9000.0f),
                std::make_unique<Velmaren::AudioParameterBool> (ParameterIDs::hiSolo, "De-Esser Hi Solo", false),
                std::make_unique<Velmaren::AudioParameterMeter> (ParameterIDs::inputMeter, "De-Esser Input Meter", Category::inputMeter),
                std::make_unique<Velmaren::AudioParameterMeter> (ParameterIDs::essMeter, "De-Esser Ess Meter", Category::inputMeter),
                std::make_unique<Velmaren::AudioParameterMeter> (ParameterIDs::reductionMeter, "De-Esser Reduction Meter",
                                                                 Category::otherMeter));
}

void Deesser::prepare (double newSampleRate, int)
{
    sampleRate = (int) newSampleRate;
    const auto rate = (float) sampleRate;
    const bool highRate = sampleRate > 64000;
    counterMask = highRate ? 2047 : 1023;
    controlMask = highRate ? 127 : 63;
    sampleCounter = 0;
    reductionDecay = std::exp (-1024.0f / (rate * 0.1f));
    meterDecay = std::pow (10.0f, -1024.0f / rate);
    coefficients.thresholdLinear = 0.0f;
    normalWeight = 0.0f;

    for (auto& channel : channels)
        channel.prepare (1.0f / rate);
}

void Deesser::reset()
{
    detector = {};
    outputWeight = essSoloWeight = hiSoloWeight = 0.0f;
    prepare (sampleRate, 0);
}

void Deesser::updateControlValues()
{
    const auto read = [this] (const std::atomic<float>* value) {
        return bypassed ? 0.0f : value->load (std::memory_order_relaxed);
    };

    // Bypassed, the depths go to 0 dB and the solos off: the chain glides flat.
    const auto threshold = read (raw.threshold);
    const auto essDepth = read (raw.essDepth);
    const auto hiDepth = read (raw.hiDepth);
    const auto essSolo = read (raw.essSolo);
    const auto hiSolo = read (raw.hiSolo);

    const auto rate = (float) sampleRate;
    const auto attackSamples = raw.attack->load (std::memory_order_relaxed) * 0.001f * rate;

    if (attackSamples > 0.0f)
    {
        coefficients.attackCoeff = std::exp (-1.0f / attackSamples);
        coefficients.attackComplement = 1.0f - coefficients.attackCoeff;
    }

    coefficients.releaseCoeff = std::exp (-1.0f / (rate * 0.002f));
    coefficients.thresholdLinear = std::pow (10.0f, 0.05f * threshold);

    const auto essFrequency = raw.essFrequency->load (std::memory_order_relaxed);
    const auto hiFrequency = raw.hiFrequency->load (std::memory_order_relaxed);

    const auto shelves = Velmaren::deesserShelfTargets (essFrequency, hiFrequency, essDepth, hiDepth, shelvesPerFrequency);

    for (auto& channel : channels)
    {
        channel.setBandTargets (essFrequency, hiFrequency);
        channel.setShelfTargets (shelves.essFrequency, shelves.hiFrequency, shelves.essGain, shelves.hiGain);
        channel.updateCoefficients();
    }

    const bool soloing = essSolo > 0.5f || hiSolo > 0.5f;
    normalWeight = soloing ? 0.95f * normalWeight + antiDenormal : 0.95f * normalWeight + 0.05f;
    essSoloWeight = controlGlide (essSoloWeight, essSolo);
    hiSoloWeight = controlGlide (hiSoloWeight, hiSolo);
    outputWeight = controlGlide (outputWeight, 1.0f);
}

void Deesser::writeMeters()
{
    essMeterParam->setValue (detector.essPeakHold);
    detector.essPeakHold = detector.essPeakHold * meterDecay + antiDenormal;

    reductionMeterParam->setValue (detector.reductionHold);
    detector.reductionHold = detector.reductionHold * reductionDecay + antiDenormal;

    inputMeterParam->setValue (inputMeterParam->getValue() * meterDecay + antiDenormal);
}

void Deesser::process (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = (std::size_t) std::min (buffer.getNumChannels(), 2);

    if (numChannels == 0)
        return;

    std::array<float*, 2> samples {};

    for (std::size_t c = 0; c < numChannels; ++c)
        samples[c] = buffer.getWritePointer ((int) c);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if ((sampleCounter & controlMask) == 0)
        {
            updateControlValues();

            if (sampleCounter == 0)
                writeMeters();
        }

        // The input meter holds its own peak between writes.
        auto inputPeak = 0.0f;

        for (std::size_t c = 0; c < numChannels; ++c)
            inputPeak = std::max (inputPeak, std::abs (samples[c][i]));

        if (inputPeak > inputMeterParam->getValue())
            inputMeterParam->setValue (inputPeak);

        for (std::size_t c = 0; c < numChannels; ++c)
        {
            auto& filters = channels[c];
            const auto x = samples[c][i];
            const auto bands = filters.split (x);

            detector.advance (bands.low, bands.ess, coefficients);

            const auto deessed = filters.deess (x, detector.deessAmount);
            samples[c][i] = outputWeight * (hiSoloWeight * bands.hi + essSoloWeight * bands.ess + normalWeight * deessed);
        }

        sampleCounter = (sampleCounter + 1) & counterMask;
    }
}
