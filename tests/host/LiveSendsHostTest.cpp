// KRO-LV's chorus, delay and reverb as a host hears them, with the rest of the strip
// switched out, against values worked out from the blocks' formulas.

#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace kro::vsthost;

namespace
{
    // Every instance and AudioBlock uses this size, and impulseResponse rounds lengths up to whole
    // blocks. For example, 4096 is 8 blocks and 12288 is 24.
    constexpr int blockSize = 512;
    constexpr double pi = 3.14159265358979323846;

    /** A second-order Butterworth section by the bilinear transform. */
    class Butterworth
    {
    public:
        // k = tan(π fc / fs) prewarps the cutoff, and the √2 terms give a Q of 1/√2. The numerator
        // is k²·norm·[1, 2, 1] for low-pass and norm·[1, −2, 1] for high-pass. For example, 12 kHz
        // at 48 kHz gives k = 1, norm = 1/(2 + √2) ≈ 0.293 and a1 = 0.
        Butterworth (bool highPass, double cutoff, double sampleRate)
        {
            const double k = std::tan (pi * cutoff / sampleRate);
            const double norm = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
            b0 = (highPass ? 1.0 : k * k) * norm;
            b1 = (highPass ? -2.0 : 2.0) * b0;
            b2 = b0;
            a1 = 2.0 * (k * k - 1.0) * norm;
            a2 = (1.0 - std::sqrt (2.0) * k + k * k) * norm;
        }

        // Transposed direct form II. The signal is taken by value, filtered in place and returned.
        // z1 and z2 persist across calls, so a second call on the same object continues from where
        // the first ended.
        std::vector<double> operator() (std::vector<double> signal)
        {
            for (auto& sample : signal)
            {
                const double y = b0 * sample + z1;
                z1 = b1 * sample - a1 * y + z2;
                z2 = b2 * sample - a2 * y;
                sample = y;
            }

            return signal;
        }

    private:
        // b0 to b2 form the numerator and a1, a2 the denominator, with a0 normalised to 1. Both
        // state values start at zero.
        double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
    };

    /** The first echo of a unit impulse: the delay's low-pass and high-pass at the
        cutoffs in effect for the default settings (18 kHz and 100 Hz), then the 30 Hz
        high-pass of the loop. */
    std::vector<double> firstEcho (double sampleRate, int length)
    {
        std::vector<double> impulse ((size_t) length);
        impulse[0] = 1.0;
        // The filters apply from the innermost outward: 18 kHz low-pass, 100 Hz high-pass, then 30
        // Hz high-pass. Each one is a fresh temporary with zeroed state.
        return Butterworth (true, 30.0, sampleRate) (Butterworth (true, 100.0, sampleRate) (Butterworth (false, 18000.0, sampleRate) (impulse)));
    }

    // The library is loaded once per test and shared by every instance that start creates, so a
    // test can restart at other rates.
    class LiveSendsInHost : public testing::Test
    {
    protected:
        // Replaces any earlier instance, so every case or rate begins from defaults. Gate is
        // already Off by default. Delay and reverb stay In, but their output levels default to
        // -Inf, so a test hears them only after raising those levels.
        void start (double sampleRate)
        {
            instance = std::make_unique<PluginInstance> (library, sampleRate, blockSize);

            for (const char* block : { "De-Esser", "Compressor", "Equalizer", "Filters", "Chorus" })
                set (std::string (block) + " In", "Off");
        }

        void set (const std::string& name, const std::string& text)
        {
            for (int i = 0; i < instance->numParameters(); ++i)
                if (instance->parameterName (i) == name)
                {
                    instance->setParameterFromText (i, text);
                    return;
                }

            // FAIL() returns only from this helper, so the test carries on with the parameter
            // unset.
            FAIL() << "no parameter " << name;
        }

        /** Lets every glide come to rest on silence, then plays a unit impulse on the left
            channel and returns both output channels from the impulse on. */
        std::array<std::vector<float>, 2> impulseResponse (int length)
        {
            instance->resume();
            AudioBlock in (2, blockSize), out (2, blockSize);

            // 240 blocks × 512 = 122880 samples: 2.56 s at 48 kHz and about 2.79 s at 44.1 kHz.
            for (int b = 0; b < 240; ++b) // 2.5 s at 48 kHz, well short of the silence detector's 4 s
                instance->process (in, out);

            std::array<std::vector<float>, 2> response;

            // Runs ceil(length / blockSize) blocks; for 8192 that is 16.
            for (int b = 0; b * blockSize < length; ++b)
            {
                // Only the first sample of the first block is 1, and it is cleared for later
                // blocks, so the impulse lasts one sample. The right input carries nothing
                // throughout.
                in.channel (0)[0] = b == 0 ? 1.0f : 0.0f;
                instance->process (in, out);

                for (int c = 0; c < 2; ++c)
                    response[(size_t) c].insert (response[(size_t) c].end(), out.channel (c), out.channel (c) + blockSize);
            }

            // Pairs with the resume at the start.
            instance->suspend();
            return response;
        }

        // Gives the largest magnitude over [begin, end), or 0 for an empty range. There is no
        // bounds check, so end must not exceed the signal's size.
        static float peak (const std::vector<float>& signal, int begin, int end)
        {
            float largest = 0.0f;

            for (int i = begin; i < end; ++i)
                largest = std::max (largest, std::abs (signal[(size_t) i]));

            return largest;
        }

        std::shared_ptr<const PluginLibrary> library = std::make_shared<const PluginLibrary> (findPlugin ("kro_live").path);
        std::unique_ptr<PluginInstance> instance;
    };
} // namespace

TEST_F (LiveSendsInHost, ChorusKeepsItsDryShareAtTheImpulse)
{
    for (int mix : { 0, 50, 100 })
    {
        start (48000.0);
        set ("Chorus In", "On");
        set ("Chorus Mix", std::to_string (mix));
        const auto out = impulseResponse (4096)[0];

        // The dry share at the impulse is cos(mix·π/200): 1 at mix 0, about 0.7071 at 50, and 0 at
        // 100.
        EXPECT_NEAR (out[0], std::cos (mix * pi / 200.0), 1e-5) << mix;
        EXPECT_LT (peak (out, 1, 16), 1e-5f) << "no voice reads less than 16 samples back, " << mix;

        if (mix > 0)
            EXPECT_GT (peak (out, 16, 4096), 0.05f) << "the voices, " << mix;
        else
            EXPECT_LT (peak (out, 16, 4096), 1e-5f);
    }
}

TEST_F (LiveSendsInHost, DelayEchoesOneSampleShortOfItsTimeAtBothRates)
{
    // The default 100 ms delay time is 4800 samples at 48 kHz and 4410 at 44.1 kHz. The echo is
    // expected one sample earlier at each rate.
    const std::pair<double, int> rates[] = { { 48000.0, 4799 }, { 44100.0, 4409 } };

    for (const auto& [sampleRate, echoAt] : rates)
    {
        start (sampleRate);
        // Raises the return from its default of -Inf.
        set ("Delay Output Level", "0.0");
        const auto out = impulseResponse (8192);
        const auto echo = firstEcho (sampleRate, 64);

        EXPECT_NEAR (out[0][0], 1.0f, 1e-5f) << "the dry impulse";
        EXPECT_LT (peak (out[0], 1, echoAt), 1e-5f) << sampleRate;

        // The impulse entered on the left only, yet the same echo is expected on both channels.
        for (int k = 0; k < 64; ++k)
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR (out[(size_t) c][(size_t) (echoAt + k)], echo[(size_t) k], 1e-4) << sampleRate << " Hz, channel " << c << ", sample " << k;
    }
}

TEST_F (LiveSendsInHost, FeedbackRepeatsTheEchoThroughTheLoopFilter)
{
    start (48000.0);
    set ("Delay Output Level", "0.0");
    set ("Delay Feedback", "50");
    const auto out = impulseResponse (12288)[1];

    // Each pass round the loop takes the delay plus the one sample that feedback waits.
    auto fedBack = firstEcho (48000.0, 64);
    // 50 % feedback halves the first echo. The repeat then passes only through the loop's 30 Hz
    // high-pass again, not through the 18 kHz and 100 Hz pair.
    std::transform (fedBack.begin(), fedBack.end(), fedBack.begin(), [] (double x) { return 0.5 * x; });
    const auto secondEcho = Butterworth (true, 30.0, 48000.0) (fedBack);

    // Between 4799 + 64 + 2000 = 6863 and 9599 = 4799 + 4800, the first echo must have decayed
    // below 1e-4 before the repeat arrives.
    EXPECT_LT (peak (out, 4799 + 64 + 2000, 9599), 1e-4f);

    for (int k = 0; k < 64; ++k)
        EXPECT_NEAR (out[(size_t) (9599 + k)], secondEcho[(size_t) k], 1e-4) << k;
}

TEST_F (LiveSendsInHost, SendsTakenBeforeOrAfterTheChain)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> settings;
        bool delay;   // else the reverb
        bool returns; // whether the send's return reaches the output
    };

    // With Router Listen 1 on, or with a fully wet chorus, a send taken before the chain is
    // expected to return at the output, and one taken after it is expected to be silent.
    const Case cases[] = {
        { "delay before the chain, listening at its start", { { "Delay Pre/Post-Processing", "On" }, { "Router Listen 1", "On" } }, true, true },
        { "delay after the chain, listening at its start", { { "Router Listen 1", "On" } }, true, false },
        { "delay before a fully wet chorus", { { "Delay Pre/Post-Processing", "On" }, { "Chorus In", "On" }, { "Chorus Mix", "100" } }, true, true },
        { "delay after a fully wet chorus", { { "Chorus In", "On" }, { "Chorus Mix", "100" } }, true, false },
        { "reverb before the chain, listening at its start", { { "Reverb Pre/Post-Processing", "On" }, { "Router Listen 1", "On" } }, false, true },
        { "reverb after the chain, listening at its start", { { "Router Listen 1", "On" } }, false, false },
    };

    // A length of 1 yields the first echo's value at its onset, which is the sample expected at
    // 4799.
    const double echo = firstEcho (48000.0, 1)[0];

    for (const auto& c : cases)
    {
        start (48000.0);
        set (c.delay ? "Delay Output Level" : "Reverb Output Level", "0.0");

        for (const auto& [name, text] : c.settings)
            set (name, text);

        // The right channel is read, so a returning send must reach the side the impulse never
        // entered.
        const auto out = impulseResponse (8192)[1];

        // A reverb that returns must exceed 1e-3 somewhere from sample 1300 on, past the
        // 1214-sample comb worked out below. One that does not return must stay under 1e-5 over
        // the whole response.
        if (c.delay)
            EXPECT_NEAR (out[4799], c.returns ? echo : 0.0, 1e-4) << c.what << ": the impulse's echo";
        else if (c.returns)
            EXPECT_GT (peak (out, 1300, 8192), 1e-3f) << c.what;
        else
            EXPECT_LT (peak (out, 0, 8192), 1e-5f) << c.what;
    }
}

TEST_F (LiveSendsInHost, ReverbSoloAtFullLevelCarriesNoDrySignal)
{
    start (48000.0);
    set ("Reverb Output Level", "0.0");
    set ("Reverb Solo", "On");
    const auto out = impulseResponse (8192);

    // The reverberator's shortest comb answers 1116 × 48000 / 44100 = 1214 samples late.
    for (int c = 0; c < 2; ++c)
    {
        // The range starts at sample 0, so the impulse's own sample is checked too, and any dry
        // leak fails.
        EXPECT_LT (peak (out[(size_t) c], 0, 1214), 1e-5f) << "channel " << c;
        EXPECT_GT (peak (out[(size_t) c], 1214, 8192), 1e-3f) << "channel " << c;
    }
}
