// KRO-LV's equaliser and filters as a host hears them: each soloed, so that the rest of
// the chain stands aside, and compared with values worked out from the circuit.

#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace kro::vsthost;

namespace
{
    using Settings = std::vector<std::pair<std::string, std::string>>; // parameter name, text

    constexpr double twoPi = 6.283185307179586;

    /** One KRO-LV instance, its parameters found by name and set by text. */
    class LiveTone
    {
    public:
        explicit LiveTone (double rate) : sampleRate (rate)
        {
            instance.resume();
        }

        void set (const Settings& settings)
        {
            for (const auto& [name, text] : settings)
                EXPECT_TRUE (instance.setParameterFromText (indexOf (name), text)) << name;
        }

        /** Gain in dB for a sine once glides and transients have died away: the output's
            and the input's components at the frequency over whole periods. */
        double gainDb (double frequency)
        {
            const auto settle = (int) (0.5 * sampleRate);
            const auto periods = std::max (20.0, std::ceil (0.2 * frequency));
            const auto window = (int) std::lround (periods * sampleRate / frequency);
            std::complex<double> in, out;

            for (int start = 0; start < settle + window; start += blockSize)
            {
                AudioBlock input (2, blockSize), output (2, blockSize);

                for (int i = 0; i < blockSize; ++i)
                    input.channel (0)[i] = input.channel (1)[i] = 0.25f * (float) std::sin (twoPi * frequency * (start + i) / sampleRate);

                instance.process (input, output);

                for (int i = std::max (0, settle - start); i < blockSize && start + i < settle + window; ++i)
                {
                    const auto phasor = std::polar (1.0, -twoPi * frequency * (start + i) / sampleRate);
                    in += (double) input.channel (0)[i] * phasor;
                    out += (double) output.channel (0)[i] * phasor;
                }
            }

            return 20.0 * std::log10 (std::abs (out) / std::abs (in));
        }

        /** Half a second of noise over a low tone; true when every output sample is finite. */
        bool putsOutFiniteAudio()
        {
            std::uint32_t seed = 1;
            bool finite = true;

            for (int start = 0; start < (int) (0.5 * sampleRate); start += blockSize)
            {
                AudioBlock input (2, blockSize), output (2, blockSize);

                for (int c = 0; c < 2; ++c)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        seed = seed * 1664525u + 1013904223u;
                        input.channel (c)[i] = 0.3f * (float) std::sin (twoPi * 80.0 * (start + i) / sampleRate)
                                             + 0.2f * ((float) (seed >> 8) / 16777216.0f - 0.5f);
                    }
                }

                instance.process (input, output);
                finite = finite && output.isFinite();
            }

            return finite;
        }

    private:
        int indexOf (const std::string& name) const
        {
            for (int index = 0; index < instance.numParameters(); ++index)
                if (instance.parameterName (index) == name)
                    return index;

            ADD_FAILURE() << "no parameter " << name;
            return 0;
        }

        static constexpr int blockSize = 512;
        const double sampleRate;
        PluginInstance instance { std::make_shared<const PluginLibrary> (findPlugin ("kro_live").path), sampleRate, blockSize };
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

            EXPECT_TRUE (live.putsOutFiniteAudio()) << sampleRate << " Hz" << (allIn ? ", every block in" : ", defaults");
        }
    }
}
