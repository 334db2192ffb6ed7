#include "EffectBlockTest.h"

namespace
{
    constexpr double sampleRate = 48000.0;

    /** Two channel strips, so that two reverbs run side by side on the same input. */
    class ReverbBlocks : public EffectBlockTest
    {
    protected:
        void SetUp() override
        {
            for (auto* strip : { &processor, &twin })
            {
                set (*strip, "reverb_level", 1.0f);
                strip->reverbBlock.prepare (sampleRate, 512);
            }
        }

        static double tangent (double frequency) { return std::tan (juce::MathConstants<double>::pi * frequency / sampleRate); }

        /** First-order bilinear sections' gains at a frequency. */
        static double lowPassGain (double cutoff, double frequency) { return 1.0 / std::hypot (1.0, tangent (frequency) / tangent (cutoff)); }
        static double highPassGain (double cutoff, double frequency) { return 1.0 / std::hypot (1.0, tangent (cutoff) / tangent (frequency)); }

        Reverb& reverb = processor.reverbBlock;
        KROLVProcessor twin;
    };
} // namespace

TEST_F (ReverbBlocks, ControlTicksDoNotDependOnBlockBoundaries)
{
    const auto input = noise (20000, 7);
    set ("reverb_lp_freq", 3000.0f);
    set (twin, "reverb_lp_freq", 3000.0f);

    EXPECT_EQ (run (reverb, { input }, 100), run (twin.reverbBlock, { input }, 37));
}

TEST_F (ReverbBlocks, FiltersCutAtTheirSettingsPulledTowardsTheirStartValues)
{
    // One strip's filter is set, the other's left open; the reverberation they filter is
    // the same, so at a steady sine their levels differ by the two filters' gains. The
    // cutoffs in effect are 0.95 × setting + 1000 Hz (low-pass) and + 1 Hz (high-pass).
    struct Case
    {
        const char* id;
        float setting;
        double frequency, gainAgainstOpen;
    };

    const Case cases[] = {
        { "reverb_lp_freq", 500.0f, 1475.0, lowPassGain (1475.0, 1475.0) / lowPassGain (20000.0, 1475.0) },
        { "reverb_hp_freq", 5000.0f, 4751.0, highPassGain (4751.0, 4751.0) / highPassGain (20.0, 4751.0) },
    };

    for (const auto& c : cases)
    {
        SetUp();
        set ("reverb_room_size", 0.0f);
        set (twin, "reverb_room_size", 0.0f);
        set ("reverb_lp_freq", 20000.0f);
        set ("reverb_hp_freq", 20.0f);
        set (c.id, c.setting);

        const auto input = sine (48000, c.frequency, sampleRate);
        const auto filtered = run (reverb, { input })[0];
        const auto open = run (twin.reverbBlock, { input })[0];

        EXPECT_NEAR (rms (filtered, 36000, 48000) / rms (open, 36000, 48000), c.gainAgainstOpen, 2e-3) << c.id;
    }
}

TEST_F (ReverbBlocks, BypassFadesTheReturnOut)
{
    const auto input = noise (48000, 8);
    const auto before = run (reverb, { input })[0];

    reverb.bypassed = true;
    const auto after = run (reverb, { input })[0];

    EXPECT_GT (rms (after, 0, 256), 0.3 * rms (before, 44000, 48000)) << "no sudden cut";
    EXPECT_LT (peak (after, 24000, 48000), 1e-6f);
}

TEST_F (ReverbBlocks, ReturnCarriesNoDrySignalRightAfterPrepare)
{
    // The reverb's first reflections come hundreds of samples late: anything earlier in
    // the return would be the dry signal leaking through.
    const auto output = run (reverb, { impulse (1024, 0), impulse (1024, 0) });

    EXPECT_LT (peak (output[0], 0, 400), 1e-6f);
    EXPECT_LT (peak (output[1], 0, 400), 1e-6f);
}
