// A second, deliberately plain rendering of the spectral compressor's audio path, one
// sample at a time, driven side by side with the real processor. The two must agree bit
// for bit: any optimisation of the processor that changes a single rounding shows here.

#include "KROSCProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace
{
    // Band b belongs to group b / 3, so each of the six groups owns three neighbouring bands;
    // depths and envelope time constants are set per group.
    constexpr int numBands = 18;
    constexpr int numGroups = 6;

    /** One biquad with gliding frequency, gain and Q; only the bell and band-pass
        responses the compressor uses. */
    struct Section
    {
        // Only peak is compared for; any other type, including the default 0, takes the band-pass
        // branch of updateCoefficients.
        enum Type { peak = 9, bandPass = 10 };

        int type = 0;
        // Each quantity has a target and a current value; updateCoefficients moves the current
        // value toward the target once per call.
        float gainTarget = 0, gain = 0, frequencyTarget = 0, frequency = 0, qTarget = 0, q = 0;
        float samplePeriod = 0, wet = 0, dry = 1;
        // Per-channel filter memory, with 0 for left and 1 for right, so both channels of a bell
        // share coefficients but keep separate state.
        float state1[2] {}, state2[2] {};
        float b0 = 0, b1 = 0, b2 = 0, c1 = 0, c2 = 0;

        // Clearing the whole struct zeroes the coefficients and sets dry to 1 and wet to 0. Until
        // the first updateCoefficients, process therefore returns 0, and a bell passes its input
        // through on dry alone. Current values start at their targets, so later targets glide from
        // these starting values.
        void start (int newType, float gainDb, float hz, float newQ, float period)
        {
            *this = {};
            type = newType;
            gainTarget = gain = gainDb;
            frequencyTarget = frequency = hz;
            qTarget = q = newQ;
            samplePeriod = period;
        }

        void updateCoefficients()
        {
            // A one-pole glide moving 5% of the way per call: from 0 toward a target of 1000, the
            // value is 50 after one call and 97.5 after two. The small offset keeps a value that
            // settles at zero at about 2e-19 instead.
            frequency = (0.05f * frequencyTarget + 0.95f * frequency) + 1e-20f;
            q = (0.05f * qTarget + 0.95f * q) + 1e-20f;
            gain = (0.05f * gainTarget + 0.95f * gain) + 1e-20f;

            // Held below half the rate, where the prewarp would run away.
            const float k = std::tan (3.1415927f * std::min (frequency, 0.49f / samplePeriod) * samplePeriod);
            const float kk = k * k;

            if (type == peak)
            {
                // a is the linear amplitude of |gain| dB. b stays 1 up to a = √3 and is √(a² − 2)
                // above it, which meets 1 at that point. For −6 dB, a ≈ 1.995 and b ≈ 1.41.
                const float a = std::pow (10.0f, 0.05f * std::abs (gain));
                const float b = a > 1.7320508f ? std::sqrt (a * a - 2.0f) : 1.0f;
                const float alpha = b / (2.0f * q);
                // Zero and pole widths swap between boost and cut, so at the centre frequency the
                // response is a or 1/a, and a cut mirrors a boost of the same size.
                const float alphaZero = gain >= 0.0f ? alpha : alpha / a;
                const float alphaPole = gain >= 0.0f ? alpha / a : alpha;
                const float a0 = 1.0f + 2.0f * alphaPole * k + kk;
                b0 = (1.0f + 2.0f * alphaZero * k + kk) / a0;
                b1 = 2.0f * (kk - 1.0f) / a0;
                b2 = (1.0f - 2.0f * alphaZero * k + kk) / a0;
                // The feedback coefficients are stored with the sign flipped, because process adds
                // c1·y and c2·y rather than subtracting them.
                c1 = -2.0f * (kk - 1.0f) / a0;
                c2 = -(1.0f - 2.0f * alphaPole * k + kk) / a0;
            }
            else // band-pass with a peak gain of at least 1
            {
                // g never drops below 1, so a negative gain cannot scale the band-pass down. The
                // detectors keep a gain near zero, which gives g ≈ 1.
                const float g = std::max (1.0f, std::pow (10.0f, 0.05f * gain));
                const float w = k / q;
                const float a0 = kk + w + 1.0f;
                b0 = g * w / a0;
                b1 = 0.0f;
                b2 = -g * w / a0;
                c1 = -2.0f * (kk - 1.0f) / a0;
                c2 = -(kk - w + 1.0f) / a0;
            }
        }

        // Transposed direct form II: y uses the stored state, and then both states are rebuilt
        // from x and y.
        float process (int channel, float x)
        {
            const float y = b0 * x + state1[channel];
            state1[channel] = b1 * x + c1 * y + state2[channel];
            state2[channel] = b2 * x + c2 * y;
            return y;
        }
    };

    struct Envelope
    {
        // w and a weight the new energy and the previous level. energy sums squared detector
        // output between steps. level is the smoothed mean square, and heldLevel is its decaying
        // peak. excess and amount drive the bell, and heldAmount is amount with a slow release.
        float w = 0, a = 0, energy = 0, level = 0, heldLevel = 0, excess = 0, amount = 0, heldAmount = 0;
    };

    // Depth d maps to a bell gain of d / c1 while |d| < split and (d − b) / c2 beyond it. Row 0
    // maps −6 to −6 / 2.64701 ≈ −2.267 and −24 to (−24 − 16.51769) / 6.1113 ≈ −6.63.
    struct DepthMapping { float split, c1, c2, b; };
    // start is band 0's frequency, and each band above it is bandRatio higher. groupRatio steps
    // the reference frequency used for each group's envelope time constant. For row 1, 20 ×
    // 1.1927^17 ≈ 400 Hz.
    struct Layout { float start, q, bandRatio, groupRatio; };

    // Index 0 is Full Range, which also serves every value outside 1 to 5.
    constexpr DepthMapping depthMappings[] = {
        { 12.629f, 2.64701f, 6.1113f, 16.51769f },
        { 12.147f, 2.54593f, 6.50749f, 18.88872f },
        { 12.775f, 2.67339f, 6.34768f, 17.51903f },
        { 12.084f, 2.5326f, 6.4407f, 18.63402f },
        { 12.361f, 2.59066f, 6.39721f, 18.14966f },
        { 12.119f, 2.53995f, 6.52923f, 19.02092f },
    };

    // Rows are chosen like depthMappings: range modes 1 to 5 pick rows 1 to 5, and anything else
    // picks row 0.
    constexpr Layout layouts[] = {
        { 20.0f, 0.9f, 1.492035f, 3.1072326f },   // up to 18 kHz
        { 20.0f, 2.4f, 1.1927f, 1.6475489f },     // up to 400 Hz
        { 20.0f, 1.1f, 1.398663f, 2.5873404f },   // up to 6 kHz
        { 200.0f, 2.1f, 1.221489f, 1.7627348f },  // up to 6 kHz
        { 200.0f, 1.5f, 1.303033f, 2.1169329f },  // up to 18 kHz
        { 4000.0f, 5.0f, 1.092507f, 1.284898f },  // up to 18 kHz
    };

    /** What the model reads of the processor's parameters, as the audio thread sees them. */
    struct Controls
    {
        // A range of 6 selects row 0 in both tables.
        float threshold = 0, range = 6, knee = 15, trim = 0;
        float depths[numGroups] {};
        // Both flags force the bypassed controls, but only bypass fades out the added noise.
        bool bypass = false, momentaryBypass = false;
    };

    class Model
    {
    public:
        // Written by publish after each block that is not silent and after reset; the session
        // compares them for exact equality with the processor's values.
        std::array<float, numBands> bandLevels {}, bandGainReductions {};
        float meterValue = 0;
        // Stays 512 until prepare sets it to delayMask + 1.
        int latency = 512;

        void prepare (double fs, int blockSize)
        {
            preparedRate = fs;
            preparedBlockSize = blockSize;
            outputGain = 0;
            threshold = 0;

            // Bands start at 20 Hz with a fixed ratio, Q and bell gain. updateControls later
            // retargets them, but the current values glide from these, so the early samples depend
            // on them.
            float f = 20.0f;
            const auto period = (float) (1.0 / fs);

            for (int i = 0; i < numBands; ++i)
            {
                detectors[i].start (Section::bandPass, 0.0f, f, 1.309f, period);
                bells[i].start (Section::peak, -6.843f, f, 1.309f, period);
                f *= 1.4592328f;
            }

            // Truncation matters here: 60000.5 Hz becomes 60000, which keeps delayMask at 511.
            // counterMask is decided on the double rate instead, so 64001 Hz already gets 2047.
            sampleRate = (int) fs;

            for (int g = 0; g < numGroups; ++g)
            {
                // The initial smoothing takes n = 0.02·rate samples, for example 960 at 48 kHz,
                // giving a ≈ 0.99896. Rates below 50 Hz fall back to e^−1.
                const float n = 0.02f * (float) sampleRate;
                const float a = n < 1.0f ? std::exp (-1.0f) : std::exp (-1.0f / n);
                setGroup (g, a, 1.0f - a);
            }

            noiseGain = 1;
            noiseValue = 0;
            noiseSeed = 1;
            // The counter is incremented before use, so the first control update lands on the 64th
            // sample and the first meter tick on sample counterMask + 1.
            counter = 0;
            delayMask = sampleRate > 60000 ? 1023 : 511;
            // Applied once per envelope step, which is every 4 samples, so the release time
            // constant is 0.04 s; at 48 kHz this is e^(−4/1920) ≈ 0.99792.
            releaseCoefficient = std::exp (-4.0f / (0.04f * (float) sampleRate));
            meterPeak = 0;
            counterMask = fs > 64000.0 ? 2047 : 1023;
            // Applied once per counter wrap: at 48 kHz, 10^(−1024/48000) ≈ 0.952.
            meterDecay = (float) std::pow (10.0, -1024.0 / fs);
            latency = delayMask + 1;

            // A restart must not replay what the ring held before it.
            for (auto& frame : ring)
                frame = {};

            // About four seconds of full-size blocks, with integer truncation: at 48 kHz and 512
            // samples this is 4 × 93 = 372.
            silentBlockLimit = 4 * (int) (fs / blockSize);
        }

        // Only the silence count is cleared; all other state stays until the next prepare.
        void release() { silentBlocks = 0; }

        /** After a poisoned block: as freshly prepared, with the band envelopes emptied too. */
        void reset (const Controls& controls)
        {
            // prepare rewrites only a and w of each envelope, so the levels and amounts are
            // cleared here first. The order matters, because clearing after prepare would zero the
            // new a and w.
            envelopes = {};
            prepare (preparedRate, preparedBlockSize);
            // Publishing straight away makes the band values read as cleared before any further
            // block is processed.
            publish (controls);
        }

        void process (juce::AudioBuffer<float>& buffer, const Controls& controls)
        {
            // A block judged silent is left untouched: there is no delay, the counter does not
            // advance and nothing is published, so the meter and band values stay frozen.
            if (isSilent (buffer))
                return;

            const int numChannels = buffer.getNumChannels();
            auto* left = buffer.getWritePointer (0);
            auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // Because counterMask is 2ⁿ − 1, the mask wraps the counter. Every 64th sample
                // updates the controls, and a wrap to 0 ticks the meter.
                counter = (counter + 1) & counterMask;

                if ((counter & 63) == 0)
                {
                    updateControls (controls);

                    if (counter == 0)
                    {
                        // The peak decays once per wrap and then grows again through the maximum
                        // taken on each later sample.
                        meterPeak = meterPeak * meterDecay + 1e-20f;
                        meterValue = std::clamp (meterPeak, 0.0f, 1.0f);
                    }
                }

                // Noise is added before both detection and the delay, so it also reaches the
                // output.
                const float xL = left[i] + noiseValue;
                const float xR = right != nullptr ? right[i] + noiseValue : 0.0f;
                // A stereo input is detected as the sum of both channels times 0.707, and a mono
                // input as the left channel alone.
                const float x = right != nullptr ? (xL + xR) * 0.707f : xL;
                meterPeak = std::max (meterPeak, std::abs (x));

                for (int b = 0; b < numBands; ++b)
                {
                    const float y = detectors[b].process (0, x);
                    envelopes[b].energy += y * y;
                }

                // Envelopes step every fourth sample, so energy holds the sum of four squared
                // detector outputs.
                if ((counter & 3) == 0)
                    stepEnvelopes();

                // The frame is read before it is overwritten, giving a delay of exactly delayMask
                // + 1. counterMask is never smaller than delayMask and both are 2ⁿ − 1, so the
                // masked index stays continuous across counter wraps.
                auto& frame = ring[(size_t) (counter & delayMask)];
                float dL = frame[0], dR = frame[1];
                frame[0] = xL;

                if (right != nullptr)
                    frame[1] = xR;

                for (auto& bell : bells)
                {
                    // Each band crossfades its bell by amount. process still runs at wet 0, so the
                    // filter memory stays current for when the band starts to cut.
                    dL = bell.dry * dL + bell.wet * bell.process (0, dL);

                    if (right != nullptr)
                        dR = bell.dry * dR + bell.wet * bell.process (1, dR);
                }

                // outputGain is 0 until the first control update, so the first 63 samples after
                // prepare come out silent.
                left[i] = dL * outputGain;

                if (right != nullptr)
                    right[i] = dR * outputGain;

                // The multiply wraps in unsigned 32-bit arithmetic and is then read back as
                // signed. Scaling turns a seed of ±2³¹ into about ±1e-8 before noiseGain.
                noiseSeed = (int32_t) ((uint32_t) noiseSeed * 16807u);
                noiseValue = (float) noiseSeed * 4.6566e-18f * noiseGain;
            }

            publish (controls);
        }

    private:
        void publish (const Controls& controls)
        {
            for (int b = 0; b < numBands; ++b)
            {
                // Full compression at depth −24 publishes 1, and at depth −6 it publishes 0.25.
                bandGainReductions[b] = -envelopes[b].heldAmount * controls.depths[b / 3] / 24.0f;
                bandLevels[b] = envelopes[b].heldLevel;
            }
        }

        bool isSilent (const juce::AudioBuffer<float>& buffer)
        {
            float peak = 0;

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    peak = std::max (peak, std::abs (buffer.getSample (c, i)));

            // Blocks with a peak at or below 1e-6, including zero-length blocks, extend the run;
            // any louder block restarts it. Processing stops from the first block that takes the
            // count past the limit.
            silentBlocks = peak <= 1e-6f ? silentBlocks + 1 : 0;
            return silentBlocks > silentBlockLimit;
        }

        void setGroup (int g, float a, float w)
        {
            for (int b = 3 * g; b < 3 * g + 3; ++b)
            {
                envelopes[b].a = a;
                envelopes[b].w = w;
            }
        }

        void updateControls (const Controls& controls)
        {
            const bool bypassed = controls.bypass || controls.momentaryBypass;
            // While bypassed, the threshold is raised to 1 in the log2 RMS units of stepEnvelopes,
            // so compression needs an RMS above 2.
            threshold = bypassed ? 1.0f : controls.threshold * 0.166096f;
            const int rangeMode = (int) controls.range;
            inverseKnee = 1.0f / (controls.knee * 0.166096f);
            // The output gain glides 5% per update toward the trim's linear gain; bypass sets it
            // to 1 at once.
            outputGain = bypassed ? 1.0f
                                  : 0.05f * std::pow (10.0f, controls.trim * 0.05f) + 0.95f * outputGain + 1e-20f;
            // The noise gain glides toward 0 only under bypass; momentary bypass keeps the noise.
            noiseGain = 0.95f * noiseGain + 0.05f * (controls.bypass ? 0.0f : 1.0f) + 1e-20f;

            const int row = rangeMode >= 1 && rangeMode <= 5 ? rangeMode : 0;
            const auto& mapping = depthMappings[row];

            for (int g = 0; g < numGroups; ++g)
            {
                const float d = controls.depths[g];
                const float m = std::abs (d) < mapping.split ? d / mapping.c1 : (d - mapping.b) / mapping.c2;

                // Bypassed, the bells go flat, so that not even a hot signal is cut.
                for (int b = 3 * g; b < 3 * g + 3; ++b)
                    bells[b].gainTarget = bypassed ? 0.0f : m;
            }

            const auto& layout = layouts[row];
            float f = layout.start;

            for (int b = 0; b < numBands; ++b)
            {
                // A band's detector and bell take the same frequency and Q targets, and both glide
                // once per update.
                for (auto* section : { &detectors[b], &bells[b] })
                {
                    section->qTarget = layout.q;
                    section->frequencyTarget = f;
                    section->updateCoefficients();
                }

                f *= layout.bandRatio;
            }

            float reference = layout.start;

            for (int g = 0; g < numGroups; ++g)
            {
                // The time constant in samples is 5·√(1000/reference)·rate/1000: at 20 Hz and 48
                // kHz this is about 1697. Higher groups react faster.
                const float n = 0.25f * std::sqrt (1000.0f / reference) * 0.001f * (float) sampleRate * 20.0f;
                const float a = n < 1.0f ? std::exp (-1.0f) : std::exp (-1.0f / n);
                // The weight is divided by 4 because energy sums four samples, which makes the
                // input a mean square.
                setGroup (g, a, (1.0f - a) / 4.0f);
                reference *= layout.groupRatio;
            }
        }

        void stepEnvelopes()
        {
            for (int b = 0; b < numBands; ++b)
            {
                auto& e = envelopes[b];
                const float energy = e.energy;
                // Restarting from 1e-20 rather than 0 keeps the level strictly positive for the
                // bit-pattern log below.
                e.energy = 1e-20f;
                e.level = e.w * energy + e.a * e.level;
                // The held level rises instantly and then decays by a fixed factor per step.
                e.heldLevel = std::max (e.level, e.heldLevel * 0.9997917f);

                // The float's bit pattern as an integer is a piecewise-linear log2; half
                // the log2 of the mean square is the log2 of the RMS level.
                int32_t bits;
                std::memcpy (&bits, &e.level, sizeof bits);
                // For example, a level of 0.25 has an exponent field of 125 and a zero mantissa:
                // 125 − 127 gives −2, and half of that is −1, which is log2 of an RMS of 0.5.
                e.excess = (((float) bits * 1.1920929e-7f - 127.0f) * 0.5f - threshold) * inverseKnee;
                e.amount = std::clamp (e.excess, 0.0f, 1.0f);
                bells[b].wet = e.amount;
                bells[b].dry = 1.0f - e.amount;
                // The amount rises at once and falls through releaseCoefficient.
                e.heldAmount = std::max (e.amount, e.heldAmount * releaseCoefficient + 1e-20f);
            }
        }

        std::array<Section, numBands> detectors {}, bells {};
        std::array<Envelope, numBands> envelopes {};
        // 1024 frames cover the largest delay; at delayMask 511 only the first 512 are used.
        std::array<std::array<float, 2>, 1024> ring {};
        float outputGain = 0, threshold = 0, inverseKnee = 0;
        int sampleRate = 0, counter = 0, delayMask = 511, counterMask = 1023;
        int32_t noiseSeed = 1;
        float noiseValue = 0, noiseGain = 0, releaseCoefficient = 0, meterDecay = 0, meterPeak = 0;
        int silentBlocks = 0, silentBlockLimit = 0;
        // Used by reset, which re-prepares with the last rate and block size.
        double preparedRate = 44100;
        int preparedBlockSize = 512;
    };

    const char* const depthIds[numGroups] = { "krosc_bandDepth1", "krosc_bandDepth2", "krosc_bandDepth3",
                                              "krosc_bandDepth4", "krosc_bandDepth5", "krosc_bandDepth6" };

    /** Drives one processor and the model with the same random settings and audio. */
    class Session
    {
    public:
        explicit Session (unsigned seed) : random (seed) {}

        void prepare (int numChannels, double fs, int maximumBlockSize)
        {
            const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            // As a host's suspend and resume: release, then the new rate and block size.
            processor.releaseResources();
            model.release();
            // ASSERT_TRUE returns from this function on failure, so the checks that follow are
            // skipped.
            ASSERT_TRUE (processor.setBusesLayout ({ { set }, { set } }));
            processor.setRateAndBufferSizeDetails (fs, maximumBlockSize);
            processor.prepareToPlay (fs, maximumBlockSize);
            model.prepare (fs, maximumBlockSize);
            channels = numChannels;
            sampleRate = fs;
            maximumBlock = maximumBlockSize;
            EXPECT_EQ (processor.getLatencySamples(), model.latency);
        }

        void randomiseParameters()
        {
            setPlain ("krosc_threshold", uniform (-60.0f, 0.0f));
            // Drawn as an integer from 1 to 6, so row 0 is reached through mode 6.
            setPlain ("krosc_range", (float) std::uniform_int_distribution<int> (1, 6) (random));
            setPlain ("krosc_knee", uniform (1.0f, 30.0f));
            setPlain ("krosc_trim", uniform (-10.0f, 10.0f));

            for (auto* id : depthIds)
                setPlain (id, uniform (-24.0f, 0.0f));

            setPlain ("bypass", chance (0.15f) ? 1.0f : 0.0f);
            setPlain ("momentary_bypass", chance (0.1f) ? 1.0f : 0.0f);
        }

        /** A stretch of audio in random blocks: a tone over noise at a random level. */
        void run (int numSamples)
        {
            // Up to well over full scale: hosts pass hot floating-point signals on, and
            // only those reach past the raised threshold while bypassed.
            const float noiseLevel = std::pow (10.0f, uniform (-80.0f, 12.0f) / 20.0f);
            const float toneLevel = std::pow (10.0f, uniform (-60.0f, 24.0f) / 20.0f);
            // The frequency is log-uniform between 20 Hz and 20 kHz.
            const double toneStep = juce::MathConstants<double>::twoPi * std::exp (uniform (std::log (20.0f), std::log (20000.0f))) / sampleRate;

            for (int done = 0; done < numSamples;)
            {
                // A block may hold zero samples, which exercises empty buffers as well.
                const int length = std::min (numSamples - done, nextBlockLength());
                juce::AudioBuffer<float> buffer (channels, length);

                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < length; ++i)
                        buffer.setSample (c, i, noiseLevel * uniform (-1.0f, 1.0f)
                                                    + toneLevel * (float) std::sin (tonePhase + toneStep * (i + c)));

                // The phase carries over, so the tone stays continuous across blocks.
                tonePhase += toneStep * length;
                processBlock (buffer);
                done += length;

                // Assertions inside processBlock only leave that function; this check ends the run
                // too.
                if (testing::Test::HasFatalFailure())
                    return;

                // Changing parameters between blocks makes the control updates in the middle of a
                // run part of the comparison.
                if (chance (0.05f))
                    randomiseParameters();
            }
        }

        /** The framework's hook after a block that came out not finite. */
        void reset()
        {
            processor.resetProcessingState();
            model.reset (currentControls());
            compareBandValues();
        }

        /** Enough short silent blocks for the silence detector to stop the processing. */
        void runSilence()
        {
            // The model's limit derives from the maximum block size, with 10 blocks of margin: at
            // 96 kHz and 4096 samples, 4 × 23 + 10 = 102 blocks.
            for (int block = 0; block < 4 * (int) (sampleRate / maximumBlock) + 10; ++block)
            {
                juce::AudioBuffer<float> buffer (channels, 16);
                buffer.clear();
                processBlock (buffer);

                if (testing::Test::HasFatalFailure())
                    return;
            }
        }

        KROSCProcessor processor;
        Model model;
        juce::String where;

    private:
        void processBlock (const juce::AudioBuffer<float>& input)
        {
            // Each side gets its own copy of the same input, since both write in place.
            juce::AudioBuffer<float> real (input), modelled (input);
            juce::MidiBuffer midi;
            processor.processBlock (real, midi);
            model.process (modelled, currentControls());
            ++blockIndex;

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (real.getSample (c, i), modelled.getSample (c, i))
                        << where << ", block " << blockIndex << ", channel " << c << ", sample " << i;

            compareBandValues();
            // The meter is compared exactly, like the samples.
            ASSERT_EQ (parameter ("krosc_in_meter")->getValue(), model.meterValue) << where << ", block " << blockIndex;
        }

        void compareBandValues()
        {
            for (int b = 0; b < numBands; ++b)
            {
                ASSERT_EQ (processor.bandLevels[(size_t) b].load(), model.bandLevels[(size_t) b]) << where << ", band " << b;
                ASSERT_EQ (processor.bandGainReductions[(size_t) b].load(), model.bandGainReductions[(size_t) b])
                    << where << ", band " << b;
            }
        }

        // The raw values of the processor's parameter state, and each bypass flag as its
        // normalised value above 0.5.
        Controls currentControls()
        {
            Controls controls;
            controls.threshold = raw ("krosc_threshold");
            controls.range = raw ("krosc_range");
            controls.knee = raw ("krosc_knee");
            controls.trim = raw ("krosc_trim");

            for (int g = 0; g < numGroups; ++g)
                controls.depths[g] = raw (depthIds[g]);

            controls.bypass = parameter ("bypass")->getValue() > 0.5f;
            controls.momentaryBypass = parameter ("momentary_bypass")->getValue() > 0.5f;
            return controls;
        }

        int nextBlockLength()
        {
            // One time in ten the block length is the maximum, one in ten it is 0 to 3, and
            // otherwise it is uniform from 1 to the maximum.
            const int kind = std::uniform_int_distribution<int> (0, 9) (random);

            if (kind == 0)
                return maximumBlock;

            if (kind == 1)
                return std::uniform_int_distribution<int> (0, 3) (random);

            return std::uniform_int_distribution<int> (1, maximumBlock) (random);
        }

        float raw (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

        juce::RangedAudioParameter* parameter (const juce::String& id)
        {
            // A linear search through the processor's parameters by ID; if none matches, the test
            // fails and null is returned.
            for (auto* p : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
                    return ranged;

            ADD_FAILURE() << "no parameter " << id;
            return nullptr;
        }

        void setPlain (const juce::String& id, float plain)
        {
            auto* p = parameter (id);
            // Plain values are normalised through the parameter's own range before the host-style
            // set.
            p->setValueNotifyingHost (p->convertTo0to1 (plain));
        }

        float uniform (float low, float high) { return std::uniform_real_distribution<float> (low, high) (random); }
        bool chance (float p) { return uniform (0.0f, 1.0f) < p; }

        std::mt19937 random;
        int channels = 2, maximumBlock = 512, blockIndex = 0;
        double sampleRate = 44100, tonePhase = 0;
    };
} // namespace

TEST (SpectralCompressorModel, ProcessorMatchesTheModelBitForBit)
{
    struct Segment { int channels; double sampleRate; int maximumBlock; };
    // Re-prepares in between: the rate, the block size and the channel count all change,
    // and the second 44.1 kHz segment lands on a state that another rate left behind.
    constexpr Segment segments[] = {
        { 2, 44100, 512 }, { 1, 48000, 64 }, { 2, 96000, 4096 },
        { 1, 44100, 1024 }, { 2, 48000, 256 }, { 1, 96000, 512 }, { 2, 32000, 128 },
        { 1, 64000, 4096 }, { 2, 44100, 4096 },
    };

    // A fixed seed makes every run of the test draw the same settings and audio.
    Session session (20240611u);
    // Checked before any prepare, where both the processor and the model report 512.
    EXPECT_EQ (session.processor.getLatencySamples(), 512);

    int index = 0;

    for (const auto& segment : segments)
    {
        session.where = "segment " + juce::String (index++);
        session.prepare (segment.channels, segment.sampleRate, segment.maximumBlock);

        // The first segment runs on the defaults.
        if (index > 1)
            session.randomiseParameters();

        // Six stretches of an eighth of a second each, stopping at the first fatal failure.
        for (int stretch = 0; stretch < 6 && ! testing::Test::HasFatalFailure(); ++stretch)
            session.run ((int) segment.sampleRate / 8);

        // After the silence stops processing, the following run checks that both sides resume in
        // step.
        if (segment.maximumBlock == 4096)
        {
            session.runSilence();
            session.run ((int) segment.sampleRate / 8);
        }

        if (segment.maximumBlock == 256)
        {
            // The reset happens in the middle of the segment, and the following run compares both
            // sides from the cleared state.
            session.reset();
            session.run ((int) segment.sampleRate / 8);
        }

        if (testing::Test::HasFatalFailure())
            return;
    }
}
