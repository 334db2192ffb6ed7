// What every plug-in we build tells its host, and from where, when the host is busy on
// several threads at once: a lock of the host's own taken in its automation callback, a
// host that calls the plug-in back from inside that callback, two threads restoring and
// saving; and what a call hands the host, whatever the host does in that callback.

#include "HostLockTestSupport.h"
#include "PluginList.h"

#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace kro::vsthost;
using namespace std::chrono_literals;

namespace
{
    class HostCallbacks : public testing::TestWithParam<PluginFacts>
    {
    protected:
        PluginInstance instance { std::make_shared<const PluginLibrary> (GetParam().path) };
        const std::vector<std::vector<unsigned char>> states = hostlock::statesChangingEveryParameter (instance);
        std::recursive_timed_mutex hostLock;
        std::atomic<int> stalls { 0 };

        /** Every automation callback, on whatever thread it comes, takes the host's lock,
            as a host's own callback may; one that waits for it longer than any call takes
            gives up and counts a stall. */
        void takeTheHostLockInEveryCallback()
        {
            instance.host().setAutomateHook ([this] (int, float)
                                             {
                                                 if (hostLock.try_lock_for (2s))
                                                     hostLock.unlock();
                                                 else
                                                     ++stalls;
                                             });
        }

        /** The parameters whose last value the host heard is not the parameter's value. */
        std::vector<std::string> parametersTheHostHasWrong() const
        {
            std::map<int, float> lastHeard;

            for (const auto& event : instance.host().automation().events())
                if (event.kind == EditKind::automate)
                    lastHeard[event.parameterIndex] = event.value;

            std::vector<std::string> wrong;

            for (const auto& [index, value] : lastHeard)
                if (std::abs (value - instance.getParameter (index)) > 1.0e-6f)
                    wrong.push_back (instance.parameterName (index));

            return wrong;
        }

        /** Waits a while for what the plug-in still has to tell the host: what JUCE's own
            message thread left is told at the end of the host's next call, as a generic
            view's asking for a text. */
        std::vector<std::string> parametersTheHostHasWrongOnceSettled() const
        {
            auto wrong = parametersTheHostHasWrong();

            for (auto deadline = std::chrono::steady_clock::now() + 2s; ! wrong.empty() && std::chrono::steady_clock::now() < deadline;)
            {
                std::this_thread::sleep_for (10ms);
                instance.parameterDisplay (0);
                wrong = parametersTheHostHasWrong();
            }

            return wrong;
        }
    };

    /** While one lives, freed memory is overwritten at once, so that reading it shows. */
    struct FreedMemoryOverwritten
    {
        FreedMemoryOverwritten()  { mallopt (M_PERTURB, 165); }
        ~FreedMemoryOverwritten() { mallopt (M_PERTURB, 0); }
    };

    /** Both arrangements the instance hands out, copied once the call has returned; none
        for a plug-in that gives none. */
    std::vector<unsigned char> speakerArrangementsOf (const PluginInstance& instance)
    {
        VstSpeakerArrangement* in = nullptr;
        VstSpeakerArrangement* out = nullptr;

        if (instance.dispatch (effGetSpeakerArrangement, 0, (VstIntPtr) &in, &out) == 0)
            return {};

        std::vector<unsigned char> bytes;

        for (const auto* arrangement : { in, out })
        {
            const auto channels = std::clamp (arrangement->numChannels, 0, 8);
            const auto* first = reinterpret_cast<const unsigned char*> (arrangement);
            bytes.insert (bytes.end(), first, first + offsetof (VstSpeakerArrangement, speakers) + (size_t) channels * sizeof (VstSpeakerProperties));
        }

        return bytes;
    }
} // namespace

// A host whose every automation callback, on whatever thread it comes, takes the host's
// (recursive) lock, which its GUI thread holds while it sets every parameter; meanwhile
// another thread restores states, and JUCE's message thread, no editor open, keeps the
// parameter tree up to date. A callback made from inside a lock that setting a parameter
// needs waits for ever; here it gives up after a while and counts a stall.
TEST_P (HostCallbacks, AHostLockHeldWhileSettingEveryParameterStallsNoThread)
{
    constexpr auto duration = 3s;
    std::atomic<bool> done { false };
    std::vector<float> defaults;
    instance.setChunk (ChunkScope::bank, states[0]);

    for (int i = 0; i < instance.numParameters(); ++i)
        defaults.push_back (instance.getParameter (i));

    const auto start = std::chrono::steady_clock::now();
    takeTheHostLockInEveryCallback();

    std::thread engine ([&]
                        {
                            for (int turn = 0; std::chrono::steady_clock::now() < start + duration; ++turn)
                                instance.setChunk (ChunkScope::bank, states[(size_t) (turn % 2)]);

                            done = true;
                        });

    std::mt19937 random (20261215);
    std::uniform_real_distribution<float> anyValue (0.0f, 1.0f);

    // Every other sweep sets the defaults, which a restore of the defaults then finds in
    // place: JUCE's message thread writes such values into the tree later, racing the sweep.
    for (int sweep = 0; ! done; ++sweep)
    {
        {
            const std::lock_guard<std::recursive_timed_mutex> guiHoldsTheHostLock (hostLock);

            for (int i = 0; i < instance.numParameters(); ++i)
                instance.setParameter (i, sweep % 2 == 0 ? defaults[(size_t) i] : anyValue (random));
        }

        std::this_thread::sleep_for (1ms);
    }

    engine.join();
    instance.host().setAutomateHook ({});
    EXPECT_EQ (stalls, 0) << "the plug-in called the host from inside a lock the host's GUI thread waited on";
}

// A generic view that asks for a parameter's text whenever the plug-in tells it of a
// change: what that call makes the plug-in tell waits for the telling already under way,
// so no announcement is ever made from inside the host's own callback.
TEST_P (HostCallbacks, NothingIsAnnouncedFromInsideTheHostsCallback)
{
    static thread_local int depth = 0;
    std::atomic<int> deepest { 0 }, heard { 0 };

    instance.host().setAutomateHook ([&] (int index, float)
                                     {
                                         ++heard;
                                         deepest = std::max (deepest.load(), depth);
                                         ++depth;
                                         char text[256] = {};
                                         instance.dispatch (effGetParamDisplay, index, 0, text);
                                         --depth;
                                     });

    for (const auto& state : states)
        instance.setChunk (ChunkScope::bank, state);

    EXPECT_TRUE (parametersTheHostHasWrongOnceSettled().empty());
    instance.host().setAutomateHook ({});
    EXPECT_GT (heard, instance.numParameters());
    EXPECT_EQ (deepest, 0) << "announcements nested inside the host's callback";
}

// One thread restores a state; while the host is still being told of its first change,
// the GUI thread restores another. Whichever thread tells the host what, the host's last
// value of every parameter is the parameter's.
TEST_P (HostCallbacks, TheHostsLastValueIsTheParametersWhenTwoThreadsRestore)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool secondRestoreWanted = false, secondRestoreDone = false;
    std::atomic<bool> firstHeard { false };

    instance.setChunk (ChunkScope::bank, states[0]);
    instance.host().automation().clear();

    instance.host().setAutomateHook ([&] (int, float)
                                     {
                                         if (firstHeard.exchange (true))
                                             return;

                                         std::unique_lock<std::mutex> lock (mutex);
                                         secondRestoreWanted = true;
                                         changed.notify_all();
                                         changed.wait_for (lock, 2s, [&] { return secondRestoreDone; });
                                     });

    std::thread gui ([&]
                     {
                         std::unique_lock<std::mutex> lock (mutex);
                         changed.wait_for (lock, 5s, [&] { return secondRestoreWanted; });
                         lock.unlock();
                         instance.setChunk (ChunkScope::bank, states[0]);
                         lock.lock();
                         secondRestoreDone = true;
                         changed.notify_all();
                     });

    instance.setChunk (ChunkScope::bank, states[1]);
    gui.join();
    instance.host().setAutomateHook ({});

    const auto wrong = parametersTheHostHasWrongOnceSettled();
    EXPECT_TRUE (wrong.empty()) << wrong.size() << " of " << instance.numParameters() << ", the first " << wrong.front();
}

// A host whose GUI thread and engine thread both restore and save, as fast as they can and
// at once (a preset chosen while the engine thread saves for an undo step), the GUI thread
// holding the host's lock that every automation callback takes. Each save is a whole state
// of the plug-in, no thread waits on another for ever, and the host's last value of every
// parameter is the parameter's. It lasts KRO_RESTORE_STORM_SECONDS (the README's thread
// check runs it under ThreadSanitizer for a minute), a second and a half otherwise.
TEST_P (HostCallbacks, TheGuiAndEngineThreadsRestoreAndSaveAtOnce)
{
    const auto* seconds = std::getenv ("KRO_RESTORE_STORM_SECONDS");
    const auto duration = std::chrono::duration<double> (seconds != nullptr ? std::atof (seconds) : 1.5);
    const auto end = std::chrono::steady_clock::now() + duration;

    // The root is named after the product without blanks. The momentary bypass is never
    // saved; the bypass is, as one more PARAM child.
    std::string stateType (GetParam().name);
    stateType.erase (std::remove (stateType.begin(), stateType.end(), ' '), stateType.end());
    const auto root = "<" + stateType + " ";
    const auto paramChildren = (std::ptrdiff_t) instance.numParameters() - 1;
    std::atomic<int> partialSaves { 0 };
    int engineTurns = 0;
    takeTheHostLockInEveryCallback();

    const auto restoreAndSave = [&] (int turn)
    {
        instance.setChunk (ChunkScope::bank, states[(size_t) (turn % 2)]);
        const auto saved = instance.getChunk (ChunkScope::bank);
        const std::string text (saved.begin() + std::min<std::ptrdiff_t> (8, (std::ptrdiff_t) saved.size()), saved.end());
        std::ptrdiff_t found = 0;

        for (auto at = text.find ("<PARAM "); at != std::string::npos; at = text.find ("<PARAM ", at + 1))
            ++found;

        if (text.find (root) == std::string::npos || found != paramChildren)
            ++partialSaves;
    };

    std::thread engine ([&]
                        {
                            for (; std::chrono::steady_clock::now() < end; ++engineTurns)
                                restoreAndSave (engineTurns);
                        });

    int guiTurns = 0;

    // The GUI thread lets go of its lock between turns, as an event loop does: a lock taken
    // again at once may never come to the engine's callback waiting for it.
    for (; std::chrono::steady_clock::now() < end; ++guiTurns)
    {
        {
            const std::lock_guard<std::recursive_timed_mutex> guiHoldsTheHostLock (hostLock);
            restoreAndSave (guiTurns + 1);
        }

        std::this_thread::sleep_for (1ms);
    }

    engine.join();
    instance.host().setAutomateHook ({});

    EXPECT_GT (std::min (guiTurns, engineTurns), 1) << "the threads did not both restore";
    EXPECT_EQ (partialSaves, 0) << "saves that are not a whole state";
    EXPECT_EQ (stalls, 0) << "the plug-in called the host from inside a lock the host's GUI thread waited on";
    const auto wrong = parametersTheHostHasWrongOnceSettled();
    EXPECT_TRUE (wrong.empty()) << wrong.size() << " of " << instance.numParameters() << ", the first " << wrong.front();
}

// What a call hands the host, a save's chunk or the speaker arrangements, is read once the
// call has returned; the call ends by telling the host the echo of its own bypass. Inside
// that callback the host saves (an undo step for the change), restores, sets a parameter,
// asks for the arrangements or saves another instance. Round after round, what the host
// reads after the call is what the same call hands it when the host does nothing there.
TEST_P (HostCallbacks, WhatACallHandsTheHostStaysWholeWhateverTheHostDoesInTheCallbackAtItsEnd)
{
    constexpr int rounds = 8;
    const FreedMemoryOverwritten freedMemoryShows;
    PluginInstance another { std::make_shared<const PluginLibrary> (GetParam().path) };
    instance.resume();

    struct Handout
    {
        const char* what;
        std::function<std::vector<unsigned char>()> copiedAfterTheCall;
    };

    struct HostAction
    {
        const char* what;
        std::function<void()> act;
    };

    const Handout handouts[] = {
        { "a save's chunk", [&] { return instance.getChunk (ChunkScope::bank); } },
        { "the speaker arrangements", [&] { return speakerArrangementsOf (instance); } },
    };

    const HostAction hostActions[] = {
        { "saves", [&] { instance.getChunk (ChunkScope::bank); } },
        { "restores another state", [&] { instance.setChunk (ChunkScope::bank, states[0]); } },
        { "sets a parameter", [&] { instance.setParameter (0, 0.5f); } },
        { "sets a parameter and saves", [&] { instance.setParameter (0, 0.5f); instance.getChunk (ChunkScope::bank); } },
        { "asks for the speaker arrangements", [&] { speakerArrangementsOf (instance); } },
        { "saves another instance", [&] { another.getChunk (ChunkScope::bank); } },
    };

    for (const auto& handout : handouts)
    {
        for (const auto& hostAction : hostActions)
        {
            std::atomic<bool> armed { false };
            instance.host().setAutomateHook ([&] (int, float)
                                             {
                                                 if (armed.exchange (false))
                                                     hostAction.act();
                                             });

            // A state with every value in it, as the message thread leaves no value to
            // write later; the host acts in the callback only when it is armed.
            const auto handedAfterTheBypassEcho = [&] (bool hostActs)
            {
                instance.setChunk (ChunkScope::bank, states[1]);
                instance.setBypass (true);
                instance.setBypass (false);
                armed = hostActs;
                const auto handed = handout.copiedAfterTheCall();
                EXPECT_FALSE (armed) << handout.what << ": the host was not told the bypass at the call's end";
                return handed;
            };

            const auto expected = handedAfterTheBypassEcho (false);
            int broken = 0;

            for (int round = 0; round < rounds; ++round)
                broken += handedAfterTheBypassEcho (true) != expected ? 1 : 0;

            instance.host().setAutomateHook ({});
            EXPECT_EQ (broken, 0) << handout.what << " broken in " << broken << " rounds of " << rounds
                                  << " where the host " << hostAction.what << " in the callback";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Plugins, HostCallbacks, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });
