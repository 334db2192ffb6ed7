// KRO-LV's equaliser and filters as a host hears them: each soloed, so that the rest of
// the chain stands aside, and compared with values worked out from the circuit.

#include "HostedPlugin.h"

namespace
{
    using Settings = HostedPlugin::Settings;

    /** One KRO-LV instance. */
    struct LiveTone : HostedPlugin
    {
        explicit LiveTone (double rate) : HostedPlugin ("kro_live", rate) {}
    };

    struct ResponseCase
    {
        const char* what;
        Settings settings;
        double frequency, expectedDb;
    };

    void expectResponses (const char* soloed, const std::vector<ResponseCase>& cases)
    {
        for (const auto& c : cases)
        {
            LiveTone live (48000.0);
            live.set ({ { soloed, "On" } });
            live.set (c.settings);
            EXPECT_NEAR (live.gainDb (c.frequency), c.expectedDb, 0.02) << c.what;
        }
    }
} // namespace

// A bell's centre is 1 / (2π R C k), where its gain is the ratio of its damping terms;
// the shelves follow from their bilinear designs.
TEST (LiveToneInHost, EqualizerGainAtItsBands)
{
    expectResponses ("Equalizer Solo",
                     {
                         { "all gains 0, lows", {}, 100, 0 },
                         { "all gains 0, mids", {}, 1000, 0 },
                         { "all gains 0, highs", {}, 10000, 0 },
                         { "Hi bell at full boost", { { "EQ Hi Band Bell/Shelf Mode", "On" }, { "EQ Hi Band Gain", "13.8 dB" } }, 5167.57, 13.8097 },
                         { "Hi-Mid +7 dB at 2445 Hz", { { "EQ Hi-Mid Band Frequency", "2445 Hz" }, { "EQ Hi-Mid Band Gain", "7 dB" } }, 2451.19, 7.1035 },
                         { "Low-Mid -9 dB at 820 Hz", { { "EQ Low-Mid Band Frequency", "820 Hz" }, { "EQ Low-Mid Band Gain", "-9 dB" } }, 820.07, -8.7501 },
                         { "Low bell at full boost at 113 Hz",
                           { { "EQ Low Band Bell/Shelf Mode", "On" }, { "EQ Low Band Frequency", "113 Hz" }, { "EQ Low Band Gain", "12.8 dB" } },
                           113.87, 12.8281 },
                         { "Hi shelf at full boost, plateau", { { "EQ Hi Band Gain", "13.8 dB" } }, 20000, 17.8209 },
                         { "Low shelf at full cut, lows", { { "EQ Low Band Gain", "-12.8 dB" } }, 30, -17.5844 },
                     });
}

// High-pass: corner 1 / (2π R × 100 nF), Q 1 or 1.5 with the bump; low-pass: corner
// 1 / (2π R × 23.75 nF), Q 0.9895; each row includes the other, open filter.
TEST (LiveToneInHost, FilterCornersAndBump)
{
    expectResponses ("Filters Solo",
                     {
                         { "both open", {}, 1000, 0.0085 },
                         { "high-pass at 212 Hz, -3 dB point", { { "High-Pass Filter Frequency", "212 Hz" } }, 211.921, -3.0103 },
                         { "low-pass at 1429.9 Hz, -3 dB point", { { "Low-Pass Filter Frequency", "1429.9 Hz" } }, 1433.877, -3.0103 },
                         { "bump at the high-pass's corner",
                           { { "High-Pass Filter Frequency", "212 Hz" }, { "High-Pass Filter Bump", "On" } }, 269.56, 3.5221 },
                         { "bump's peak", { { "High-Pass Filter Frequency", "212 Hz" }, { "High-Pass Filter Bump", "On" } }, 305.59, 4.0337 },
                     });
}

TEST (LiveToneInHost, FiniteAtEverySampleRate)
{
    const Settings everyBlockIn { { "Gate In", "On" },    { "De-Esser In", "On" }, { "Compressor In", "On" }, { "Equalizer In", "On" },
                                  { "Filters In", "On" }, { "Chorus In", "On" },   { "Delay In", "On" },      { "Reverb In", "On" } };

    for (double sampleRate : { 22050.0, 32000.0, 40000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        for (bool allIn : { false, true })
        {
            LiveTone live (sampleRate);

            if (allIn)
                live.set (everyBlockIn);

            EXPECT_TRUE (live.putsOutFiniteAudio (0.5)) << sampleRate << " Hz" << (allIn ? ", every block in" : ", defaults");
        }
    }
}
