// The host seen from inside a plug-in we control: callbacks reach the right instance
// from inside the entry point and from any thread, and the instance lifecycle is DAW-like.

#include "ProbePluginQueries.h"

#include "kro/vsthost/AudioBlock.h"
#include "kro/vsthost/PluginInstance.h"
#include "kro/vsthost/PluginLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kro::vsthost
{
namespace
{

// Each call builds a new PluginLibrary. Tests that need several instances on one library call this
// once and hand the same pointer to every PluginInstance.
std::shared_ptr<const PluginLibrary> loadProbe()
{
    return std::make_shared<const PluginLibrary> (KRO_PROBE_PLUGIN_PATH);
}

// The query's enum position goes in as the effVendorSpecific index, so sampleRateAtEntry is index
// 0 and liveInstances is index 4. The probe's answer comes back as the dispatch result.
VstIntPtr ask (const PluginInstance& probe, ProbeQuery query)
{
    return probe.dispatch (effVendorSpecific, static_cast<VstInt32> (query));
}

// Writes one constant per channel over every frame. `at` throws std::out_of_range if there are
// fewer values than channels.
void fill (AudioBlock& block, const std::vector<float>& valuePerChannel)
{
    for (int channel = 0; channel < block.numChannels(); ++channel)
        std::fill_n (block.channel (channel), block.numFrames(), valuePerChannel.at (static_cast<std::size_t> (channel)));
}

// The two instances share one library but are created at different rates. Each must report the
// rate its own host gave during VSTPluginMain, which shows the callback reached the instance being
// created and not the other one.
TEST (ProbePlugin, EachInstanceSeesItsOwnHostFromInsideTheEntryPoint)
{
    const auto library = loadProbe();
    PluginInstance at44k (library, 44100.0);
    PluginInstance at48k (library, 48000.0);

    EXPECT_EQ (at44k.effectName(), "Kro Probe");
    EXPECT_EQ (ask (at44k, ProbeQuery::sampleRateAtEntry), 44100);
    EXPECT_EQ (ask (at48k, ProbeQuery::sampleRateAtEntry), 48000);
}

TEST (ProbePlugin, EditGesturesFromManyThreadsAreRecordedPerInstance)
{
    // 4 parameters × 250 edits × 3 gestures (beginEdit, automate, endEdit) makes 3000 events
    // expected from busy.
    constexpr int editsPerThread = 250;
    const auto library = loadProbe();
    PluginInstance busy (library);
    PluginInstance quiet (library);

    std::vector<std::thread> editors;

    for (int index = 0; index < probeNumParameters; ++index)
        editors.emplace_back ([&busy, index] {
            for (int edit = 0; edit < editsPerThread; ++edit)
                busy.setParameter (index, static_cast<float> (edit) / editsPerThread);
        });

    // This runs while busy's threads are editing. Any of busy's gestures routed to quiet, or the
    // other way round, would break the counts and lists checked below.
    quiet.setParameter (1, 0.5f);

    for (auto& editor : editors)
        editor.join();

    const auto events = busy.host().automation().events();
    ASSERT_EQ (events.size(), std::size_t { probeNumParameters * editsPerThread * 3 });

    // Threads interleave, but each parameter's own gestures must arrive whole and in order.
    for (int index = 0; index < probeNumParameters; ++index)
    {
        std::vector<AutomationEvent> expected, actual;

        for (int edit = 0; edit < editsPerThread; ++edit)
        {
            expected.push_back ({ EditKind::beginEdit, index, 0.0f });
            expected.push_back ({ EditKind::automate, index, static_cast<float> (edit) / editsPerThread });
            expected.push_back ({ EditKind::endEdit, index, 0.0f });
        }

        // Filtering by parameter index keeps the recorded order, so each thread's gestures are
        // compared in the order they arrived.
        for (const auto& event : events)
            if (event.parameterIndex == index)
                actual.push_back (event);

        EXPECT_EQ (actual, expected) << "parameter " << index;
    }

    const std::vector<AutomationEvent> quietEvents { { EditKind::beginEdit, 1, 0.0f },
                                                     { EditKind::automate, 1, 0.5f },
                                                     { EditKind::endEdit, 1, 0.0f } };
    EXPECT_EQ (quiet.host().automation().events(), quietEvents);
}

TEST (ProbePlugin, HearsRealtimeLevelAndAdvancingTimeOnlyWhileProcessing)
{
    // Three blocks of 256 start at samplePos 0, 256 and 512. The last block, seen by
    // samplePosInProcess, therefore reads 2 * 256.
    PluginInstance probe (loadProbe(), 44100.0, 256);
    AudioBlock inputs (2, 256), outputs (2, 256);

    probe.resume();

    for (int block = 0; block < 3; ++block)
        probe.process (inputs, outputs);

    EXPECT_EQ (ask (probe, ProbeQuery::processLevelInProcess), kVstProcessLevelRealtime);
    // This dispatch comes from the test thread outside processReplacing, so the host must report
    // the user level here and not the realtime level.
    EXPECT_EQ (ask (probe, ProbeQuery::processLevelNow), kVstProcessLevelUser);
    EXPECT_EQ (ask (probe, ProbeQuery::samplePosInProcess), 2 * 256);
}

TEST (ProbePlugin, ProcessesEachChannelThroughTheGainUnlessBypassed)
{
    PluginInstance probe (loadProbe(), 44100.0, 64);
    AudioBlock inputs (2, 64), outputs (2, 64);
    fill (inputs, { 1.0f, -0.5f });

    // With parameter 0 at 0.5, the inputs 1.0 and -0.5 come out as 0.5 and -0.25. The last frame,
    // 63, is checked.
    probe.setParameter (0, 0.5f);
    probe.resume();
    probe.process (inputs, outputs);

    EXPECT_FLOAT_EQ (outputs.channel (0)[63], 0.5f);
    EXPECT_FLOAT_EQ (outputs.channel (1)[63], -0.25f);

    // This is an ASSERT so the unity-gain checks below only run once the probe has accepted
    // bypass.
    ASSERT_TRUE (probe.setBypass (true));
    probe.process (inputs, outputs);

    EXPECT_FLOAT_EQ (outputs.channel (0)[63], 1.0f);
    EXPECT_FLOAT_EQ (outputs.channel (1)[63], -0.5f);
}

TEST (ProbePlugin, EveryOpenedInstanceIsClosed)
{
    const auto library = loadProbe();
    PluginInstance first (library);

    {
        PluginInstance second (library);
        second.resume();  // closing must cope with a running instance
        // The count covers the whole library, so first sees both itself and second.
        EXPECT_EQ (ask (first, ProbeQuery::liveInstances), 2);
    }

    // second's destructor closed it at the end of the scope, even though it was still resumed.
    EXPECT_EQ (ask (first, ProbeQuery::liveInstances), 1);
}

TEST (PluginInstance, RejectsCallsADawWouldNeverMake)
{
    PluginInstance probe (loadProbe(), 44100.0, 128);
    AudioBlock inputs (2, 128), outputs (2, 128), tooLong (2, 256), mono (1, 128);

    // A new instance stays suspended until resume() is called.
    EXPECT_THROW (probe.process (inputs, outputs), std::logic_error) << "processing while suspended";

    probe.resume();
    EXPECT_THROW (probe.setSampleRate (48000.0), std::logic_error);
    EXPECT_THROW (probe.setBlockSize (256), std::logic_error);
    // tooLong has 256 frames against the 128 set at construction, and mono has one output channel
    // where the instance has two.
    EXPECT_THROW (probe.process (tooLong, tooLong), std::invalid_argument);
    EXPECT_THROW (probe.process (inputs, mono), std::invalid_argument);
    EXPECT_THROW (probe.process (inputs, tooLong), std::invalid_argument);

    probe.suspend();
    // The block size may change only while suspended. After this change, 256-frame blocks are
    // accepted.
    probe.setBlockSize (256);
    probe.resume();
    EXPECT_NO_THROW (probe.process (tooLong, tooLong));
}

TEST (PluginLibrary, SaysWhyALibraryCannotBeUsed)
{
    // Each path is paired with a phrase that must appear in the error message. libm loads as a
    // shared library but has neither entry point.
    const std::pair<std::string, std::string> failures[] = {
        { "/nonexistent/plugin.so", "cannot load" },
        { "libm.so.6", "exports neither VSTPluginMain nor main" },
    };

    for (const auto& [path, reason] : failures)
    {
        try
        {
            PluginLibrary library (path);
            // Reached only if construction did not throw.
            ADD_FAILURE() << path << " loaded";
        }
        catch (const PluginLoadError& error)
        {
            // Matches a substring, so the rest of the message can carry detail such as the
            // loader's own error.
            EXPECT_NE (std::string (error.what()).find (reason), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace kro::vsthost
