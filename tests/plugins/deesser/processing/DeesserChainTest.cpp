/*
 * Tests the de-esser chain against a reference that does the same arithmetic one sample at a time.
 * The first test feeds both the same noise with bursts, in random block sizes and random settings
 * at three rates in a row. It requires identical output bits and identical meter values after
 * every block. The second test times the first control tick and the first meter tick after a
 * prepare, and checks the first input meter value.
 */
#include "DeesserChain.h"

#include <framework/parameters/AudioParameter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    using Settings = DeesserChain::Settings;
    using Section = Velmaren::SmoothedFilter;
    using Type = Velmaren::SmoothedFilterType;

    /** The chain as its description reads, one sample at a time through its twenty
        sections: the chain's own runs between control ticks must give the same bits. */
    class ReferenceDeesser
    {
    public:
        // Resets the counter, the noise, the peaks and the filter sections. It leaves the
        // envelopes, the trigger, the amount and the wet, dry and solo gains as they are, so they
        // carry into the next rate.
        void prepare (double fs)
        {
            noiseState = 1;
            noiseSample = 0.0f;
            noiseAmplitude = 1.0f;
            counter = 0;
            rate = (int) fs;
            shelfPathGain = inputPeak = 0.0f;
            // Only rates strictly above 64 kHz double both periods. At 64000 Hz the control tick
            // still comes every 64 samples and the meter tick every 1024.
            counterMask = fs > 64000.0 ? 2047 : 1023;
            controlMask = fs > 64000.0 ? 127 : 63;
            // Both decays use 1024 samples even when meter ticks are 2048 apart. At 48 kHz the
            // input decay is 10^(-1024/48000), about 0.952 per tick.
            reductionDecay = (float) std::exp (-1024.0 / (fs * 0.1));
            inputDecay = (float) std::pow (10.0, -1024.0 / fs);
            threshold = 0.0f;

            const float bandDampings[] = { -0.7653669f, -1.847759f };
            const float shelfDampings[] = { 0.2610524f, 0.7653669f, 1.217523f, 1.586707f, 1.847759f, 1.98289f };
            // Band sections pass only the filtered signal (wet 1, dry 0). Shelf sections start
            // fully dry, and process overrides their mix each sample.
            const auto set = [fs] (Section& section, std::int32_t type, float damping, float frequency, bool band) {
                section = Section();
                section.type = type;
                section.damping = damping;
                section.frequency = section.frequencyTarget = frequency;
                section.samplePeriod = (float) (1.0 / fs);
                section.wet = band ? 1.0f : 0.0f;
                section.dry = band ? 0.0f : 1.0f;
            };

            // Sections 0–1 make the reference low-pass. Sections 2–5 (high-pass, then low-pass)
            // make the ess band between the Ess and Hi frequencies. Sections 6–7 make the hi band
            // above Hi.
            for (int i = 0; i < 2; ++i)
            {
                set (sections[i], Type::lowPass2, bandDampings[i], 100.0f, true);
                set (sections[2 + i], Type::highPass2, bandDampings[i], 1000.0f, true);
                set (sections[4 + i], Type::lowPass2, bandDampings[i], 10000.0f, true);
                set (sections[6 + i], Type::highPass2, bandDampings[i], 10000.0f, true);
            }

            // Six shelves sit at the Ess frequency and six more at the Hi frequency. Each takes a
            // sixth of its depth.
            for (int i = 0; i < 6; ++i)
            {
                set (sections[8 + i], Type::highShelfAbove, shelfDampings[i], 100.0f, false);
                set (sections[14 + i], Type::highShelfAbove, shelfDampings[i], 1000.0f, false);
            }
        }

        float process (float input, const Settings& s)
        {
            // The counter runs from 1 after a prepare, so the first control tick comes at sample
            // index 63 (counter 64). The first meter tick comes when the counter wraps to 0, at
            // index 1023 (or 2047 above 64 kHz).
            counter = (counter + 1) & counterMask;

            if ((counter & controlMask) == 0)
            {
                updateControlValues (s);

                if (counter == 0)
                    updateMeters();
            }

            // The noise computed at the end of the previous sample is added here, so it delays the
            // noise by one sample.
            const auto x = input + noiseSample;
            inputPeak = std::max (inputPeak, std::abs (x));

            // The 1e-20f terms and the double-precision comparison below must match the chain's
            // own operations exactly, or the bit-for-bit test fails.
            const auto a = run (x, 0, 2), c = run (x, 2, 6), d = run (x, 6, 8);
            referenceEnvelope = std::max (std::abs (a), referenceEnvelope * release + 1e-20f);
            essEnvelope = std::max (std::abs (c), essEnvelope * release + 1e-20f);
            essPeak = std::max (essPeak, essEnvelope);
            // The amount moves toward the trigger by a one-pole step with the attack coefficient.
            // It then sets both the shelf mix and the reduction meter.
            amount = (1.0f - attack) * trigger + attack * amount + 1e-20f;
            reductionPeak = std::max (reductionPeak, amount);

            // The trigger works with hysteresis. It switches on when the ess envelope beats both
            // the reference envelope and the threshold. It switches off when the reference
            // envelope times 0.707 exceeds the ess envelope, or when both envelopes are under the
            // threshold. Otherwise it keeps its last state.
            if (essEnvelope > referenceEnvelope && essEnvelope > threshold)
                trigger = 1.0f;
            else if (0.707 * (double) referenceEnvelope > (double) essEnvelope
                     || (essEnvelope < threshold && referenceEnvelope < threshold))
                trigger = 0.0f;

            auto shelved = x;

            for (int i = 8; i < 20; ++i)
            {
                sections[i].wet = amount;
                sections[i].dry = 1.0f - amount;
                shelved = amount * sections[i].processSample (0, shelved) + (1.0f - amount) * shelved;
            }

            // The output mixes the input with the two solo bands and the shelved path. Each of
            // these uses its own gain that glides at control ticks.
            const auto output = x * dry + wet * (d * hiSoloGain + c * essSoloGain + shelved * shelfPathGain);
            // The multiply wraps in unsigned 32-bit arithmetic before the result is read back as
            // signed, so the state never overflows as a signed value.
            noiseState = (std::int32_t) ((std::uint32_t) noiseState * 16807u);
            noiseSample = (float) noiseState * 4.6566e-18f * noiseAmplitude;
            return output;
        }

        float meters[3] {}; // input, ess, reduction

    private:
        float run (float x, int first, int end)
        {
            for (int i = first; i < end; ++i)
                x = sections[i].wet * sections[i].processSample (0, x) + sections[i].dry * x;

            return x;
        }

        void updateControlValues (const Settings& s)
        {
            // Bypass zeroes the threshold, both depths and both solos. A zero threshold gives a
            // linear threshold of 1.
            const auto off = [&s] (float value) { return s.bypassed ? 0.0f : value; };
            // The attack time in samples, for example 10 ms at 48 kHz gives t = 480. A zero attack
            // keeps the previous coefficient.
            const auto t = s.attack * 0.001f * (float) rate;

            if (t > 0.0f)
                attack = std::exp (-1.0f / t);

            release = std::exp (-1.0f / ((float) rate * 0.002f));
            threshold = std::pow (10.0f, 0.05f * off (s.threshold));

            // Ess at or above Hi: flat shelves, the Hi group held at the Ess frequency.
            const bool crossed = s.essFrequency >= s.hiFrequency;
            // The hi shelves add on top of the ess shelves. With Hi In on, the total above Hi is
            // hiDepth. With it off, they cancel essDepth, so the curve returns to 0 dB there.
            const auto hiShelfGain = s.hiIn > 0.5f ? (off (s.hiDepth) - off (s.essDepth)) / 6.0f : -off (s.essDepth) / 6.0f;

            for (int i = 0; i < 2; ++i)
            {
                sections[i].frequencyTarget = 1200.0f;
                sections[2 + i].frequencyTarget = s.essFrequency;
                sections[4 + i].frequencyTarget = sections[6 + i].frequencyTarget = s.hiFrequency;
            }

            for (int i = 0; i < 6; ++i)
            {
                sections[8 + i].frequencyTarget = s.essFrequency;
                sections[8 + i].gainTarget = crossed ? 0.0f : off (s.essDepth) / 6.0f;
                sections[14 + i].frequencyTarget = crossed ? s.essFrequency : s.hiFrequency;
                sections[14 + i].gainTarget = crossed ? 0.0f : hiShelfGain;
            }

            for (auto& section : sections)
                section.updateCoefficients();

            // Each control tick moves a gain 5% of the way to its target. A gain starting at 0
            // reaches 0.05 after the first tick.
            const auto glide = [] (float old, float target) { return 0.95f * old + 0.05f * target + 1e-20f; };
            const bool solo = off (s.essSolo) > 0.5f || off (s.hiSolo) > 0.5f;
            // The shelved path fades out while either solo is active, and fades back in without
            // solos or under bypass.
            shelfPathGain = ! solo || s.bypassed ? 0.95f * shelfPathGain + 0.05f : 0.95f * shelfPathGain + 1e-20f;
            essSoloGain = glide (essSoloGain, off (s.essSolo));
            hiSoloGain = glide (hiSoloGain, off (s.hiSolo));
            wet = glide (wet, 1.0f);
            dry = glide (dry, 0.0f);
            noiseAmplitude = glide (noiseAmplitude, s.noiseMuted ? 0.0f : 1.0f);
        }

        void updateMeters()
        {
            // The ess and reduction meters report the peak before this tick's decay. The input
            // meter reports it after the decay.
            const auto reductionValue = reductionPeak;
            const auto essValue = essPeak * 1.5707964f;
            essPeak = essPeak * inputDecay + 1e-20f;
            inputPeak = inputPeak * inputDecay + 1e-20f;
            reductionPeak = reductionPeak * reductionDecay + 1e-20f;
            meters[0] = std::clamp (inputPeak, 0.0f, 1.0f);
            meters[1] = std::clamp (essValue, 0.0f, 1.0f);
            meters[2] = std::clamp (reductionValue, 0.0f, 1.0f);
        }

        Section sections[20];
        float referenceEnvelope = 0, essEnvelope = 0, trigger = 0, amount = 0;
        float attack = 0, release = 0, threshold = 0;
        float inputPeak = 0, essPeak = 0, reductionPeak = 0, inputDecay = 0, reductionDecay = 0;
        float shelfPathGain = 0, essSoloGain = 0, hiSoloGain = 0, wet = 0, dry = 0;
        int rate = 0, counter = 0, counterMask = 1023, controlMask = 63;
        std::int32_t noiseState = 1;
        float noiseSample = 0, noiseAmplitude = 0;
    };

    class DeesserChainTest : public testing::Test
    {
    protected:
        using Category = juce::AudioProcessorParameter::Category;

        Velmaren::AudioParameterMeter inputMeter { "in", "In", Category::inputMeter };
        Velmaren::AudioParameterMeter essMeter { "ess", "Ess", Category::inputMeter };
        Velmaren::AudioParameterMeter reductionMeter { "rdx", "Rdx", Category::compressorLimiterGainReductionMeter };
        // The chain takes the meters in the order input, ess, reduction, which matches the order
        // of the reference's meters array.
        DeesserChain chain { { &inputMeter, &essMeter, &reductionMeter } };
    };
} // namespace

TEST_F (DeesserChainTest, MatchesTheSampleBySampleChainBitForBit)
{
    ReferenceDeesser reference;
    std::mt19937 random (7);
    const auto uniform = [&random] (float low, float high) { return std::uniform_real_distribution<float> (low, high) (random); };
    const auto coin = [&random] (double odds) { return std::bernoulli_distribution (odds) (random); };
    long position = 0;

    // Each rate after the last: the detector and the output gains carry over a prepare.
    for (double rate : { 48000.0, 44100.0, 96000.0 })
    {
        chain.prepare (rate);
        reference.prepare (rate);
        Settings settings;

        for (int block = 0; block < 120; ++block)
        {
            if (block % 8 == 0)
            {
                settings.threshold = uniform (-60.0f, 0.0f);
                settings.attack = uniform (0.2f, 20.0f);
                settings.essDepth = uniform (-12.0f, 0.0f);
                settings.hiDepth = uniform (-12.0f, 0.0f);
                settings.essFrequency = uniform (200.0f, 8000.0f);
                settings.hiFrequency = uniform (2000.0f, 12000.0f);
                settings.hiIn = coin (0.5) ? 1.0f : 0.0f;
                settings.essSolo = coin (0.2) ? 1.0f : 0.0f;
                settings.hiSolo = coin (0.2) ? 1.0f : 0.0f;
                settings.noiseMuted = coin (0.15);
                settings.bypassed = settings.noiseMuted || coin (0.1);
            }

            // Random block lengths put the chain's block edges anywhere relative to the control
            // ticks.
            std::vector<float> samples ((std::size_t) std::uniform_int_distribution<int> (1, 1500) (random));

            // Noise with sibilant bursts: the trigger switches both ways.
            for (auto& sample : samples)
            {
                // Every third stretch of 3000 samples carries a sine at 0.8 radians per sample,
                // about 6.1 kHz at 48 kHz. This makes the trigger switch on and off.
                const auto burst = (position / 3000) % 3 == 0 ? 0.4 * std::sin (0.8 * (double) position) : 0.0;
                sample = uniform (-0.05f, 0.05f) + (float) burst;
                ++position;
            }

            auto expected = samples;

            for (auto& sample : expected)
                sample = reference.process (sample, settings);

            chain.process (samples.data(), (int) samples.size(), settings);

            // Exact equality is required; any difference in operation order shows up here.
            for (std::size_t i = 0; i < samples.size(); ++i)
                ASSERT_EQ (samples[i], expected[i]) << rate << " Hz, block " << block << ", sample " << i;

            ASSERT_EQ (inputMeter.getValue(), reference.meters[0]) << block;
            ASSERT_EQ (essMeter.getValue(), reference.meters[1]) << block;
            ASSERT_EQ (reductionMeter.getValue(), reference.meters[2]) << block;
        }
    }
}

TEST_F (DeesserChainTest, ControlAndMeterTicksFollowTheRate)
{
    struct Case
    {
        double rate;
        int firstControlSample, firstMeterSample; // counted from 0 after a prepare
    };

    // A fresh chain per case makes the counter start at 0.
    for (const auto& c : { Case { 48000.0, 63, 1023 }, Case { 64000.0, 63, 1023 }, Case { 96000.0, 127, 2047 } })
    {
        DeesserChain fresh { { &inputMeter, &essMeter, &reductionMeter } };
        fresh.prepare (c.rate);
        inputMeter.setValue (0.0f);

        // Until the first tick the output gains are 0; the first tick moves them.
        int firstOutput = -1, firstMeter = -1;

        // The loop stops once both the first output and the first meter tick are found. It is
        // bounded at twice the expected meter sample.
        for (int i = 0; i < 2 * c.firstMeterSample && (firstOutput < 0 || firstMeter < 0); ++i)
        {
            float sample = 0.5f;
            fresh.process (&sample, 1, {});

            if (firstOutput < 0 && sample != 0.0f)
                firstOutput = i;

            if (firstMeter < 0 && inputMeter.getValue() > 0.0f)
                firstMeter = i;
        }

        EXPECT_EQ (firstOutput, c.firstControlSample) << c.rate;
        EXPECT_EQ (firstMeter, c.firstMeterSample) << c.rate;
        // The constant input of 0.5 sets the input peak, which decays once before it is reported.
        // At 48 kHz the meter reads about 0.476.
        EXPECT_FLOAT_EQ (inputMeter.getValue(), 0.5f * (float) std::pow (10.0, -1024.0 / c.rate)) << c.rate;
    }
}
