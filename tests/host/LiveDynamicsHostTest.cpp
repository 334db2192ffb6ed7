// KRO-LV's gate, de-esser and compressor as a host hears them: each block soloed, so the
// rest of the chain passes the signal through, and compared with values worked out from
// the blocks' formulas. Levels inside the gate and the compressor go through straight-line
// log2 and power-of-two conversions, which the expectations follow.

#include "HostTestSupport.h"
#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace kro::vsthost;
using namespace hosttest;

namespace
{
    // Parameter indices: the three solo switches, then from 28 on the gate, de-esser and
    // compressor parameters as consecutive values. So gateThreshold is 28, deesserThreshold 39 and
    // compressorThreshold 50.
    enum Index
    {
        gateSolo = 1,
        deesserSolo = 3,
        compressorSolo = 5,

        gateThreshold = 28, gateHold, gateHysteresis, gateExpanderMode, gateRatio, gateKnee, gateDepth, gateAttack,
        gateRelease, gateInputMeter, gateReductionMeter,

        deesserThreshold, deesserAttack, deesserEssDepth, deesserEssFrequency, deesserEssSolo, deesserHiDepth,
        deesserHiFrequency, deesserHiSolo, deesserInputMeter, deesserEssMeter, deesserReductionMeter,

        compressorThreshold, compressorRatio, compressorAttack, compressorRelease, compressorMakeup, compressorInputMeter,
        compressorReductionMeter
    };

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    // log2(10) / 20: one dB is about 0.166 units, so -18.0618 dB is -3.000 units and 6.0206 dB is
    // 1 unit.
    constexpr double unitsPerDecibel = 0.1660964; // log2 units of amplitude per dB

    /** log2 (x), straight between powers of two. */
    double straightLog2 (double x)
    {
        int exponent;
        // frexp returns a fraction in [0.5, 1) with x = fraction × 2^exponent; doubling it moves
        // it to [1, 2), and the exponent drops by one to match.
        const auto mantissa = 2.0 * std::frexp (x, &exponent); // 1 to 2
        // Exact at powers of two and straight between them: 0.5 gives -1, while 0.75 gives -0.5
        // where the true log2 is about -0.415. Only positive x is meaningful.
        return (double) (exponent - 1) + mantissa - 1.0;
    }

    /** 2^-a, straight between powers of two. */
    double straightExp2Neg (double a)
    {
        // Splits a into a whole part and a fraction; across the fraction the gain falls in a
        // straight line from 2^-whole to half of that.
        const auto whole = std::floor (a);
        // For a = 1.5: whole is 1, 1 - 0.25 = 0.75, and scaling by 2^-1 gives 0.375, where the
        // true 2^-1.5 is about 0.354.
        return std::ldexp (1.0 - 0.5 * (a - whole), -(int) whole);
    }

    double decibelsToGain (double decibels)
    {
        return std::pow (10.0, decibels / 20.0);
    }

    // Each test loads the library once, keeps a read position into the test signal, and uses
    // helpers to start a soloed instance and measure its steady gain.
    class LiveDynamicsInHost : public testing::Test
    {
    protected:
        /** A fresh, running instance with the block soloed and the settings applied. */
        std::unique_ptr<PluginInstance> instanceWith (int solo, const Settings& settings)
        {
            // Each new instance hears the signal from sample 0.
            position = 0;
            // The chosen block's solo switch is set to On together with the case's settings.
            return startInstance (library, Settings { { solo, "On" } } + settings, sampleRate, blockSize);
        }

        /** Plays the signal for `seconds` and returns output over input RMS of the last
            tenth of a second. */
        double gainAfter (PluginInstance& instance, const Signal& signal, double seconds = 1.0)
        {
            AudioBlock in (2, blockSize), out (2, blockSize);
            // One second is 100 blocks of 480 frames; the last 10 blocks, 0.1 s, are measured.
            const int blocks = (int) (seconds * sampleRate) / blockSize;
            const int measured = (int) (0.1 * sampleRate) / blockSize;
            double inputSum = 0.0, outputSum = 0.0;

            for (int block = 0; block < blocks; ++block)
            {
                // Both channels get the same sample. position keeps counting across calls, so a
                // second call on the same instance continues the signal.
                for (int i = 0; i < blockSize; ++i)
                    in.channel (0)[i] = in.channel (1)[i] = signal (position++);

                instance.process (in, out);

                if (block >= blocks - measured)
                {
                    // The blocks have equal length, so summing squared block RMS values gives the
                    // energy ratio of the measured stretch.
                    inputSum += in.rms (0) * in.rms (0);
                    outputSum += out.rms (0) * out.rms (0);
                }
            }

            // The square root of the energy ratio: output RMS over input RMS, on channel 0 only.
            return std::sqrt (outputSum / inputSum);
        }

        // Each test gets its own load of the kro_live plug-in's library.
        std::shared_ptr<const PluginLibrary> library = std::make_shared<const PluginLibrary> (findPlugin ("kro_live").path);
        long position = 0;
    };
} // namespace

// Checks each dynamics parameter's name at its index, that only meters are closed to automation,
// and the default display text of each automatable one.
TEST_F (LiveDynamicsInHost, ParametersFollowTheProcessorsInBlockOrder)
{
    struct Expected
    {
        int index;
        const char* name;
        const char* defaultText; // empty for meters, which hosts cannot automate
    };

    const Expected expected[] = {
        { gateThreshold, "Gate Threshold", "0.0 dB" },
        { gateHold, "Gate Hold", "50 ms" },
        { gateHysteresis, "Gate Hysteresis", "4.0 dB" },
        { gateExpanderMode, "Gate Expander Mode", "Off" },
        { gateRatio, "Gate Ratio", "2.0:1" },
        { gateKnee, "Gate Knee", "3.0 " },
        { gateDepth, "Gate Depth", "12.0 dB" },
        { gateAttack, "Gate Attack", "1.0 ms" },
        { gateRelease, "Gate Release", "100 ms" },
        { gateInputMeter, "Gate Input Meter", "" },
        { gateReductionMeter, "Gate Reduction Meter", "" },
        { deesserThreshold, "De-Esser Threshold", "0.0 dB" },
        { deesserAttack, "De-Esser Attack", "1.0 ms" },
        { deesserEssDepth, "De-Esser Ess Depth", "-10.0 dB" },
        { deesserEssFrequency, "De-Esser Ess Frequency", "4.0 kHz" },
        { deesserEssSolo, "De-Esser Ess Solo", "Off" },
        { deesserHiDepth, "De-Esser Hi Depth", "-3.0 dB" },
        { deesserHiFrequency, "De-Esser Hi Frequency", "9.0 kHz" },
        { deesserHiSolo, "De-Esser Hi Solo", "Off" },
        { deesserInputMeter, "De-Esser Input Meter", "" },
        { deesserEssMeter, "De-Esser Ess Meter", "" },
        { deesserReductionMeter, "De-Esser Reduction Meter", "" },
        { compressorThreshold, "Compressor Threshold", "0.0 dB" },
        { compressorRatio, "Compressor Ratio", "3.0:1" },
        { compressorAttack, "Compressor Attack", "5.0 ms" },
        { compressorRelease, "Compressor Release", "15 ms" },
        { compressorMakeup, "Compressor Makeup", "0.0 dB" },
        { compressorInputMeter, "Compressor Input Meter", "" },
        { compressorReductionMeter, "Compressor Reduction Meter", "" },
    };

    // Neither resumed nor given settings, so each display text is the default.
    const PluginInstance instance { library, sampleRate, blockSize };

    for (const auto& e : expected)
    {
        EXPECT_EQ (instance.parameterName (e.index), e.name) << e.index;
        // In this table, an empty default text marks a meter.
        const bool meter = std::string (e.defaultText).empty();
        EXPECT_EQ (instance.canBeAutomated (e.index), ! meter) << e.name;

        if (! meter)
        {
            EXPECT_EQ (instance.parameterDisplay (e.index), e.defaultText) << e.name;
        }
    }
}

// Feeds constant levels through the soloed gate. The steady gain, the reduction meter and the
// input meter must match the level, with the gate either open or closed by the depth.
TEST_F (LiveDynamicsInHost, GateOpensAboveTheThresholdAndClosesByTheDepth)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double level;
        double gain;
    };

    // The closed gain is the depth in log2 units through the straight power of two: 12 dB is 1.993
    // units and gives 0.2517, against a true 0.2512.
    const auto closed = [] (double depth) { return straightExp2Neg (depth * unitsPerDecibel); };

    // 0.5 is -6 dB, under the default 0 dB threshold. 0.1 is -20 dB, over -30. 0.01 is -40 dB,
    // under -30 less the default 4 dB hysteresis. Depth 0 leaves unity whichever state the gate is
    // in.
    const Case cases[] = {
        { "the default 0 dB threshold never opens", {}, 0.5, closed (12.0) },
        { "above the threshold", { { gateThreshold, "-30" } }, 0.1, 1.0 },
        { "below the threshold less the hysteresis", { { gateThreshold, "-30" } }, 0.01, closed (12.0) },
        { "a deeper depth", { { gateThreshold, "-30" }, { gateDepth, "30" } }, 0.01, closed (30.0) },
        { "depth 0", { { gateDepth, "0" } }, 0.5, 1.0 },
    };

    for (const auto& c : cases)
    {
        auto instance = instanceWith (gateSolo, c.settings);
        // Dividing by the expected gain makes 1e-4 a relative tolerance.
        EXPECT_NEAR (gainAfter (*instance, constant (c.level)) / c.gain, 1.0, 1e-4) << c.what;
        // The gate's reduction meter reports the gain itself, so it equals c.gain.
        EXPECT_NEAR (instance->getParameter (gateReductionMeter) / c.gain, 1.0, 1e-4) << c.what;
        // A constant input makes the input meter read the level directly.
        EXPECT_NEAR (instance->getParameter (gateInputMeter), c.level, 1e-5) << c.what;
    }
}

// One instance is stepped through levels. With threshold -30 and hysteresis 6, -33 dB keeps the
// gate open after -20 dB and keeps it closed after -40 dB.
TEST_F (LiveDynamicsInHost, GateKeepsItsStateWithinTheHysteresis)
{
    const double closed = straightExp2Neg (12.0 * unitsPerDecibel);
    // Short hold, attack and release let each half-second step settle before its last tenth is
    // measured.
    auto instance = instanceWith (gateSolo, { { gateThreshold, "-30" }, { gateHysteresis, "6" }, { gateHold, "10" },
                                              { gateRelease, "2" }, { gateAttack, "0.2" } });

    // Each step plays 0.5 s at its level straight after the step before.
    const std::pair<double, double> levelsAndGains[] = {
        { -20.0, 1.0 }, { -33.0, 1.0 }, { -40.0, closed }, { -33.0, closed }, { -20.0, 1.0 },
    };

    for (const auto& [decibels, gain] : levelsAndGains)
        EXPECT_NEAR (gainAfter (*instance, constant (decibelsToGain (decibels)), 0.5) / gain, 1.0, 1e-4) << decibels << " dB";
}

// Below its threshold the expander cuts the gain by (ratio - 1) times the distance below, in log2
// units, up to the depth. The knee and off-grid cases are worked through the straight log and
// power functions.
TEST_F (LiveDynamicsInHost, ExpanderAttenuatesByTheRatioUpToTheDepth)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double level;
        double gain;
    };

    // Threshold -18.0618 dB is -3 log2 units; 2^-5 lies 2 units below it. A short release:
    // in single precision the default 100 ms smoother stalls about 1e-3 units short.
    const Settings expander { { gateExpanderMode, "On" }, { gateThreshold, "-18.0618" }, { gateKnee, "0" },
                              { gateDepth, "60" },        { gateRelease, "2" } };
    // 2^-5 is -5 units, 2 units below the -3 unit threshold.
    const double twoBelow = std::ldexp (1.0, -5);
    // The 12 dB knee in units, about 1.993.
    const double kneeUnits = 12.0 * unitsPerDecibel;
    // The distance below the -20 dB threshold in units: the threshold's -3.322 less the level,
    // taken as half the straight log2 of its square. 0.03² = 0.0009 gives -10.157, halved -5.078,
    // so about 1.757 units.
    const double offGridBelow = -20.0 * unitsPerDecibel - 0.5 * straightLog2 (0.03 * 0.03);

    // Ratio 2 removes 2 units (0.25), ratio 3 removes 4 units (0.0625), and a 1-unit depth caps
    // ratio 3 at 0.5. Off the grid, ratio 2.5 removes 1.5 × 1.757 ≈ 2.635 units, about 0.171. At
    // the knee's centre the expectation is a quarter of the knee, about 0.498 units, giving about
    // 0.751.
    const Case cases[] = {
        { "ratio 2: twice the distance", expander + Settings { { gateRatio, "2" } }, twoBelow, 0.25 },
        { "ratio 3", expander + Settings { { gateRatio, "3" } }, twoBelow, 0.0625 },
        { "ratio 1 gives unity", expander + Settings { { gateRatio, "1" } }, twoBelow, 1.0 },
        { "the depth caps it", expander + Settings { { gateRatio, "3" }, { gateDepth, "6.0206" } }, twoBelow, 0.5 },
        { "above the threshold", expander + Settings { { gateRatio, "3" } }, 0.5, 1.0 },
        { "between powers of two", expander + Settings { { gateRatio, "2.5" }, { gateThreshold, "-20" } }, 0.03,
          straightExp2Neg (1.5 * offGridBelow) },
        { "at the threshold inside a 12 dB knee", expander + Settings { { gateRatio, "2" }, { gateKnee, "12" } },
          std::ldexp (1.0, -3), straightExp2Neg (kneeUnits / 4.0) },
    };

    for (const auto& c : cases)
    {
        auto instance = instanceWith (gateSolo, c.settings);
        // A relative 2e-4, looser than the gate test's 1e-4.
        EXPECT_NEAR (gainAfter (*instance, constant (c.level)) / c.gain, 1.0, 2e-4) << c.what;
    }
}

// Feeds sines through the soloed compressor. Above the threshold the gain drops by (1 - 1/ratio)
// of the distance in log2 units, then makeup multiplies it. The meters show 1 minus the reduction
// gain, and the input amplitude.
TEST_F (LiveDynamicsInHost, CompressorReducesBySlopeAboveTheThreshold)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double amplitude;
        double reductionGain;
        double makeup;
    };

    // -6 dBFS against an -18 dB threshold, worked through the straight functions.
    const auto twelveOver = [] {
        const auto amplitude = decibelsToGain (-6.0);
        // Half the straight log2 of 0.2512 is -0.9976; adding 2.9897 for the threshold gives
        // 1.9921 units above.
        const auto over = 0.5 * straightLog2 (amplitude * amplitude) + 18.0 * unitsPerDecibel;
        // Two thirds of that is 1.3281 units, which gives 0.5 × (1 - 0.164) ≈ 0.418.
        return straightExp2Neg (over * (1.0 - 1.0 / 3.0));
    }();

    // Threshold -18.0618 dB is -3 log2 units; amplitude 0.5 lies 2 units above it.
    const Case cases[] = {
        { "the default 0 dB threshold leaves it alone", {}, 0.5, 1.0, 1.0 },
        { "ratio 2 halves the 2 units", { { compressorThreshold, "-18.0618" }, { compressorRatio, "2" } }, 0.5, 0.5, 1.0 },
        { "ratio 3", { { compressorThreshold, "-18.0618" }, { compressorRatio, "3" } }, 0.5, straightExp2Neg (4.0 / 3.0), 1.0 },
        { "12 dB over at ratio 3: about 8 dB", { { compressorThreshold, "-18" }, { compressorRatio, "3" } }, decibelsToGain (-6.0),
          twelveOver, 1.0 },
        { "ratio 1 gives unity", { { compressorThreshold, "-40" }, { compressorRatio, "1" } }, 0.5, 1.0, 1.0 },
        { "makeup", { { compressorThreshold, "-18.0618" }, { compressorRatio, "2" }, { compressorMakeup, "10" } }, 0.5, 0.5,
          decibelsToGain (10.0) },
    };

    for (const auto& c : cases)
    {
        auto instance = instanceWith (compressorSolo, c.settings);
        // The expected gain is the reduction gain times the makeup gain.
        EXPECT_NEAR (gainAfter (*instance, sine (1000.0, c.amplitude)) / (c.reductionGain * c.makeup), 1.0, 1e-4) << c.what;
        // This meter shows the reduction as 1 minus the gain, so it reads 0 when nothing is
        // reduced.
        EXPECT_NEAR (instance->getParameter (compressorReductionMeter), 1.0 - c.reductionGain, 1e-4) << c.what;
        // The input meter reads the sine's amplitude, not its RMS.
        EXPECT_NEAR (instance->getParameter (compressorInputMeter), c.amplitude, 1e-5) << c.what;
    }

    // 0.418 is about -7.58 dB, the "about 8 dB" in the case's name.
    EXPECT_NEAR (20.0 * std::log10 (twelveOver), -7.58, 0.01);
}

// Feeds sines through the soloed de-esser. A tone above threshold in the ess band, or above the Hi
// frequency, is cut by that band's depth, and lows pass. Each solo switch passes only its band's
// filter response.
TEST_F (LiveDynamicsInHost, DeesserCutsTheBandsWhileSibilanceLastsAndSolosThem)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double frequency, amplitude;
        double gain;
        std::optional<double> reduction; // the reduction meter, where it matters
    };

    // wide sets the ess band from 2 to 12 kHz under a -40 dB threshold; highSplit moves the Hi
    // split to 5 kHz and lowers the threshold to -50 dB.
    const Settings wide { { deesserThreshold, "-40" }, { deesserEssFrequency, "2000" }, { deesserHiFrequency, "12000" } };
    const Settings highSplit { { deesserThreshold, "-50" }, { deesserEssFrequency, "2000" }, { deesserHiFrequency, "5000" } };
    // The ess band's expected gain: the product of the two fourth-order Butterworth magnitudes at
    // its 2 kHz and 12 kHz edges.
    const auto essBand = [] (double f) { return butterworth4 (f, 2000.0, false) * butterworth4 (f, 12000.0, true); };

    // 5 kHz lies in wide's ess band, 10 kHz lies above highSplit's 5 kHz Hi frequency, and 200 Hz
    // and 500 Hz lie below both. With 0 dB depths the reduction meter still reads 1 while the gain
    // stays at unity.
    const Case cases[] = {
        { "a tone in the ess band is cut by the Ess depth", wide, 5000.0, 0.25, decibelsToGain (-10.0), 1.0 },
        { "a tone above the Hi frequency is cut by the Hi depth", highSplit + Settings { { deesserHiDepth, "-6" } }, 10000.0, 0.5,
          decibelsToGain (-6.0), 1.0 },
        { "low frequencies pass and never trigger", wide, 200.0, 0.5, 1.0, 0.0 },
        { "depths of 0 dB give unity", wide + Settings { { deesserEssDepth, "0" }, { deesserHiDepth, "0" } }, 5000.0, 0.25, 1.0, 1.0 },
        { "ess solo: the ess band", wide + Settings { { deesserEssSolo, "On" } }, 5000.0, 0.25, essBand (5000.0), {} },
        { "ess solo: no lows", wide + Settings { { deesserEssSolo, "On" } }, 500.0, 0.5, essBand (500.0), {} },
        { "hi solo: above the Hi frequency", highSplit + Settings { { deesserHiSolo, "On" } }, 10000.0, 0.5,
          butterworth4 (10000.0, 5000.0, false), {} },
    };

    for (const auto& c : cases)
    {
        auto instance = instanceWith (deesserSolo, c.settings);
        // A relative 2e-3, wider than the tolerance of the other blocks' tests.
        EXPECT_NEAR (gainAfter (*instance, sine (c.frequency, c.amplitude)) / c.gain, 1.0, 2e-3) << c.what;

        // Solo cases leave the meter unchecked.
        if (c.reduction)
        {
            EXPECT_NEAR (instance->getParameter (deesserReductionMeter), *c.reduction, 0.01) << c.what;
        }
    }
}
