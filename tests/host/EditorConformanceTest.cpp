// What every plug-in with an editor must survive in a host, through our test host in an
// X window under Xvfb.

#include "EditorTestSupport.h"
#include "HostLockTestSupport.h"

#include <kro/vsthost/AudioBlock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <regex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace editortest;

namespace
{
    int threadCount()
    {
        int count = 0;

        if (auto* folder = opendir ("/proc/self/task"))
        {
            while (auto* entry = readdir (folder))
                count += entry->d_name[0] != '.' ? 1 : 0;

            closedir (folder);
        }

        return count;
    }

    // The times the calling thread gave up the processor itself, waiting on something (a
    // lock held elsewhere, above all); being preempted does not count.
    long voluntarySwitchesOfThisThread()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    // Audio on a thread of its own, as a host's audio thread runs beside its GUI thread. A
    // block during which the thread waited for something and that took over a millisecond
    // counts as a wait: a loaded machine may preempt the thread for longer, but a preempted
    // thread has waited for nothing.
    class AudioThread
    {
    public:
        static constexpr auto longWait = std::chrono::milliseconds (1);

        explicit AudioThread (PluginInstance& instance, int numFrames = 256)
            : worker ([this, &instance, numFrames]
                      {
                          AudioBlock in (instance.numInputs(), numFrames), out (instance.numOutputs(), numFrames);

                          for (int i = 0; i < in.numFrames(); ++i)
                              for (int c = 0; c < in.numChannels(); ++c)
                                  in.channel (c)[i] = 0.25f * (float) ((i * 7 + c) % 13 - 6) / 6.0f;

                          while (! stop)
                          {
                              const auto switches = voluntarySwitchesOfThisThread();
                              const auto start = std::chrono::steady_clock::now();
                              instance.process (in, out);
                              const auto took = std::chrono::steady_clock::now() - start;

                              if (took > longWait && voluntarySwitchesOfThisThread() != switches)
                              {
                                  ++waits;
                                  longestWaitMicroseconds = std::max (longestWaitMicroseconds.load(),
                                                                      (long) std::chrono::duration_cast<std::chrono::microseconds> (took).count());
                              }

                              finite = finite && out.isFinite();
                              ++blocks;
                          }
                      })
        {
        }

        ~AudioThread()
        {
            stop = true;
            worker.join();
        }

        std::atomic<bool> stop { false }, finite { true };
        std::atomic<int> blocks { 0 }, waits { 0 };
        std::atomic<long> longestWaitMicroseconds { 0 };

    private:
        std::thread worker;
    };

    // Mesa reports every OpenGL error on the standard error stream when MESA_DEBUG is set;
    // the stream goes to a file while a test runs and is searched afterwards. All of it is
    // then passed on: others write there too (a sanitizer's reports, JUCE's assertions).
    class GLErrorWatch
    {
    public:
        GLErrorWatch()
        {
            setenv ("MESA_DEBUG", "1", 1);
            std::fflush (stderr);
            savedStderr = dup (STDERR_FILENO);
            capture = std::tmpfile();
            dup2 (fileno (capture), STDERR_FILENO);
        }

        ~GLErrorWatch()
        {
            const auto text = captured();
            dup2 (savedStderr, STDERR_FILENO);
            close (savedStderr);
            std::fclose (capture);
            std::fwrite (text.data(), 1, text.size(), stderr);
            std::fflush (stderr);
        }

        std::string captured()
        {
            std::fflush (stderr);
            std::rewind (capture);
            std::string text;

            for (int c; (c = std::fgetc (capture)) != EOF;)
                text.push_back ((char) c);

            return text;
        }

    private:
        int savedStderr = -1;
        std::FILE* capture = nullptr;
    };

    class EditorConformance : public testing::TestWithParam<PluginFacts>
    {
    protected:
        void SetUp() override
        {
            if (! PluginInstance (load (plugin)).hasEditor())
                GTEST_SKIP() << plugin.name << " has no editor";
        }

        void TearDown() override
        {
            EXPECT_EQ (EditorWindow::xErrorCount(), xErrorsBefore) << "X protocol errors";

            const auto errors = glErrors.captured();
            EXPECT_EQ (errors.find ("Mesa: User error"), std::string::npos) << errors;
        }

        const PluginFacts& plugin = GetParam();
        const int xErrorsBefore = EditorWindow::xErrorCount();
        GLErrorWatch glErrors;
    };
} // namespace

TEST_P (EditorConformance, OpensAndClosesThreeTimes)
{
    PluginInstance instance (load (plugin));
    const auto parametersBefore = instance.getChunk (ChunkScope::bank);

    for (int i = 0; i < 3; ++i)
    {
        EditorWindow window (instance);
        EXPECT_GT (window.editorRect().width, 0);
        EXPECT_EQ (window.editorRect(), window.windowSize());
        EXPECT_TRUE (window.pluginWindowIsViewable()) << "open " << i;
        window.idle (std::chrono::milliseconds (100));
    }

    EXPECT_EQ (instance.getChunk (ChunkScope::bank), parametersBefore) << "opening the editor changed the state";
}

// A host that, like Ardour, hands effEditOpen a bare window at the screen's root, unmapped,
// and sizes, shows and embeds it in its own only afterwards: every open shows the editor,
// drawn, inside it.
TEST_P (EditorConformance, ShowsInAWindowTheHostEmbedsAfterOpening)
{
    PluginInstance instance (load (plugin));

    for (int i = 0; i < 4; ++i)
    {
        EditorWindow window (instance, 0, 0, EditorWindow::Embedding::afterOpen);
        EXPECT_TRUE (window.pluginWindowIsViewable()) << "open " << i;
        EXPECT_TRUE (window.idleUntil ([&] { return showsComponents (window.screenshot()); }, std::chrono::seconds (10)))
            << "open " << i << ": nothing drawn";
        EXPECT_EQ (window.pluginWindowSize(), window.editorRect()) << "open " << i;
    }
}

// A host learns of the editor's window from the server. Ardour keeps a window it saw moved
// into its own and moves it again after the next open, when it is long destroyed: an error
// on the host's connection, which can end the host. The window is created inside the host's
// at every open, however the host embeds it, and none is moved in; also for an instance
// made after the library's last one has gone, and JUCE with it.
TEST_P (EditorConformance, CreatesItsWindowInsideTheHostsAndMovesNoneIn)
{
    const auto library = load (plugin);

    for (int life = 0; life < 2; ++life)
    {
        PluginInstance instance (library);

        for (const auto embedding : { EditorWindow::Embedding::direct, EditorWindow::Embedding::afterOpen })
        {
            EditorWindow window (instance, 0, 0, embedding);
            window.idle (std::chrono::milliseconds (100));
            const auto events = window.childWindowEvents();
            const auto open = testing::Message() << "instance " << life << ", "
                                                 << (embedding == EditorWindow::Embedding::direct ? "direct" : "after open");
            EXPECT_EQ (events.created, 1) << open;
            EXPECT_EQ (events.movedIn, 0) << open;
        }
    }
}

TEST_P (EditorConformance, OpensWhileAudioRunsOnAnotherThread)
{
    PluginInstance instance (load (plugin), 48000.0, 256);
    instance.resume();

    {
        AudioThread audio (instance);

        for (int i = 0; i < 2; ++i)
        {
            EditorWindow window (instance);
            const auto blocksBefore = audio.blocks.load();
            EXPECT_TRUE (window.idleUntil ([&] { return audio.blocks > blocksBefore + 10; }));
        }

        EXPECT_TRUE (audio.finite);
    }

    instance.suspend();
}

// JUCE holds its editor lock through the whole of an editor's construction: an audio thread
// that asked for the editor then would wait for tens of milliseconds, an audible dropout
// each time the user opens the editor. Every analyser is on, so that each editor has one
// to feed. The first open only warms up: it loads the window system's libraries, a wait
// of its own once per process, which the fixture plug-in shows as well.
TEST_P (EditorConformance, AudioThreadWaitsForNothingWhileTheEditorOpensAndCloses)
{
    PluginInstance instance (load (plugin), 44100.0, 128);
    const auto text = stateText (instance.getChunk (ChunkScope::bank));
    instance.setChunk (ChunkScope::bank, stateChunk (std::regex_replace (text, std::regex ("RTA_IN value=\"[^\"]*\""), "RTA_IN value=\"1\"")));
    instance.resume();

    {
        AudioThread audio (instance, 128);
        const auto openAndClose = [&]
        {
            const auto blocksBefore = audio.blocks.load();
            EditorWindow window (instance);
            window.idleUntil ([&] { return audio.blocks > blocksBefore + 2; }, std::chrono::seconds (2));
        };

        openAndClose();
        audio.waits = 0;
        audio.longestWaitMicroseconds = 0;

        for (int i = 0; i < 30; ++i)
            openAndClose();

        EXPECT_EQ (audio.waits, 0) << "the longest " << audio.longestWaitMicroseconds / 1000.0 << " ms";
        EXPECT_TRUE (audio.finite);
    }

    instance.suspend();
}

// One render thread draws every window of the library in turn, so each editor opens and
// closes while the others go on drawing.
TEST_P (EditorConformance, EditorsOfSeveralInstancesAtOnce)
{
    PluginInstance first (load (plugin)), second (load (plugin)), third (load (plugin));

    auto a = std::make_unique<EditorWindow> (first, 0, 0);
    auto b = std::make_unique<EditorWindow> (second, 40, 40);
    b->idle (std::chrono::milliseconds (50));
    auto c = std::make_unique<EditorWindow> (third, 80, 80);
    c->idle (std::chrono::milliseconds (100));

    // Closed in another order than opened; the others go on being idled meanwhile.
    b.reset();
    a->idle (std::chrono::milliseconds (50));
    a.reset();
    c->idle (std::chrono::milliseconds (50));
    c.reset();

    EditorWindow again (second);
    again.idle (std::chrono::milliseconds (50));
}

TEST_P (EditorConformance, ReopensAtAStoredScale)
{
    PluginInstance instance (load (plugin));
    WindowSize baseSize;

    {
        EditorWindow window (instance);
        baseSize = window.editorRect();
    }

    setRootProperty (instance, "plugin_size", "0.75");

    EditorWindow window (instance);
    const auto scaled = window.editorRect();
    EXPECT_EQ (scaled.width, static_cast<int> (0.75f * static_cast<float> (baseSize.width)));
    // The aspect ratio is kept: a height that scales to half a pixel may round either way.
    EXPECT_LE (std::abs (static_cast<float> (scaled.height) - 0.75f * static_cast<float> (baseSize.height)), 0.5f);
    EXPECT_TRUE (window.idleUntil ([&] { return window.windowSize() == scaled; }));
    EXPECT_EQ (storedScale (instance), 0.75);
}

// A state every value of which the plug-in can take, written as no save of ours writes
// it: opening the editor on it changes nothing in it, to the byte.
TEST_P (EditorConformance, OpeningTheEditorLeavesAValidStateAsItIs)
{
    PluginInstance instance (load (plugin));
    const auto written = std::regex_replace (stateText (instance.getChunk (ChunkScope::bank)),
                                             std::regex ("(<[A-Z_]+ value=\"[0-9]+)\"/>"), "$1.0\"/>");
    ASSERT_NE (written.find (".0\"/>"), std::string::npos) << "the plug-in keeps settings of its own";
    instance.setChunk (ChunkScope::bank, stateChunk (std::regex_replace (written, std::regex (" plugin_size=\"[^\"]*\""),
                                                                          " plugin_size=\"0.750\"")));
    const auto restored = stateText (instance.getChunk (ChunkScope::bank));
    EXPECT_EQ (rootProperty (instance, "plugin_size"), "0.750");

    {
        EditorWindow window (instance);
        window.idle (std::chrono::milliseconds (200));
        EXPECT_EQ (stateText (instance.getChunk (ChunkScope::bank)), restored);
    }

    EXPECT_EQ (stateText (instance.getChunk (ChunkScope::bank)), restored);
}

TEST_P (EditorConformance, StateRestoredOnAnotherThreadWhileOpen)
{
    PluginInstance instance (load (plugin));
    setRootProperty (instance, "plugin_theme", "Vintage");
    const auto vintage = instance.getChunk (ChunkScope::bank);
    setRootProperty (instance, "plugin_theme", "Modern");
    const auto modern = instance.getChunk (ChunkScope::bank);

    EditorWindow window (instance);
    std::atomic<bool> done { false };

    std::thread host ([&]
                      {
                          for (int i = 0; i < 20; ++i)
                              instance.setChunk (ChunkScope::bank, i % 2 == 0 ? vintage : modern);

                          done = true;
                      });

    window.idleUntil ([&] { return done.load(); });
    host.join();
    window.idle (std::chrono::milliseconds (100));

    EXPECT_EQ (rootProperty (instance, "plugin_theme"), "Modern");
}

// Everything a host does at once while the editor is open: audio on its own thread,
// automation of every parameter, restores and saves from another, the editor idled. Under
// ThreadSanitizer this is the race check of the README.
TEST_P (EditorConformance, AutomationRestoresAndSavesWhileOpenAndPlaying)
{
    PluginInstance instance (load (plugin), 48000.0, 256);
    instance.resume();
    const auto saved = instance.getChunk (ChunkScope::bank);

    {
        AudioThread audio (instance);
        EditorWindow window (instance);
        std::atomic<bool> done { false };

        std::thread host ([&]
                          {
                              for (int round = 0; round < 20; ++round)
                              {
                                  for (int p = 0; p < instance.numParameters(); ++p)
                                      instance.setParameter (p, (float) ((round + p) % 5) / 4.0f);

                                  instance.setChunk (ChunkScope::bank, saved);
                                  instance.getChunk (ChunkScope::bank);
                              }

                              done = true;
                          });

        EXPECT_TRUE (window.idleUntil ([&] { return done.load(); }, std::chrono::seconds (120)));
        host.join();
        window.idle (std::chrono::milliseconds (100));
        EXPECT_TRUE (audio.finite);
    }

    instance.suspend();
}

// Automation set on the host's audio thread shows in the open editor as the same values set
// on its GUI thread show: the change reaches the editor without the audio thread posting
// it (the host's idle calls serve it).
TEST_P (EditorConformance, AutomationFromTheAudioThreadShowsAsFromTheGuiThread)
{
    if (plugin.busySettings.empty())
        GTEST_SKIP() << "no settings that show";

    std::vector<std::pair<int, float>> values;

    {
        // The values the settings' texts stand for, as another instance reads them.
        PluginInstance reader (load (plugin));

        for (const auto& [name, text] : plugin.busySettings)
        {
            const auto index = parameterIndex (reader, name);
            ASSERT_TRUE (reader.setParameterFromText (index, text)) << name;
            values.emplace_back (index, reader.getParameter (index));
        }
    }

    const auto automate = [&] (PluginInstance& instance)
    {
        for (const auto& [index, value] : values)
            instance.setParameter (index, value);
    };

    Image fromGui;

    {
        PluginInstance instance (load (plugin));
        EditorWindow window (instance);
        waitUntilSettled (window);
        automate (instance);

        // Settled twice, a while apart: a loaded machine can hold frames back longer than
        // the window takes to settle once.
        waitUntilSettled (window);
        window.idle (std::chrono::seconds (1));
        waitUntilSettled (window);
        fromGui = window.screenshot();
    }

    PluginInstance instance (load (plugin));
    EditorWindow window (instance);
    waitUntilSettled (window);

    std::thread ([&]
                 {
                     const HostEnvironment::AudioThreadScope audioThread;
                     automate (instance);
                 })
        .join();

    Image fromAudio;
    int differing = 0;
    window.idleUntil ([&]
                      {
                          fromAudio = window.screenshot();
                          differing = pixelsDiffering (fromAudio, fromGui, commonArea (fromAudio, fromGui));
                          return differing == 0;
                      },
                      std::chrono::seconds (10));
    EXPECT_EQ (differing, 0);

    if (differing != 0)
    {
        saveToGallery (fromAudio, std::string (plugin.target) + "_automated_on_the_audio_thread.png");
        saveToGallery (fromGui, std::string (plugin.target) + "_automated_on_the_gui_thread.png");
    }
}

// A host whose GUI thread opens the editor while holding a lock of its own, which its
// automation callback takes: a restore on the host's other thread tells it of its changes
// only while holding no lock that opening the editor needs.
TEST_P (EditorConformance, OpensWhileARestoreOnAnotherThreadTellsTheHostOfItsChanges)
{
    PluginInstance instance (load (plugin));
    const auto states = hostlock::statesChangingEveryParameter (instance);
    hostlock::GuiThreadHoldingHostLock host (instance,
                                             [&]
                                             {
                                                 EditorWindow window (instance);
                                                 window.idle (std::chrono::milliseconds (20));
                                             },
                                             1);

    host.run (4, [&] (int turn) { instance.setChunk (ChunkScope::bank, states[(size_t) (turn % 2)]); });

    EXPECT_EQ (host.stalls(), 0) << "the plug-in called the host while the GUI thread waited on it";
}

// The same host's GUI thread restores a state too while the first restore tells the host of
// its changes: the two restores take turns, neither waits on the other's host call.
TEST_P (EditorConformance, RestoresOnTheGuiThreadWhileARestoreOnAnotherTellsTheHostOfItsChanges)
{
    PluginInstance instance (load (plugin));
    const auto states = hostlock::statesChangingEveryParameter (instance);
    int guiTurn = 0;
    hostlock::GuiThreadHoldingHostLock host (instance,
                                             [&] { instance.setChunk (ChunkScope::bank, states[(size_t) (++guiTurn % 2)]); },
                                             1);

    host.run (4, [&] (int turn) { instance.setChunk (ChunkScope::bank, states[(size_t) (turn % 2)]); });

    EXPECT_EQ (host.stalls(), 0) << "the plug-in called the host while the GUI thread waited on it";
}

TEST_P (EditorConformance, TwentyCyclesLeaveNothingBehind)
{
    PluginInstance instance (load (plugin));

    const auto cycle = [&]
    {
        EditorWindow window (instance, 100, 100);
        window.idle (std::chrono::milliseconds (40));
    };

    // The first cycles build what lives as long as the library (typefaces, shared windows).
    for (int i = 0; i < 3; ++i)
        cycle();

    // Each OpenGL context runs threads of the renderer's own: a context left alive, with
    // its GL objects, shows as threads that stay.
    const auto threadsBefore = threadCount();
    int windowsBefore = 0;

    {
        EditorWindow window (instance);
        windowsBefore = window.topLevelWindowCount();
    }

    for (int i = 0; i < 20; ++i)
        cycle();

    EditorWindow window (instance);
    EXPECT_EQ (window.topLevelWindowCount(), windowsBefore) << "windows left on the screen";
    EXPECT_EQ (threadCount(), threadsBefore) << "threads (and their contexts) left running";
}

// Hosts that delete a track or a plug-in with its window open close the plug-in without
// effEditClose first. Each round is an instance's whole life, its editor closed that way.
// The fault this guards against struck now and then (JUCE's message thread crashed in
// about one close of ten), so the rounds go on for a few seconds, in a process of their
// own, where a crash or a hang fails this test alone.
TEST_P (EditorConformance, ClosesWithItsEditorStillOpen)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    const auto closeWithEditorOpen = [this]
    {
        alarm (60); // a hang ends the process too

        const auto library = load (plugin);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (4);
        int rounds = 0;

        do
        {
            auto instance = std::make_unique<PluginInstance> (library);
            EditorWindow window (*instance);
            window.idle (std::chrono::milliseconds (40));
            window.abandonEditor();
            instance.reset();
            ++rounds;
        }
        while (std::chrono::steady_clock::now() < end);

        std::printf ("closed %d times with the editor open\n", rounds);
        std::exit (EditorWindow::xErrorCount() == 0 ? 0 : 2);
    };

    EXPECT_EXIT (closeWithEditorOpen(), testing::ExitedWithCode (0), "");
}

// The header's momentary bypass is held only as long as its button: hiding or closing the
// editor mid-press ends it, and the editor opened next leaves it off.
TEST_P (EditorConformance, MomentaryBypassEndsWhenTheEditorHidesOrCloses)
{
    PluginInstance instance (load (plugin));
    const int momentaryBypass = parameterIndex (instance, "Momentary Bypass");
    ASSERT_GE (momentaryBypass, 0);
    const auto bypassed = [&] { return instance.getParameter (momentaryBypass) > 0.5f; };
    int x = 0;
    constexpr int y = 20;   // the header's icon row at scale 1; the bypass cell is 68 to 44 pixels from the right

    {
        EditorWindow window (instance);
        waitUntilSettled (window);
        x = window.windowSize().width - 56;

        window.press (x, y);
        ASSERT_TRUE (window.idleUntil (bypassed));
        window.setMapped (false);
        EXPECT_TRUE (window.idleUntil ([&] { return ! bypassed(); }, std::chrono::seconds (5))) << "hidden";
        window.release (x, y);
        window.setMapped (true);
        waitUntilSettled (window);

        // JUCE missed that release, sent while the window was away: its next one (a click
        // on the header beside the buttons) ends the press it still sees.
        window.click (4, 4);
        EXPECT_FALSE (bypassed()) << "shown again";

        window.press (x, y);
        ASSERT_TRUE (window.idleUntil (bypassed));
    }

    EXPECT_FALSE (bypassed()) << "closed";

    // The press the closed window took along ends over the next one.
    EditorWindow reopened (instance);
    waitUntilSettled (reopened);
    reopened.release (x, y);
    reopened.idle (std::chrono::milliseconds (300));
    EXPECT_FALSE (bypassed()) << "reopened";
}

// This process has made the window-manager atoms on its own X server, as a desktop has
// them; a host on a bare server has not, and keeps Xlib's handler, which ends it at the
// first X protocol error. The runner is that host, on an X server of its own.
TEST_P (EditorConformance, OpensFromAHostWithXlibsDefaultErrorHandlerOnABareServer)
{
    const auto command = std::string ("'" KRO_WITH_XVFB "' '" KRO_BARE_DISPLAY_EDITOR_RUNNER "' '") + plugin.path + "' 2>&1";
    auto* pipe = popen (command.c_str(), "r");
    ASSERT_NE (pipe, nullptr);

    std::string output;
    char line[4096];

    while (std::fgets (line, sizeof (line), pipe) != nullptr)
        output += line;

    EXPECT_EQ (pclose (pipe), 0) << output;
    EXPECT_NE (output.find ("done"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P (Plugins, EditorConformance, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });

namespace
{
    class StateStorm : public testing::TestWithParam<PluginFacts>
    {
    };
} // namespace

// A host that restores and saves as fast as it can on a thread of its own while its GUI
// thread opens the editor, picks sizes and themes in its settings menu and closes it again:
// every one of them reads or writes the state that a restore replaces whole. Under
// ThreadSanitizer this is the README's race check for the editor shell.
TEST_P (StateStorm, EditorOpensScalesAndTakesThemesWhileAnotherThreadRestoresAndSaves)
{
    PluginInstance instance (load (GetParam()));
    int baseWidth = 0;

    {
        EditorWindow window (instance);
        baseWidth = window.editorRect().width;
    }

    std::vector<std::vector<unsigned char>> states;

    for (const auto* size : { "1", "0.75" })
    {
        setRootProperty (instance, "plugin_size", size);
        states.push_back (instance.getChunk (ChunkScope::bank));
    }

    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 };
    std::thread host ([&]
                      {
                          for (int i = 0; ! stop; ++i, ++restores)
                          {
                              instance.setChunk (ChunkScope::bank, states[(size_t) (i % 2)]);
                              instance.getChunk (ChunkScope::bank);
                          }
                      });

    // The "Theme" sub-menu comes first, "Size" second; a sub-menu opens on its first entry.
    const std::vector<std::vector<const char*>> choices {
        { "Down", "Right", "Down", "Return" },          // Vintage
        { "Down", "Down", "Right", "Down", "Return" },  // Larger
        { "Down", "Right", "Return" },                  // Modern
        { "Down", "Down", "Right", "Return" },          // Smaller
    };

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (4);
    int cycles = 0;

    for (; std::chrono::steady_clock::now() < end; ++cycles)
    {
        EditorWindow window (instance);
        window.idle (std::chrono::milliseconds (30));

        const auto width = window.editorRect().width;
        const auto [x, y] = settingsButtonAt (width, (float) width / (float) baseWidth);
        window.click (x, y);
        window.idle (std::chrono::milliseconds (250));

        for (const char* key : choices[(size_t) cycles % choices.size()])
        {
            window.key (key);
            window.idle (std::chrono::milliseconds (40));
        }
    }

    stop = true;
    host.join();

    EXPECT_GT (restores.load(), cycles) << "the restores did not run beside the editor";
}

INSTANTIATE_TEST_SUITE_P (Plugins, StateStorm, testing::Values (findPlugin ("kro_live"), findPlugin ("kro_multiband")),
                          [] (const auto& test) { return std::string (test.param.target); });

namespace
{
    // A size step chosen in the settings menu. Its "Size" sub-menu opens on the first of
    // Smaller, Larger, Fit To Screen and Reset that is enabled; the step's entry is that
    // many enabled entries further down.
    struct SizeStep
    {
        enum Kind { smaller, larger, fitToScreen, reset };

        Kind kind;
        int entriesDown;
        bool quietFirst = false;   // after 3.5 s without a step, when JUCE has let go of its window's picture
    };

    struct SizeStepsCase
    {
        PluginFacts plugin;
        std::vector<SizeStep> steps;
    };

    void PrintTo (const SizeStepsCase& c, std::ostream* out)
    {
        *out << c.plugin.target;
    }

    const char* nameOf (SizeStep::Kind kind)
    {
        static const char* names[] = { "Smaller", "Larger", "Fit To Screen", "Reset" };
        return names[kind];
    }

    bool isStepOf (SizeStep::Kind kind, WindowSize before, WindowSize after, WindowSize base)
    {
        switch (kind)
        {
            case SizeStep::smaller:      return after.width < before.width;
            case SizeStep::larger:       return after.width > before.width;
            case SizeStep::fitToScreen:  return after.width > before.width;
            case SizeStep::reset:        return after == base;
        }

        return false;
    }

    class SizeSteps : public testing::TestWithParam<SizeStepsCase>
    {
    };
} // namespace

// Each size step asks the host once, for the size the window ends at, when the plug-in's
// own window has that size already; the host's window follows, and the plug-in's keeps it.
TEST_P (SizeSteps, EachAsksTheHostOnceForTheSizeItsWindowHasThen)
{
    PluginInstance instance (load (GetParam().plugin));
    EditorWindow window (instance);
    waitUntilSettled (window);
    const auto base = window.editorRect();

    for (const auto& step : GetParam().steps)
    {
        if (step.quietFirst)
            window.idle (std::chrono::milliseconds (3500));

        const auto before = window.editorRect();
        const auto asked = window.sizeRequests().size();
        std::vector<const char*> keys { "Down", "Down", "Right" };
        keys.insert (keys.end(), (size_t) step.entriesDown, "Down");
        keys.push_back ("Return");

        ASSERT_TRUE (chooseInSettingsMenu (window, keys, [&] { return window.editorRect() != before; }, base.width))
            << nameOf (step.kind) << " did nothing";

        // A request that comes late, or a window put back at its old size, shows within a few frames.
        window.idle (std::chrono::milliseconds (500));

        const auto size = window.editorRect();
        const auto requests = window.sizeRequests();
        EXPECT_TRUE (isStepOf (step.kind, before, size, base)) << nameOf (step.kind);
        ASSERT_EQ (requests.size() - asked, 1u) << nameOf (step.kind) << ": requests to the host";
        EXPECT_EQ (requests.back().size, size) << nameOf (step.kind);
        EXPECT_EQ (requests.back().pluginWindow, size) << nameOf (step.kind) << ": asked before its window had the size";
        EXPECT_TRUE (requests.back().accepted);
        EXPECT_TRUE (window.idleUntil ([&] { return window.windowSize() == size; })) << nameOf (step.kind);
        EXPECT_EQ (window.pluginWindowSize(), size) << nameOf (step.kind) << ": the plug-in's window lost its size";
    }
}

// KRO Live's window (980 x 820) meets the screen's height (1024 less 40) before 1.25; KRO
// De-Esser's (600 x 515) grows twice before it does.
INSTANTIATE_TEST_SUITE_P (Plugins, SizeSteps,
                          testing::Values (SizeStepsCase { findPlugin ("kro_live"),
                                                           { { SizeStep::smaller, 0 },        // 1 to 0.75
                                                             { SizeStep::smaller, 0, true },  // to 0.5: no smaller
                                                             { SizeStep::larger, 0 },         // to 0.75
                                                             { SizeStep::reset, 3 },
                                                             { SizeStep::fitToScreen, 2 },    // no Reset at 1
                                                             { SizeStep::smaller, 0 },        // no Larger, no Fit
                                                             { SizeStep::reset, 3 } } },
                                           SizeStepsCase { findPlugin ("kro_deesser"),
                                                           { { SizeStep::larger, 1 },         // 1 to 1.25
                                                             { SizeStep::larger, 1, true },   // to 1.5
                                                             { SizeStep::fitToScreen, 2 },
                                                             { SizeStep::smaller, 0 },        // no Larger, no Fit
                                                             { SizeStep::reset, 3 },
                                                             { SizeStep::smaller, 0 },        // 1 to 0.75
                                                             { SizeStep::smaller, 0 },        // to 0.5: no smaller
                                                             { SizeStep::reset, 2, true } } }),
                          [] (const auto& test) { return std::string (test.param.plugin.target); });
