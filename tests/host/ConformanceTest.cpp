// What every plug-in we build must do in a host, run through our test host against the
// built libraries.

#include "HostLockTestSupport.h"
#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>

using namespace kro::vsthost;

namespace
{
    // Each call makes a new library object. InstancesComeAndGoInAnyOrder instead shares one among
    // several instances.
    std::shared_ptr<const PluginLibrary> load (const PluginFacts& plugin)
    {
        return std::make_shared<const PluginLibrary> (plugin.path);
    }

    VstInt32 fourCharCode (const char* code)
    {
        // Packs the first four characters big-endian, the first in the top byte. For example,
        // "ABCD" gives 0x41424344. The code must have at least four characters.
        return (VstInt32) ((unsigned) code[0] << 24 | (unsigned) code[1] << 16 | (unsigned) code[2] << 8 | (unsigned) code[3]);
    }

    enum class Signal { silence, noise, fullScale };

    // Silence is all zeros and noise is uniform in [-0.5, 0.5). Full scale alternates +1 and -1 on
    // every sample, a full-scale tone at half the sample rate.
    void fill (AudioBlock& block, Signal signal, std::mt19937& random)
    {
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

        for (int c = 0; c < block.numChannels(); ++c)
            for (int i = 0; i < block.numFrames(); ++i)
                block.channel (c)[i] = signal == Signal::silence ? 0.0f
                                     : signal == Signal::noise  ? noise (random)
                                                                : (i % 2 == 0 ? 1.0f : -1.0f);
    }

    /** Runs about a tenth of a second, in blocks of blockSize, and answers whether every
        output sample was finite. */
    bool processStaysFinite (PluginInstance& instance, int blockSize, Signal signal, std::mt19937& random,
                             bool automate = false)
    {
        AudioBlock in (instance.numInputs(), blockSize), out (instance.numOutputs(), blockSize);
        std::uniform_real_distribution<float> anyValue (0.0f, 1.0f);
        std::uniform_int_distribution<int> anyParameter (0, instance.numParameters() - 1);
        // 9600 / blockSize + 1 blocks. For example, 64 gives 151 blocks (9664 samples) and 1 gives
        // 9601.
        const int blocks = 9600 / blockSize + 1;

        for (int b = 0; b < blocks; ++b)
        {
            // One random parameter per block. The bypass switches and the meters are among those
            // it can pick.
            if (automate)
                instance.setParameter (anyParameter (random), anyValue (random));

            fill (in, signal, random);
            instance.process (in, out);

            // Stops at the first block holding a NaN or infinity.
            if (! out.isFinite())
                return false;
        }

        return true;
    }

    void randomiseParameters (PluginInstance& instance, std::mt19937& random)
    {
        std::uniform_real_distribution<float> anyValue (0.0f, 1.0f);

        // The two bypass switches at the end are not part of the state.
        for (int i = 0; i < instance.numParameters() - 2; ++i)
            instance.setParameter (i, anyValue (random));
    }

    // Reads every parameter, the bypass switches and meters included, so comparisons also see a
    // moved meter or bypass.
    std::vector<float> parameterValues (const PluginInstance& instance)
    {
        std::vector<float> values;

        for (int i = 0; i < instance.numParameters(); ++i)
            values.push_back (instance.getParameter (i));

        return values;
    }

    class Conformance : public testing::TestWithParam<PluginFacts>
    {
    protected:
        const PluginFacts& plugin = GetParam();
        // A fixed seed gives the same sequence on every run. Each test gets a fresh fixture, so
        // the sequence restarts per test.
        std::mt19937 random { 20261213 };
    };
} // namespace

TEST_P (Conformance, ReportsItsFacts)
{
    PluginInstance instance (load (plugin));

    EXPECT_EQ (instance.effectName(), plugin.name);
    EXPECT_EQ (instance.productName(), plugin.name);
    EXPECT_EQ (instance.vendorName(), "Velmaren");
    EXPECT_EQ (instance.uniqueId(), fourCharCode (plugin.code));
    EXPECT_EQ (instance.version(), plugin.versionCode);
    EXPECT_EQ (instance.vendorVersion(), plugin.versionCode);
    EXPECT_EQ (instance.numParameters(), plugin.parameterCount);
    EXPECT_TRUE (instance.hasProgramChunks());
    EXPECT_TRUE (instance.canProcessReplacing());
    EXPECT_EQ (instance.initialDelay(), plugin.latency);

    // The last two parameters are the automatable bypass and, after it, the momentary bypass that
    // is not automatable.
    const int last = instance.numParameters() - 1;
    EXPECT_EQ (instance.parameterName (last - 1), "Bypass");
    EXPECT_TRUE (instance.canBeAutomated (last - 1));
    EXPECT_EQ (instance.parameterName (last), "Momentary Bypass");
    EXPECT_FALSE (instance.canBeAutomated (last));
}

// A host shows a parameter's display text followed by its label: the two name the unit
// once, at every value. And the host's program menu names every program.
TEST_P (Conformance, HostTextsNameEachUnitOnceAndEveryProgram)
{
    PluginInstance instance (load (plugin));

    for (int i = 0; i < instance.numParameters(); ++i)
    {
        const auto label = instance.parameterLabel (i);

        for (const auto value : { 0.0f, 0.3f, 0.5f, 0.8f, 1.0f })
        {
            instance.setParameter (i, value);
            const auto display = instance.parameterDisplay (i);
            // The label may not repeat inside the display text. For example, a display of "3.0 dB"
            // with the label "dB" would show "3.0 dB dB" and fails.
            EXPECT_TRUE (label.empty() || display.find (label) == std::string::npos)
                << instance.parameterName (i) << ": \"" << display << " " << label << "\"";
        }
    }

    ASSERT_GE (instance.numPrograms(), 1);

    for (int program = 0; program < instance.numPrograms(); ++program)
    {
        // Four times the VST name limit and zero-filled, so a plug-in that writes nothing leaves
        // "" and fails the check.
        char name[kVstMaxProgNameLen * 4] {};
        instance.dispatch (effGetProgramNameIndexed, program, -1, name);
        EXPECT_STRNE (name, "") << "program " << program;
    }

    char current[kVstMaxProgNameLen * 4] {};
    // The current program's name must also be filled in, not only the indexed ones.
    instance.dispatch (effGetProgramName, 0, 0, current);
    EXPECT_STRNE (current, "");
}

TEST_P (Conformance, OutputStaysFiniteAtEveryRateAndBlockSize)
{
    PluginInstance instance (load (plugin));

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int blockSize : { 1, 64, 511, 1024 })
        {
            // Rate and block size change only while suspended, then resume is called. Every rate
            // is paired with every block size.
            instance.setSampleRate (rate);
            instance.setBlockSize (blockSize);
            instance.resume();

            for (auto signal : { Signal::silence, Signal::noise, Signal::fullScale })
                EXPECT_TRUE (processStaysFinite (instance, blockSize, signal, random))
                    << rate << " Hz, " << blockSize << " samples, signal " << (int) signal;

            // Suspends before the next combination changes the rate or block size.
            instance.suspend();
        }
    }
}

TEST_P (Conformance, RandomAutomationWhileProcessing)
{
    // Processing runs at 256 samples a block, with one random parameter set before each block.
    PluginInstance instance (load (plugin), 48000.0, 256);
    instance.resume();

    for (auto signal : { Signal::noise, Signal::fullScale })
        EXPECT_TRUE (processStaysFinite (instance, 256, signal, random, true)) << (int) signal;
}

// Audio is no edit: the host hears of a parameter only when someone sets it. The meters
// (named so, and not automatable) follow the audio all the same, read as hosts and
// editors read them.
TEST_P (Conformance, ProcessingAloneEditsNothingWhileTheMetersMove)
{
    PluginInstance instance (load (plugin), 48000.0, 512);
    instance.resume();

    std::vector<int> meters;

    // Meters are recognised by being not automatable and carrying " Meter" in their name.
    for (int i = 0; i < instance.numParameters(); ++i)
        if (! instance.canBeAutomated (i) && instance.parameterName (i).find (" Meter") != std::string::npos)
            meters.push_back (i);

    const auto before = parameterValues (instance);
    std::vector<int> moved;
    AudioBlock in (instance.numInputs(), 512), out (instance.numOutputs(), 512);

    // 3 * 48000 / 512 gives 281 blocks, about three seconds of noise at 48 kHz.
    for (int b = 0; b < 3 * 48000 / 512; ++b)
    {
        fill (in, Signal::noise, random);
        instance.process (in, out);

        for (int meter : meters)
            if (instance.getParameter (meter) != before[(size_t) meter] && std::count (moved.begin(), moved.end(), meter) == 0)
                moved.push_back (meter);
    }

    // Processing must have sent no automation event to the host.
    EXPECT_TRUE (instance.host().automation().events().empty());
    EXPECT_EQ (moved.size(), meters.size()) << "of the meters, these moved: " << testing::PrintToString (moved);
}

TEST_P (Conformance, NonFiniteHostValuesAreIgnored)
{
    PluginInstance instance (load (plugin));
    // The bypass switches keep their defaults. The later comparison still includes them, so any of
    // NaN, infinity or minus infinity moving them fails as well.
    randomiseParameters (instance, random);
    const auto before = parameterValues (instance);

    for (int i = 0; i < instance.numParameters(); ++i)
        for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() })
            instance.setParameter (i, bad);

    // The check is exact equality. Ignored values must leave every parameter bit for bit as it
    // was.
    EXPECT_EQ (parameterValues (instance), before);

    instance.resume();
    EXPECT_TRUE (processStaysFinite (instance, 512, Signal::noise, random));
}

// What a host shows of a parameter, handed back as typed text while the parameter stands
// elsewhere, brings it back to what it showed: every text a parameter writes reads as a
// value of its own. A scale of steps (the Q scale's table) may take a text to the step
// beside it.
TEST_P (Conformance, EveryTextShownReadsBackAsItsValue)
{
    PluginInstance instance (load (plugin));

    for (int i = 0; i < instance.numParameters(); ++i)
    {
        for (const auto value : { 0.0f, 0.3f, 0.5f, 0.8f, 1.0f })
        {
            instance.setParameter (i, value);
            const auto held = instance.getParameter (i);
            const auto shown = instance.parameterDisplay (i);

            // A number without a sign reads the same with a plus sign before it.
            std::vector<std::string> texts { shown };

            // Only text that starts with a digit gets the variant. For example, "250 Hz" also
            // tries "+250 Hz", and "-3.0 dB" gets no variant.
            if (! shown.empty() && std::isdigit ((unsigned char) shown[0]))
                texts.push_back ("+" + shown);

            for (const auto& text : texts)
            {
                // Moves the parameter to the far end first (to 1 if it held below 0.5, else to 0),
                // so text that fails to parse cannot pass by leaving the value in place.
                instance.setParameter (i, held < 0.5f ? 1.0f : 0.0f);
                instance.setParameterFromText (i, text);
                // Either the same text comes back or the value lands within 0.01 of the one held.
                // The second form lets a step scale settle on the neighbouring step.
                EXPECT_TRUE (instance.parameterDisplay (i) == shown || std::abs (instance.getParameter (i) - held) <= 0.01f)
                    << instance.parameterName (i) << ": \"" << text << "\" came back as \"" << instance.parameterDisplay (i) << "\"";
            }
        }
    }
}

TEST_P (Conformance, StateSurvivesARoundTrip)
{
    PluginInstance original (load (plugin));
    randomiseParameters (original, random);
    const auto saved = original.getChunk (ChunkScope::program);
    ASSERT_FALSE (saved.empty());

    PluginInstance restored (load (plugin));
    restored.setChunk (ChunkScope::program, saved);

    // The restored state must save byte for byte as it was loaded, in bank scope as well as
    // program scope.
    EXPECT_EQ (restored.getChunk (ChunkScope::program), saved);
    EXPECT_EQ (restored.getChunk (ChunkScope::bank), saved);

    // The last two parameters, the bypass switches, are left out because randomiseParameters does
    // not set them.
    for (int i = 0; i < original.numParameters() - 2; ++i)
        EXPECT_EQ (restored.parameterDisplay (i), original.parameterDisplay (i)) << original.parameterName (i);
}

// A host may take a lock of its own when told of a change while its GUI thread, holding
// that lock, saves: a restore tells it of nothing while holding a lock of the plug-in's,
// and yet of every parameter the restore changed, once.
TEST_P (Conformance, RestoreTellsTheHostOfEachChangeOnceAndHoldsNoLockMeanwhile)
{
    PluginInstance instance (load (plugin));
    const auto states = hostlock::statesChangingEveryParameter (instance);
    // The helper's GUI thread saves a bank while it holds the host's lock, as the comment above
    // describes.
    hostlock::GuiThreadHoldingHostLock host (instance, [&] { instance.getChunk (ChunkScope::bank); }, 1000);

    host.run (4, [&] (int turn)
              {
                  const auto before = parameterValues (instance);
                  // Clears the recorded events first, so only this restore's events are counted.
                  instance.host().automation().clear();
                  // turn % 2 alternates between the two states, so each restore changes the
                  // parameters that differ between them.
                  instance.setChunk (ChunkScope::bank, states[(size_t) (turn % 2)]);
                  const auto after = parameterValues (instance);
                  const auto events = instance.host().automation().events();

                  for (int i = 0; i < instance.numParameters(); ++i)
                  {
                      std::vector<float> told;

                      for (const auto& event : events)
                          if (event.kind == EditKind::automate && event.parameterIndex == i)
                              told.push_back (event.value);

                      // The value told is the one asked for, which the parameter may keep
                      // a rounding step off.
                      const auto name = instance.parameterName (i) + ", restore " + std::to_string (turn);
                      // Exactly one automate event for a parameter whose value changed and none
                      // for one that did not. A failing ASSERT ends only this turn's lambda.
                      ASSERT_EQ (told.size(), after[(size_t) i] != before[(size_t) i] ? 1u : 0u) << name;

                      if (! told.empty())
                      {
                          // The told value must match the value now held to within 1e-6.
                          EXPECT_NEAR (told.front(), after[(size_t) i], 1.0e-6f) << name;
                      }
                  }
              });

    // Any call from the plug-in into the host while the helper's GUI thread waits counts as a
    // stall.
    EXPECT_EQ (host.stalls(), 0) << "the plug-in called the host while the GUI thread waited on it";
}

TEST_P (Conformance, UnusableChunksChangeNothing)
{
    PluginInstance instance (load (plugin));
    randomiseParameters (instance, random);
    const auto before = instance.getChunk (ChunkScope::program);

    std::vector<unsigned char> noise (500);
    // Keeps the low eight bits of each 32-bit draw.
    for (auto& byte : noise)
        byte = (unsigned char) random();

    const std::string foreignXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SomeoneElse version=\"1\"/>";
    // A correct header, with the text's length in one byte because the text is shorter than 256
    // bytes, and a closing zero. Only the root element belongs to someone else.
    std::vector<unsigned char> foreign { 'V', 'C', '2', '!', (unsigned char) foreignXml.size(), 0, 0, 0 };
    foreign.insert (foreign.end(), foreignXml.begin(), foreignXml.end());
    foreign.push_back (0);

    // The truncated chunk keeps the first half of a good state, and "header only" keeps just its 8
    // header bytes.
    const std::pair<const char*, std::vector<unsigned char>> chunks[] = {
        { "empty", {} },
        { "truncated", { before.begin(), before.begin() + (long) before.size() / 2 } },
        { "header only", { before.begin(), before.begin() + 8 } },
        { "foreign", foreign },
        { "random", noise },
    };

    for (const auto& [what, chunk] : chunks)
    {
        instance.setChunk (ChunkScope::program, chunk);
        // Every unusable chunk must leave the saved state byte for byte as it was.
        EXPECT_EQ (instance.getChunk (ChunkScope::program), before) << what;
    }
}

TEST_P (Conformance, InstancesComeAndGoInAnyOrder)
{
    auto library = load (plugin);
    std::vector<std::unique_ptr<PluginInstance>> instances;

    for (int i = 0; i < 3; ++i)
    {
        instances.push_back (std::make_unique<PluginInstance> (library, 48000.0, 128));
        instances.back()->resume();
    }

    for (auto& instance : instances)
        EXPECT_TRUE (processStaysFinite (*instance, 128, Signal::noise, random));

    // Erasing the middle instance and then the first leaves the third, which must still process
    // after its siblings are gone.
    instances.erase (instances.begin() + 1);
    instances.erase (instances.begin());
    EXPECT_TRUE (processStaysFinite (*instances.front(), 128, Signal::noise, random));
    // Destroys the last instance while the test still holds the library.
    instances.clear();
}

TEST_P (Conformance, LibraryLoadsAndUnloadsTwice)
{
    for (int round = 0; round < 2; ++round)
    {
        // Each round makes its own library object from the same path.
        PluginInstance instance (load (plugin), 44100.0, 64);
        instance.resume();
        EXPECT_TRUE (processStaysFinite (instance, 64, Signal::noise, random)) << round;
    }
}

INSTANTIATE_TEST_SUITE_P (Plugins, Conformance, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });
