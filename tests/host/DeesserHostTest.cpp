// KRO-DS as a host sees it: its parameter list, its mono buses, saved and legacy states,
// and what it does to tones, against values worked out from its filters' formulas.

#include "HostTestSupport.h"
#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <optional>

using namespace kro::vsthost;

namespace
{
    // Matches the host order that FullParameterListInHostOrder checks, so each enumerator is that
    // parameter's index.
    enum Index
    {
        threshold, attack, essDepth, essFrequency, essSolo, hiIn, hiDepth, hiFrequency, hiSolo,
        inputMeter, essMeter, reductionMeter, bypass, momentaryBypass
    };

    constexpr double sampleRate = 48000.0;
    // 480 samples are 10 ms at 48 kHz, so one second is 100 blocks.
    constexpr int blockSize = 480;
    constexpr double pi = 3.14159265358979323846;

    using Settings = std::vector<std::pair<int, std::string>>;

    // Appends the second list to the first. Duplicate indices are kept in order.
    Settings operator+ (Settings first, const Settings& second)
    {
        first.insert (first.end(), second.begin(), second.end());
        return first;
    }

    /** H of a bilinear fourth-order Butterworth low-pass (true) or high-pass at `corner`:
        the analog prototype at the prewarped frequency, exactly. */
    std::complex<double> butterworth4 (double frequency, double corner, bool lowPass)
    {
        // Ratio of the prewarped tangents. At frequency == corner it is 1, and for the high-pass s
        // becomes j / ratio.
        const auto ratio = std::tan (pi * frequency / sampleRate) / std::tan (pi * corner / sampleRate);
        const std::complex<double> s (0.0, lowPass ? ratio : 1.0 / ratio);
        std::complex<double> h (1.0, 0.0);

        // The two second-order sections of a fourth-order Butterworth. At ratio 1 each denominator
        // is j times the damping (0.765 and 1.848), so |H| = 1 / 1.414, or -3 dB at the corner.
        for (double damping : { 2.0 * std::sin (pi / 8.0), 2.0 * std::sin (3.0 * pi / 8.0) })
            h /= s * s + damping * s + 1.0;

        // Because the coefficients are real, conj(H(j / ratio)) equals H(1 / (j * ratio)). That
        // gives the high-pass its correct phase as well, which the summed solo case relies on.
        return lowPass ? h : std::conj (h); // a high-pass is the low-pass mirrored in frequency
    }

    double decibelsToGain (double decibels)
    {
        // For example, -6 dB gives about 0.501 and -10 dB about 0.316.
        return std::pow (10.0, decibels / 20.0);
    }

    std::vector<std::string> displays (const PluginInstance& instance)
    {
        std::vector<std::string> texts;

        for (int i = 0; i < instance.numParameters(); ++i)
            texts.push_back (instance.parameterDisplay (i));

        return texts;
    }

    class DeesserInHost : public testing::Test
    {
    protected:
        /** A fresh, running instance with the settings applied. */
        std::unique_ptr<PluginInstance> instanceWith (const Settings& settings, double rate = sampleRate)
        {
            // Each fresh instance's sine starts from phase zero.
            position = 0;
            return hosttest::startInstance (library, settings, rate, blockSize);
        }

        /** Plays a sine for `blocks` blocks: output over input RMS of each block. */
        std::vector<double> blockGains (PluginInstance& instance, double frequency, double amplitude, int blocks)
        {
            AudioBlock in (1, blockSize), out (1, blockSize);
            std::vector<double> gains;

            for (int block = 0; block < blocks; ++block)
            {
                for (int i = 0; i < blockSize; ++i)
                    in.channel (0)[i] = (float) (amplitude * std::sin (2.0 * pi * frequency * (double) position++ / sampleRate));

                instance.process (in, out);
                // Both RMS values are taken over the same 480 samples of one block.
                gains.push_back (out.rms (0) / in.rms (0));
            }

            return gains;
        }

        /** Output over input RMS of the last tenth of a second of one second of the sine. */
        double gainAfter (PluginInstance& instance, double frequency, double amplitude)
        {
            // 48000 / 480 gives 100 blocks, one second, so the filters and detector settle before
            // measuring.
            const auto gains = blockGains (instance, frequency, amplitude, (int) sampleRate / blockSize);
            double sum = 0.0;

            // The last 10 blocks are the final 100 ms. Their block gains are combined as a root
            // mean square.
            for (auto i = gains.size() - 10; i < gains.size(); ++i)
                sum += gains[i] * gains[i];

            return std::sqrt (sum / 10.0);
        }

        // Loaded once per test and shared by every instance that test makes.
        std::shared_ptr<const PluginLibrary> library = std::make_shared<const PluginLibrary> (findPlugin ("kro_deesser").path);
        long position = 0;
    };
} // namespace

TEST_F (DeesserInHost, FullParameterListInHostOrder)
{
    // Name, label, default text, automatable.
    const std::tuple<const char*, const char*, const char*, bool> expected[] = {
        { "Ess Threshold", "", "-30.0 dB", true },
        { "Attack", "", "1.0 ms", true },
        { "Ess Depth", "", "-10.0 dB", true },
        { "Ess Frequency", "", "4.0 kHz", true },
        { "Ess Solo", "", "Off", true },
        { "Hi In", "", "Off", true },
        { "Hi Depth", "", "-3.0 dB", true },
        { "Hi Frequency", "", "9.0 kHz", true },
        { "Hi Solo", "", "Off", true },
        { "Input Meter", "", "0.00", false },
        { "Ess Meter", "", "0.00", false },
        { "Reduction Meter", "", "0.00", false },
        { "Bypass", "", "Off", true },
        { "Momentary Bypass", "", "Off", false },
    };

    PluginInstance instance (library);
    ASSERT_EQ (instance.numParameters(), (int) std::size (expected));

    for (int i = 0; i < instance.numParameters(); ++i)
    {
        const auto& [name, label, text, automatable] = expected[i];
        EXPECT_EQ (instance.parameterName (i), name) << i;
        EXPECT_EQ (instance.parameterLabel (i), label) << name;
        EXPECT_EQ (instance.parameterDisplay (i), text) << name;
        EXPECT_EQ (instance.canBeAutomated (i), automatable) << name;
    }

    // The two frequencies are skewed: 1200 Hz and 4800 Hz at the middle of the travel.
    instance.setParameter (essFrequency, 0.5f);
    instance.setParameter (hiFrequency, 0.5f);
    EXPECT_EQ (instance.parameterDisplay (essFrequency), "1.2 kHz");
    EXPECT_EQ (instance.parameterDisplay (hiFrequency), "4.8 kHz");

    // A bare number with no unit is read as hertz.
    instance.setParameterFromText (essFrequency, "250");
    EXPECT_EQ (instance.parameterDisplay (essFrequency), "250 Hz");
}

TEST_F (DeesserInHost, RefusesEverythingButMonoInAndOut)
{
    // Builds an arrangement with only its type and channel count set. Every other field stays
    // zero.
    const auto arrangement = [] (VstInt32 type, VstInt32 channels) {
        VstSpeakerArrangement speakers {};
        speakers.type = type;
        speakers.numChannels = channels;
        return speakers;
    };

    PluginInstance instance (library);
    EXPECT_EQ (instance.numInputs(), 1);
    EXPECT_EQ (instance.numOutputs(), 1);

    const std::tuple<VstInt32, VstInt32, bool> cases[] = {
        { kSpeakerArrStereo, kSpeakerArrStereo, false },
        { kSpeakerArrMono, kSpeakerArrStereo, false },
        { kSpeakerArrStereo, kSpeakerArrMono, false },
        { kSpeakerArrMono, kSpeakerArrMono, true },
    };

    for (const auto& [inputType, outputType, accepted] : cases)
    {
        auto in = arrangement (inputType, inputType == kSpeakerArrMono ? 1 : 2);
        auto out = arrangement (outputType, outputType == kSpeakerArrMono ? 1 : 2);
        // A non-zero return means accepted. Only mono in and mono out may be accepted.
        EXPECT_EQ (instance.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &in, &out) != 0, accepted)
            << inputType << " " << outputType;
        // Whether a request is refused or accepted, both buses stay mono.
        EXPECT_EQ (instance.numInputs(), 1);
        EXPECT_EQ (instance.numOutputs(), 1);
    }
}

TEST_F (DeesserInHost, StateVersionDecidesBetweenReplaceAndImport)
{
    // The state's own list says -20 dB, the older list inside it -40 dB.
    const auto state = [] (const std::string& versionAttribute) {
        return hosttest::chunkOf ("<KRODe-Esser " + versionAttribute + "><PARAM id=\"krods_threshold\" value=\"-20\"/>"
                        "<PARAMS><PARAM id=\"krods_threshold\" value=\"-40\"/></PARAMS></KRODe-Esser>");
    };

    // Versions 196608 and above take the state's own list. 196607, a text such as "4.0" and a
    // missing attribute import the older list.
    const std::pair<const char*, const char*> cases[] = {
        { "version=\"262144\"", "-20.0 dB" },
        { "version=\"196608\"", "-20.0 dB" },
        { "version=\"196607\"", "-40.0 dB" },
        { "version=\"4.0\"", "-40.0 dB" },
        { "", "-40.0 dB" },
    };

    for (const auto& [version, threshold] : cases)
    {
        PluginInstance instance (library);
        instance.setChunk (ChunkScope::program, state (version));
        EXPECT_EQ (instance.parameterDisplay (Index::threshold), threshold) << version;
    }
}

TEST_F (DeesserInHost, LegacyStatesChangeOnlyTheFiniteValuesTheyCarry)
{
    PluginInstance instance (library);
    // Attack and Hi In are moved off their defaults so the test can see the legacy state leave
    // them alone.
    instance.setParameterFromText (attack, "5");
    instance.setParameterFromText (hiIn, "On");
    auto expected = displays (instance);

    // Of these entries only threshold and Hi depth hold finite numbers. An empty value, nan, inf,
    // 1e999, the word off and the unknown id must change nothing.
    instance.setChunk (ChunkScope::program,
                       hosttest::chunkOf ("<SomeOlderDeEsser><PARAMS>"
                                "<PARAM id=\"krods_threshold\" value=\"-20\"/>"
                                "<PARAM id=\"krods_hi_depth\" value=\"-40\"/>"
                                "<PARAM id=\"krods_attack\" value=\"\"/>"
                                "<PARAM id=\"krods_ess_depth\" value=\"nan\"/>"
                                "<PARAM id=\"krods_ess_frequency\" value=\"inf\"/>"
                                "<PARAM id=\"krods_hi_frequency\" value=\"1e999\"/>"
                                "<PARAM id=\"krods_hi_in\" value=\"off\"/>"
                                "<PARAM id=\"krods_retired\" value=\"3\"/>"
                                "</PARAMS></SomeOlderDeEsser>"));

    expected[threshold] = "-20.0 dB";
    expected[hiDepth] = "-12.0 dB"; // clamped by the parameter
    EXPECT_EQ (displays (instance), expected);
}

TEST_F (DeesserInHost, CutsSibilanceByTheDepthsAndSolosTheBands)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double frequency, amplitude;
        double gain;
        std::optional<double> reduction; // the reduction meter, where it matters
    };

    // In wide the ess band spans 2 to 12 kHz. In highSplit it spans 2 to 5 kHz, the Hi band starts
    // at 5 kHz and the threshold is lower.
    const Settings wide { { threshold, "-40" }, { essFrequency, "2000" }, { hiFrequency, "12000" } };
    const Settings highSplit { { threshold, "-50" }, { essFrequency, "2000" }, { hiFrequency, "5000" } };
    // The ess band is the 2 kHz high-pass times the low-pass at the Hi frequency. The Hi band is
    // the 5 kHz high-pass alone.
    const auto essBand = [] (double f, double hi) { return butterworth4 (f, 2000.0, false) * butterworth4 (f, hi, true); };
    const auto hiBand = [] (double f) { return butterworth4 (f, 5000.0, false); };

    // In the third case the 10 kHz tone lies above the Hi frequency with Hi In off. It passes at
    // unity while the reduction meter still reads 1.
    const Case cases[] = {
        { "a tone below the Ess band passes at unity", {}, 1000.0, 0.5, 1.0, 0.0 },
        { "a loud tone in the ess band is cut by the Ess depth", wide, 5000.0, 0.25, decibelsToGain (-10.0), 1.0 },
        { "above the Hi frequency back to 0 dB", highSplit, 10000.0, 0.5, 1.0, 1.0 },
        { "above the Hi frequency by the Hi depth with Hi In", highSplit + Settings { { hiIn, "On" }, { hiDepth, "-6" } },
          10000.0, 0.5, decibelsToGain (-6.0), 1.0 },
        { "ess solo: the ess band", wide + Settings { { essSolo, "On" } }, 5000.0, 0.25, std::abs (essBand (5000.0, 12000.0)), {} },
        { "ess solo: no lows", wide + Settings { { essSolo, "On" } }, 500.0, 0.5, std::abs (essBand (500.0, 12000.0)), {} },
        { "hi solo: above the Hi frequency", highSplit + Settings { { hiSolo, "On" } }, 10000.0, 0.5, std::abs (hiBand (10000.0)), {} },
        { "both solos: the two bands summed", highSplit + Settings { { essSolo, "On" }, { hiSolo, "On" } }, 5000.0, 0.5,
          std::abs (essBand (5000.0, 5000.0) + hiBand (5000.0)), {} },
    };

    for (const auto& c : cases)
    {
        auto instance = instanceWith (c.settings);
        // The measured gain must be within 0.2 % of the expected one.
        EXPECT_NEAR (gainAfter (*instance, c.frequency, c.amplitude) / c.gain, 1.0, 2e-3) << c.what;

        if (c.reduction)
        {
            // Meter values of 0 mean no reduction and 1 full reduction, checked to within 0.01.
            EXPECT_NEAR (instance->getParameter (reductionMeter), *c.reduction, 0.01) << c.what;
        }
    }
}

TEST_F (DeesserInHost, NeverBoostsWhileEssIsAtOrAboveHi)
{
    struct Case
    {
        const char* essFrequency;
        const char* hiFrequency;
        double toneFrequency;
    };

    // With Hi In on and the Hi depth at 0 dB the Hi shelves would carry +10 dB.
    const Settings boosting { { threshold, "-60" }, { hiIn, "On" }, { hiDepth, "0" } };

    // In each case the ess frequency is at or above the Hi frequency, and the tone lies between
    // them or above both.
    for (const auto& c : { Case { "8000", "3000", 5000.0 }, Case { "8000", "2000", 6000.0 }, Case { "6000", "6000", 7000.0 } })
    {
        auto instance = instanceWith (boosting + Settings { { essFrequency, c.essFrequency }, { hiFrequency, c.hiFrequency } });
        // Unity to within 0.1 %, while the reduction meter shows that the detector is firing.
        EXPECT_NEAR (gainAfter (*instance, c.toneFrequency, 0.5), 1.0, 1e-3) << c.essFrequency << " " << c.hiFrequency;
        EXPECT_GT (instance->getParameter (reductionMeter), 0.9f) << "the tone triggers the detector " << c.essFrequency;
    }

    // Automation crossing the bands and back while the detector fires: the shelves fade
    // flat and back in without passing through a boost.
    auto instance = instanceWith (boosting + Settings { { essFrequency, "4000" } });
    // 50 blocks (half a second) of the 3.5 kHz tone let the detector engage before the Hi
    // frequency moves.
    blockGains (*instance, 3500.0, 0.5, 50);

    // The Hi frequency jumps below the ess frequency of 4 kHz, above it, below it and above it
    // again.
    for (const auto* hi : { "2000", "12000", "3000", "9000" })
    {
        instance->setParameterFromText (hiFrequency, hi);
        const auto gains = blockGains (*instance, 3500.0, 0.5, 50);
        // No block may exceed 1.002, about +0.017 dB.
        EXPECT_LT (*std::max_element (gains.begin(), gains.end()), 1.002) << hi;
    }
}

TEST_F (DeesserInHost, EitherBypassSwitchPassesTheInput)
{
    for (auto bypassSwitch : { bypass, momentaryBypass })
    {
        // A fresh instance for each switch, cutting a 5 kHz tone for 50 blocks before the switch
        // goes on.
        auto instance = instanceWith ({ { threshold, "-40" }, { essFrequency, "2000" }, { hiFrequency, "12000" } });
        blockGains (*instance, 5000.0, 0.25, 50);
        instance->setParameter (bypassSwitch, 1.0f);
        // After a full second with the switch on, the gain must be unity to within 1e-5.
        EXPECT_NEAR (gainAfter (*instance, 5000.0, 0.25), 1.0, 1e-5) << bypassSwitch;
    }
}

TEST_F (DeesserInHost, OutputStaysFiniteFrom22To192Kilohertz)
{
    // The bands and shelves as high as they go, the detector firing, both solos on.
    const Settings busy { { threshold, "-60" }, { essFrequency, "8000" }, { hiFrequency, "12000" }, { hiIn, "On" },
                          { essSolo, "On" }, { hiSolo, "On" } };

    for (const auto& settings : { Settings {}, busy })
    {
        for (double rate : { 22050.0, 32000.0, 36000.0, 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            auto instance = instanceWith (settings, rate);
            AudioBlock in (1, blockSize), out (1, blockSize);
            bool finite = true;

            for (int block = 0; block < 200 && finite; ++block)
            {
                for (int i = 0; i < blockSize; ++i, ++position)
                    in.channel (0)[i] = (float) (0.9 * std::sin (2.0 * pi * 0.23 * (double) position) * ((position / 2000) % 2));

                instance->process (in, out);
                // The input RMS never exceeds about 0.64, so an output RMS of 2 or more counts as
                // runaway along with any NaN or infinity. The loop stops at the first failing
                // block.
                finite = out.isFinite() && out.rms (0) < 2.0;
            }

            EXPECT_TRUE (finite) << rate << " Hz, " << settings.size() << " settings";
        }
    }
}
