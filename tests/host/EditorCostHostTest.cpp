// What an editor and a loaded plug-in cost their host when nothing happens: a plug-in with
// no editor, resumed or not, leaves its message thread asleep, and an editor hidden by its host draws
// nothing until it is shown again, then shows at once what changed meanwhile.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace editortest;

namespace
{
    // The times the threads named so were switched out, together.
    long contextSwitchesOfThreads (const std::string& name)
    {
        long switches = 0;

        for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
        {
            std::ifstream comm (task.path() / "comm");
            std::string threadName;
            std::getline (comm, threadName);

            if (threadName != name)
                continue;

            std::ifstream status (task.path() / "status");

            for (std::string line; std::getline (status, line);)
                if (line.rfind ("voluntary_ctxt_switches:", 0) == 0 || line.rfind ("nonvoluntary_ctxt_switches:", 0) == 0)
                    switches += std::stol (line.substr (line.find (':') + 1));
        }

        return switches;
    }

    class LiveEditorCost : public testing::Test
    {
    protected:
        PluginInstance instance { load (findPlugin ("kro_live")) };
    };

    class LoadedCost : public testing::TestWithParam<PluginFacts>
    {
    };
}

// A plug-in loaded, resumed or not, with no editor open and no audio (a track at rest):
// none of its timers may wake, as none can do anything there.
TEST_P (LoadedCost, WithoutEditorOrAudioLeavesItsMessageThreadAsleep)
{
    PluginInstance instance (load (GetParam()));

    for (const bool resumed : { false, true })
    {
        if (resumed)
            instance.resume();

        // Linux keeps the first 15 characters of a thread's name.
        const std::string messageThread = "JUCE Plugin Mes";
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        const auto before = contextSwitchesOfThreads (messageThread);
        std::this_thread::sleep_for (std::chrono::seconds (1));

        // A 25 ms timer wakes it 40 times a second; polling, a thousand times.
        EXPECT_LT (contextSwitchesOfThreads (messageThread) - before, 5) << (resumed ? "resumed" : "loaded");
    }

    instance.suspend();
}

INSTANTIATE_TEST_SUITE_P (Plugins, LoadedCost, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });

TEST_F (LiveEditorCost, HiddenEditorsIdleCallsLeaveJUCEsTimerThreadMostlyAsleep)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    window.setMapped (false);
    window.idle (std::chrono::milliseconds (300));
    const auto before = contextSwitchesOfThreads ("JUCE Timer");
    window.idle (std::chrono::seconds (1));

    // Served on every idle call, the window's frame timer wakes it over a hundred times a second.
    EXPECT_LT (contextSwitchesOfThreads ("JUCE Timer") - before, 50);
}

TEST_F (LiveEditorCost, HiddenEditorShowsAChangeMadeMeanwhileAtOnceWhenShownAgain)
{
    EditorWindow window (instance);
    waitUntilSettled (window);
    const auto before = window.screenshot();

    window.setMapped (false);
    window.idle (std::chrono::milliseconds (200));

    const auto& setting = findPlugin ("kro_live").busySettings.front();
    int index = 0;

    while (index < instance.numParameters() && instance.parameterName (index) != setting.first)
        ++index;

    ASSERT_TRUE (instance.setParameterFromText (index, setting.second));
    window.idle (std::chrono::milliseconds (200));

    // Shown again, the window repaints whole, a band or more per idle call; on a busy
    // machine the band that holds the change can come a second or so later.
    window.setMapped (true);
    EXPECT_TRUE (window.idleUntil ([&] { return ! changedArea (before, window.screenshot()).isEmpty(); },
                                   std::chrono::seconds (5)))
        << "the change made while hidden is not shown";
}
