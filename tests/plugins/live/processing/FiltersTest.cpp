#include "ToneBlockHarness.h"

#include <gtest/gtest.h>

namespace
{
    using IDs = Filters::ParameterIDs;
    using Harness = ToneBlockHarness<Filters>;
    using Settings = std::vector<std::pair<const char*, float>>;
} // namespace

// Expected values worked out from the circuit: the high-pass's corner is
// 1 / (2π R × 100 nF) with Q 1 (1.5 with the bump), the low-pass's 1 / (2π R × 23.75 nF)
// with Q 0.9895, both through the bilinear transform; each row includes the other,
// open filter. The −3 dB frequencies lie close to the frequencies set (which snap to
// whole hertz from each range's start).
TEST (FiltersResponse, FollowsTheConsoleCircuit)
{
    struct Case
    {
        const char* what;
        double sampleRate;
        Settings settings;
        double frequency, expectedDb;
    };

    const Case cases[] = {
        { "open: the high-pass's resonance", 48000, {}, 40, 1.1620 },
        { "open: mids", 48000, {}, 1000, 0.0085 },
        { "open: the low-pass's resonance", 48000, {}, 10000, 0.5241 },
        { "high-pass at 212 Hz, -3 dB point", 48000, { { IDs::highPassFrequency, 212 } }, 211.921, -3.0103 },
        { "high-pass at 1036 Hz, -3 dB point", 48000, { { IDs::highPassFrequency, 1036 } }, 1035.123, -3.0103 },
        { "low-pass at 1429.9 Hz, -3 dB point", 48000, { { IDs::lowPassFrequency, 1429.9f } }, 1433.877, -3.0103 },
        { "low-pass at 6834.9 Hz, -3 dB point", 48000, { { IDs::lowPassFrequency, 6834.9f } }, 6839.230, -3.0103 },
        { "high-pass at its corner", 48000, { { IDs::highPassFrequency, 212 } }, 269.56, 0.0003 },
        { "bump: Q 1.5 at the corner", 48000, { { IDs::highPassFrequency, 212 }, { IDs::highPassBump, 1 } }, 269.56, 3.5221 },
        { "bump: its peak", 48000, { { IDs::highPassFrequency, 212 }, { IDs::highPassBump, 1 } }, 305.59, 4.0337 },
        { "open low-pass at 44.1 kHz, unlimited", 44100, {}, 16000, 1.0965 },
        { "open low-pass at 44.1 kHz, -3 dB point", 44100, {}, 18147.99, -3.0103 },
        { "open low-pass at 32 kHz, held at 0.49 fs", 32000, {}, 15000, 0.4061 },
        { "open low-pass at 22.05 kHz, held at 0.49 fs", 22050, {}, 10000, 0.1890 },
    };

    for (const auto& c : cases)
    {
        Harness harness (c.sampleRate);

        for (const auto& [id, value] : c.settings)
            harness.set (id, value);

        EXPECT_NEAR (harness.gainDb (c.frequency), c.expectedDb, 0.01) << c.what;
    }
}

// A control tick falls on every 64th sample, or every 128th above 64 kHz. A frequency
// change reaches the sound at the next tick. The bump only moves the high-pass's Q: it
// is heard at the next of the redesigns that run every 32 ticks while the frequency
// stays put (ticks 1, 33, 65 ... after a start at the open ends).
TEST (Filters, ChangesWaitForTheirControlTick)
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
        { "high-pass at 48 kHz", 48000, 10, { IDs::highPassFrequency, 500 }, 64 },
        { "low-pass at 64 kHz", 64000, 10, { IDs::lowPassFrequency, 2000 }, 64 },
        { "high-pass at 88.2 kHz", 88200, 10, { IDs::highPassFrequency, 500 }, 128 },
        { "low-pass at 192 kHz", 192000, 700, { IDs::lowPassFrequency, 2000 }, 768 },
        { "bump at 48 kHz", 48000, 40 * 64, { IDs::highPassBump, 1 }, 65 * 64 },
        { "bump at 96 kHz", 96000, 40 * 128 + 7, { IDs::highPassBump, 1 }, 65 * 128 },
    };

    for (const auto& c : cases)
    {
        const auto firstDifference = firstDifferenceAfter<Filters> (
            c.sampleRate, c.changeAt, c.expectedFirstDifference + 300, [] (Harness&) {},
            [&c] (Harness& harness) { harness.set (c.change.first, c.change.second); });
        EXPECT_EQ (firstDifference, c.expectedFirstDifference) << c.what;
    }
}

// The high-pass blocks a constant and the low-pass passes it, so the output of a
// constant is the high-pass's dry weight: the cross-fade can be read off at the end
// of each control period.
TEST (Filters, BypassCrossFadesTickByTick)
{
    constexpr int ticksPerPart = 400;
    constexpr float level = 0.5f;
    Harness harness (48000.0);
    harness.set (IDs::highPassFrequency, 1035.5f);

    std::vector<float> output;

    for (int part = 0; part < 3; ++part)
    {
        harness.block.bypassed = part == 1;
        Harness::Signal signal { std::vector<float> (64 * ticksPerPart, level) };
        harness.run (signal);
        output.insert (output.end(), signal[0].begin(), signal[0].end());
    }

    const auto endOfTick = [&output] (int tick) { return output[(size_t) tick * 64 + 63]; };

    EXPECT_NEAR (endOfTick (ticksPerPart - 1), 0.0f, 1e-5f);

    for (int ticks : { 1, 5, 20, 90 })
    {
        const auto remaining = (float) std::pow (0.95, ticks);
        EXPECT_NEAR (endOfTick (ticksPerPart + ticks - 1), level * (1.0f - remaining), 1e-4f) << "into bypass, tick " << ticks;
        EXPECT_NEAR (endOfTick (2 * ticksPerPart + ticks - 1), level * remaining, 1e-4f) << "out of bypass, tick " << ticks;
    }
}
