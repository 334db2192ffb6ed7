// KRO-MC as a host sees and hears it. Expected levels are worked out from the detector's
// knee and the shelves' gains: at DC a crossfaded shelf section passes wet × its DC gain
// plus dry, and a band's three sections each carry a third of its depth.

#include "HostTestSupport.h"
#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>

using namespace kro::vsthost;
using namespace hosttest;

namespace
{
    enum Index
    {
        masterThreshold, attack, release, knee, makeup, mode,
        band1In, band1Solo, band1Threshold, band1Depth,
        band2In, band2Solo, crossover1, band2Threshold, band2Depth,
        band3In, band3Solo, crossover2, band3Threshold, band3Depth,
        band4In, band4Solo, crossover3, band4Threshold, band4Depth,
        externalKey, sidechainListen, sideEqIn, sideEqShape, sideEqGain, sideEqFrequency, sideEqQ,
        inputMeter, reductionMeter1, reductionMeter2, reductionMeter3, reductionMeter4,
        bypass, momentaryBypass, numParameters
    };

    constexpr int blockSize = 512;
    constexpr int keyInput = 2; // the side chain follows the stereo main pair

    Signal operator+ (Signal a, Signal b)
    {
        return [a, b] (long n) { return a (n) + b (n); };
    }

    Signal noise (float amplitude)
    {
        return [amplitude] (long n) {
            auto x = (std::uint32_t) n * 2654435761u;
            x ^= x >> 15;
            x *= 2246822519u;
            x ^= x >> 13;
            return amplitude * ((float) (x & 0xffffff) / (float) 0x800000 - 1.0f);
        };
    }

    double decibels (double gain)
    {
        return 20.0 * std::log10 (gain);
    }

    /** The mean of a run: its DC. */
    double dcOf (const std::vector<float>& samples)
    {
        double sum = 0.0;

        for (auto x : samples)
            sum += x;

        return sum / (double) samples.size();
    }

    /** Amplitude of one frequency in a run holding whole periods of it. */
    double amplitudeAt (const std::vector<float>& samples, double frequency, double rate = 48000.0)
    {
        std::complex<double> sum;

        for (size_t n = 0; n < samples.size(); ++n)
            sum += (double) samples[n] * std::polar (1.0, -2.0 * pi * frequency * (double) n / rate);

        return 2.0 * std::abs (sum) / (double) samples.size();
    }

    /** How far a band's shelves are in for a steady DC key: the knee maps the mean
        rectified level linearly from 0 at the threshold's sine to 1 at threshold + knee. */
    double amountFor (double level, double thresholdDb, double kneeDb)
    {
        const auto low = 2.0 / pi * std::pow (10.0, thresholdDb / 20.0);
        const auto high = 2.0 / pi * std::pow (10.0, (thresholdDb + kneeDb) / 20.0);
        return std::clamp ((level - low) / (high - low), 0.0, 1.0);
    }

    /** A band's three crossfaded sections at DC, each carrying a third of the depth. */
    double bandGainAtDc (double amount, double depthDb, bool expand)
    {
        const auto sectionGain = std::pow (10.0, -depthDb / 60.0);
        const auto wet = expand ? 1.0 - amount : amount;
        return std::pow (wet * sectionGain + (1.0 - wet), 3.0);
    }

    class MultibandInHost : public testing::Test
    {
    protected:
        /** A fresh, running instance with the settings typed in. */
        std::unique_ptr<PluginInstance> start (const Settings& settings, double rate = 48000.0)
        {
            position = 0;
            return startInstance (library, settings, rate, blockSize);
        }

        /** Plays the main signal on both channels and the key on the side chain until
            `untilSeconds` after the start; returns the tenth of a second of the first
            output channel that ends there. */
        std::vector<float> play (PluginInstance& instance, const Signal& main, const Signal& key = constant (0.0),
                                 double untilSeconds = 1.0, double rate = 48000.0)
        {
            AudioBlock in (instance.numInputs(), blockSize), out (instance.numOutputs(), blockSize);
            const auto end = (long) (untilSeconds * rate);
            tailStart = end - (long) (0.1 * rate);
            std::vector<float> tail;

            while (position < end)
            {
                const auto blockStart = position;

                for (int i = 0; i < blockSize; ++i, ++position)
                    for (int c = 0; c < instance.numInputs(); ++c)
                        in.channel (c)[i] = c == keyInput ? key (position) : main (position);

                instance.process (in, out);

                for (long n = std::max (blockStart, tailStart); n < std::min (position, end); ++n)
                    tail.push_back (out.channel (0)[n - blockStart]);
            }

            return tail;
        }

        std::shared_ptr<const PluginLibrary> library = std::make_shared<const PluginLibrary> (findPlugin ("kro_multiband").path);
        long position = 0;  // samples played since the start
        long tailStart = 0; // where the last play's returned samples began
    };
} // namespace

TEST_F (MultibandInHost, FullParameterListInHostOrder)
{
    const std::vector<ParameterFacts> expected {
        { "Master Threshold", "", "0.0 dB", true },
        { "Attack", "", "5.0 ms", true },
        { "Release", "", "20 ms", true },
        { "Knee", "", "12.0 ", true },
        { "Makeup", "", "0 dB", true },
        { "Mode", "", "Off", true },
        { "Band 1 In", "", "On", true },
        { "Band 1 Solo", "", "Off", true },
        { "Band 1 Threshold", "", "0 dB", true },
        { "Band 1 Depth", "", "0 dB", true },
        { "Band 2 In", "", "On", true },
        { "Band 2 Solo", "", "Off", true },
        { "Band 2 Frequency", "", "100 Hz", true },
        { "Band 2 Threshold", "", "0 dB", true },
        { "Band 2 Depth", "", "0 dB", true },
        { "Band 3 In", "", "On", true },
        { "Band 3 Solo", "", "Off", true },
        { "Band 3 Frequency", "", "500 Hz", true },
        { "Band 3 Threshold", "", "0 dB", true },
        { "Band 3 Depth", "", "0 dB", true },
        { "Band 4 In", "", "On", true },
        { "Band 4 Solo", "", "Off", true },
        { "Band 4 Frequency", "", "5.0 kHz", true },
        { "Band 4 Threshold", "", "0 dB", true },
        { "Band 4 Depth", "", "0 dB", true },
        { "External Key", "", "Off", true },
        { "Sidechain Listen", "", "Off", true },
        { "Side EQ In", "", "Off", true },
        { "Side EQ Shape", "", "Bell", true },
        { "Side EQ Gain", "", "0 dB", true },
        // The default 1000 Hz comes back from the skewed range a hair below 1 kHz: no decimal.
        { "Side EQ Frequency", "", "1 kHz", true },
        { "Side EQ Q", "", "3.00", true },
        { "Input Meter", "", "0.00", false },
        { "Reduction Meter 1", "", "0.00", false },
        { "Reduction Meter 2", "", "0.00", false },
        { "Reduction Meter 3", "", "0.00", false },
        { "Reduction Meter 4", "", "0.00", false },
        { "Bypass", "", "Off", true },
        { "Momentary Bypass", "", "Off", false },
    };

    ASSERT_EQ (expected.size(), numParameters);
    expectParameterList (PluginInstance (library), expected);
}

TEST_F (MultibandInHost, TextsBothWays)
{
    PluginInstance instance (library);

    const char* shapes[] = { "Lowpass 6dB", "Lowpass 12dB", "Highpass 6dB", "Highpass 12dB", "Low Shelf",
                             "High Shelf", "Bell", "Notch", "Search" };

    for (const auto* shape : shapes)
    {
        instance.setParameterFromText (sideEqShape, shape);
        EXPECT_EQ (instance.parameterDisplay (sideEqShape), shape);
    }

    const std::tuple<int, const char*, const char*> typed[] = {
        { sideEqShape, "bell", "Lowpass 6dB" }, // item texts match exactly or not at all
        { masterThreshold, "-6", "-6.0 dB" },
        { release, "20", "20 ms" },
        { crossover1, "100", "100 Hz" },
        { sideEqFrequency, "2500", "2.5 kHz" },
        { sideEqFrequency, "4.2 kHz", "4.2 kHz" },
    };

    for (const auto& [index, text, shown] : typed)
    {
        instance.setParameterFromText (index, text);
        EXPECT_EQ (instance.parameterDisplay (index), shown) << text;
    }

    // A value between two items snaps to the nearest one, which a saved state would bring back.
    const std::tuple<float, float, const char*> values[] = {
        { 0.0f, 0.0f, "Lowpass 6dB" }, { 0.7f, 0.75f, "Bell" }, { 0.75f, 0.75f, "Bell" }, { 1.0f, 1.0f, "Search" },
    };

    for (const auto& [value, readBack, shown] : values)
    {
        instance.setParameter (sideEqShape, value);
        EXPECT_EQ (instance.getParameter (sideEqShape), readBack);
        EXPECT_EQ (instance.parameterDisplay (sideEqShape), shown) << value;
    }
}

TEST_F (MultibandInHost, MainBusMonoOrStereoWithTheKeyAfterIt)
{
    PluginInstance instance (library);
    EXPECT_TRUE (instance.hasEditor());
    EXPECT_EQ (instance.numInputs(), 3); // the stereo pair and the side chain
    EXPECT_EQ (instance.numOutputs(), 2);

    auto arrangement = [] (VstInt32 type, VstInt32 channels) {
        VstSpeakerArrangement a {};
        a.type = type;
        a.numChannels = channels;
        return a;
    };

    struct Case
    {
        VstSpeakerArrangement in, out;
        bool accepted;
    };

    const Case cases[] = {
        { arrangement (kSpeakerArrStereo, 2), arrangement (kSpeakerArrStereo, 2), true },
        { arrangement (kSpeakerArrMono, 1), arrangement (kSpeakerArrStereo, 2), false },
        { arrangement (kSpeakerArrStereo, 2), arrangement (kSpeakerArrMono, 1), false },
        { arrangement (kSpeakerArr30Music, 3), arrangement (kSpeakerArr30Music, 3), false },
        { arrangement (kSpeakerArrMono, 1), arrangement (kSpeakerArrMono, 1), true },
    };

    for (auto c : cases)
        EXPECT_EQ (instance.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &c.in, &c.out) != 0, c.accepted)
            << c.in.numChannels << " in, " << c.out.numChannels << " out";

    // Mono now: the key is the second input, and listening to it plays it.
    for (int index : { externalKey, sidechainListen })
        instance.setParameterFromText (index, "On");

    instance.resume();
    AudioBlock in (instance.numInputs(), blockSize), out (instance.numOutputs(), blockSize);

    for (int i = 0; i < blockSize; ++i)
    {
        in.channel (0)[i] = 0.25f;
        in.channel (1)[i] = (float) i / blockSize;
    }

    for (int b = 0; b < 4; ++b)
        instance.process (in, out);

    for (int i = 0; i < blockSize; i += 101)
        EXPECT_NEAR (out.channel (0)[i], in.channel (1)[i], 1e-6f) << i;
}

TEST_F (MultibandInHost, LoudBandIsReducedByItsKneeAmountAndAQuietBandIsLeftAlone)
{
    // Band 1 gets DC, band 4 a quiet 12 kHz tone well below every threshold here.
    const Settings crossovers { { crossover1, "400" }, { crossover2, "1000" }, { crossover3, "2000" } };
    const Settings allDepths { { band1Depth, "-12" }, { band2Depth, "-12" }, { band3Depth, "-12" }, { band4Depth, "-12" } };
    constexpr double toneLevel = 0.01, depth = 12.0;

    struct Case
    {
        const char* what;
        double level, threshold, kneeDb;
        bool expand, band1Switched;
    };

    const Case cases[] = {
        { "above the knee: the full depth", 0.5, -30.0, 6.0, false, true },
        { "inside the knee", 0.15, -20.0, 12.0, false, true },
        { "below the threshold", 0.05, -20.0, 12.0, false, true },
        { "band switched out", 0.5, -30.0, 6.0, false, false },
        { "expanding below the threshold: the full depth", 0.05, -20.0, 12.0, true, true },
        { "expanding inside the knee", 0.15, -20.0, 12.0, true, true },
        { "expanding above the knee", 0.5, -30.0, 6.0, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto instance = start (crossovers + allDepths
                               + Settings { { masterThreshold, std::to_string (c.threshold) },
                                            { knee, std::to_string (c.kneeDb) },
                                            { mode, c.expand ? "On" : "Off" },
                                            { band1In, c.band1Switched ? "On" : "Off" } });

        const auto out = play (*instance, constant (c.level) + sine (12000.0, toneLevel));
        const auto amount = amountFor (c.level, c.threshold, c.kneeDb);
        const auto expectedDc = c.band1Switched ? bandGainAtDc (amount, depth, c.expand) : 1.0;

        // A quiet band is cut only when expanding: it lies below its threshold.
        const auto expectedTone = c.expand ? std::pow (10.0, -depth / 20.0) : 1.0;

        EXPECT_NEAR (decibels (dcOf (out) / c.level), decibels (expectedDc), 0.02);
        EXPECT_NEAR (decibels (amplitudeAt (out, 12000.0) / toneLevel), decibels (expectedTone), 0.1);
    }
}

TEST_F (MultibandInHost, ExternalKeyDrivesTheDetectorsAndCanBeHeard)
{
    // The main input alone stays below the threshold; the key, a 0.5 sine at 1 kHz, is far above it.
    const Settings base { { masterThreshold, "-20" }, { knee, "6" }, { crossover1, "400" }, { band1Depth, "-12" },
                          { band2Depth, "-12" }, { band3Depth, "-12" }, { band4Depth, "-12" } };
    const Settings key { { externalKey, "On" } };
    const Settings listen { { sidechainListen, "On" } };
    const Settings boostedKey { { sideEqIn, "On" }, { sideEqShape, "Bell" }, { sideEqFrequency, "1000" }, { sideEqGain, "12" } };
    constexpr double mainLevel = 0.05, keyLevel = 0.5;

    struct Case
    {
        const char* what;
        Settings settings;
        double dcGain, keyHeard;
    };

    const Case cases[] = {
        { "key off: the quiet main input passes", base, 1.0, 0.0 },
        { "key on: every band cut, only band 1's cut shows at DC", base + key, std::pow (10.0, -12.0 / 20.0), 0.0 },
        { "listening plays the key", base + key + listen, 0.0, keyLevel },
        { "listening through the side EQ", base + key + listen + boostedKey, 0.0, keyLevel * std::pow (10.0, 12.0 / 20.0) },
        { "listening without the key changes nothing", base + listen, 1.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto instance = start (c.settings);
        const auto out = play (*instance, constant (mainLevel), sine (1000.0, keyLevel));

        EXPECT_NEAR (dcOf (out), mainLevel * c.dcGain, 1e-4);
        EXPECT_NEAR (amplitudeAt (out, 1000.0), c.keyHeard, 1e-3 * keyLevel + 1e-5);
    }
}

TEST_F (MultibandInHost, SoloPlaysItsCrossoverBandUncompressed)
{
    // Loud enough for every band to be at full depth if it were compressed.
    auto instance = start ({ { masterThreshold, "-40" }, { band2Solo, "On" }, { band1Depth, "-12" },
                             { band2Depth, "-12" }, { band3Depth, "-12" }, { band4Depth, "-12" } });
    const double tones[] = { 30.0, 220.0, 5000.0 };
    constexpr double level = 0.3;

    const auto out = play (*instance, sine (tones[0], level) + sine (tones[1], level) + sine (tones[2], level));

    for (auto frequency : tones)
    {
        // Band 2 lies between the default crossovers at 100 and 500 Hz.
        const auto expected = level * butterworth4 (frequency, 100.0, false) * butterworth4 (frequency, 500.0, true);
        EXPECT_NEAR (amplitudeAt (out, frequency), expected, 1e-3 * expected + 1e-5) << frequency;
    }
}

TEST_F (MultibandInHost, MakeupScalesTheInputAndBypassGlidesBackToIt)
{
    // With no depth anywhere the detectors change nothing, however low the threshold.
    auto instance = start ({ { masterThreshold, "-60" }, { makeup, "6" } });
    const auto input = noise (0.5f);
    const auto gain = (float) std::pow (10.0, 6.0 / 20.0);

    const auto made = play (*instance, input);

    for (size_t i = 0; i < made.size(); i += 37)
        ASSERT_NEAR (made[i], gain * input (tailStart + (long) i), 1e-5f) << i;

    // Gliding down in single precision, the makeup gain settles a few steps above unity.
    instance->setBypass (true);
    const auto bypassed = play (*instance, input, constant (0.0), 2.0);

    for (size_t i = 0; i < bypassed.size(); i += 37)
        ASSERT_NEAR (bypassed[i], input (tailStart + (long) i), 5e-6f) << i;
}

TEST_F (MultibandInHost, MetersAreReadOncePerMeterPeriodWithoutEdits)
{
    struct Case
    {
        double rate;
        int period; // samples between meter readings
    };

    for (const auto& c : { Case { 48000.0, 1024 }, Case { 64000.0, 1024 }, Case { 96000.0, 2048 } })
    {
        SCOPED_TRACE (c.rate);
        // Band 1 fully in from DC; the other bands get nothing.
        auto instance = start ({ { masterThreshold, "-30" }, { knee, "6" }, { crossover1, "400" } }, c.rate);
        constexpr double level = 0.5;
        play (*instance, constant (level), constant (0.0), 1.0, c.rate);

        // The input peak is read just after its decay for one period.
        EXPECT_NEAR (instance->getParameter (inputMeter), level * std::pow (10.0, -1024.0 / c.rate), 1e-6);
        EXPECT_NEAR (instance->getParameter (reductionMeter1), 1.0, 1e-4);
        EXPECT_NEAR (instance->getParameter (reductionMeter4), 0.0, 1e-6);

        // In silence the input meter falls by its decay at each reading and holds between
        // them, so reading it after every block sees each reading once. The first reading
        // in silence still holds the last loud samples' peak.
        play (*instance, constant (0.0), constant (0.0), 1.1, c.rate);
        const auto before = position;
        auto shown = instance->getParameter (inputMeter);
        size_t changes = 0;

        while (position < before + (long) (0.5 * c.rate))
        {
            play (*instance, constant (0.0), constant (0.0), ((double) position + blockSize / 2) / c.rate, c.rate); // one block
            const auto now = instance->getParameter (inputMeter);
            changes += now != shown ? 1 : 0;
            shown = now;
        }

        EXPECT_EQ (changes, (size_t) (position / c.period - before / c.period));
        EXPECT_TRUE (instance->host().automation().events().empty());
    }
}

TEST_F (MultibandInHost, OlderStatesAreImportedAndNewerOnesTakenAsTheyAre)
{
    // Each state says -10 dB in its own parameter list and -20 dB in the older layout's.
    auto state = [] (const std::string& root, const std::string& version) {
        return chunkOf ("<" + root + " plugin_size=\"1\" plugin_theme=\"Modern\"" + version + ">"
                          + "<PARAM id=\"kromc_threshold\" value=\"-10\"/>"
                          + "<PARAMS><PARAM id=\"kromc_threshold\" value=\"-20\"/>"
                          + "<PARAM id=\"kromc_makeup\" value=\"nan\"/><PARAM id=\"kromc_attack\" value=\"\"/>"
                          + "<PARAM id=\"kromc_release\" value=\"50\"/><PARAM id=\"someone_else\" value=\"1\"/></PARAMS>"
                          + "</" + root + ">");
    };

    struct Case
    {
        const char* root;
        const char* version;
        bool imported;
    };

    const Case cases[] = {
        { "KROMultibandCompressor", " version=\"196608\"", false },
        { "KROMultibandCompressor", " version=\"131072\"", false },
        { "KROMultibandCompressor", " version=\"131071\"", true },
        { "KROMultibandCompressor", "", true },
        { "KROMultibandCompressor", " version=\"2.0\"", true },
        { "KRODeEsser", " version=\"262144\"", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.root) + c.version);
        PluginInstance instance (library);

        for (int index : { masterThreshold, makeup, attack, release })
            instance.setParameter (index, 0.25f);

        const auto makeup0 = instance.parameterDisplay (makeup);
        const auto attack0 = instance.parameterDisplay (attack);
        const auto release0 = instance.parameterDisplay (release);

        instance.setChunk (ChunkScope::program, state (c.root, c.version));

        EXPECT_EQ (instance.parameterDisplay (masterThreshold), c.imported ? "-20.0 dB" : "-10.0 dB");
        EXPECT_EQ (instance.parameterDisplay (makeup), makeup0) << "never a NaN";
        EXPECT_EQ (instance.parameterDisplay (attack), attack0) << "an empty value is no value";
        EXPECT_EQ (instance.parameterDisplay (release), c.imported ? "50 ms" : release0);

        instance.resume();
        AudioBlock in (instance.numInputs(), blockSize), out (instance.numOutputs(), blockSize);
        std::fill (in.channel (0), in.channel (0) + blockSize, 0.5f);

        for (int b = 0; b < 4; ++b)
            instance.process (in, out);

        EXPECT_TRUE (out.isFinite()) << "the audio thread reads what the parameters hold";
    }
}

TEST_F (MultibandInHost, FiniteAtEveryRateWithBusySettings)
{
    const Settings busy { { masterThreshold, "-40" }, { knee, "3" }, { attack, "0.2" }, { release, "2" },
                          { makeup, "12" }, { band1Depth, "-12" }, { band2Depth, "-12" }, { band3Depth, "-12" },
                          { band4Depth, "-12" }, { crossover1, "400" }, { crossover2, "2500" }, { crossover3, "8000" },
                          { band3Solo, "On" }, { sideEqIn, "On" }, { sideEqGain, "16" }, { sideEqFrequency, "20000" },
                          { sideEqQ, "100" } };
    const Settings expanding { { mode, "On" }, { externalKey, "On" }, { sideEqShape, "Search" } };

    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        for (const auto& settings : { busy, busy + expanding })
        {
            SCOPED_TRACE (rate);
            auto instance = start (settings, rate);
            const auto out = play (*instance, noise (0.5f), noise (0.9f), 0.3, rate);

            const auto peak = std::accumulate (out.begin(), out.end(), 0.0f, [] (float p, float x) {
                return std::isfinite (x) ? std::max (p, std::abs (x)) : std::numeric_limits<float>::infinity();
            });
            EXPECT_LT (peak, 8.0f);
        }
    }
}

TEST_F (MultibandInHost, PoisonedInputIsForgottenAfterARestart)
{
    // Band 1 at full depth from DC: after the restart it must compress again.
    auto instance = start ({ { masterThreshold, "-30" }, { knee, "6" }, { crossover1, "400" }, { band1Depth, "-12" } });
    play (*instance, [] (long n) { return n == 1000 ? std::numeric_limits<float>::quiet_NaN() : 0.5f; }, constant (0.0), 0.1);

    instance->suspend();
    instance->resume();
    position = 0;

    const auto out = play (*instance, constant (0.5));
    EXPECT_NEAR (decibels (dcOf (out) / 0.5), -12.0, 0.02);
}
