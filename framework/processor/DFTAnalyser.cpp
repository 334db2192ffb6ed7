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

void SpectrumHistory::publishRow (const float* values) noexcept
{
    // Only the writer stores the count, so its own load needs no ordering.
    const auto next = published.load (std::memory_order_relaxed);
    auto* row = rows.data() + (size_t) (next % numRows) * (size_t) rowLength;

    for (int i = 0; i < rowLength; ++i)
        row[i].store (values[i], std::memory_order_relaxed);

    published.store (next + 1, std::memory_order_release);
}

void SpectrumHistory::restart() noexcept
{
    publishedAtRestart.store (published.load (std::memory_order_relaxed), std::memory_order_release);
}

bool SpectrumHistory::copyLatestRow (float* destination) const noexcept
{
    for (;;)
    {
        const auto count = published.load (std::memory_order_acquire);

        if (count <= publishedAtRestart.load (std::memory_order_acquire))
            return false;

        const auto* row = rows.data() + (size_t) ((count - 1) % numRows) * (size_t) rowLength;

        for (int i = 0; i < rowLength; ++i)
            destination[i] = row[i].load (std::memory_order_relaxed);

        // The writer fills row count - 1 + numRows only once count + numRows - 1 rows
        // are out: short of that the copy is whole.
        std::atomic_thread_fence (std::memory_order_acquire);

        if (published.load (std::memory_order_relaxed) < count + numRows - 1)
            return true;
    }
}

DFTAnalyser::DFTAnalyser (int resolution, double minimum, double maximum)
    : numBins (10 * std::max (1, resolution) + 1),
      minFrequency (std::max (lowestFrequency, minimum)),
      maxFrequency (std::max (minFrequency, std::max (lowestFrequency, maximum))),
      binFilters ((size_t) numBins),
      oscillators ((size_t) numBins),
      history (numBins),
      rowBeingWritten ((size_t) numBins),
      rowHandedOver ((size_t) numBins)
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

    if (! history.copyLatestRow (rowHandedOver.data()))
        return {};

    auto* row = rowHandedOver.data();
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
    // Each bin's state is one long chain of dependent steps: bins taken side by side let
    // the processor work on several chains at once. Every bin still computes exactly
    // what it would alone.
    constexpr size_t lanes = 4;
    const auto bins = (size_t) numBins;
    size_t first = 0;

    for (; first + lanes <= bins; first += lanes)
        runBins<lanes> (first, length);

    for (; first < bins; ++first)
        runBins<1> (first, length);
}

template <size_t lanes>
void DFTAnalyser::runBins (size_t first, int length)
{
    std::array<double, lanes> stepCos, stepSin, b0, b1, b2, c1, c2, re, im, power, inPhase1, inPhase2, quadrature1, quadrature2;

    for (size_t k = 0; k < lanes; ++k)
    {
        const auto& oscillator = oscillators[first + k];
        const auto& filter = binFilters[first + k];
        stepCos[k] = oscillator.stepCos;
        stepSin[k] = oscillator.stepSin;
        re[k] = oscillator.phaseRe;
        im[k] = oscillator.phaseIm;
        power[k] = oscillator.powerSum;
        b0[k] = filter.b0;
        b1[k] = filter.b1;
        b2[k] = filter.b2;
        c1[k] = filter.c1;
        c2[k] = filter.c2;
        inPhase1[k] = filter.state1[0];
        inPhase2[k] = filter.state2[0];
        quadrature1[k] = filter.state1[1];
        quadrature2[k] = filter.state2[1];
    }

    for (int i = 0; i < length; ++i)
    {
        const auto x = (double) mix[(size_t) i];

        for (size_t k = 0; k < lanes; ++k)
        {
            const auto step = [&] (double input, double& s1, double& s2) {
                const auto y = b0[k] * input + s1;
                s1 = b1[k] * input + c1[k] * y + s2;
                s2 = b2[k] * input + c2[k] * y;
                return y;
            };

            // One step backwards round the circle mixes the bin's frequency down to 0 Hz.
            const auto rotatedRe = re[k] * stepCos[k] + im[k] * stepSin[k];
            im[k] = im[k] * stepCos[k] - re[k] * stepSin[k];
            re[k] = rotatedRe;

            const auto inPhase = step (re[k] * x, inPhase1[k], inPhase2[k]);
            const auto quadrature = step (im[k] * x, quadrature1[k], quadrature2[k]);
            power[k] += inPhase * inPhase + quadrature * quadrature;
        }
    }

    for (size_t k = 0; k < lanes; ++k)
    {
        auto& oscillator = oscillators[first + k];
        auto& filter = binFilters[first + k];
        oscillator.phaseRe = re[k];
        oscillator.phaseIm = im[k];
        oscillator.powerSum = power[k];
        filter.state1[0] = inPhase1[k];
        filter.state2[0] = inPhase2[k];
        filter.state1[1] = quadrature1[k];
        filter.state2[1] = quadrature2[k];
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
    for (size_t bin = 0; bin < (size_t) numBins; ++bin)
    {
        auto& oscillator = oscillators[bin];
        rowBeingWritten[bin] = (float) (10.0 * std::log10 (oscillator.powerSum / period) + mixingLossDecibels);
        oscillator.powerSum = 0;
    }

    history.publishRow (rowBeingWritten.data());
}

} // namespace Velmaren
