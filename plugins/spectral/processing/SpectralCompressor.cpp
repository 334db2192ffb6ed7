/*
 * Runs the band compressor behind KROSCProcessor. prepare lays out detector and bell sections in
 * both precisions and sets the masks, delays and time constants; process picks the precision and
 * channel count and hands each sample to processChannels. There one sampleCounter drives three
 * clocks: a control tick every 64 samples, where updateControlValues reloads parameters into
 * section targets and envelope times; an envelope step every 4 samples, where stepEnvelopes turns
 * each band's level into its bell's wet and dry mix; and a meter tick when the counter wraps.
 * Detectors watch the undelayed mono sum, the bells cut the delayed channels, and publish copies
 * held values for an editor.
 */
#include "SpectralCompressor.h"

#include <framework/parameters/AudioParameter.h>
#include <framework/processor/ControlGlide.h>
#include <framework/processor/Log2Math.h>

#include <algorithm>
#include <cmath>

using Velmaren::controlGlide;

namespace
{
    using Type = Velmaren::SmoothedFilterType;

    // Decibels of amplitude times this give log2 units: -20 dB becomes about -3.32.
    constexpr float log2UnitsPerDecibel = 0.166096f;
    // Left in decaying states and in each emptied energy sum, so the level fed to the log2 is
    // never exactly zero.
    constexpr float antiDenormal = 1e-20f;
    // One log2 unit is an RMS of 2, twice full scale, so a band's amount stays at zero.
    constexpr float bypassedThreshold = 1.0f; // log2 units: no normal material gets above it
    constexpr float heldLevelDecay = 0.9997917f; // per envelope step
    // publish divides by this: a full fade at -24 dB depth shows as 1.
    constexpr float maxReductionDecibels = 24.0f;
    constexpr float stereoToMono = 0.707f;
    constexpr int envelopeStepMask = 3;  // an envelope step every 4 samples
    constexpr int controlMask = 63;      // a control tick every 64 samples, at every rate
    constexpr int samplesPerEnvelopeStep = envelopeStepMask + 1;

    /** Where a range mode puts the bands, and the cut of a group's bells at full
        compression: each bell takes the group's depth through two straight segments
        whose constants differ from range to range. */
    struct RangeMode
    {
        float split, shallowSlope, steepSlope, steepOffset;
        float startFrequency, q;
        float bandRatio;  // (top / start)^(1/17): band 17 sits on the range's top
        float groupRatio; // (top / start)^(1/6)

        float bellGain (float depthDecibels) const noexcept
        {
            // Below split the depth is divided by shallowSlope; above it, it is offset and then
            // divided by steepSlope. Full Range maps -6 dB to about -2.27, and -24 dB to (-24 -
            // 16.51769) / 6.1113 ≈ -6.63.
            return std::abs (depthDecibels) < split ? depthDecibels / shallowSlope
                                                    : (depthDecibels - steepOffset) / steepSlope;
        }
    };

    // Indexed through rangeModeFor. In each row the two bellGain segments meet at split; for Full
    // Range, -12.629 / 2.64701 and (-12.629 - 16.51769) / 6.1113 both give about -4.77.
    // bandRatio^17 lands band 17 on the top: 20 × 1.492035^17 ≈ 18 kHz.
    constexpr RangeMode rangeModes[SpectralCompressor::numRangeModes] = {
        { 12.147f, 2.54593f, 6.50749f, 18.88872f, 20.0f, 2.4f, 1.1927f, 1.6475489f },     // Low, up to 400 Hz
        { 12.775f, 2.67339f, 6.34768f, 17.51903f, 20.0f, 1.1f, 1.398663f, 2.5873404f },   // Low Mid, up to 6 kHz
        { 12.084f, 2.5326f, 6.4407f, 18.63402f, 200.0f, 2.1f, 1.221489f, 1.7627348f },    // Mid, up to 6 kHz
        { 12.361f, 2.59066f, 6.39721f, 18.14966f, 200.0f, 1.5f, 1.303033f, 2.1169329f },  // Hi Mid, up to 18 kHz
        { 12.119f, 2.53995f, 6.52923f, 19.02092f, 4000.0f, 5.0f, 1.092507f, 1.284898f },  // Hi, up to 18 kHz
        { 12.629f, 2.64701f, 6.1113f, 16.51769f, 20.0f, 0.9f, 1.492035f, 3.1072326f },    // Full Range, up to 18 kHz
    };

    /** Modes are numbered from 1; anything the table does not name is Full Range. */
    const RangeMode& rangeModeFor (int mode)
    {
        // The caller truncates the float range value, so 0 or 7 would take the last row, the same
        // row as the parameter's default 6.
        return mode >= 1 && mode <= SpectralCompressor::numRangeModes ? rangeModes[mode - 1]
                                                                      : rangeModes[SpectralCompressor::numRangeModes - 1];
    }

    // The layout the sections start from after a prepare, before they glide to the range's.
    constexpr float preparedStartFrequency = 20.0f;
    // Eighteen bands from 20 Hz at this ratio put the top one near 20 × 1.4592328^17 ≈ 12.3 kHz.
    constexpr float preparedBandRatio = 1.4592328f;
    constexpr float preparedQ = 1.309f;
    constexpr float preparedBellGain = -6.843f;
    constexpr float preparedDamping = 1.4142135f;

    // prepare multiplies this by the rate, counting samples rather than envelope steps: 0.02 ×
    // 48000 gives 960.
    constexpr float preparedEnvelopeSeconds = 0.02f;
    constexpr float envelopeTimeMs = 20.0f; // at 1 kHz; lower bands are slower, higher faster

    /** exp (-1 / steps), held at exp (-1) for time constants under one step. */
    float onePoleCoefficient (float steps)
    {
        // 960 steps give about 0.99896. Anything under 1, say 0.5, gives exp (-1) ≈ 0.368, so the
        // state never forgets faster than one step allows.
        return std::exp (-1.0f / std::max (steps, 1.0f));
    }

    template <typename Sample>
    Velmaren::SmoothedFilterSection<Sample> makeSection (std::int32_t type, float frequency, float gain, Sample samplePeriod)
    {
        // The current value and the target are set alike, so a fresh section has no distance to
        // travel until a control tick moves its targets.
        Velmaren::SmoothedFilterSection<Sample> section;
        section.type = type;
        section.gain = section.gainTarget = gain;
        section.frequency = section.frequencyTarget = frequency;
        section.q = section.qTarget = preparedQ;
        section.damping = preparedDamping;
        section.samplePeriod = samplePeriod;
        return section;
    }

    float load (const std::atomic<float>* value)
    {
        return value->load (std::memory_order_relaxed);
    }

    std::unique_ptr<Velmaren::AudioParameterFloat> makeDecibels (const juce::String& id, const juce::String& name,
                                                                 float minimum, float maximum, float defaultValue)
    {
        // Values step by 0.1 dB and are shown with one decimal and the unit dB.
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, "dB", juce::NormalisableRange<float> (minimum, maximum, 0.1f),
                                                                defaultValue, std::make_unique<Velmaren::UnitTextConverter> ("dB", 1));
    }
} // namespace

juce::String SpectralCompressor::ParameterIDs::bandDepth (int group)
{
    // Group 0 gives krosc_bandDepth1 and group 5 gives krosc_bandDepth6.
    return "krosc_bandDepth" + juce::String (group + 1);
}

void SpectralCompressor::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    // stepEnvelopes brings a bell fully in at knee dB of RMS above the threshold, so the default
    // knee of 15 fades it over 15 dB. Range is an integer from 1 to 6, and its default 6 picks
    // Full Range.
    layout.add (makeDecibels (ParameterIDs::threshold, "Threshold", -60.0f, 0.0f, 0.0f),
                std::make_unique<Velmaren::AudioParameterInt> (ParameterIDs::range, "Range", "", juce::Range<int> (1, 6), 6),
                std::make_unique<Velmaren::AudioParameterFloat> (ParameterIDs::knee, "Knee", "", juce::NormalisableRange<float> (1.0f, 30.0f, 0.1f),
                                                                 15.0f, std::make_unique<Velmaren::UnitTextConverter> ("", 1)),
                makeDecibels (ParameterIDs::trim, "Output Trim", -10.0f, 10.0f, 0.0f),
                std::make_unique<Velmaren::AudioParameterMeter> (ParameterIDs::inputMeter, "Input Meter",
                                                                 juce::AudioProcessorParameter::inputMeter));

    // Depths run from -24 to 0 dB, matching maxReductionDecibels in publish.
    for (int group = 0; group < numGroups; ++group)
        layout.add (makeDecibels (ParameterIDs::bandDepth (group), "Band " + juce::String (group + 1) + " Depth", -24.0f, 0.0f, -6.0f));
}

int SpectralCompressor::latencyFor (double rate)
{
    // The rate is truncated first: 44100 and 48000 give 512, while 88200 and 96000 give 1024.
    // prepare turns this into delayMask, and the 1024 frames of delayRing hold either length.
    return (int) rate > 60000 ? 1024 : 512;
}

SpectralCompressor::SpectralCompressor (juce::AudioProcessorValueTreeState& parameters)
    : inputMeter (Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::inputMeter))
{
    // Pointers into the tree's raw parameter values, read without locks on every control tick and
    // in publish.
    raw.threshold = parameters.getRawParameterValue (ParameterIDs::threshold);
    raw.range = parameters.getRawParameterValue (ParameterIDs::range);
    raw.knee = parameters.getRawParameterValue (ParameterIDs::knee);
    raw.trim = parameters.getRawParameterValue (ParameterIDs::trim);

    for (int group = 0; group < numGroups; ++group)
        raw.depth[(size_t) group] = parameters.getRawParameterValue (ParameterIDs::bandDepth (group));
}

//==============================================================================
void SpectralCompressor::prepare (double rate)
{
    // Generic over float and double sections. Bands start at 20 Hz and climb by preparedBandRatio;
    // detectors start as band-passes at gain 0 and bells as peaks at preparedBellGain.
    const auto prepareSections = [] (auto& sections, auto samplePeriod) {
        auto frequency = preparedStartFrequency;

        for (int band = 0; band < numBands; ++band)
        {
            sections.detectors[(size_t) band] = makeSection (Type::bandPass, frequency, 0.0f, samplePeriod);
            sections.bells[(size_t) band] = makeSection (Type::peak, frequency, preparedBellGain, samplePeriod);
            frequency *= preparedBandRatio;
        }
    };

    // Both sets are rebuilt on every prepare, but only one is used. Above 96 kHz, say at 192 kHz,
    // the double set runs; 96 kHz itself stays single because the test is strictly greater.
    prepareSections (singlePrecisionSections, (float) (1.0 / rate));
    prepareSections (doublePrecisionSections, 1.0 / rate);
    inDoublePrecision = rate > highestSinglePrecisionRate;

    preparedRate = rate;
    sampleRate = (int) rate;
    // The output starts silent, and controlGlide raises it on the control ticks, which gives the
    // fade-in. When bypassed, the first tick sets it straight to 1.
    outputGain = threshold = 0.0f;

    // Until the first control tick sets each group's own time constant.
    const auto coefficient = onePoleCoefficient (preparedEnvelopeSeconds * (float) sampleRate);

    // Every band gets the same time constant here, with the whole (1 - coefficient) as weight
    // rather than the quarter that setGroupEnvelopes uses.
    for (auto& envelope : bandEnvelopes)
    {
        envelope.coefficient = coefficient;
        envelope.inputWeight = 1.0f - coefficient;
    }

    noiseGain = 1.0f;
    noiseValue = 0.0f;
    // Restarting the seed replays the same noise after each prepare.
    noiseSeed = 1;
    sampleCounter = 0;
    delayMask = latencyFor (rate) - 1;

    // Audio of an earlier run must not come out after a restart.
    for (auto& frame : delayRing)
        frame = {};

    // A 40 ms release counted in 4-sample steps: at 48 kHz, exp (-4 / 1920) ≈ 0.99792 per step.
    releaseCoefficient = std::exp (-(float) samplesPerEnvelopeStep / (0.04f * (float) sampleRate));
    meterPeak = 0.0f;
    // The counter wraps every 1024 samples, or every 2048 above 64 kHz, and each wrap to 0 ticks
    // the meter. Both lengths are multiples of the control and envelope periods, so those clocks
    // stay regular across wraps.
    counterMask = rate > 64000.0 ? 2047 : 1023;
    // At 48 kHz a tick every 1024 samples multiplies the peak by 10^(-1024 / 48000) ≈ 0.952, which
    // adds up to a tenth per second.
    meterDecay = std::pow (10.0f, -1024.0f / (float) rate);
}

void SpectralCompressor::reset()
{
    // Cleared before prepare, which otherwise leaves the envelopes as they are; preparedRate stays
    // at 44100 until a prepare has run.
    bandEnvelopes = {};
    prepare (preparedRate);
}

template <typename Sample>
void SpectralCompressor::updateControlValues (Sections<Sample>& sections)
{
    threshold = bypassed ? bypassedThreshold : load (raw.threshold) * log2UnitsPerDecibel;
    // A knee of 15 gives 15 × 0.166096 ≈ 2.49 log2 units, so inverseKnee ≈ 0.40.
    inverseKnee = 1.0f / (load (raw.knee) * log2UnitsPerDecibel);
    // A trim of +6 dB gives 10^0.3 ≈ 2.0, reached by gliding; when bypassed, unity is set at once.
    outputGain = bypassed ? 1.0f : controlGlide (outputGain, std::pow (10.0f, load (raw.trim) * 0.05f));
    noiseGain = controlGlide (noiseGain, hostBypassed ? 0.0f : 1.0f);

    const auto& mode = rangeModeFor ((int) load (raw.range));

    for (int group = 0; group < numGroups; ++group)
    {
        // Bypassed, the bells go flat, so that not even a hot signal is cut.
        const auto gain = bypassed ? 0.0f : mode.bellGain (load (raw.depth[(size_t) group]));

        // Group g covers bands 3g to 3g + 2, and all three share one gain target.
        for (int band = group * bandsPerGroup; band < (group + 1) * bandsPerGroup; ++band)
            sections.bells[(size_t) band].gainTarget = gain;
    }

    auto frequency = mode.startFrequency;

    for (int band = 0; band < numBands; ++band)
    {
        // A band's detector and bell share frequency and Q, so each bell cuts the region its
        // detector measured. All 36 sections recompute their coefficients on every tick.
        for (auto* section : { &sections.detectors[(size_t) band], &sections.bells[(size_t) band] })
        {
            section->qTarget = mode.q;
            section->frequencyTarget = frequency;
            section->updateCoefficients();
        }

        frequency *= mode.bandRatio;
    }

    // Envelope times follow the range, so a range change also changes how fast the bands respond.
    setGroupEnvelopes (mode.startFrequency, mode.groupRatio);
}

void SpectralCompressor::setGroupEnvelopes (float startFrequency, float groupRatio)
{
    // Low groups follow slowly enough to hold a level over their long periods: 20 ms at
    // 1 kHz, scaled by the square root of the period at the group's reference frequency
    // (near its lowest band), counted in envelope steps.
    auto reference = startFrequency;

    for (int group = 0; group < numGroups; ++group)
    {
        // Samples times 0.25 give envelope steps. At 48 kHz a 1 kHz reference gives 0.25 × 1 × 48
        // × 20 = 240 steps, or 20 ms. Full Range's 20 Hz group gives sqrt (50) ≈ 7.07 times that:
        // about 1697 steps, or 141 ms.
        const auto steps = 0.25f * std::sqrt (1000.0f / reference) * 0.001f * (float) sampleRate * envelopeTimeMs;
        const auto coefficient = onePoleCoefficient (steps);
        // The energy summed over a step's 4 samples, divided by 4 here, enters the envelope as a
        // mean square per sample.
        const auto weight = (1.0f - coefficient) / (float) samplesPerEnvelopeStep;

        for (int band = group * bandsPerGroup; band < (group + 1) * bandsPerGroup; ++band)
        {
            bandEnvelopes[(size_t) band].coefficient = coefficient;
            bandEnvelopes[(size_t) band].inputWeight = weight;
        }

        // Group k's reference is start × groupRatio^k, so group 5 sits one ratio below the range's
        // top.
        reference *= groupRatio;
    }
}

template <typename Sample>
void SpectralCompressor::stepEnvelopes (Sections<Sample>& sections) noexcept
{
    for (int band = 0; band < numBands; ++band)
    {
        auto& envelope = bandEnvelopes[(size_t) band];
        // The sum is taken and restarted for the next 4 samples.
        const auto energy = envelope.energy;
        envelope.energy = antiDenormal;
        envelope.level = envelope.inputWeight * energy + envelope.coefficient * envelope.level;
        // The held level jumps up at once, then decays by heldLevelDecay each step; only publish
        // reads it.
        envelope.heldLevel = std::max (envelope.level, envelope.heldLevel * heldLevelDecay);

        // Half the log2 of the mean square is the log2 of the RMS level.
        const auto excess = (Velmaren::Log2Math::fastLog2 (envelope.level) * 0.5f - threshold) * inverseKnee;
        // Worked example: a level of 0.01 has log2 ≈ -6.64, which halves to -3.32 (-20 dB RMS).
        // With a threshold of -30 dB (-4.98) and a knee of 15 (inverseKnee ≈ 0.40), excess ≈ 1.66
        // × 0.40 ≈ 0.67. Below the threshold the clamp gives 0.
        const auto amount = std::clamp (excess, 0.0f, 1.0f);
        // Peak hold with release, for the editor alone; the bells use the live amount.
        envelope.heldAmount = std::max (amount, envelope.heldAmount * releaseCoefficient + antiDenormal);

        // The band's bell fades in by how far the band is over the threshold.
        auto& bell = sections.bells[(size_t) band];
        // An amount of 0 leaves the bell out of the chain, 1 takes its output whole, and values in
        // between mix the two.
        bell.wet = amount;
        bell.dry = 1.0f - amount;
    }
}

void SpectralCompressor::tickMeter()
{
    // The peak decays once per tick, while processChannels raises meterPeak on every sample.
    meterPeak = meterPeak * meterDecay + antiDenormal;
    inputMeter->setValue (std::clamp (meterPeak, 0.0f, 1.0f));
}

//==============================================================================
void SpectralCompressor::process (juce::AudioBuffer<float>& buffer)
{
    const auto processIn = [this, &buffer] (auto& sections) {
        // Only 1 or 2 channels are processed; any other count leaves the buffer and all state
        // untouched.
        if (buffer.getNumChannels() == 1)
            processChannels<1> (buffer, sections);
        else if (buffer.getNumChannels() == 2)
            processChannels<2> (buffer, sections);
    };

    if (inDoublePrecision)
        processIn (doublePrecisionSections);
    else
        processIn (singlePrecisionSections);
}

template <int numChannels, typename Sample>
void SpectralCompressor::processChannels (juce::AudioBuffer<float>& buffer, Sections<Sample>& sections) noexcept
{
    std::array<float*, numChannels> channels;

    for (int c = 0; c < numChannels; ++c)
        channels[(size_t) c] = buffer.getWritePointer (c);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The counter is incremented before the checks, so after prepare the first control tick
        // falls on the 64th sample; until then outputGain is 0.
        sampleCounter = (sampleCounter + 1) & counterMask;

        if ((sampleCounter & controlMask) == 0)
        {
            // The tick runs before this sample is filtered, so the new targets already apply to
            // it.
            updateControlValues (sections);

            if (sampleCounter == 0)
                tickMeter();
        }

        std::array<float, numChannels> in;

        for (int c = 0; c < numChannels; ++c)
            in[(size_t) c] = channels[(size_t) c][i] + noiseValue;

        // One mono signal drives every band, so both channels get the same cuts; with L = R = 0.5
        // it is about 0.707. in[numChannels - 1] keeps the index valid when numChannels is 1.
        const auto x = numChannels == 1 ? in[0] : (in[0] + in[numChannels - 1]) * stereoToMono;
        meterPeak = std::max (meterPeak, std::abs (x));

        for (int band = 0; band < numBands; ++band)
        {
            // Detectors use only state channel 0, since they see the mono sum.
            const auto y = sections.detectors[(size_t) band].processSample (0, x);
            bandEnvelopes[(size_t) band].energy += (float) (y * y);
        }

        // The step comes after this sample's energy is added, so each step sums 4 samples.
        if ((sampleCounter & envelopeStepMask) == 0)
            stepEnvelopes (sections);

        // Slot sampleCounter & delayMask cycles through delayMask + 1 frames. Reading before
        // writing returns the input from exactly that many samples back: 512 at 48 kHz.
        auto& frame = delayRing[(size_t) (sampleCounter & delayMask)];

        for (int c = 0; c < numChannels; ++c)
        {
            Sample d = frame[(size_t) c];
            frame[(size_t) c] = in[(size_t) c];

            // The bells run in series, each mixed by its own wet and dry. Each bell processes even
            // at wet 0, so its state stays current when it fades in.
            for (auto& bell : sections.bells)
                d = bell.dry * d + bell.wet * bell.processSample (c, d);

            // Trim comes after the bells, and double results are narrowed to float here.
            channels[(size_t) c][i] = (float) (d * outputGain);
        }

        // Unsigned multiplication wraps instead of overflowing. An odd seed times an odd
        // multiplier stays odd, so the seed never reaches 0.
        noiseSeed = (std::int32_t) ((std::uint32_t) noiseSeed * 16807u);
        // Since |seed| ≤ 2^31, the noise is at most about 1e-8 before noiseGain scales it.
        noiseValue = (float) noiseSeed * 4.6566e-18f * noiseGain;
    }
}

void SpectralCompressor::publish (BandValues& levels, BandValues& gainReductions) const
{
    for (int band = 0; band < numBands; ++band)
    {
        // Bands 0 to 2 read group 0's depth, and bands 15 to 17 read group 5's.
        const auto depth = load (raw.depth[(size_t) (band / bandsPerGroup)]);
        const auto& envelope = bandEnvelopes[(size_t) band];

        levels[(size_t) band].store (envelope.heldLevel);
        // A depth of -24 dB with amount 1 gives 1, and -6 dB with amount 0.5 gives 0.125; a depth
        // of 0 always gives 0.
        gainReductions[(size_t) band].store (-envelope.heldAmount * depth / maxReductionDecibels);
    }
}
