// What an editor and a loaded plug-in cost their host when nothing happens: a plug-in with
// no editor, resumed or not, leaves its message thread asleep, and an editor hidden by its
// host draws nothing until it is shown again, then shows at once what changed meanwhile.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace editortest;

namespace
{
    // The times a thread went to sleep: each is a wake later. Being preempted, which a
    // loaded machine does to any thread, does not count.
    long wakesOf (const std::filesystem::path& task)
    {
        std::ifstream status (task / "status");

        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                return std::stol (line.substr (line.find (':') + 1));

        return 0;
    }

    std::string nameOf (const std::filesystem::path& task)
    {
        std::ifstream comm (task / "comm");
        std::string threadName;
        std::getline (comm, threadName);
        return threadName;
    }

    // The wakes of the threads named so, together. Linux keeps the first 15 characters of a
    // name, and one longer than that is not set at all.
    long wakesOfThreads (const std::string& name)
    {
        long wakes = 0;

        for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
            if (nameOf (task.path()) == name)
                wakes += wakesOf (task.path());

        return wakes;
    }

    // The same of every thread but the calling one and those named so.
    long wakesOfThreadsBut (const std::string& name)
    {
        const auto self = std::to_string (gettid());
        long wakes = 0;

        for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
            if (task.path().filename() != self && nameOf (task.path()) != name)
                wakes += wakesOf (task.path());

        return wakes;
    }

    class LiveEditorCost : public testing::Test
    {
    protected:
        PluginInstance instance { load (findPlugin ("kro_live")) };
    };
}

// A session at rest: one instance of every plug-in loaded, then resumed, with no editor open
// and no audio. None of their timers may wake, as none can do anything there.
TEST (LoadedCost, ASessionAtRestLeavesEveryMessageThreadAsleep)
{
    std::vector<std::unique_ptr<PluginInstance>> session;

    for (const auto& plugin : pluginList)
        session.push_back (std::make_unique<PluginInstance> (load (plugin)));

    // JUCE's parameter tree copies its values into the tree on a timer of its own, which
    // backs off to twice a second within about six seconds of nothing changing.
    std::this_thread::sleep_for (std::chrono::milliseconds (6500));

    for (const bool resumed : { false, true })
    {
        if (resumed)
            for (auto& instance : session)
                instance->resume();

        // Every thread but this one and JUCE's timer threads, which wake ten times a second
        // of themselves, timers or not. What is left are JUCE's message threads, one per
        // library, which cannot be picked by name: theirs is too long for Linux to set.
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        const auto before = wakesOfThreadsBut ("JUCE Timer");
        std::this_thread::sleep_for (std::chrono::seconds (1));
        const auto wakes = wakesOfThreadsBut ("JUCE Timer") - before;
        std::printf ("%s: %ld wakes of %zu message threads in a second\n", resumed ? "resumed" : "loaded", wakes, session.size());

        // The tree's timer wakes each twice a second, and the loop's longest wait once; a
        // 25 ms timer would wake each forty times.
        EXPECT_LT (wakes, 10 * (long) session.size()) << (resumed ? "resumed" : "loaded");
    }

    for (auto& instance : session)
        instance->suspend();
}

TEST_F (LiveEditorCost, HiddenEditorsIdleCallsLeaveJUCEsTimerThreadMostlyAsleep)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    window.setMapped (false);
    window.idle (std::chrono::milliseconds (300));
    const auto before = wakesOfThreads ("JUCE Timer");
    window.idle (std::chrono::seconds (1));

    // Served on every idle call, the window's frame timer wakes it over a hundred times a second.
    EXPECT_LT (wakesOfThreads ("JUCE Timer") - before, 50);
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
