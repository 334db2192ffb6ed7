// KRO-MC's audio path read a second time, plainly and one sample at a time: every channel row
// of both banks, every section, every tick. The processor's own arrangement (shared
// coefficients, runs between ticks, sections that carry no signal left out) must give the
// same bits, under random settings, block lengths, layouts, rates and re-prepares.

#include "KROMC.h"

#include <framework/processor/ControlGlide.h>
#include <framework/processor/SmoothedFilter.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

namespace
{
    using Section = Velmaren::SmoothedFilter;
    using Velmaren::controlGlide;
    // Four bands split by three crossovers, which fixes the sizes of every per-band array below.
    constexpr int numBands = 4;

    /** Plain parameter values, as the audio thread reads them for one block. */
    struct Settings
    {
        float threshold, attack, release, knee, makeup;
        bool expand;
        std::array<float, numBands> bandIn, bandSolo, bandThreshold, bandDepth;
        std::array<float, 3> crossover;
        bool sideExt, sideListen, eqIn;
        int eqShape;
        float eqGain, eqFrequency, eqQ;
        // hostBypass is the host's own bypass; bypassed is set when either it or the momentary
        // bypass is on.
        bool hostBypass, bypassed;
    };

    /** What the host and the editor see after a block. */
    struct Meters
    {
        float input = 0.0f;
        std::array<float, numBands> reduction {}, bandLevels {}, bandReductions {};
    };

    class ReferenceMultiband
    {
    public:
        // One row of bank sections per channel index; a block touches only the rows of its main
        // channels.
        static constexpr int rows = 16;

        void prepare (double fs, int hostBlockSize)
        {
            // Silent blocks allowed before skipping: four times the blocks per second. At 48000 Hz
            // with 4096 samples, (int) 11.7 = 11, so the limit is 44, and the 45th silent block in
            // a row is skipped.
            silentBlockLimit = 4 * (int) (fs / hostBlockSize);
            meters.bandLevels = {};
            meters.bandReductions = {};
            noiseSeed = 1;
            noiseSample = 0.0f;
            noiseGain = 1.0f;
            sampleCounter = 0;
            integerRate = (int) fs;
            inputPeak = 0.0f;
            noSoloGain = 0.0f;
            // Control values update every 64 samples and meters every 1024; above 64 kHz these
            // become 128 and 2048, and the counter wraps at meterMask + 1.
            meterMask = fs > 64000.0 ? 2047 : 1023;
            controlMask = fs > 64000.0 ? 127 : 63;
            // Per meter tick, levels fall by 10^(-1024/fs); at or below 64 kHz there are fs/1024
            // ticks a second, so levels fall 20 dB a second. Above 64 kHz the ticks come every
            // 2048 samples, which halves this to 10 dB a second.
            reductionDecay = (float) std::exp (-10240.0 / fs);
            levelDecay = (float) std::pow (10.0, -1024.0 / fs);

            sideEq = Section();
            sideEq.type = 9;
            // If integerRate is zero or less, 44100 stands in as the rate.
            sideEq.samplePeriod = 1.0f / (float) (integerRate > 0 ? integerRate : 44100);
            sideEq.updateCoefficients();

            // Sixteen crossover sections per row: 0-1 give band 1, 4-7 band 2, 8-11 band 3 and
            // 12-13 band 4; sections 2, 3, 14 and 15 have type 0, are never run and keep their
            // start frequencies.
            const float crossoverDampings[] = { -0.7653669f, -1.8477590f };
            const std::int32_t crossoverTypes[] = { 2, 2, 0, 0, 4, 4, 2, 2, 4, 4, 2, 2, 4, 4, 0, 0 };
            const float crossoverStarts[] = { 100, 100, 1000, 1000, 100, 100, 1000, 1000,
                                              1000, 1000, 10000, 10000, 10000, 10000, 1000, 1000 };
            const float shelfDampings[] = { 1.9318516f, 1.4142135f, 0.5176381f };

            for (auto& row : crossoverRows)
                for (int s = 0; s < 16; ++s)
                {
                    const bool used = crossoverTypes[s] != 0;
                    // Crossover sections start fully wet, shelf sections fully dry, so the shelves
                    // pass their input through until glides and detectors move them.
                    start (row[(size_t) s], crossoverTypes[s], used ? crossoverDampings[s % 2] : -1.8477590f,
                           crossoverStarts[s], (float) (1.0 / fs), 1.0f, 0.0f);
                }

            for (auto& row : shelfRows)
                for (int s = 0; s < 24; ++s)
                {
                    // Sections 0-14 and 18-20 have type 6, 15-17 type 7 and 21-23 type 0; dampings
                    // repeat every three sections.
                    const auto type = s < 15 ? 6 : s < 18 ? 7 : s < 21 ? 6 : 0;
                    const float frequency = s < 6 ? 100.0f : s < 12 || s >= 18 ? 1000.0f : 10000.0f;
                    start (row[(size_t) s], type, shelfDampings[s % 3], frequency, (float) (1.0 / fs), 0.0f, 1.0f);
                }
        }

        /** One process call: main channels in place, then the side chain's, if any. */
        void process (float* const* channels, int numChannels, int numSidechainChannels, int numSamples, const Settings& s)
        {
            // A block past the silence limit returns at once, leaving the samples as they came and
            // every state, counter and meter unchanged.
            if (detectSilence (channels, numChannels + numSidechainChannels, numSamples))
                return;

            // Only the first side chain channel is read, and it is keyed only when sideExt is on.
            const float* sidechain = numSidechainChannels > 0 ? channels[numChannels] : nullptr;
            const bool externalKey = s.sideExt && sidechain != nullptr;
            const bool listen = ! s.bypassed && s.sideListen;
            const bool eqIn = ! s.bypassed && s.eqIn;

            for (int i = 0; i < numSamples; ++i)
            {
                // The counter steps before the test, so the first control update comes on the 64th
                // sample after prepare and the first meter tick when the counter wraps to 0.
                sampleCounter = (sampleCounter + 1) & meterMask;

                if ((sampleCounter & controlMask) == 0)
                {
                    // Control values change before this sample is processed, so the sample already
                    // uses the new coefficients.
                    updateSideEq (s, eqIn);
                    updateControlValues (s);

                    if (sampleCounter == 0)
                        meterTick();
                }

                float key = 0.0f;
                std::array<float, numBands> bandKeys {};

                if (externalKey)
                {
                    key = step (sideEq, sidechain[i]);
                    bandKeys.fill (key);
                }
                else
                {
                    // The key follows the channel with the largest magnitude at this sample; on a
                    // tie the lower index wins.
                    int loudest = 0;
                    for (int c = 1; c < numChannels; ++c)
                        if (std::abs (channels[c][i]) > std::abs (channels[loudest][i]))
                            loudest = c;

                    const auto k = channels[loudest][i];

                    if (eqIn)
                    {
                        key = step (sideEq, k);
                        bandKeys.fill (key);
                    }
                    else
                    {
                        // The band keys come from the loudest channel's crossover row by peek,
                        // before that channel's own run below advances the same row for this
                        // sample.
                        const auto& row = crossoverRows[(size_t) loudest];
                        bandKeys = { peek (row, { 0, 1 }, k), peek (row, { 4, 5, 6, 7 }, k),
                                     peek (row, { 8, 9, 10, 11 }, k), peek (row, { 12, 13 }, k) };
                    }
                }

                for (int b = 0; b < numBands; ++b)
                    detect (detectors[(size_t) b], std::abs (bandKeys[(size_t) b]), knees[(size_t) b]);

                for (int ch = 0; ch < numChannels; ++ch)
                {
                    const auto x = channels[ch][i] + noiseSample;
                    // The input meter follows the key when the external key or the side EQ is in,
                    // and each channel's noisy input otherwise.
                    inputPeak = std::max (inputPeak, externalKey || eqIn ? std::abs (key) : std::abs (x));

                    auto& crossovers = crossoverRows[(size_t) ch];
                    const auto b1 = run (crossovers, { 0, 1 }, x);
                    const auto b2 = run (crossovers, { 4, 5, 6, 7 }, x);
                    const auto b3 = run (crossovers, { 8, 9, 10, 11 }, x);
                    const auto b4 = run (crossovers, { 12, 13 }, x);

                    auto& shelves = shelfRows[(size_t) ch];
                    // The first 18 shelves take their mix from the band detectors: 0-2 from band
                    // 1, 3-8 band 2, 9-14 band 3, 15-17 band 4. Expand turns each amount into 1
                    // minus it. Sections 18-23 keep the mix their glide gave them.
                    for (int section = 0; section < 18; ++section)
                    {
                        const auto band = section < 3 ? 0 : section < 9 ? 1 : section < 15 ? 2 : 3;
                        const auto& d = detectors[(size_t) band];
                        shelves[(size_t) section].wet = s.expand ? 1.0f - d.amount : d.amount;
                        shelves[(size_t) section].dry = s.expand ? 1.0f - d.complement : d.complement;
                    }

                    auto shelved = x;
                    // All 24 shelves run in series, including the type 0 sections at the end.
                    for (auto& section : shelves)
                        shelved = step (section, shelved);

                    // Listening with an external key outputs the key itself. Otherwise each band
                    // is scaled by its solo gain, and the shelved signal is added only as far as
                    // noSoloGain allows.
                    channels[ch][i] = listen && externalKey
                                        ? key
                                        : outputFade * (soloGains[0] * b1 + soloGains[1] * b2 + soloGains[2] * b3 + soloGains[3] * b4
                                                        + makeupGain * noSoloGain * shelved);
                }

                // A multiplicative generator with 32-bit wraparound; its sample is added to every
                // channel's input at the next sample, scaled by noiseGain.
                noiseSeed = (std::int32_t) ((std::uint32_t) noiseSeed * 16807u);
                noiseSample = (float) noiseSeed * 4.6566e-18f * noiseGain;
            }
        }

        Meters meters;

    private:
        struct Detector
        {
            // levelPeak and reductionPeak hold maxima between meter ticks; complement is 1 -
            // amount, kept at or above 1e-20.
            float envelope = 0, attackedAmount = 0, amount = 0, complement = 0, levelPeak = 0, reductionPeak = 0;
        };

        struct Knee
        {
            // Maps the envelope linearly into the knee: 0 at its lower end, 1 at its upper end.
            float slope = 0, offset = 0;
        };

        /** A bank section's start: its coefficients stay as they were until the first tick. */
        static void start (Section& section, std::int32_t type, float damping, float frequency, float period, float wet, float dry)
        {
            section.type = type;
            section.damping = damping;
            section.frequency = section.frequencyTarget = frequency;
            section.gain = section.gainTarget = 0.0f;
            section.q = section.qTarget = 1.0f;
            section.samplePeriod = period;
            section.wet = wet;
            section.dry = dry;
            // Only channel 0 of each state array is used; each row keeps its own sections, one per
            // channel.
            section.state1[0] = section.state2[0] = 0.0f;
        }

        /** One section step on the row's memory, crossfaded against its input. */
        static float step (Section& s, float u)
        {
            // A transposed direct form II biquad with feedback coefficients c1 and c2; the output
            // depends only on b0, the input and state1 before this step.
            const auto y = s.b0 * u + s.state1[0];
            s.state1[0] = s.b1 * u + s.c1 * y + s.state2[0];
            s.state2[0] = s.b2 * u + s.c2 * y;
            return s.wet * y + s.dry * u;
        }

        template <size_t n>
        static float run (std::array<Section, n>& row, std::initializer_list<int> sections, float u)
        {
            // Sections run in the listed order, each feeding the next and advancing its memory.
            for (auto s : sections)
                u = step (row[(size_t) s], u);
            return u;
        }

        /** The same cascade without moving its memory. */
        template <size_t n>
        static float peek (const std::array<Section, n>& row, std::initializer_list<int> sections, float u)
        {
            for (auto index : sections)
            {
                const auto& s = row[(size_t) index];
                // The same expression step returns, without touching the state, so it gives what
                // run would give for this sample.
                u = s.wet * (s.b0 * u + s.state1[0]) + s.dry * u;
            }
            return u;
        }

        void detect (Detector& d, float v, const Knee& knee) const
        {
            // A one-pole follower with the attack coefficient; the 1e-20 keeps the envelope above
            // zero.
            d.envelope = attack * d.envelope + oneMinusAttack * v + 1e-20f;
            d.levelPeak = std::max (d.levelPeak, d.envelope);
            // Clamped into [1e-20, 1]. With slope 1/(hi-lo) and offset -lo/(hi-lo), an envelope at
            // lo gives 0 (kept at 1e-20), at hi gives 1, and halfway gives 0.5.
            const auto m = std::min (1.0f, std::max (1e-20f, knee.slope * d.envelope + knee.offset));
            d.attackedAmount = attack * d.attackedAmount + oneMinusAttack * m;
            // The amount rises with the attacked amount but falls no faster than the release
            // factor per sample.
            d.amount = std::max (d.attackedAmount, release * d.amount);
            d.reductionPeak = std::max (d.reductionPeak, d.amount);
            d.complement = std::max (1e-20f, 1.0f - d.amount);
        }

        bool detectSilence (float* const* channels, int numChannels, int numSamples)
        {
            float magnitude = 0.0f;
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < numSamples; ++i)
                    magnitude = std::max (magnitude, std::abs (channels[c][i]));

            // Main and side chain samples both count; any sample above 1e-6 restarts the count.
            silentBlocks = magnitude <= 1e-6f ? silentBlocks + 1 : 0;
            return silentBlocks > silentBlockLimit;
        }

        void updateSideEq (const Settings& s, bool eqIn)
        {
            const std::int32_t types[] = { 1, 2, 3, 4, 5, 7, 9, 12, 10 };
            // eqShape must be 1 to 9 to index the table; types up to 4 get a negative damping.
            sideEq.type = types[s.eqShape - 1];
            sideEq.damping = sideEq.type <= 4 ? -1.4142135f : 1.4142135f;
            sideEq.gainTarget = s.bypassed ? 0.0f : s.eqGain;
            sideEq.frequencyTarget = s.eqFrequency;
            sideEq.qTarget = s.eqQ;
            // The side EQ's mix glides toward fully wet while eqIn holds and toward fully dry
            // otherwise.
            sideEq.wet = controlGlide (sideEq.wet, eqIn ? 1.0f : 0.0f);
            sideEq.dry = controlGlide (sideEq.dry, eqIn ? 0.0f : 1.0f);
            sideEq.updateCoefficients();
        }

        void updateControlValues (const Settings& s)
        {
            const bool bypassed = s.bypassed;

            // Milliseconds to samples, with bypass forcing 5 ms: 10 ms at 48000 Hz is 480 samples,
            // so attack = exp(-1/480) ≈ 0.99792. A time of zero keeps the previous coefficient.
            const auto attackSamples = (bypassed ? 5.0f : s.attack) * 0.001f * (float) integerRate;
            if (attackSamples > 0.0f)
            {
                attack = std::exp (-1.0f / attackSamples);
                oneMinusAttack = 1.0f - attack;
            }

            const auto releaseSamples = (bypassed ? 5.0f : s.release) * 0.001f * (float) integerRate;
            if (releaseSamples > 0.0f)
                release = std::exp (-1.0f / releaseSamples);

            std::array<float, numBands> depths {};

            for (int b = 0; b < numBands; ++b)
            {
                // The band threshold adds to the global one. If knee is zero or less, hi is not
                // above lo and the previous knee is kept.
                const auto t = bypassed ? 0.0f : s.bandThreshold[(size_t) b] + s.threshold;
                const auto lo = 0.63661977f * std::pow (10.0f, t / 20.0f);
                const auto hi = 0.63661977f * std::pow (10.0f, (t + s.knee) / 20.0f);
                if (hi > lo)
                    knees[(size_t) b] = { 1.0f / (hi - lo), -lo / (hi - lo) };

                // A band's depth counts only while the band is in (0.5 or more) and nothing is
                // bypassed; otherwise it is 0.
                depths[(size_t) b] = ! bypassed && s.bandIn[(size_t) b] >= 0.5f ? -s.bandDepth[(size_t) b] : 0.0f;
            }

            const auto [x1, x2, x3] = s.crossover;
            const float crossoverTargets[] = { x1, x1, 0, 0, x1, x1, x2, x2, x2, x2, x3, x3, x3, x3, 0, 0 };
            // Shelf sections 21-23 are never retargeted and keep their start frequency and gain.
            const float shelfFrequencies[] = { x1, x1, x1, x1, x1, x1, x2, x2, x2, x2, x2, x2,
                                               x3, x3, x3, x3, x3, x3, x1, x1, x1 };
            const auto [d1, d2, d3, d4] = depths;
            // Each band's depth is split over three sections: a depth of 6 on band 1 gives d1 =
            // -6, so sections 0-2 each target +2, 6 in all. Bands 2 and 3 use a pair of
            // three-section groups with opposite signs, and sections 18-20 target 0.
            const float shelfGains[] = { -d1 / 3, -d1 / 3, -d1 / 3, d2 / 3, d2 / 3, d2 / 3, -d2 / 3, -d2 / 3, -d2 / 3,
                                         d3 / 3, d3 / 3, d3 / 3, -d3 / 3, -d3 / 3, -d3 / 3, -d4 / 3, -d4 / 3, -d4 / 3,
                                         0, 0, 0 };

            // The unused sections (0 here) keep their start frequencies.
            for (int row = 0; row < rows; ++row)
            {
                for (int section = 0; section < 16; ++section)
                    if (crossoverTargets[section] != 0)
                        crossoverRows[(size_t) row][(size_t) section].frequencyTarget = crossoverTargets[section];

                for (int section = 0; section < 21; ++section)
                {
                    shelfRows[(size_t) row][(size_t) section].frequencyTarget = shelfFrequencies[section];
                    shelfRows[(size_t) row][(size_t) section].gainTarget = shelfGains[section];
                }
            }

            // The mix glides toward dry under bypass and toward wet otherwise, and each tick's
            // targets reach the coefficients through updateCoefficients.
            const auto glide = [bypassed] (Section& section) {
                section.wet = controlGlide (section.wet, bypassed ? 0.0f : 1.0f);
                section.dry = controlGlide (section.dry, bypassed ? 1.0f : 0.0f);
                section.updateCoefficients();
            };

            for (int section = 0; section < 16; ++section)
                for (auto& row : crossoverRows)
                    glide (row[(size_t) section]);

            for (int section = 0; section < 24; ++section)
                for (auto& row : shelfRows)
                    glide (row[(size_t) section]);

            // soloGains are read before this tick's glide, so noSoloGain answers a solo one
            // control tick later.
            const bool anySolo = std::any_of (soloGains.begin(), soloGains.end(), [] (float g) { return g > 0.5f; });
            noSoloGain = controlGlide (noSoloGain, anySolo ? 0.0f : 1.0f);

            for (int b = 0; b < numBands; ++b)
                soloGains[(size_t) b] = controlGlide (soloGains[(size_t) b], bypassed ? 0.0f : s.bandSolo[(size_t) b]);

            // Makeup turns from dB to a factor: 6 gives 10^0.3 ≈ 1.995, and bypass glides it to 1.
            makeupGain = controlGlide (makeupGain, bypassed ? 1.0f : std::pow (10.0f, s.makeup / 20.0f));
            // outputFade starts at 0 after construction and glides toward 1.
            outputFade = controlGlide (outputFade, 1.0f);
            // The dither noise glides out under the host's bypass alone, not under the momentary
            // one.
            noiseGain = controlGlide (noiseGain, s.hostBypass ? 0.0f : 1.0f);
        }

        void meterTick()
        {
            for (int b = 0; b < numBands; ++b)
            {
                auto& d = detectors[(size_t) b];
                // Each band meter shows the peak held since the last tick and then lets it decay;
                // the input meter decays before it is shown.
                meters.bandLevels[(size_t) b] = d.levelPeak * 1.5707964f;
                d.levelPeak = d.levelPeak * levelDecay + 1e-20f;
                meters.bandReductions[(size_t) b] = d.reductionPeak;
                d.reductionPeak = d.reductionPeak * reductionDecay + 1e-20f;
            }

            inputPeak = inputPeak * levelDecay + 1e-20f;
            // The host meters are clamped into [0, 1]; bandLevels and bandReductions are not.
            meters.input = std::min (1.0f, std::max (0.0f, inputPeak));
            for (int b = 0; b < numBands; ++b)
                meters.reduction[(size_t) b] = std::min (1.0f, std::max (0.0f, meters.bandReductions[(size_t) b]));
        }

        std::array<std::array<Section, 16>, rows> crossoverRows;
        std::array<std::array<Section, 24>, rows> shelfRows;
        Section sideEq;
        std::array<Detector, numBands> detectors {};
        float attack = 0, oneMinusAttack = 0, release = 0;
        std::array<Knee, numBands> knees {};

        std::array<float, numBands> soloGains {};
        float noSoloGain = 0, makeupGain = 0, outputFade = 0, noiseGain = 1;
        int sampleCounter = 0, meterMask = 1023, controlMask = 63, integerRate = 44100;
        float levelDecay = 0, reductionDecay = 0, inputPeak = 0;
        std::int32_t noiseSeed = 1;
        float noiseSample = 0;
        int silentBlocks = 0, silentBlockLimit = 0;
    };
} // namespace

namespace
{
    using IDs = KROMC::ParameterIDs;
    // At 44100 Hz this gives a silence limit of 4 × 10 = 40 blocks and at 96000 Hz 4 × 23 = 92,
    // both under the 120-block silences below.
    constexpr int hostBlockSize = 4096; // short enough a silence to reach the silent path

    // Searches every parameter for a matching paramID and gives nullptr if none matches; each
    // parameter is cast to one with an ID.
    juce::AudioProcessorParameter* parameterWithId (KROMC& processor, const juce::String& id)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withId->paramID == id)
                return parameter;
        return nullptr;
    }

    // Taken before processBlock, so the model gets the same raw values the processor reads for
    // this block.
    Settings readSettings (KROMC& processor)
    {
        const auto value = [&processor] (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); };

        Settings s {};
        s.threshold = value (IDs::threshold);
        s.attack = value (IDs::attack);
        s.release = value (IDs::release);
        s.knee = value (IDs::knee);
        s.makeup = value (IDs::makeup);
        s.expand = value (IDs::mode) > 0.5f;

        for (int b = 0; b < numBands; ++b)
        {
            s.bandIn[(size_t) b] = value (IDs::bandIn (b));
            s.bandSolo[(size_t) b] = value (IDs::bandSolo (b));
            s.bandThreshold[(size_t) b] = value (IDs::bandThreshold (b));
            s.bandDepth[(size_t) b] = value (IDs::bandDepth (b));
        }

        for (int k = 0; k < 3; ++k)
            s.crossover[(size_t) k] = value (IDs::crossover (k));

        s.sideExt = value (IDs::sideExt) > 0.5f;
        s.sideListen = value (IDs::sideListen) > 0.5f;
        s.eqIn = value (IDs::eqIn) > 0.5f;
        s.eqShape = (int) std::lround (value (IDs::eqShape));
        s.eqGain = value (IDs::eqGain);
        s.eqFrequency = value (IDs::eqFreq);
        s.eqQ = value (IDs::eqQ);
        s.hostBypass = processor.getBypassParameter()->getValue() > 0.5f;
        // The momentary bypass is found by its ID among every parameter, and either bypass sets
        // bypassed.
        s.bypassed = s.hostBypass || parameterWithId (processor, "momentary_bypass")->getValue() > 0.5f;
        return s;
    }

    /** Moves each parameter with the given chance; switches that change the whole picture
        (bypass, solo) are on less often than the others. */
    void randomise (KROMC& processor, std::mt19937& rng, float chance)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        for (auto* parameter : processor.getParameters())
        {
            const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
            // Meter parameters are skipped; any other parameter moves only if its draw falls under
            // chance.
            if (id.contains ("meter") || unit (rng) >= chance)
                continue;

            const bool rare = id.contains ("bypass") || id.contains ("solo");
            // Continuous parameters get a uniform normalised value; switches turn on half the
            // time, or 15 % for bypass and solo.
            const auto value = ! parameter->isBoolean() ? unit (rng) : unit (rng) < (rare ? 0.15f : 0.5f) ? 1.0f : 0.0f;
            parameter->setValueNotifyingHost (value);
        }
    }

    struct Layout
    {
        double sampleRate;
        int mainChannels;
        int sidechainChannels;
    };

    Layout randomLayout (std::mt19937& rng)
    {
        const double rates[] = { 44100.0, 48000.0, 96000.0 };
        // Main has 1 or 2 channels and the side chain 0 to 2; each draw uses rng() modulo the
        // count.
        return { rates[rng() % 3], 1 + (int) (rng() % 2), (int) (rng() % 3) };
    }

    void prepare (KROMC& processor, ReferenceMultiband& model, const Layout& layout)
    {
        const auto main = juce::AudioChannelSet::canonicalChannelSet (layout.mainChannels);
        const auto sidechain = juce::AudioChannelSet::canonicalChannelSet (layout.sidechainChannels);
        // Main plus side chain on the input bus, main alone on the output bus.
        ASSERT_TRUE (processor.setBusesLayout ({ { main, sidechain }, { main } }));
        processor.setRateAndBufferSizeDetails (layout.sampleRate, hostBlockSize);
        processor.prepareToPlay (layout.sampleRate, hostBlockSize);
        // The model gets the same rate and block size, so its silence limit matches the
        // processor's.
        model.prepare (layout.sampleRate, hostBlockSize);
    }

    /** Noise, a tone or silence, at levels from -60 dBFS to full scale. */
    void fill (float* samples, int numSamples, std::mt19937& rng, long position, double sampleRate)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        // One kind in five is silence, two are noise and two a sine; levels run from 1 down to
        // 0.001, frequencies from 30 Hz to 15 kHz.
        const auto kind = rng() % 5;
        const auto level = std::pow (10.0f, -3.0f * unit (rng));
        const auto frequency = 30.0 * std::pow (500.0, (double) unit (rng));

        for (int i = 0; i < numSamples; ++i)
            samples[i] = kind == 0 ? 0.0f
                       : kind < 3 ? level * (2.0f * unit (rng) - 1.0f)
                                  : level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) (position + i) / sampleRate);
    }

    bool sameBits (float a, float b)
    {
        // Compares the bit patterns, so +0 and -0 differ and a NaN matches only its own bits.
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    Meters readMeters (KROMC& processor)
    {
        Meters m;
        m.input = processor.parameters.getParameter (IDs::inMeter)->getValue();
        for (int b = 0; b < numBands; ++b)
        {
            m.reduction[(size_t) b] = processor.parameters.getParameter (IDs::reductionMeter (b))->getValue();
            // Band levels and reductions come from the processor's own arrays, not from its
            // parameters.
            m.bandLevels[(size_t) b] = processor.bandLevels[(size_t) b].load();
            m.bandReductions[(size_t) b] = processor.bandReductions[(size_t) b].load();
        }
        return m;
    }
} // namespace

TEST (KROMCModel, MatchesAPlainReadingBitForBit)
{
    // A fixed seed makes every scenario repeat exactly.
    std::mt19937 rng (9);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::MidiBuffer midi;

    for (int scenario = 0; scenario < 8; ++scenario)
    {
        KROMC processor;
        ReferenceMultiband model;
        randomise (processor, rng, 1.0f);
        auto layout = randomLayout (rng);
        prepare (processor, model, layout);

        long position = 0;
        int silentBlocksLeft = 0;

        for (int block = 0; block < 300; ++block)
        {
            SCOPED_TRACE (testing::Message() << "scenario " << scenario << ", block " << block << ", " << layout.sampleRate << " Hz, "
                                             << layout.mainChannels << " + " << layout.sidechainChannels << " channels");
            // About one block in fifty changes the layout and prepares both sides again mid-run.
            if (unit (rng) < 0.02f)
            {
                layout = randomLayout (rng);
                prepare (processor, model, layout);
            }

            if (unit (rng) < 0.3f)
                randomise (processor, rng, 0.2f);

            // A silence lasts 120 blocks of 1 to 64 samples, more than any silence limit, so both
            // sides reach the skipped path.
            if (silentBlocksLeft == 0 && unit (rng) < 0.01f)
                silentBlocksLeft = 120;

            const int numSamples = silentBlocksLeft > 0 ? 1 + (int) (rng() % 64) : 1 + (int) (rng() % 600);
            const int numChannels = layout.mainChannels + layout.sidechainChannels;
            juce::AudioBuffer<float> buffer (numChannels, numSamples);

            for (int c = 0; c < numChannels; ++c)
            {
                if (silentBlocksLeft > 0)
                    buffer.clear (c, 0, numSamples);
                else
                    fill (buffer.getWritePointer (c), numSamples, rng, position, layout.sampleRate);
            }

            silentBlocksLeft = std::max (0, silentBlocksLeft - 1);
            position += numSamples;

            // The copy gets the same input as the processor, and settings are read before
            // processBlock, as the processor reads them.
            juce::AudioBuffer<float> expected (buffer);
            const auto settings = readSettings (processor);
            processor.processBlock (buffer, midi);
            model.process (expected.getArrayOfWritePointers(), layout.mainChannels, layout.sidechainChannels, numSamples, settings);

            // Only main channels are compared; the side chain channels are not checked.
            for (int c = 0; c < layout.mainChannels; ++c)
                for (int i = 0; i < numSamples; ++i)
                    ASSERT_TRUE (sameBits (buffer.getSample (c, i), expected.getSample (c, i)))
                        << "channel " << c << ", sample " << i << ": " << buffer.getSample (c, i) << " instead of " << expected.getSample (c, i);

            const auto meters = readMeters (processor);
            ASSERT_TRUE (sameBits (meters.input, model.meters.input)) << meters.input << " instead of " << model.meters.input;

            for (int b = 0; b < numBands; ++b)
            {
                ASSERT_TRUE (sameBits (meters.reduction[(size_t) b], model.meters.reduction[(size_t) b])) << b;
                ASSERT_TRUE (sameBits (meters.bandLevels[(size_t) b], model.meters.bandLevels[(size_t) b])) << b;
                ASSERT_TRUE (sameBits (meters.bandReductions[(size_t) b], model.meters.bandReductions[(size_t) b])) << b;
            }
        }
    }
}
