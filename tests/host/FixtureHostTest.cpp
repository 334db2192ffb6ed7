// The framework's parameters, bypass and state as a host sees them, through the fixture
// plug-in, which has one parameter of each kind.

#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace kro::vsthost;

namespace
{
    // Positions in the host's parameter list, from 0 to 6; the names test checks each position's
    // name against the fixture, so a reorder there shows up first in that test.
    enum Index { invert, gain, shape, frequency, meter, bypass, momentaryBypass };

    class FixtureInHost : public testing::Test
    {
    protected:
        // Each test loads the library anew from the path findPlugin gives for the fixture.
        static std::shared_ptr<const PluginLibrary> fixtureLibrary()
        {
            return std::make_shared<const PluginLibrary> (findPlugin ("kro_fixture_plugin").path);
        }

        /** One block of a 0.5 peak sine through the plug-in; returns the output's first channel. */
        std::vector<float> processSine()
        {
            AudioBlock in (2, 512), out (2, 512);

            // Both channels get the same sine, sin(0.1 i) at a 0.5 peak; at this rate it passes
            // several full cycles in 512 frames, so the block reaches close to its peak.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    in.channel (c)[i] = 0.5f * std::sin ((float) i * 0.1f);

            instance.process (in, out);
            // Channel 0 of the input is kept so that tests can compare output with exactly what
            // went in, as the bypass test does sample for sample.
            input.assign (in.channel (0), in.channel (0) + 512);
            return { out.channel (0), out.channel (0) + 512 };
        }

        std::string chunkText()
        {
            const auto chunk = instance.getChunk (ChunkScope::program);
            // The chunk is 8 header bytes, the text and one terminating zero; both ends are cut
            // off, and a chunk of 9 bytes or fewer holds no text, giving an empty string.
            return chunk.size() > 9 ? std::string (chunk.begin() + 8, chunk.end() - 1) : std::string();
        }

        // 48 kHz with a largest block of 512 frames, the size processSine always sends.
        PluginInstance instance { fixtureLibrary(), 48000.0, 512 };
        std::vector<float> input;
    };
} // namespace

TEST_F (FixtureInHost, ParameterNamesLabelsAndDefaults)
{
    // Each row: index, name, label, display text at the default, and whether a host may automate
    // it; only the meter and the momentary bypass may not.
    const std::tuple<int, const char*, const char*, const char*, bool> expected[] = {
        { invert, "Invert", "", "Off", true },
        { gain, "Gain", "", "0.0 dB", true },
        { shape, "Shape", "", "Sine", true },
        { frequency, "Frequency", "", "1.00 kHz", true },
        { meter, "Output Meter", "", "0.00", false },
        { bypass, "Bypass", "", "Off", true },
        { momentaryBypass, "Momentary Bypass", "", "Off", false },
    };

    for (const auto& [index, name, label, text, automatable] : expected)
    {
        EXPECT_EQ (instance.parameterName (index), name);
        EXPECT_EQ (instance.parameterLabel (index), label) << name;
        EXPECT_EQ (instance.parameterDisplay (index), text) << name;
        EXPECT_EQ (instance.canBeAutomated (index), automatable) << name;
    }
}

TEST_F (FixtureInHost, TypedTextGoesThroughTheConverters)
{
    const std::tuple<int, const char*, const char*> cases[] = {
        { gain, "-6.5 dB", "-6.5 dB" },
        { gain, "-0.04", "0.0 dB" },
        { frequency, "2.5k", "2.50 kHz" },
        { frequency, "440", "440 Hz" },
        { frequency, "12 kHz", "12.00 kHz" },
        { shape, "Square", "Square" },
        { invert, "On", "On" },
        { gain, "1e999", "0.0 dB" }, // infinity keeps the value typed before
    };

    // The cases share one instance in order, so the last gain case shows the 0.0 dB left by
    // "-0.04", which rounds to zero at one decimal.
    for (const auto& [index, typed, shown] : cases)
    {
        instance.setParameterFromText (index, typed);
        EXPECT_EQ (instance.parameterDisplay (index), shown) << typed;
    }
}

TEST_F (FixtureInHost, ProcessesAndMeters)
{
    instance.setParameterFromText (gain, "-6 dB");
    instance.setParameterFromText (invert, "On");
    instance.resume();

    const auto output = processSine();

    // -0.501187 is -6 dB as a linear gain, 10^(-6/20), negated by the invert switch; every 37th
    // sample is checked.
    for (size_t i = 0; i < output.size(); i += 37)
        EXPECT_NEAR (output[i], -0.501187f * input[i], 1e-5f) << i;

    // The meter's expected value is the output's peak: the 0.5 input peak times 0.501187, about
    // 0.2506.
    EXPECT_NEAR (instance.getParameter (meter), 0.5f * 0.501187f, 1e-3f);
}

TEST_F (FixtureInHost, HostBypassDrivesTheBypassParameter)
{
    instance.setParameterFromText (gain, "-12 dB");
    instance.resume();
    instance.host().automation().clear();

    // Host bypass must pass the input through unchanged even with -12 dB gain set.
    ASSERT_TRUE (instance.setBypass (true));
    EXPECT_EQ (instance.getParameter (bypass), 1.0f);
    EXPECT_EQ (processSine(), input);

    // Told at the end of the host's next call: a soft bypass may come on the audio thread,
    // which does not call the host, and JUCE's own message thread calls it neither.
    const AutomationEvent reported { EditKind::automate, bypass, 1.0f };
    // Any host call serves here; its display text is not checked.
    instance.parameterDisplay (bypass);
    const auto events = instance.host().automation().events();

    EXPECT_NE (std::find (events.begin(), events.end(), reported), events.end());

    instance.setBypass (false);
    // With host bypass off, the momentary bypass parameter alone also passes the input unchanged.
    instance.setParameter (momentaryBypass, 1.0f);
    EXPECT_EQ (processSine(), input);
}

TEST_F (FixtureInHost, HostChangesAreNotEchoed)
{
    // Cleared so that only the two changes below could add events; neither may come back to the
    // host as automation.
    instance.host().automation().clear();
    instance.setParameter (gain, 0.25f);
    instance.setParameterFromText (frequency, "500");

    EXPECT_TRUE (instance.host().automation().events().empty());
}

TEST_F (FixtureInHost, ChunkIsTheStateDocument)
{
    const auto chunk = instance.getChunk (ChunkScope::program);
    ASSERT_GT (chunk.size(), 9u);
    EXPECT_EQ (std::string (chunk.begin(), chunk.begin() + 4), "VC2!");
    EXPECT_EQ (chunk.back(), 0);

    const auto xml = chunkText();
    EXPECT_EQ (xml.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
    // The whole document is written as one line.
    EXPECT_EQ (xml.find ('\n'), std::string::npos) << "one line";

    for (const char* part : { "<KROFixture plugin_size=\"1.0\" plugin_theme=\"Modern\" version=\"65536\">",
                              "<PARAM id=\"fixture_frequency\" value=\"1000.0\"/>",
                              "<PARAM id=\"fixture_gain\" value=\"0.0\"/>",
                              "<FIXTURE_SETTING value=\"initial\"/>",
                              "<PARAM id=\"bypass\" value=\"0.0\"/>" })
        EXPECT_NE (xml.find (part), std::string::npos) << part << "\n" << xml;

    // The momentary bypass is not stored in the state, unlike the bypass parameter.
    EXPECT_EQ (xml.find ("momentary_bypass"), std::string::npos);
}

TEST_F (FixtureInHost, NoTailAndNoSoundInStop)
{
    // The fixture reports no tail and sets the flag saying it makes no sound while stopped.
    EXPECT_EQ (instance.dispatch (effGetTailSize), 0);
    EXPECT_NE (instance.flags() & effFlagsNoSoundInStop, 0);
}
