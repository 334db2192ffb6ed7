#include "EffectBlockTest.h"

#include <sys/resource.h>

namespace
{
    constexpr int settle = 120000; // 2.5 s at 48 kHz: the delay length has come to rest

    class DelayBlock : public EffectBlockTest
    {
    protected:
        void SetUp() override
        {
            set ("delay_level", 1.0f);
            delay.prepare (48000.0, 512);
        }

        /** Index of the first sample at or after from that is not silent. */
        static int firstSound (const std::vector<float>& signal, int from)
        {
            for (int i = from; i < (int) signal.size(); ++i)
                if (signal[(size_t) i] != 0.0f)
                    return i;

            return -1;
        }

        Delay& delay = processor.delayBlock;
    };
} // namespace

TEST_F (DelayBlock, LengthFallsShortOfTheTargetOnlyWhenApproachedFromBelow)
{
    struct Case
    {
        double sampleRate;
        float startMs, timeMs;
        int echo;
    };

    const Case cases[] = {
        { 48000.0, 100.0f, 100.0f, 4799 },
        { 44100.0, 100.0f, 100.0f, 4409 },
        { 48000.0, 200.0f, 100.0f, 4800 },
        { 48000.0, 0.0f, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        delay.prepare (c.sampleRate, 512);
        set ("delay_time", c.startMs);
        run (delay, { std::vector<float> (settle) });
        set ("delay_time", c.timeMs);
        const auto output = run (delay, { impulse (settle + 6000, settle) })[0];

        EXPECT_EQ (firstSound (output, 0) - settle, c.echo) << c.sampleRate << " Hz, " << c.timeMs << " ms from " << c.startMs;
    }
}

TEST_F (DelayBlock, StereoReturnsTheSumOnBothChannels)
{
    run (delay, { std::vector<float> (settle), std::vector<float> (settle) });
    const auto fromRight = run (delay, { std::vector<float> (6000), impulse (6000, 0) });

    EXPECT_EQ (fromRight[0], fromRight[1]);
    EXPECT_EQ (firstSound (fromRight[0], 0), 4799);

    delay.prepare (48000.0, 512);
    run (delay, { std::vector<float> (settle), std::vector<float> (settle) });
    const auto fromBoth = run (delay, { impulse (6000, 0, 0.5f), impulse (6000, 0) });

    EXPECT_EQ (fromBoth[0], fromBoth[1]);
    EXPECT_FLOAT_EQ (fromBoth[0][4799], 1.5f * fromRight[0][4799]);
}

TEST_F (DelayBlock, BypassSilencesTheReturnButKeepsTheLineRunning)
{
    run (delay, { std::vector<float> (settle) });

    delay.bypassed = true;
    EXPECT_EQ (peak (run (delay, { impulse (4096, 0) })[0], 0, 4096), 0.0f);

    delay.bypassed = false;
    EXPECT_EQ (firstSound (run (delay, { std::vector<float> (2048) })[0], 0), 4799 - 4096) << "the echo of the bypassed impulse";
}

TEST_F (DelayBlock, RestartReplaysNothing)
{
    // Long enough to fill the whole memory, which holds the longest delay at the highest
    // rate; the longest delay then reads behind the restart's first samples, into the far
    // end of it.
    set ("delay_time", Delay::longestTimeMs);
    run (delay, { noise ((int) (Delay::longestTimeMs * Delay::highestSampleRate / 1000.0) * 2, 6) }, 8192);

    delay.prepare (48000.0, 512);
    EXPECT_EQ (peak (run (delay, { std::vector<float> (48000) })[0], 0, 48000), 0.0f);
}

TEST_F (DelayBlock, FiltersCutAtTheirSettingsPulledTowardsTheirStartValues)
{
    // The cutoffs in effect are 0.95 × setting + 900 Hz for the low-pass and + 5 Hz for
    // the high-pass; both are second-order Butterworth, 3 dB down there.
    struct Case
    {
        float lowPass, highPass;
        double frequency;
    };

    const Case cases[] = { { 500.0f, 100.0f, 1375.0 }, { 18000.0f, 5000.0f, 4755.0 } };

    for (const auto& c : cases)
    {
        set ("delay_time", 0.0f);
        set ("delay_lp_freq", c.lowPass);
        set ("delay_hp_freq", c.highPass);
        delay.prepare (48000.0, 512);

        const auto output = run (delay, { sine (72000, c.frequency, 48000.0) })[0];
        EXPECT_NEAR (rms (output, 48000, 72000) * std::sqrt (2.0), std::sqrt (0.5), 2e-3) << c.lowPass << " " << c.highPass;
    }
}

TEST_F (DelayBlock, MemoryIsInPlaceBeforeTheAudioThreadWritesIt)
{
    auto pageFaults = [] {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };

    const auto input = noise (512, 3);
    std::vector<std::vector<float>> stereo { input, input };
    std::vector<float*> channels { stereo[0].data(), stereo[1].data() };
    juce::AudioBuffer<float> block (channels.data(), 2, 512);

    // Ten seconds of writing walks through hundreds of pages of the line's memory.
    const auto before = pageFaults();

    for (int i = 0; i < 1000; ++i)
        delay.process (block);

    EXPECT_LT (pageFaults() - before, 20);
}
