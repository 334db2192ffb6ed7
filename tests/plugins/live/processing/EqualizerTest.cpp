#include "ToneBlockHarness.h"

#include <gtest/gtest.h>

namespace
{
    using IDs = Equalizer::ParameterIDs;
    using Harness = ToneBlockHarness<Equalizer>;
    using Settings = std::vector<std::pair<const char*, float>>;
} // namespace

// Expected values worked out from the circuit: a bell's centre is 1 / (2π R C k) and its
// gain there the ratio of its damping terms; a shelf's response follows from its
// bilinear design. Pot position 0.5 puts 7919 Ω in the frequency leg.
TEST (EqualizerResponse, FollowsTheConsoleCircuit)
{
    struct Case
    {
        const char* what;
        double sampleRate;
        Settings settings;
        double frequency, expectedDb;
    };

    const Case cases[] = {
        { "flat, lows", 48000, {}, 40, 0 },
        { "flat, mids", 48000, {}, 1000, 0 },
        { "flat, highs", 48000, {}, 15000, 0 },
        { "Hi bell at full boost, at its centre", 48000, { { IDs::hiBell, 1 }, { IDs::bandGain[0], 13.8f } }, 5167.57, 13.8097 },
        { "Hi bell at full cut", 48000, { { IDs::hiBell, 1 }, { IDs::bandGain[0], -13.8f } }, 5167.57, -13.8097 },
        { "Hi bell at +4 dB: the pot's law, not the dial's", 48000, { { IDs::hiBell, 1 }, { IDs::bandGain[0], 4 } }, 5167.57, 4.7064 },
        { "Hi-Mid +7 dB at 2445 Hz", 48000, { { IDs::bandFrequency[1], 2445 }, { IDs::bandGain[1], 7 } }, 2451.19, 7.1035 },
        { "Low-Mid -9 dB at 820 Hz", 48000, { { IDs::bandFrequency[2], 820 }, { IDs::bandGain[2], -9 } }, 820.07, -8.7501 },
        { "Low bell at full boost at 113 Hz", 48000, { { IDs::loBell, 1 }, { IDs::bandFrequency[3], 113 }, { IDs::bandGain[3], 12.8f } },
          113.87, 12.8281 },
        { "Hi shelf at full boost, plateau", 48000, { { IDs::bandGain[0], 13.8f } }, 20000, 17.8209 },
        { "Hi shelf at full boost, its corner", 48000, { { IDs::bandGain[0], 13.8f } }, 1794.09, 2.4814 },
        { "Hi shelf at full boost leaves the lows", 48000, { { IDs::bandGain[0], 13.8f } }, 30, 0.0009 },
        { "Low shelf at full cut, lows", 48000, { { IDs::bandGain[3], -12.8f } }, 30, -17.5844 },
        { "Low shelf at full cut leaves the highs", 48000, { { IDs::bandGain[3], -12.8f } }, 10000, -0.0127 },
        { "at 32 kHz the Hi bell's top is held at 0.49 fs", 32000,
          { { IDs::hiBell, 1 }, { IDs::bandFrequency[0], 17050 }, { IDs::bandGain[0], 13.8f } }, 15680, 13.8097 },
    };

    for (const auto& c : cases)
    {
        Harness harness (c.sampleRate);

        for (const auto& [id, value] : c.settings)
            harness.set (id, value);

        EXPECT_NEAR (harness.gainDb (c.frequency), c.expectedDb, 0.01) << c.what;
    }
}

TEST (EqualizerResponse, FlatSettingsLeaveTheSignalAlone)
{
    Harness harness (48000.0);
    const auto input = Harness::noise (48000);
    Harness::Signal signal { input, input };
    harness.run (signal);

    // Once the pots have glided to the middle: single-precision rounding only.
    for (size_t i = 24000; i < input.size(); ++i)
        ASSERT_NEAR (signal[1][i], input[i], 2e-6f) << i;
}

// A control tick falls on every 64th sample, or every 128th above 64 kHz. A gain change
// reaches the sound at the next tick. A mode switch waits for the next redesign: after
// the start-up glide's 194 ticks the bands are redesigned on ticks 209, 241, 273 ...
TEST (Equalizer, ChangesWaitForTheirControlTick)
{
    struct Case
    {
        const char* what;
        double sampleRate;
        int changeAt;
        std::pair<const char*, float> change;
        int expectedFirstDifference;
    };

    const Case cases[] = {
        { "gain at 48 kHz", 48000, 10, { IDs::bandGain[1], 6 }, 64 },
        { "gain at 64 kHz", 64000, 10, { IDs::bandGain[2], -6 }, 64 },
        { "gain at 96 kHz", 96000, 10, { IDs::bandGain[1], 6 }, 128 },
        { "frequency at 192 kHz", 192000, 300, { IDs::bandFrequency[3], 100 }, 384 },
        { "Hi mode at 48 kHz", 48000, 220 * 64, { IDs::hiBell, 1 }, 241 * 64 },
        { "Low mode at 96 kHz", 96000, 230 * 128 + 5, { IDs::loBell, 1 }, 241 * 128 },
    };

    // Boosted Hi and Low bands make a mode switch plainly audible.
    const auto boostOuterBands = [] (Harness& harness) {
        harness.set (IDs::bandGain[0], 10);
        harness.set (IDs::bandGain[3], 10);
    };

    for (const auto& c : cases)
    {
        const auto firstDifference = firstDifferenceAfter<Equalizer> (
            c.sampleRate, c.changeAt, c.expectedFirstDifference + 300, boostOuterBands,
            [&c] (Harness& harness) { harness.set (c.change.first, c.change.second); });
        EXPECT_EQ (firstDifference, c.expectedFirstDifference) << c.what;
    }
}

// At a bell's centre the band's gain is real, so the block's gain over one control
// period is dry + wet × the bell's gain: the cross-fade can be read off tick by tick.
TEST (Equalizer, BypassCrossFadesTickByTick)
{
    constexpr int ticksPerPart = 400;
    Harness harness (48000.0);
    harness.set (IDs::hiBell, 1);
    harness.set (IDs::bandGain[0], 13.8f);
    const double bellGain = std::pow (10.0, 13.8097 / 20.0);

    // Settle, bypass, return.
    const auto input = harness.sine (5167.57, 64 * ticksPerPart * 3);
    std::vector<float> output;

    for (int part = 0; part < 3; ++part)
    {
        harness.block.bypassed = part == 1;
        Harness::Signal signal { { input.begin() + part * 64 * ticksPerPart, input.begin() + (part + 1) * 64 * ticksPerPart } };
        harness.run (signal);
        output.insert (output.end(), signal[0].begin(), signal[0].end());
    }

    const auto gainOfTick = [&] (int tick) {
        double inputEnergy = 0.0, product = 0.0;

        for (auto i = (size_t) tick * 64; i < (size_t) tick * 64 + 64; ++i)
        {
            inputEnergy += (double) input[i] * input[i];
            product += (double) output[i] * input[i];
        }

        return product / inputEnergy;
    };

    EXPECT_NEAR (gainOfTick (ticksPerPart - 1), bellGain, 1e-3 * bellGain);

    for (int ticks : { 1, 5, 20, 90 })
    {
        const auto remaining = std::pow (0.95, ticks);
        EXPECT_NEAR (gainOfTick (ticksPerPart + ticks - 1), 1.0 + (bellGain - 1.0) * remaining, 2e-3) << "into bypass, tick " << ticks;
        EXPECT_NEAR (gainOfTick (2 * ticksPerPart + ticks - 1), bellGain - (bellGain - 1.0) * remaining, 2e-3) << "out of bypass, tick " << ticks;
    }
}
