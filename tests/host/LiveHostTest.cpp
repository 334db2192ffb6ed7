// KRO-LV's processor-level behaviour as a host sees it.

#include "HostTestSupport.h"
#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace kro::vsthost;

namespace
{
    // These values are parameter indices, and each one must match that parameter's position in the
    // list checked by FullParameterListInHostOrder: "Gate In" is first, "Polarity" is 18th
    // counting from 0, and so on. If parameters are inserted or reordered, these indices must move
    // with them.
    enum Index { gateIn = 0, polarity = 18, inputTrim = 19, outputTrim = 20, routing = 21, listen1 = 22 };

    // Each test gets a fresh instance at 48 kHz with 512-frame blocks, so settings changed in one
    // test never carry into another.
    class LiveInHost : public testing::Test
    {
    protected:
        /** One block of a constant through the plug-in; the first channel of the output. */
        std::vector<float> processConstant (float value, int frames = 512)
        {
            // Both blocks are stereo, and every sample of both input channels holds the value, so
            // the plug-in sees a steady DC level on each side.
            AudioBlock in (2, frames), out (2, frames);

            for (int c = 0; c < 2; ++c)
                std::fill (in.channel (c), in.channel (c) + frames, value);

            // The output's first channel is copied out after processing, so the caller's samples
            // stay valid after both AudioBlocks are destroyed.
            instance.process (in, out);
            return { out.channel (0), out.channel (0) + frames };
        }

        // The 48000 here is also assumed elsewhere: TailCoversTheDelayAndTheReverb divides the
        // reported tail in samples by 48000 to get seconds. The 512 matches processConstant's
        // default frame count.
        PluginInstance instance { std::make_shared<const PluginLibrary> (findPlugin ("kro_live").path), 48000.0, 512 };
    };
} // namespace

TEST_F (LiveInHost, FullParameterListInHostOrder)
{
    // Each row gives the name, an empty label, the default display text and a flag. The flag is
    // false exactly for the eight block-level Solo switches, the six router listens, the meters
    // and Momentary Bypass, and true for everything else, including the De-Esser's Ess and Hi
    // solos. Text is compared exactly, so the trailing spaces in "3.0 " and "100 ms " are part of
    // what is expected.
    hosttest::expectParameterList (instance, {
        { "Gate In", "", "Off", true },
        { "Gate Solo", "", "Off", false },
        { "De-Esser In", "", "On", true },
        { "De-Esser Solo", "", "Off", false },
        { "Compressor In", "", "On", true },
        { "Compressor Solo", "", "Off", false },
        { "Equalizer In", "", "On", true },
        { "Equalizer Solo", "", "Off", false },
        { "Filters In", "", "On", true },
        { "Filters Solo", "", "Off", false },
        { "Chorus In", "", "On", true },
        { "Chorus Solo", "", "Off", false },
        { "Delay In", "", "On", true },
        { "Delay Solo", "", "Off", false },
        { "Delay Pre/Post-Processing", "", "Off", true },
        { "Reverb In", "", "On", true },
        { "Reverb Solo", "", "Off", false },
        { "Reverb Pre/Post-Processing", "", "Off", true },
        { "Polarity", "", "Off", true },
        { "Master Input Trim", "", "0.0 dB", true },
        { "Master Output Trim", "", "0.0 dB", true },
        { "Routing", "", "F, G, DS, C, EQ, CH", true },
        { "Router Listen 1", "", "Off", false },
        { "Router Listen 2", "", "Off", false },
        { "Router Listen 3", "", "Off", false },
        { "Router Listen 4", "", "Off", false },
        { "Router Listen 5", "", "Off", false },
        { "Router Listen 6", "", "Off", false },
        { "Gate Threshold", "", "0.0 dB", true },
        { "Gate Hold", "", "50 ms", true },
        { "Gate Hysteresis", "", "4.0 dB", true },
        { "Gate Expander Mode", "", "Off", true },
        { "Gate Ratio", "", "2.0:1", true },
        { "Gate Knee", "", "3.0 ", true },
        { "Gate Depth", "", "12.0 dB", true },
        { "Gate Attack", "", "1.0 ms", true },
        { "Gate Release", "", "100 ms", true },
        { "Gate Input Meter", "", "0.00", false },
        { "Gate Reduction Meter", "", "0.00", false },
        { "De-Esser Threshold", "", "0.0 dB", true },
        { "De-Esser Attack", "", "1.0 ms", true },
        { "De-Esser Ess Depth", "", "-10.0 dB", true },
        { "De-Esser Ess Frequency", "", "4.0 kHz", true },
        { "De-Esser Ess Solo", "", "Off", true },
        { "De-Esser Hi Depth", "", "-3.0 dB", true },
        { "De-Esser Hi Frequency", "", "9.0 kHz", true },
        { "De-Esser Hi Solo", "", "Off", true },
        { "De-Esser Input Meter", "", "0.00", false },
        { "De-Esser Ess Meter", "", "0.00", false },
        { "De-Esser Reduction Meter", "", "0.00", false },
        { "Compressor Threshold", "", "0.0 dB", true },
        { "Compressor Ratio", "", "3.0:1", true },
        { "Compressor Attack", "", "5.0 ms", true },
        { "Compressor Release", "", "15 ms", true },
        { "Compressor Makeup", "", "0.0 dB", true },
        { "Compressor Input Meter", "", "0.00", false },
        { "Compressor Reduction Meter", "", "0.00", false },
        { "EQ Hi Band Frequency", "", "5.18 kHz", true },
        { "EQ Hi Band Gain", "", "0.0 dB", true },
        { "EQ Hi-Mid Band Frequency", "", "2.44 kHz", true },
        { "EQ Hi-Mid Band Gain", "", "0.0 dB", true },
        { "EQ Low-Mid Band Frequency", "", "1.24 kHz", true },
        { "EQ Low-Mid Band Gain", "", "0.0 dB", true },
        { "EQ Low Band Frequency", "", "268 Hz", true },
        { "EQ Low Band Gain", "", "0.0 dB", true },
        { "EQ Low Band Bell/Shelf Mode", "", "Off", true },
        { "EQ Hi Band Bell/Shelf Mode", "", "Off", true },
        { "High-Pass Filter Frequency", "", "25 Hz", true },
        { "High-Pass Filter Bump", "", "Off", true },
        { "Low-Pass Filter Frequency", "", "18.48 kHz", true },
        { "Chorus Detune", "", "2.0 cents", true },
        { "Chorus Delay", "", "40.0 ms", true },
        { "Chorus Mix", "", "0.0 %", true },
        { "Delay Time", "", "100 ms ", true },
        { "Delay Low-Pass Frequency", "", "18.0 kHz", true },
        { "Delay High-Pass Frequency", "", "100 Hz", true },
        { "Delay Feedback", "", "0 %", true },
        { "Delay Output Level", "", "-Inf", true },
        { "Reverb Room Size", "", "70 %", true },
        { "Reverb Low-Pass Frequency", "", "20.0 kHz", true },
        { "Reverb High-Pass Frequency", "", "20 Hz", true },
        { "Reverb Damping", "", "50 %", true },
        { "Reverb Output Level", "", "-Inf", true },
        { "Bypass", "", "Off", true },
        { "Momentary Bypass", "", "Off", false },
    });
}

// Routing is a single parameter whose value is a block order, so it must round-trip through text
// as well as through a normalised value.
TEST_F (LiveInHost, RoutingTextBothWays)
{
    EXPECT_EQ (instance.parameterName (routing), "Routing");
    EXPECT_EQ (instance.parameterDisplay (routing), "F, G, DS, C, EQ, CH");

    // The second case shows that space-separated text is accepted and shown back comma-separated.
    // The third shows that unreadable text still moves the setting, to an order that is neither
    // the previous one nor the default.
    const std::pair<const char*, const char*> cases[] = {
        { "G, F, EQ, C, DS, CH", "G, F, EQ, C, DS, CH" },
        { "DS C EQ F CH G", "DS, C, EQ, F, CH, G" },
        { "not an order", "G, DS, C, EQ, F, CH" },
    };

    // Each case starts from the state the previous case left, so their order matters. The typed
    // text is streamed into the failure message to say which case failed.
    for (const auto& [typed, shown] : cases)
    {
        instance.setParameterFromText (routing, typed);
        EXPECT_EQ (instance.parameterDisplay (routing), shown) << typed;
    }

    // A normalised 1.0, the top of the range, is expected to give the same order the
    // space-separated text produced.
    instance.setParameter (routing, 1.0f);
    EXPECT_EQ (instance.parameterDisplay (routing), "DS, C, EQ, F, CH, G");
}

TEST_F (LiveInHost, PassesAudioThroughTrimsAndPolarity)
{
    // Every block switched off: the In switches are the even indices up to the delay's.
    for (int index : { 0, 2, 4, 6, 8, 10, 12, 15 })
        instance.setParameterFromText (index, "Off");

    // Index 15 in the loop above is Reverb In; it is odd because Delay Pre/Post-Processing takes
    // index 14. The switches are set before resume, so the instance starts with every block out.
    instance.resume();

    for (int i = 0; i < 64; ++i) // the blocks' fade-in after a prepare
        processConstant (0.5f);

    // With every block out and both trims at 0 dB, the output must equal the input, 0.5. Sample
    // 300 is read from the middle of the block, and the 1e-5 tolerance leaves room only for float
    // rounding.
    EXPECT_NEAR (processConstant (0.5f)[300], 0.5f, 1e-5f);

    // Flipping polarity while +6 dB in and -6 dB out cancel each other leaves an expected level of
    // -0.5.
    instance.setParameterFromText (polarity, "On");
    instance.setParameterFromText (inputTrim, "6 dB");
    instance.setParameterFromText (outputTrim, "-6 dB");
    // "6 dB" as typed is shown back with one decimal place, the same format as the trims'
    // defaults.
    EXPECT_EQ (instance.parameterDisplay (inputTrim), "6.0 dB");

    // 100 blocks of 512 frames at 48 kHz is 51200 frames, about 1.07 s, which lets the new
    // polarity and trims settle before the reading.
    for (int i = 0; i < 100; ++i)
        processConstant (0.5f);

    EXPECT_NEAR (processConstant (0.5f)[300], -0.5f, 1e-3f);

    // Polarity and trims stay set, yet the expected output is +0.5 again, so bypass must pass the
    // input through untouched. Like the other changes it glides, hence another 100 blocks before
    // the reading.
    instance.setBypass (true);

    for (int i = 0; i < 100; ++i)
        processConstant (0.5f);

    EXPECT_NEAR (processConstant (0.5f)[300], 0.5f, 1e-4f) << "bypass glides back to unity";
}

TEST_F (LiveInHost, EachInstanceTakesAtMostEightMegabytes)
{
    // A channel strip sits on every track, so its memory is paid once per track. The
    // resident size grows by what each instance holds once it has played at the highest
    // rate; the fixture's instance has already paid what the library shares.
    const auto residentKilobytes = [] {
        // Linux reports the resident set size on the "VmRSS:" line of this file, in kilobytes.
        std::ifstream status ("/proc/self/status");
        std::string line;

        // rfind at position 0 is a prefix test. substr(6) drops the six characters of "VmRSS:",
        // and stol skips the padding and stops at " kB". If no such line is found, 0 is returned.
        while (std::getline (status, line))
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::stol (line.substr (6));

        return 0L;
    };

    constexpr int numInstances = 4;
    constexpr int frames = 512;
    const auto before = residentKilobytes();
    std::vector<std::unique_ptr<PluginInstance>> instances;
    AudioBlock in (2, frames), out (2, frames);

    for (int i = 0; i < numInstances; ++i)
    {
        // Each instance runs at 384 kHz, the highest rate mentioned above. It loads its own
        // PluginLibrary handle from the same path.
        instances.push_back (std::make_unique<PluginInstance> (std::make_shared<const PluginLibrary> (findPlugin ("kro_live").path),
                                                               384000.0, frames));
        instances.back()->resume();

        // 384000 / 512 = 750 blocks, one second of audio at that rate, so memory touched only
        // while processing becomes resident before the measurement.
        for (int block = 0; block < 384000 / frames; ++block)
            instances.back()->process (in, out);
    }

    // All four instances are still alive here. Their average growth must stay below 8 × 1024 =
    // 8192 kB.
    EXPECT_LT ((double) (residentKilobytes() - before) / numInstances, 8.0 * 1024.0);
}

TEST_F (LiveInHost, TailCoversTheDelayAndTheReverb)
{
    // effFlagsNoSoundInStop must be clear, so that the delay and reverb tails keep being processed
    // after playback stops.
    EXPECT_EQ (instance.flags() & effFlagsNoSoundInStop, 0) << "a host must keep calling after it stops";

    // Returns what setParameterFromText returns for the first parameter with a matching name, or
    // false if none matches. ASSERT_TRUE therefore catches both a renamed parameter and rejected
    // text.
    auto set = [&] (const std::string& name, const std::string& text) {
        for (int i = 0; i < instance.numParameters(); ++i)
            if (instance.parameterName (i) == name)
                return instance.setParameterFromText (i, text);
        return false;
    };
    // effGetTailSize is reported in samples; dividing by the fixture's 48000 Hz gives seconds.
    auto tailSeconds = [&] { return (double) instance.dispatch (effGetTailSize) / 48000.0; };

    // Defaults: the delay has no feedback; room size 70 % keeps 0.896 of the longest comb
    // (37.2 ms) a round: 62.9 rounds to -60 dB, 2.34 s.
    EXPECT_NEAR (tailSeconds(), 2.34, 0.01);

    // Room size 100 %: 0.98 a round, 342 rounds, 12.7 s.
    ASSERT_TRUE (set ("Reverb Room Size", "100"));
    EXPECT_NEAR (tailSeconds(), 12.7, 0.05);

    // 250 ms at 90 % feedback: 65.6 repeats to -60 dB after the first, 16.6 s.
    ASSERT_TRUE (set ("Delay Time", "250"));
    ASSERT_TRUE (set ("Delay Feedback", "90"));
    // The 16.6 s delay tail outlasts the 12.7 s reverb tail, and the reported tail is the longer
    // of the two, not their 29.3 s sum.
    EXPECT_NEAR (tailSeconds(), 16.6, 0.05);

    // At full feedback the repeats never end.
    ASSERT_TRUE (set ("Delay Feedback", "100"));
    // An endless tail is expected as the largest int32_t, not as any finite count of samples.
    EXPECT_EQ (instance.dispatch (effGetTailSize), std::numeric_limits<int32_t>::max());
}
