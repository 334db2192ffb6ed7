#include "DFTAnalyser.h"

#include <algorithm>
#include <cmath>

namespace Velmaren
{
namespace
{
    constexpr double lowestFrequency = 20.0;
    constexpr double lowestSampleRate = 44100.0;
    constexpr double highRateThreshold = 64000.0;
    constexpr int rowPeriodMaskNormal = 2047;
    constexpr int rowPeriodMaskHigh = 4095;
    constexpr int counterMask = 65535;

    // Starts below 1 and is pulled towards 1 a little at every renormalisation.
    constexpr double oscillatorStartMagnitude = 0.8;
    constexpr double renormalisationPull = 0.005;

    // Each bin's low-pass cut-off as a share of the distance to the next bin up.
    constexpr double bandwidthPerBinSpacing = 0.707;
    constexpr double butterworthDamping = -1.4142135;

    // A real sine of amplitude A mixes down to a complex value of magnitude A / 2.
    constexpr double mixingLossDecibels = 6.02;
} // namespace

SpectrumHistory::SpectrumHistory (int length)
    : rowLength (length),
      rows ((size_t) (numRows * length))
{
}

float* SpectrumHistory::nextRow() noexcept
{
    // Only the writer stores the index, so its own load needs no ordering.
    const auto next = std::max (writeRow.load (std::memory_order_relaxed), 0);
    return rows.data() + (size_t) (next * rowLength);
}

void SpectrumHistory::publishRow() noexcept
{
    const auto written = std::max (writeRow.load (std::memory_order_relaxed), 0);
    writeRow.store ((written + 1) % numRows, std::memory_order_release);
}

void SpectrumHistory::restart() noexcept
{
    writeRow.store (-1, std::memory_order_release);
}

float* SpectrumHistory::latestRow() noexcept
{
    const auto next = writeRow.load (std::memory_order_acquire);

    if (next < 0)
        return nullptr;

    const auto newest = (next + numRows - 1) % numRows;
    return rows.data() + (size_t) (newest * rowLength);
}

DFTAnalyser::DFTAnalyser (int resolution, double minimum, double maximum)
    : numBins (10 * std::max (1, resolution) + 1),
      minFrequency (std::max (lowestFrequency, minimum)),
      maxFrequency (std::max (minFrequency, std::max (lowestFrequency, maximum))),
      binFilters ((size_t) numBins),
      oscillators ((size_t) numBins),
      history (numBins)
{
}

double DFTAnalyser::getBinFrequency (int bin) const
{
    const auto logStep = std::log (maxFrequency / minFrequency) / (numBins - 1);
    return minFrequency * std::exp (bin * logStep);
}

void DFTAnalyser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > lowestSampleRate ? newSampleRate : lowestSampleRate;
    const auto samplePeriod = 1.0 / sampleRate;
    rowPeriodMask = sampleRate > highRateThreshold ? rowPeriodMaskHigh : rowPeriodMaskNormal;
    sampleCounter = 0;

    for (int bin = 0; bin < numBins; ++bin)
    {
        const auto centre = getBinFrequency (bin);
        const auto step = juce::MathConstants<double>::twoPi * centre * samplePeriod;
        oscillators[(size_t) bin] = { oscillatorStartMagnitude, 0.0, std::cos (step), std::sin (step), 0.0 };

        SmoothedFilterDouble filter;
        filter.type = SmoothedFilterType::lowPass2;
        filter.damping = butterworthDamping;
        filter.samplePeriod = samplePeriod;
        filter.frequency = filter.frequencyTarget = bandwidthPerBinSpacing * (getBinFrequency (bin + 1) - centre);
        filter.gain = filter.gainTarget = 0;
        filter.q = filter.qTarget = 0;
        filter.updateCoefficients();
        binFilters[(size_t) bin] = filter;
    }

    history.restart();
    ready = true;
}

void DFTAnalyser::process (const juce::AudioBuffer<float>& input)
{
    const auto numSamples = input.getNumSamples();

    if (input.getNumChannels() == 0 || numSamples == 0 || disabled || ! watched)
        return;

    // On exact silence the bins' filters decay into denormals, which cost many times
    // a normal number on this processor.
    const juce::ScopedNoDenormals noDenormals;

    if (! ready)
        prepare (sampleRate);

    const auto mode = channelMode.load();

    // The block is taken in stretches that end on the next renormalisation sample, so
    // that every bin runs a whole stretch with its state in registers; rows fall on
    // renormalisation samples too.
    for (int start = 0; start < numSamples;)
    {
        const auto length = std::min (samplesUntilRenormalisation(), numSamples - start);
        mixDown (input, mode, start, length);
        runBank (length);

        const auto last = (sampleCounter + length - 1) & counterMask;
        sampleCounter = (sampleCounter + length) & counterMask;

        if (last % renormalisationPeriod == 0)
        {
            renormaliseOscillators();

            if ((last & rowPeriodMask) == 0)
                writeRow();
        }

        start += length;
    }
}

void DFTAnalyser::reset()
{
    ready = false;
}

void DFTAnalyser::setDisabled (bool shouldBeDisabled)
{
    disabled = shouldBeDisabled;
}

bool DFTAnalyser::isDisabled() const
{
    return disabled;
}

void DFTAnalyser::setWatched (bool isWatched)
{
    watched = isWatched;
}

void DFTAnalyser::setChannelMode (int mode)
{
    channelMode = (unsigned int) mode;
}

juce::AudioBuffer<float> DFTAnalyser::getLatestRow()
{
    if (disabled || ! ready)
        return {};

    auto* row = history.latestRow();

    if (row == nullptr)
        return {};

    return juce::AudioBuffer<float> (&row, 1, numBins);
}

/** Samples up to and including the next one whose count is a multiple of the
    renormalisation period. */
int DFTAnalyser::samplesUntilRenormalisation() const
{
    return (renormalisationPeriod - sampleCounter % renormalisationPeriod) % renormalisationPeriod + 1;
}

void DFTAnalyser::mixDown (const juce::AudioBuffer<float>& input, unsigned int mode, int start, int length)
{
    auto* out = mix.data();
    std::fill_n (out, length, 0.0f);

    if (input.hasBeenCleared())
        return;

    if (mode < 2)
    {
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            juce::FloatVectorOperations::add (out, input.getReadPointer (channel, start), length);
    }
    else if (mode - 2 < (unsigned int) input.getNumChannels())
    {
        juce::FloatVectorOperations::copy (out, input.getReadPointer ((int) (mode - 2), start), length);
    }
}

void DFTAnalyser::runBank (int length)
{
    for (size_t bin = 0; bin < (size_t) numBins; ++bin)
    {
        auto& oscillator = oscillators[bin];
        auto& filter = binFilters[bin];

        const auto stepCos = oscillator.stepCos, stepSin = oscillator.stepSin;
        const auto b0 = filter.b0, b1 = filter.b1, b2 = filter.b2, c1 = filter.c1, c2 = filter.c2;
        auto re = oscillator.phaseRe, im = oscillator.phaseIm;
        auto power = oscillator.powerSum;
        auto inPhase1 = filter.state1[0], inPhase2 = filter.state2[0];
        auto quadrature1 = filter.state1[1], quadrature2 = filter.state2[1];

        const auto step = [=] (double x, double& s1, double& s2) {
            const auto y = b0 * x + s1;
            s1 = b1 * x + c1 * y + s2;
            s2 = b2 * x + c2 * y;
            return y;
        };

        for (int i = 0; i < length; ++i)
        {
            // One step backwards round the circle mixes the bin's frequency down to 0 Hz.
            const auto rotatedRe = re * stepCos + im * stepSin;
            im = im * stepCos - re * stepSin;
            re = rotatedRe;

            const auto x = (double) mix[(size_t) i];
            const auto inPhase = step (re * x, inPhase1, inPhase2);
            const auto quadrature = step (im * x, quadrature1, quadrature2);
            power += inPhase * inPhase + quadrature * quadrature;
        }

        oscillator.phaseRe = re;
        oscillator.phaseIm = im;
        oscillator.powerSum = power;
        filter.state1[0] = inPhase1;
        filter.state2[0] = inPhase2;
        filter.state1[1] = quadrature1;
        filter.state2[1] = quadrature2;
    }
}

void DFTAnalyser::renormaliseOscillators()
{
    // Pulls each oscillator's magnitude towards 1 against rounding drift.
    for (auto& oscillator : oscillators)
    {
        const auto magnitudeSquared = oscillator.phaseRe * oscillator.phaseRe + oscillator.phaseIm * oscillator.phaseIm;
        const auto correction = 1.0 + renormalisationPull * (1.0 - magnitudeSquared);
        oscillator.phaseRe *= correction;
        oscillator.phaseIm *= correction;
    }
}

void DFTAnalyser::writeRow()
{
    // Always the whole period, also for the first row, which holds one sample's power.
    const auto period = (double) (rowPeriodMask + 1);
    auto* row = history.nextRow();

    for (size_t bin = 0; bin < (size_t) numBins; ++bin)
    {
        auto& oscillator = oscillators[bin];
        row[bin] = (float) (10.0 * std::log10 (oscillator.powerSum / period) + mixingLossDecibels);
        oscillator.powerSum = 0;
    }

    history.publishRow();
}

} // namespace Velmaren
