/*
 * Splits each sample into bands and de-esses it with a chain of high shelves that a detector fades
 * in. A low band below 1200 Hz and an ess band between the ess and hi frequencies feed the
 * envelopes. When the ess envelope rises above both the low envelope and the threshold, the
 * de-essing amount attacks towards 1, and each of the twelve shelves is mixed with its input by
 * that amount. process cuts the buffer at control ticks, where updateControlValues sets the
 * targets and redesigns every section. processStretch runs the samples between ticks on register
 * copies and writes their memories back at the end.
 */
#include "Deesser.h"

#include "DynamicsParameters.h"

#include <framework/processor/ControlGlide.h>
#include <framework/processor/DeesserShelves.h>

#include <algorithm>
#include <cmath>
#include <tuple>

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
    // The damping values above are 2·sin(kπ/24) for odd k from 1 to 11, one shelf per damping at
    // each of the two frequencies. processStretch pairs shelf i with shelf i + 6.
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

} // namespace

//==============================================================================
void Deesser::Sections::prepare (float samplePeriod)
{
    // The frequencies given here are only starting points; updateControlValues sets the targets on
    // every tick. The low band is a fourth-order lowpass and the hi band a fourth-order highpass.
    // The ess band is a fourth-order highpass followed in series by a fourth-order lowpass.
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

// The low band is always cut at splitFrequency. The ess band spans essFrequency to hiFrequency and
// the hi band starts at hiFrequency, so the two meet there.
void Deesser::Sections::setBandTargets (float essFrequency, float hiFrequency)
{
    for (std::size_t i = 0; i < 2; ++i)
    {
        lowBand[i].frequencyTarget = splitFrequency;
        essBand[i].frequencyTarget = essFrequency;
        essBand[i + 2].frequencyTarget = hiFrequency;
        hiBand[i].frequencyTarget = hiFrequency;
    }
}

void Deesser::Sections::setShelfTargets (float essFrequency, float hiFrequency, float essGain, float hiGain)
{
    for (std::size_t i = 0; i < shelvesPerFrequency; ++i)
    {
        shelves[i].frequencyTarget = essFrequency;
        shelves[i].gainTarget = essGain;
        shelves[i + shelvesPerFrequency].frequencyTarget = hiFrequency;
        shelves[i + shelvesPerFrequency].gainTarget = hiGain;
    }
}

void Deesser::Sections::updateCoefficients()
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

//==============================================================================
inline void Deesser::Detector::advance (float low, float ess, const DetectorCoefficients& c) noexcept
{
    // The decayed envelopes come first so that a NaN sample leaves them unharmed.
    lowEnvelope = std::max (lowEnvelope * c.releaseCoeff + antiDenormal, std::abs (low));
    essEnvelope = std::max (essEnvelope * c.releaseCoeff + antiDenormal, std::abs (ess));
    essPeakHold = std::max (essEnvelope, essPeakHold);

    // The trigger decided below reaches the amount from the next step on.
    deessAmount = c.attackComplement * deessTrigger + c.attackCoeff * deessAmount + antiDenormal;
    reductionHold = std::max (deessAmount, reductionHold);

    // Decided without branches: on noise the comparisons change from sample to sample,
    // and the trigger is only ever 0 or 1.
    const bool on = (essEnvelope > lowEnvelope) & (essEnvelope > c.thresholdLinear);
    // The trigger switches on when the ess envelope exceeds both the low envelope and the
    // threshold. It switches off only when the ess envelope falls below 0.707 of the low envelope
    // (about −3 dB), or when both envelopes are below the threshold. For example, ess 0.5, low 0.6
    // and threshold 0.1 pass neither test, so the trigger keeps its value.
    const bool off = (0.707 * (double) lowEnvelope > (double) essEnvelope)
                     | ((c.thresholdLinear > essEnvelope) & (c.thresholdLinear > lowEnvelope));
    // When on is true the sum is 1. When on is false it is the old trigger if off is false, and 0
    // if off is true.
    deessTrigger = (float) on + (float) (! on & ! off) * deessTrigger;
}

//==============================================================================
Deesser::Deesser (juce::AudioProcessorValueTreeState& parameters)
    : inputMeterParam (Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::inputMeter)),
      essMeterParam (Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::essMeter)),
      reductionMeterParam (Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::reductionMeter)),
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

// reductionDecay is applied once per meter write: at 44.1 kHz it is exp(−1024/4410) ≈ 0.793, while
// meterDecay is about 0.948. thresholdLinear is set again on the first sample, because the counter
// restarts at a tick. A normalWeight of 0 makes the de-essed path fade in over the following
// ticks.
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

    sections.prepare (1.0f / rate);
}

// Unlike prepare alone, also clears the envelopes, trigger and amount and zeroes the output and
// solo weights, so the whole output fades in from silence.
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

    // The guard keeps the previous attack coefficients when no positive sample count results. At
    // 44.1 kHz a 1 ms attack is 44.1 samples, giving a coefficient of about 0.978.
    if (attackSamples > 0.0f)
    {
        coefficients.attackCoeff = std::exp (-1.0f / attackSamples);
        coefficients.attackComplement = 1.0f - coefficients.attackCoeff;
    }

    // The release uses a fixed 2 ms time constant for each detector step: exp(−1/88.2) ≈ 0.989 at
    // 44.1 kHz. A threshold of 0 dB, which is also the bypassed value, gives a linear threshold of
    // 1.
    coefficients.releaseCoeff = std::exp (-1.0f / (rate * 0.002f));
    coefficients.thresholdLinear = std::pow (10.0f, 0.05f * threshold);

    const auto essFrequency = raw.essFrequency->load (std::memory_order_relaxed);
    const auto hiFrequency = raw.hiFrequency->load (std::memory_order_relaxed);

    const auto shelves = Velmaren::deesserShelfTargets (essFrequency, hiFrequency, essDepth, hiDepth, shelvesPerFrequency);

    sections.setBandTargets (essFrequency, hiFrequency);
    sections.setShelfTargets (shelves.essFrequency, shelves.hiFrequency, shelves.essGain, shelves.hiGain);
    sections.updateCoefficients();

    // While either solo is above 0.5, normalWeight glides 5% per tick towards 0; otherwise it
    // glides towards 1. Starting from 1, one soloed tick leaves 0.95.
    const bool soloing = essSolo > 0.5f || hiSolo > 0.5f;
    normalWeight = soloing ? 0.95f * normalWeight + antiDenormal : 0.95f * normalWeight + 0.05f;
    essSoloWeight = controlGlide (essSoloWeight, essSolo);
    hiSoloWeight = controlGlide (hiSoloWeight, hiSolo);
    outputWeight = controlGlide (outputWeight, 1.0f);
}

// Each hold is shown and then decayed, so a hold that is not refreshed drops by meterDecay or
// reductionDecay every meter period. The input meter decays its own stored value, and process
// raises it again sample by sample.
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
    const int numChannels = std::min (buffer.getNumChannels(), 2);

    if (numChannels == 0)
        return;

    float* const channels[] = { buffer.getWritePointer (0), buffer.getWritePointer (numChannels - 1) };
    const int numSamples = buffer.getNumSamples();
    std::array<float, 128> inputPeaks;

    for (int start = 0; start < numSamples;)
    {
        // The tick runs before the first sample of its period, so the new targets and weights
        // cover the whole stretch.
        if ((sampleCounter & controlMask) == 0)
        {
            updateControlValues();

            if (sampleCounter == 0)
                writeMeters();
        }

        // Between ticks nothing but the signal changes.
        const int stretch = std::min (numSamples - start, controlMask + 1 - (sampleCounter & controlMask));
        // A stretch ends at the next control tick. With controlMask 63 and sampleCounter 70, the
        // position is 6 within the period, which leaves at most 58 samples. No stretch exceeds
        // 128, the size of inputPeaks.
        float* const stretchChannels[] = { channels[0] + start, channels[1] + start };

        if (numChannels == 1)
            processStretch<1> (stretchChannels, stretch, inputPeaks.data());
        else
            processStretch<2> (stretchChannels, stretch, inputPeaks.data());

        // The input meter holds its own peak between writes.
        for (int i = 0; i < stretch; ++i)
            if (inputPeaks[(std::size_t) i] > inputMeterParam->getValue())
                inputMeterParam->setValue (inputPeaks[(std::size_t) i]);

        sampleCounter = (sampleCounter + stretch) & counterMask;
        start += stretch;
    }
}

namespace
{
    using Velmaren::FloatLanes;

    /** Two sections at once: the first section's channels in lanes 0 and 1, the second's
        in lanes 2 and 3. */
    struct SectionPair : Velmaren::SmoothedFilterLanes<float>
    {
        // The second section's coefficients and memories go into lanes 2 and 3, so a single
        // processSample runs both sections at once.
        SectionPair (const Velmaren::SmoothedFilter& first, const Velmaren::SmoothedFilter& second) noexcept
            : Velmaren::SmoothedFilterLanes<float> (first)
        {
            const Velmaren::SmoothedFilterLanes<float> upper (second);
            b0 = Velmaren::joinPairs (b0, upper.b0);
            b1 = Velmaren::joinPairs (b1, upper.b1);
            b2 = Velmaren::joinPairs (b2, upper.b2);
            c1 = Velmaren::joinPairs (c1, upper.c1);
            c2 = Velmaren::joinPairs (c2, upper.c2);
            state1 = Velmaren::joinPairs (state1, upper.state1);
            state2 = Velmaren::joinPairs (state2, upper.state2);
        }

        /** Takes the first section's memories from this pair and the second's from other. */
        void keepSecondFrom (const SectionPair& other) noexcept
        {
            state1 = Velmaren::mergePairs (state1, other.state1);
            state2 = Velmaren::mergePairs (state2, other.state2);
        }

        void saveState (Velmaren::SmoothedFilter& first, Velmaren::SmoothedFilter& second, int numChannels) const noexcept
        {
            Velmaren::SmoothedFilterLanes<float>::saveState (first, numChannels);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                second.state1[channel] = state1[2 + channel];
                second.state2[channel] = state2[2 + channel];
            }
        }
    };
} // namespace

// Runs one stretch between control ticks. For each sample it splits the bands, steps the detector,
// and passes the sample through the ess shelves. Two samples later the sample goes through the hi
// shelves and is written. The first and last loops fill and drain that lag inside the stretch, so
// no delay is carried from one call to the next.
template <int numChannels>
void Deesser::processStretch (float* const* channels, int numSamples, float* inputPeaks) noexcept
{
    using Lanes = Velmaren::SmoothedFilterLanes<float>;
    using Velmaren::FloatLanes;
    constexpr std::size_t numPairs = shelvesPerFrequency;

    // Working copies, held in registers where they fit: the samples written below could
    // alias the members.
    const auto lanesOf = [] (const auto& array) {
        return std::apply ([] (const auto&... section) { return std::array<Lanes, sizeof...(section)> { Lanes (section)... }; }, array);
    };

    // The low and the high band side by side, two sections each.
    const auto& lowSections = sections.lowBand;
    const auto& hiSections = sections.hiBand;
    // Pair s holds low section s in lanes 0 and 1 and hi section s in lanes 2 and 3. Fed the input
    // in both pairs, it yields the low band in the lower lanes and the hi band in the upper.
    std::array<SectionPair, 2> lowAndHigh { { { lowSections[0], hiSections[0] }, { lowSections[1], hiSections[1] } } };
    auto essBand = lanesOf (sections.essBand);
    const auto& shelf = sections.shelves;
    // Pair p joins ess-frequency shelf p with hi-frequency shelf p + 6, so lanes 0 and 1 run the
    // ess shelves and lanes 2 and 3 run the hi shelves.
    std::array<SectionPair, numPairs> shelves { { { shelf[0], shelf[6] }, { shelf[1], shelf[7] }, { shelf[2], shelf[8] },
                                                { shelf[3], shelf[9] }, { shelf[4], shelf[10] }, { shelf[5], shelf[11] } } };
    auto envelopes = detector;
    const auto detectorCoefficients = coefficients;
    const auto output = Velmaren::bothLanes (outputWeight), hiSolo = Velmaren::bothLanes (hiSoloWeight),
               essSolo = Velmaren::bothLanes (essSoloWeight), normal = Velmaren::bothLanes (normalWeight);

    const auto series = [] (auto& chain, FloatLanes x) {
        for (auto& section : chain)
            x = section.processSample (x);

        return x;
    };

    struct Bands
    {
        FloatLanes ess, hi, amount;
    };

    // The bands and the detector for sample i; the de-essing amount of each channel.
    const auto detect = [&] (int i, FloatLanes x) {
        const auto low = series (lowAndHigh, Velmaren::joinPairs (x, x));
        const auto ess = series (essBand, x);
        const auto hi = Velmaren::upperPair (low);

        auto inputPeak = 0.0f;
        float amounts[2];

        // Both channels share one detector and step it once each, left then right. In stereo it
        // therefore steps twice per sample, and the right channel's amount already includes the
        // left's step.
        for (int c = 0; c < numChannels; ++c)
        {
            inputPeak = std::max (inputPeak, std::abs (x[c]));
            envelopes.advance (low[c], ess[c], detectorCoefficients);
            amounts[c] = envelopes.deessAmount;
        }

        inputPeaks[i] = inputPeak;
        return Bands { ess, hi, Velmaren::makeLanes (amounts[0], amounts[numChannels - 1]) };
    };

    // The shelf chain, cross-faded in by the detector, in two halves side by side: the
    // first six shelves take sample i in lanes 0 and 1 while the last six take sample
    // i - lag in lanes 2 and 3. With samples that far apart, neither half waits for the
    // other.
    constexpr int lag = 2;

    const auto deess = [&shelves] (FloatLanes x, FloatLanes amount) {
        // For each shelf, an amount of 0 passes the input and an amount of 1 passes the shelf's
        // output. An amount of 0.3 gives 0.3 of the shelved signal plus 0.7 of the input.
        const auto dry = FloatLanes { 1.0f, 1.0f, 1.0f, 1.0f } - amount;

        for (auto& pair : shelves)
            x = amount * pair.processSample (x) + dry * x;

        return x;
    };

    const auto write = [&] (int i, const Bands& bands, FloatLanes deessed) {
        // With no solo, normal glides to 1 and the solo weights to 0, so the output is the output
        // weight times the de-essed signal.
        const auto y = output * (hiSolo * bands.hi + essSolo * bands.ess + normal * deessed);

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = y[c];
    };

    const auto inputAt = [channels] (int i) {
        // In mono the one channel runs in both lanes; only lane 0 is heard.
        return Velmaren::makeLanes (channels[0][i], channels[numChannels - 1][i]);
    };

    struct Waiting
    {
        FloatLanes halfway; // lanes 0 and 1
        Bands bands;
    };

    // Only slots written earlier in this call are read: the first loop fills the first min(lag,
    // numSamples) slots, and each later loop refills the slot it empties.
    std::array<Waiting, lag> waiting; // sample i in slot i % lag

    // The first samples go through the first half alone; the second half's memories stay
    // as they were.
    for (int i = 0; i < std::min (lag, numSamples); ++i)
    {
        // The upper lanes of this pass carry no real sample, so afterwards the hi shelves take
        // back their memories from the copy made before it.
        const auto x = inputAt (i);
        const auto bands = detect (i, x);
        const auto before = shelves;
        waiting[(std::size_t) i] = { deess (x, bands.amount), bands };

        for (std::size_t p = 0; p < numPairs; ++p)
            shelves[p].keepSecondFrom (before[p]);
    }

    for (int i = lag; i < numSamples; ++i)
    {
        const auto x = inputAt (i);
        const auto bands = detect (i, x);
        auto& earlier = waiting[(std::size_t) (i % lag)];
        // Lanes 0 and 1 send sample i into the ess shelves, while lanes 2 and 3 send sample i −
        // 2's halfway result, with its own amount, into the hi shelves. The upper pair of the
        // result is sample i − 2 finished. For example, at i = 2 this finishes sample 0, whose
        // halfway value the first loop left in slot 0.
        const auto both = deess (Velmaren::joinPairs (x, earlier.halfway), Velmaren::joinPairs (bands.amount, earlier.bands.amount));
        write (i - lag, earlier.bands, Velmaren::upperPair (both));
        earlier = { both, bands };
    }

    // The last samples go through the second half alone.
    for (int i = std::max (numSamples - lag, 0); i < numSamples; ++i)
    {
        // The slot still holds sample i's halfway value. With five samples the main loop finishes
        // samples 0 to 2 and this loop finishes 3 and 4; with one sample it finishes sample 0
        // directly after the first loop.
        const auto& earlier = waiting[(std::size_t) (i % lag)];
        const auto before = shelves;
        const auto both = deess (Velmaren::joinPairs (earlier.halfway, earlier.halfway),
                                 Velmaren::joinPairs (earlier.bands.amount, earlier.bands.amount));
        write (i, earlier.bands, Velmaren::upperPair (both));

        for (std::size_t p = 0; p < numPairs; ++p)
        {
            // Here the lower lanes carry a duplicate, so the ess shelves keep their memories from
            // before and only the hi shelves keep their new state.
            auto pair = before[p];
            pair.keepSecondFrom (shelves[p]);
            shelves[p] = pair;
        }
    }

    for (std::size_t p = 0; p < numPairs; ++p)
        shelves[p].saveState (sections.shelves[p], sections.shelves[p + numPairs], numChannels);

    const auto save = [] (const auto& lanes, auto& array) {
        for (std::size_t s = 0; s < array.size(); ++s)
            lanes[s].saveState (array[s], numChannels);
    };

    for (std::size_t s = 0; s < lowAndHigh.size(); ++s)
        lowAndHigh[s].saveState (sections.lowBand[s], sections.hiBand[s], numChannels);

    save (essBand, sections.essBand);
    detector = envelopes;
}
