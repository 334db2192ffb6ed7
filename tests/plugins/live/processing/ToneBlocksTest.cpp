// What the equaliser and the filters share: pots read through frequency tables, the
// channel layouts they accept, and staying stable at every sample rate.

#include "ToneBlockHarness.h"

#include <gtest/gtest.h>

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;

    /** Stereo runs its channels side by side; mono, and any other count, channel 0 only. */
    template <typename Block>
    void expectChannelLayouts()
    {
        // Seeds 1, 2 and 3 give three separate 3000-sample noise inputs, so a channel that
        // borrowed another channel's samples or state would show in the comparisons below.
        const auto a = ToneBlockHarness<Block>::noise (3000, 1), b = ToneBlockHarness<Block>::noise (3000, 2),
                   c = ToneBlockHarness<Block>::noise (3000, 3);

        // The signal is taken by value and a fresh harness is built on each call, so every run
        // starts from a newly prepared block and a mono run can be compared sample for sample with
        // one channel of a stereo run.
        const auto runWith = [] (typename ToneBlockHarness<Block>::Signal signal) {
            ToneBlockHarness<Block> harness (48000.0);
            // A setting that colours the sound for each block; the other one ignores it.
            harness.set (Equalizer::ParameterIDs::bandGain[1], 9.0f);
            harness.set (Filters::ParameterIDs::highPassFrequency, 300.0f);
            harness.run (signal);
            return signal;
        };

        // The mono run of b is what channel 1 of the stereo run must equal when each channel keeps
        // its own filter state.
        const auto monoA = runWith ({ a }), monoB = runWith ({ b });
        const auto stereo = runWith ({ a, b });
        const auto three = runWith ({ a, b, c });

        // Without this check, a block that passed everything through unchanged would satisfy every
        // equality below.
        EXPECT_NE (monoA[0], a) << "the block does something";
        EXPECT_EQ (stereo[0], monoA[0]);
        EXPECT_EQ (stereo[1], monoB[0]) << "each channel keeps its own state";
        // With three channels only channel 0 is processed: it matches the mono run of a, and
        // channels 1 and 2 come back exactly as they went in.
        EXPECT_EQ (three[0], monoA[0]);
        EXPECT_EQ (three[1], b);
        EXPECT_EQ (three[2], c);
    }

    /** The most extreme settings at the lowest rates: the designs must stay inside
        Nyquist, where the console's top frequencies no longer fit. */
    template <typename Block>
    void expectStableAtLowRates (const std::vector<Settings>& extremes)
    {
        // At 22050 Hz Nyquist is 11025 Hz, below the 17050 Hz used for band 0 in the settings.
        for (double sampleRate : { 22050.0, 32000.0, 40000.0, 44100.0 })
        {
            for (size_t index = 0; index < extremes.size(); ++index)
            {
                // A new harness for each rate and each setting list, so no filter state or
                // parameter value carries over from the previous run.
                ToneBlockHarness<Block> harness (sampleRate);

                // An empty list leaves every parameter at its default, which puts the default
                // sound in the test too.
                for (const auto& [id, value] : extremes[index])
                    harness.set (id, value);

                // 20000 samples per channel are about 0.9 s at 22050 Hz and 0.45 s at 44100 Hz.
                typename ToneBlockHarness<Block>::Signal signal { ToneBlockHarness<Block>::noise (20000, 1),
                                                                  ToneBlockHarness<Block>::noise (20000, 2) };
                harness.run (signal);

                // Any non-finite sample sets the peak to INFINITY, and std::max keeps it there for
                // the rest of the scan, so a single NaN fails the check below.
                float peak = 0.0f;

                for (const auto& channel : signal)
                    for (auto sample : channel)
                        peak = std::isfinite (sample) ? std::max (peak, std::abs (sample)) : INFINITY;

                // The noise lies within ±0.25, so a limit of 10 is a gain of 40, about 32 dB; that
                // allows the boosts of up to 13.8 dB in the settings but fails a design that has
                // run away.
                EXPECT_LT (peak, 10.0f) << sampleRate << " Hz, settings " << index;
            }
        }
    }
} // namespace

TEST (ConsolePots, TablePointsFallOnTenthsOfTheTravel)
{
    struct Case
    {
        const char* what;
        // A position function takes a table index and a frequency in Hz and returns the pot's
        // travel from 0 to 1.
        float (*toPosition) (int, float);
        int table;
        float frequency, position;
    };

    const Case cases[] = {
        { "EQ Hi, first point", Equalizer::frequencyToPosition, 0, 780.0f, 0.0f },
        { "EQ Hi, middle point", Equalizer::frequencyToPosition, 0, 5180.0f, 0.5f },
        { "EQ Hi, last point", Equalizer::frequencyToPosition, 0, 17050.0f, 1.0f },
        { "EQ Hi-Mid, T6", Equalizer::frequencyToPosition, 1, 3520.0f, 0.6f },
        { "EQ Low-Mid, linear inside a segment", Equalizer::frequencyToPosition, 2, 1502.5f, 0.55f },
        { "EQ Low, first segment", Equalizer::frequencyToPosition, 3, 43.35f, 0.05f },
        { "high-pass, middle point", Filters::frequencyToPosition, Filters::highPass, 211.7f, 0.5f },
        { "high-pass, T9", Filters::frequencyToPosition, Filters::highPass, 1800.9f, 0.9f },
        { "low-pass, first point", Filters::frequencyToPosition, Filters::lowPass, 169.9f, 0.0f },
        { "low-pass, last point", Filters::frequencyToPosition, Filters::lowPass, 18476.0f, 1.0f },
    };

    // The tolerance of 1e-6 holds each table point on its tenth of the travel, not merely near it.
    for (const auto& c : cases)
        EXPECT_NEAR (c.toPosition (c.table, c.frequency), c.position, 1e-6f) << c.what;
}

TEST (ConsolePots, EqualizerFrequencyKnobsCentreOnTheirTableMiddle)
{
    KROLVProcessor processor;
    // Band 0's middle, 5180 Hz, is the 0.5 point of table 0 in the case list above.
    const float middles[Equalizer::numBands] = { 5180.0f, 2445.0f, 1235.0f, 268.0f };

    for (int band = 0; band < Equalizer::numBands; ++band)
    {
        auto* parameter = processor.parameters.getParameter (Equalizer::ParameterIDs::bandFrequency[band]);
        // The tolerance is relative: for band 0 it is 5180 × 2e-4, about 1.04 Hz.
        EXPECT_NEAR (parameter->convertFrom0to1 (0.5f), middles[band], middles[band] * 2e-4f) << band;
        // The default must land on the table middle to within 0.01 Hz, much tighter than the
        // mapping of 0.5 above.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), middles[band], 0.01f) << band;
    }
}

TEST (ToneBlocks, StereoSideBySideOtherwiseChannelZeroOnly)
{
    expectChannelLayouts<Equalizer>();
    expectChannelLayouts<Filters>();
}

TEST (ToneBlocks, StableAtLowSampleRatesWithExtremeSettings)
{
    using IDs = Equalizer::ParameterIDs;
    // Both bell switches on, band frequencies high, and gains alternating between boost and cut.
    const Settings topBells { { IDs::hiBell, 1 },           { IDs::loBell, 1 },         { IDs::bandFrequency[0], 17050 },
                              { IDs::bandFrequency[1], 8090 }, { IDs::bandFrequency[2], 4080 }, { IDs::bandFrequency[3], 885 },
                              { IDs::bandGain[0], 13.8f },  { IDs::bandGain[1], -14 }, { IDs::bandGain[2], 13 },
                              { IDs::bandGain[3], -12.8f } };
    // The same top frequencies for bands 0 and 3, with the bell switches left at their defaults
    // and both gains boosted.
    const Settings topShelves { { IDs::bandFrequency[0], 17050 }, { IDs::bandFrequency[3], 885 },
                                { IDs::bandGain[0], 13.8f },      { IDs::bandGain[3], 12.8f } };
    // Band 0 at 780 Hz, the first point of its table, and every band frequency at the low end,
    // with both outer gains cut.
    const Settings bottom { { IDs::bandFrequency[0], 780 },  { IDs::bandFrequency[1], 370 }, { IDs::bandFrequency[2], 186 },
                           { IDs::bandFrequency[3], 40.5f }, { IDs::bandGain[0], -13.8f },   { IDs::bandGain[3], -12.8f } };
    // The empty list {} runs the defaults at each rate as a baseline.
    expectStableAtLowRates<Equalizer> ({ {}, topBells, topShelves, bottom });

    // Each filter list sets the high-pass bump on; one raises the high-pass frequency, the other
    // puts the low-pass at 169.9 Hz, its table's first point.
    const Settings bothTop { { Filters::ParameterIDs::highPassFrequency, 3231.6f }, { Filters::ParameterIDs::highPassBump, 1 } };
    const Settings bothBottom { { Filters::ParameterIDs::lowPassFrequency, 169.9f }, { Filters::ParameterIDs::highPassBump, 1 } };
    expectStableAtLowRates<Filters> ({ {}, bothTop, bothBottom });
}
