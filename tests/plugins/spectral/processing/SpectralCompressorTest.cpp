#include "KROSCProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
    using Signal = std::vector<float>;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    Signal sine (double frequency, double sampleRate, float amplitude, int length)
    {
        Signal samples ((size_t) length);

        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = amplitude * (float) std::sin (twoPi * frequency * i / sampleRate);

        return samples;
    }

    double rms (const float* samples, int length)
    {
        double sum = 0.0;

        for (int i = 0; i < length; ++i)
            sum += (double) samples[i] * samples[i];

        return std::sqrt (sum / length);
    }

    /** Band b of a range lies at start × (top / start)^(b / 17). */
    double bandFrequency (double start, double top, int band)
    {
        return start * std::pow (top / start, band / 17.0);
    }

    /** The magnitude in dB at a frequency of a settled bell of the framework's section. */
    double bellResponseDb (double bellFrequency, float gain, float q, double sampleRate, double frequency)
    {
        Velmaren::SmoothedFilter bell;
        bell.type = Velmaren::SmoothedFilterType::peak;
        bell.gain = bell.gainTarget = gain;
        bell.frequency = bell.frequencyTarget = (float) bellFrequency;
        bell.q = bell.qTarget = q;
        bell.samplePeriod = (float) (1.0 / sampleRate);
        bell.updateCoefficients();

        const auto z = std::polar (1.0, -twoPi * frequency / sampleRate); // z^-1
        const auto response = ((double) bell.b0 + (double) bell.b1 * z + (double) bell.b2 * z * z)
                            / (1.0 - (double) bell.c1 * z - (double) bell.c2 * z * z);
        return 20.0 * std::log10 (std::abs (response));
    }

    class SpectralChain : public testing::Test
    {
    protected:
        /** A new instance, as a host makes one. */
        void renew()
        {
            processor = std::make_unique<KROSCProcessor>();
        }

        void prepare (double rate, int blockSize = 512)
        {
            sampleRate = rate;
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
        }

        void set (const juce::String& id, float plain)
        {
            auto* parameter = processor->parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        }

        /** The signal on both channels, in blocks; the left output. */
        Signal run (const Signal& input, int blockSize = 512)
        {
            Signal output (input.size());

            for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
            {
                const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
                juce::AudioBuffer<float> buffer (2, n);

                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, input.data() + start, n);

                processor->processBlock (buffer, midi);
                std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, output.begin() + (long) start);
            }

            return output;
        }

        float meter() const
        {
            return processor->parameters.getParameter (SpectralCompressor::ParameterIDs::inputMeter)->getValue();
        }

        float level (int band) const           { return processor->bandLevels[(size_t) band].load(); }
        float gainReduction (int band) const   { return processor->bandGainReductions[(size_t) band].load(); }

        std::unique_ptr<KROSCProcessor> processor = std::make_unique<KROSCProcessor>();
        juce::MidiBuffer midi;
        double sampleRate = 48000.0;
    };
} // namespace

TEST_F (SpectralChain, DelaysByItsReportedLatency)
{
    EXPECT_EQ (processor->getLatencySamples(), 512) << "before the first prepare";

    const std::pair<double, int> cases[] = {
        { 22050.0, 512 }, { 44100.0, 512 }, { 60000.0, 512 }, { 60000.5, 512 }, { 60001.0, 1024 },
        { 64000.0, 1024 }, { 96000.0, 1024 }, { 44100.0, 512 },
    };

    for (const auto& [rate, latency] : cases)
    {
        prepare (rate);
        EXPECT_EQ (processor->getLatencySamples(), latency) << rate;

        // After the fade-in, an impulse comes out whole, exactly the latency later.
        Signal input (40000, 0.0f);
        const int impulseAt = 36000;
        input[(size_t) impulseAt] = 0.5f;
        const auto output = run (input);

        EXPECT_NEAR (output[(size_t) (impulseAt + latency)], 0.5f, 1e-6f) << rate;
        EXPECT_NEAR (output[(size_t) (impulseAt + latency - 1)], 0.0f, 1e-7f) << rate;
        EXPECT_NEAR (output[(size_t) (impulseAt + latency + 1)], 0.0f, 1e-7f) << rate;
    }
}

TEST_F (SpectralChain, BandsSpanEachRangeFromItsStartToItsTop)
{
    // Range mode, lowest and highest band frequency. A tone on a band's frequency is
    // heard loudest by that band, whose held level is the mean square of the detector's
    // input: both channels' sum times 0.707, so a tone of 0.5 in both gives 0.25.
    const std::tuple<int, double, double> ranges[] = {
        { 1, 20.0, 400.0 }, { 2, 20.0, 6000.0 }, { 3, 200.0, 6000.0 },
        { 4, 200.0, 18000.0 }, { 5, 4000.0, 18000.0 }, { 6, 20.0, 18000.0 },
    };

    for (const auto& [mode, start, top] : ranges)
    {
        for (int band : { 0, 8, 17 })
        {
            renew();
            set (SpectralCompressor::ParameterIDs::range, (float) mode);
            prepare (48000.0);
            const auto frequency = bandFrequency (start, top, band);
            run (sine (frequency, sampleRate, 0.5f, 96000));

            int loudest = 0;

            for (int b = 1; b < SpectralCompressor::numBands; ++b)
                if (level (b) > level (loudest))
                    loudest = b;

            EXPECT_EQ (loudest, band) << "mode " << mode << " at " << frequency << " Hz";
            EXPECT_NEAR (level (band), 0.25f, 0.005f) << "mode " << mode << " at " << frequency << " Hz";
        }
    }
}

TEST_F (SpectralChain, AFullyCompressedGroupCutsByItsBells)
{
    // Depth, and the gain each of the group's bells takes at full compression.
    const std::pair<float, float> depths[] = { { -6.0f, -2.2667f }, { -24.0f, -6.6299f } };

    for (const auto& [depth, bellGain] : depths)
    {
        renew();

        // Only group 3 (bands 9 to 11) may cut; a tone on band 10, far above the
        // threshold even in the neighbouring bands, compresses all three fully.
        for (int group = 0; group < SpectralCompressor::numGroups; ++group)
            set (SpectralCompressor::ParameterIDs::bandDepth (group), group == 3 ? depth : 0.0f);

        set (SpectralCompressor::ParameterIDs::threshold, -40.0f);
        set (SpectralCompressor::ParameterIDs::knee, 10.0f);
        prepare (48000.0);

        const auto frequency = bandFrequency (20.0, 18000.0, 10);
        const auto input = sine (frequency, sampleRate, 0.5f, 72000);
        const auto output = run (input);

        double expectedDb = 0.0;

        for (int band = 9; band <= 11; ++band)
            expectedDb += bellResponseDb (bandFrequency (20.0, 18000.0, band), bellGain, 0.9f, sampleRate, frequency);

        const int window = 12000;
        const auto measuredDb = 20.0 * std::log10 (rms (output.data() + output.size() - window, window)
                                                   / rms (input.data() + input.size() - window, window));
        EXPECT_NEAR (measuredDb, expectedDb, 0.005) << depth;

        for (int band = 9; band <= 11; ++band)
            EXPECT_EQ (gainReduction (band), -depth / 24.0f) << depth << ", band " << band;

        EXPECT_EQ (gainReduction (0), 0.0f) << "a band far from the tone";
    }
}

TEST_F (SpectralChain, MeterTicksEvery1024SamplesUpTo64kHzAnd2048Above)
{
    const std::pair<double, int> cases[] = { { 48000.0, 1024 }, { 64000.0, 1024 }, { 64001.0, 2048 }, { 96000.0, 2048 } };

    for (const auto& [rate, period] : cases)
    {
        renew();
        prepare (rate, 1);
        const Signal one { 0.5f };
        int firstTick = 0;

        for (int i = 1; i <= 3 * period && firstTick == 0; ++i)
        {
            run (one, 1);

            if (meter() > 0.0f)
                firstTick = i;
        }

        EXPECT_EQ (firstTick, period) << rate;
        // The peak of both channels' sum times 0.707, decayed once.
        EXPECT_NEAR (meter(), 0.707f * std::pow (10.0f, -1024.0f / (float) rate), 1e-6f) << rate;
    }
}

TEST_F (SpectralChain, LongSilenceStopsProcessingAndKeepsThePublishedValues)
{
    prepare (48000.0);
    run (sine (1000.0, sampleRate, 0.5f, 24000));
    const auto toneLevel = level (10);
    const auto toneMeter = meter();

    // Four seconds of blocks at -130 dBFS, then some more: these come out as they went
    // in, undelayed, and nothing the editor reads moves any more.
    const Signal quiet (512, 3e-7f);

    for (int block = 0; block < 380; ++block)
        run (quiet);

    const auto heldLevel = level (10);
    const auto heldMeter = meter();
    EXPECT_LT (heldLevel, toneLevel);
    EXPECT_LT (heldMeter, toneMeter);

    EXPECT_EQ (run (quiet), quiet);
    EXPECT_EQ (level (10), heldLevel);
    EXPECT_EQ (meter(), heldMeter);
}

TEST_F (SpectralChain, SameInputGivesTheSameOutputBitForBit)
{
    juce::Random random (7);
    Signal input (20000);

    for (auto& sample : input)
        sample = random.nextFloat() - 0.5f;

    prepare (44100.0, 256);
    const auto first = run (input, 256);

    renew();
    prepare (44100.0, 256);
    EXPECT_EQ (run (input, 256), first);
}

TEST_F (SpectralChain, AResetClearsWhatAPoisonedBlockLeft)
{
    prepare (48000.0);
    const auto tone = sine (1000.0, sampleRate, 0.5f, 24000);
    run (tone);

    // Straight into processBlock, past the framework's guard: the fault stays in the
    // detectors, the bells and the delay.
    auto poisoned = tone;
    poisoned[100] = std::numeric_limits<float>::quiet_NaN();
    run (poisoned);
    const auto afterwards = run (tone);
    ASSERT_TRUE (std::any_of (afterwards.begin(), afterwards.end(), [] (float x) { return ! std::isfinite (x); }));

    processor->resetProcessingState();

    for (int band = 0; band < SpectralCompressor::numBands; ++band)
        EXPECT_EQ (level (band), 0.0f) << band;

    // Fresh, the tone comes out as from a new instance.
    const auto recovered = run (tone);
    renew();
    prepare (48000.0);
    EXPECT_EQ (recovered, run (tone));
}

TEST_F (SpectralChain, StaysBoundedUpToTheHighestRate)
{
    // The lowest bands lie closest to DC at the highest rates, in every range.
    for (double rate : { 192000.0, 376000.0, 380000.0, 384000.0 })
    {
        for (int range = 1; range <= SpectralCompressor::numRangeModes; ++range)
        {
            for (float amplitude : { 0.25f, 0.0f })
            {
                renew();
                prepare (rate);
                set (SpectralCompressor::ParameterIDs::range, (float) range);
                const auto output = run (sine (997.0, rate, amplitude, (int) rate));

                float peak = 0.0f;
                for (auto sample : output)
                    peak = std::max (peak, std::abs (sample));

                EXPECT_LT (peak, amplitude > 0.0f ? 0.5f : 1.0e-6f) << rate << " Hz, range " << range << ", amplitude " << amplitude;
            }
        }
    }
}
