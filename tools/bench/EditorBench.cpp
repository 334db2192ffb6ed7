// What an open editor costs its host, beside Debian's equalisers' editors in the same
// host and conditions. Each plug-in is loaded in this process and its editor opened in an
// X window of ours, idled every 15 ms from this thread as a Linux DAW does; the cost is
// this whole process's CPU time (every thread of the plug-in, its renderer's included)
// over a stretch of wall time, as a share of one core, less the same stretch with the
// editor closed. Run it under Xvfb with Mesa's software renderer, as CI has.

#include "PinkNoise.h"
#include "PluginChain.h"
#include "PluginList.h"

#include <kro/vsthost/DesktopAtoms.h>
#include <kro/vsthost/EditorWindow.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace kro;
using namespace std::chrono_literals;

namespace
{
    // Every plug-in instance is made with these. AudioPlayer also uses them to pace its blocks,
    // 512 / 48000 s, about 10.7 ms apart.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Every thread's run time, to the nanosecond (rusage counts in scheduler ticks).
    double processCpuSeconds()
    {
        timespec time {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &time);
        return (double) time.tv_sec + (double) time.tv_nsec * 1.0e-9;
    }

    /** The process's CPU over a stretch of wall time in which step runs every 15 ms (or
        nothing, for a host with no editor open), as a percentage of one core: the median
        of its one-second slices, so that a stray burst of other work on the machine does
        not count. */
    double cpuPercentWhile (std::chrono::duration<double> stretch, const std::function<void()>& step)
    {
        // One slice per whole second, rounded, and never fewer than one. A 4 s stretch gives four
        // 1 s slices, 2.6 s gives three of about 0.87 s, and 0.3 s gives one of 0.3 s.
        const auto slices = std::max (1, (int) std::lround (stretch.count()));
        const auto sliceLength = stretch / slices;
        std::vector<double> percentages;
        // next is carried across slices and always advanced by a fixed interval, so the step
        // cadence does not drift with the step's own run time. When a step overruns, sleep_until
        // returns at once until next catches up.
        auto next = std::chrono::steady_clock::now();

        for (int slice = 0; slice < slices; ++slice)
        {
            const auto start = std::chrono::steady_clock::now();
            const auto cpuBefore = processCpuSeconds();

            // A slice always runs at least one step and sleep and can overshoot sliceLength by up
            // to one interval. That is why the real wall time is measured below instead of using
            // sliceLength.
            while (std::chrono::steady_clock::now() - start < sliceLength)
            {
                // An empty function gives the baseline, in which the loop only sleeps.
                if (step)
                    step();

                next += vsthost::EditorWindow::idleInterval;
                std::this_thread::sleep_until (next);
            }

            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            // Percent of one core: 0.05 s of CPU over 1.0 s of wall time gives 5. Values above 100
            // mean more than one core was busy.
            percentages.push_back (100.0 * (processCpuSeconds() - cpuBefore) / wall.count());
        }

        std::sort (percentages.begin(), percentages.end());
        const auto middle = percentages.size() / 2;
        // With five slices this is the third smallest; with four, the mean of the second and
        // third.
        return percentages.size() % 2 == 1 ? percentages[middle] : 0.5 * (percentages[middle - 1] + percentages[middle]);
    }

    /** Pink noise into the plug-in in real time, block by block, from a thread of its own. */
    class AudioPlayer
    {
    public:
        explicit AudioPlayer (vsthost::PluginInstance& pluginToPlay) : plugin (pluginToPlay)
        {
            // One second of pink noise at -18 dB RMS with a fixed seed. run loops over it, so the
            // signal repeats every second.
            noise = bench::makePinkNoise ((int) sampleRate, -18.0f, 1);
        }

        ~AudioPlayer()  { stop(); }

        void start()
        {
            // The flag is set before the thread exists, so run's first check cannot read false.
            running = true;
            thread = std::thread ([this] { run(); });
        }

        void stop()
        {
            // Clears the flag, then waits for the block in progress and its sleep to end. Called
            // again, or without start, it only clears the flag, since join runs only on a joinable
            // thread.
            running = false;

            if (thread.joinable())
                thread.join();
        }

    private:
        void run()
        {
            // Buffers cover the larger of the input and output counts, so either pointer array
            // holds that many channels.
            const auto channels = std::max (plugin.numInputs(), plugin.numOutputs());
            std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> (blockSize)),
                                            out ((size_t) channels, std::vector<float> (blockSize));
            std::vector<float*> inputs, outputs;

            for (int c = 0; c < channels; ++c)
            {
                inputs.push_back (in[(size_t) c].data());
                outputs.push_back (out[(size_t) c].data());
            }

            // Built here and destroyed when run returns, so it spans every processReplacing call
            // made by this thread.
            const vsthost::HostEnvironment::AudioThreadScope audioThread;
            const auto period = std::chrono::duration<double> (blockSize / sampleRate);
            auto next = std::chrono::steady_clock::now();
            size_t position = 0;

            while (running)
            {
                // Every channel gets the same sample. position wraps with the noise buffer, so
                // blocks run straight across the one-second loop point.
                for (int i = 0; i < blockSize; ++i, position = (position + 1) % noise.size())
                    for (auto& channel : in)
                        channel[(size_t) i] = noise[position];

                plugin.processReplacing (inputs.data(), outputs.data(), blockSize);
                // Deadline pacing: each block is due one block period after the previous deadline,
                // not after processing ends. The plug-in therefore gets audio at the real-time
                // rate unless it falls behind.
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
                std::this_thread::sleep_until (next);
            }
        }

        vsthost::PluginInstance& plugin;
        std::vector<float> noise;
        std::atomic<bool> running { false };
        std::thread thread;
    };

    /** Work a host repeats from a thread of its own while its GUI thread idles the editor,
        as automation and state saves do; each step is told its number. */
    class HostThread
    {
    public:
        // The thread starts in the initialiser list. running is declared before thread, so it is
        // already true when the lambda first reads it.
        HostThread (std::chrono::milliseconds interval, std::function<void (int)> work)
            : thread ([this, interval, step = std::move (work)]
                      {
                          for (int n = 0; running; ++n)
                          {
                              step (n);
                              // A fixed sleep after each step, not a deadline, so the real period
                              // is the interval plus the step's run time.
                              std::this_thread::sleep_for (interval);
                          }
                      })
        {
        }

        ~HostThread()
        {
            // The destructor is the only way to stop. It waits for the step in progress and its
            // sleep before returning.
            running = false;
            thread.join();
        }

    private:
        std::atomic<bool> running { true };
        std::thread thread;
    };

    /** A parameter moved back and forth every 10 ms, as host automation does. */
    class Automation
    {
    public:
        Automation (vsthost::PluginInstance& plugin, int parameterIndex)
            : thread (10ms, [&plugin, parameterIndex] (int step)
                      {
                          // A square wave of 20 steps (200 ms) with a small ramp on top. Steps 0
                          // to 9 give 0.30 to 0.39, steps 10 to 19 give 0.70 to 0.79, then it
                          // repeats.
                          plugin.setParameter (parameterIndex, 0.3f + 0.4f * (float) ((step / 10) % 2) + 0.01f * (float) (step % 10));
                      })
        {
        }

    private:
        HostThread thread;
    };

    /** A host at its worst: every parameter set at random every millisecond, and every 5 ms
        the state saved and the one saved before restored, each from a thread of its own. */
    class AutomationStorm
    {
    public:
        explicit AutomationStorm (vsthost::PluginInstance& plugin)
            : automation (1ms, [&plugin, random = std::mt19937 (42)] (int) mutable
                          {
                              std::uniform_real_distribution<float> value (0.0f, 1.0f);

                              for (int p = 0; p < plugin.numParameters(); ++p)
                                  plugin.setParameter (p, value (random));
                          }),
              states (5ms, [&plugin, saved = plugin.getChunk (vsthost::ChunkScope::bank)] (int) mutable
                      {
                          // An empty chunk at construction leaves saved empty for good, so every
                          // step of the storm does nothing.
                          if (saved.empty())
                              return;

                          auto now = plugin.getChunk (vsthost::ChunkScope::bank);
                          plugin.setChunk (vsthost::ChunkScope::bank, saved);
                          saved = std::move (now);
                      })
        {
        }

    private:
        HostThread automation, states;
    };

    struct Candidate
    {
        std::string name;
        std::string path;
        std::vector<bench::ParameterSetting> analyserOn;   // parameters that turn the analyser on
        std::string analyserStateProperty;                 // or a saved-state property, for ours
        // Matched by exact name in findParameter. A name no parameter carries skips the automation
        // stage.
        std::string automatedParameter;
    };

    struct IdleTimes
    {
        // One entry per idleOnce call, in milliseconds, in call order.
        std::vector<double> milliseconds;

        void add (std::chrono::steady_clock::duration time)
        {
            milliseconds.push_back (std::chrono::duration<double, std::milli> (time).count());
        }

        double percentile (double p) const
        {
            if (milliseconds.empty())
                return 0.0;

            auto sorted = milliseconds;
            std::sort (sorted.begin(), sorted.end());
            // Nearest rank on a sorted copy, clamped to the last element. With 200 times, p = 0.95
            // picks index 190 and p = 1.0 picks index 199, the maximum. An empty set reports 0.
            return sorted[std::min (sorted.size() - 1, (size_t) (p * (double) sorted.size()))];
        }
    };

    struct Result
    {
        std::string name;
        // Each is a percentage of one core from cpuPercentWhile. printResults shows most of them
        // as differences between two of these.
        double nothing = 0, loaded = 0, open = 0, hidden = 0, closedAudio = 0, openAudio = 0;
        IdleTimes openIdle, automatedIdle, stormIdle;
    };

    int findParameter (vsthost::PluginInstance& instance, const std::string& name)
    {
        for (int i = 0; i < instance.numParameters(); ++i)
            if (instance.parameterName (i) == name)
                return i;

        // -1 means no match; measure then skips the automation stage.
        return -1;
    }

    // Our state is JUCE's binary XML: a magic word, the text's length, then the text. An
    // editor setting is a child of the root: <NAME value="..."/>.
    void setStateProperty (vsthost::PluginInstance& instance, const std::string& property, const std::string& value)
    {
        auto chunk = instance.getChunk (vsthost::ChunkScope::bank);

        // Fewer than 8 bytes cannot hold the magic word and the length, so the state is left as it
        // is.
        if (chunk.size() < 8)
            return;

        // The text is read up to its terminating zero; the stored length is not consulted.
        std::string text (reinterpret_cast<const char*> (chunk.data() + 8));
        const std::regex existing ("<" + property + " value=\"[^\"]*\"");
        const auto setting = "<" + property + " value=\"" + value + "\"";

        // Only the first match of an existing setting is rewritten. Otherwise the element goes in
        // before the last closing tag, the root's. With no closing tag at all, the text is written
        // back unchanged.
        if (std::regex_search (text, existing))
            text = std::regex_replace (text, existing, setting, std::regex_constants::format_first_only);
        else if (const auto rootEnd = text.rfind ("</"); rootEnd != std::string::npos)
            text.insert (rootEnd, setting + "/>");

        // The first four bytes, the magic word, are copied as they were.
        std::vector<unsigned char> rewritten (chunk.begin(), chunk.begin() + 4);
        // The length counts the zero appended below: 120 characters of text are stored as 121,
        // written low byte first.
        const auto length = (std::uint32_t) text.size() + 1;

        for (int i = 0; i < 4; ++i)
            rewritten.push_back ((unsigned char) (length >> (8 * i)));

        rewritten.insert (rewritten.end(), text.begin(), text.end());
        rewritten.push_back (0);
        instance.setChunk (vsthost::ChunkScope::bank, rewritten);
    }

    Result measure (const Candidate& candidate, std::chrono::duration<double> stretch, bool loadedOnly)
    {
        Result result;
        result.name = candidate.name;
        // Taken before the library loads, so it holds only this host's own idle work.
        result.nothing = cpuPercentWhile (stretch, {});

        auto library = std::make_shared<const vsthost::PluginLibrary> (candidate.path);
        vsthost::PluginInstance instance (library, sampleRate, blockSize);

        for (const auto& setting : candidate.analyserOn)
            bench::applySetting (instance, setting);

        if (! candidate.analyserStateProperty.empty())
            setStateProperty (instance, candidate.analyserStateProperty, "1");

        instance.resume();
        // A one-second pause after resume, before the loaded figure is measured.
        std::this_thread::sleep_for (1s);
        result.loaded = cpuPercentWhile (stretch, {});

        if (loadedOnly)
            return result;

        {
            // The player lives only in this block, so audio stops before the editor opens.
            // closedAudio is therefore the audio cost with no editor.
            AudioPlayer player (instance);
            player.start();
            std::this_thread::sleep_for (1s);
            result.closedAudio = cpuPercentWhile (stretch, {});
        }

        vsthost::EditorWindow window (instance);
        // Builds a step that idles the window once and records the time taken in the given list.
        // With nullptr, it measures CPU without recording times.
        const auto idleStep = [&] (IdleTimes* times)
        {
            return [&window, times]
            {
                const auto time = window.idleOnce();

                if (times != nullptr)
                    times->add (time);
            };
        };

        // Two seconds of idling come before the open measurement, so it starts after the editor's
        // first frames.
        window.idle (2s);
        result.open = cpuPercentWhile (stretch, idleStep (&result.openIdle));

        // Unmapping hides the window without closing the editor. hidden shows what the editor
        // costs while not visible.
        window.setMapped (false);
        window.idle (1s);
        result.hidden = cpuPercentWhile (stretch, idleStep (nullptr));
        window.setMapped (true);
        window.idle (1s);

        // This player runs to the end of measure, so the open-with-audio, automation and storm
        // stages all have audio.
        AudioPlayer player (instance);
        player.start();
        window.idle (2s);
        result.openAudio = cpuPercentWhile (stretch, idleStep (nullptr));

        // With no matching parameter, automatedIdle stays empty and prints as 0.
        if (const auto parameter = findParameter (instance, candidate.automatedParameter); parameter >= 0)
        {
            const Automation automation (instance, parameter);
            // Only idle times are kept from this stage and the storm; their CPU percentages are
            // discarded.
            cpuPercentWhile (stretch, idleStep (&result.automatedIdle));
        }

        {
            const AutomationStorm storm (instance);
            cpuPercentWhile (stretch, idleStep (&result.stormIdle));
        }

        // Stopped before the return. Since the player was declared after window, its destructor
        // would also run before window and instance go.
        player.stop();
        return result;
    }

    std::string peer (const std::string& file)
    {
        // KRO_PEER_VST_DIR must be a string literal, since it is joined to "/" at compile time.
        return std::string (KRO_PEER_VST_DIR "/") + file;
    }

    std::vector<Candidate> candidates (const std::string& pluginFolder)
    {
        std::vector<Candidate> list;

        for (const auto& plugin : pluginList)
        {
            // Entries with no busy settings are left out. The first busy setting's parameter is
            // the one automated later.
            if (plugin.busySettings.empty())
                continue;

            // With --build, the text past KRO_BUILD_DIR's length is kept and prefixed with the
            // other folder, so the listed path must start with KRO_BUILD_DIR.
            auto path = std::string (plugin.path);

            // Another build of the same sources, for a before-and-after comparison.
            if (! pluginFolder.empty())
                path = pluginFolder + path.substr (std::strlen (KRO_BUILD_DIR));

            // The saved setting that switches each editor's analyser on; the spectral
            // compressor has none.
            const auto target = std::string (plugin.target);
            // An empty property for kro_spectral makes measure set nothing.
            const auto analyserProperty = target == "kro_live" ? "DS_RTA_IN" : target == "kro_spectral" ? "" : "RTA_IN";
            // analyserOn stays empty for these, because their analyser is switched on through the
            // saved state.
            list.push_back ({ plugin.name, path, {}, analyserProperty, plugin.busySettings.front().first });
        }

        // LSP's equaliser switches its analyser through a parameter instead, and ZamEQ2 gets no
        // analyser setting at all.
        list.push_back ({ "LSP Parametric Equalizer x16 Stereo", peer ("lsp-plugins/para-equalizer-x16-stereo.so"),
                          { { "fft", "Post-eq" } }, "", "g_0" });
        list.push_back ({ "ZamEQ2", peer ("ZamEQ2-vst.so"), {}, "", "Boost/Cut 1" });
        return list;
    }

    void printLoaded (const std::vector<Result>& results)
    {
        std::printf ("\nHost process CPU, %% of one core, with each plug-in loaded and resumed, no editor open and no audio.\n");
        std::printf ("%-38s %8s %8s %8s\n", "plug-in", "nothing", "loaded", "added");

        for (const auto& r : results)
            std::printf ("%-38s %8.2f %8.2f %+8.2f\n", r.name.c_str(), r.nothing, r.loaded, r.loaded - r.nothing);

        std::printf ("\n'nothing' is this host alone, before the plug-in is loaded; 'added' is 'loaded' less it.\n");
    }

    void printResults (const std::vector<Result>& results)
    {
        std::printf ("\nHost process CPU, %% of one core; editor costs are less the same run with the editor closed.\n");
        std::printf ("%-38s %8s %8s %8s %8s %8s %8s %14s %14s %14s\n", "plug-in", "nothing", "loaded", "open", "hidden",
                     "audio", "+editor", "idle p95/max", "autom p95/max", "storm p95/max");

        for (const auto& r : results)
            std::printf ("%-38s %8.2f %8.2f %+8.2f %+8.2f %8.2f %+8.2f %6.1f/%-7.1f %6.1f/%-7.1f %6.1f/%-7.1f\n", r.name.c_str(),
                         r.nothing, r.loaded - r.nothing, r.open - r.loaded, r.hidden - r.loaded, r.closedAudio,
                         r.openAudio - r.closedAudio, r.openIdle.percentile (0.95), r.openIdle.percentile (1.0),
                         r.automatedIdle.percentile (0.95), r.automatedIdle.percentile (1.0), r.stormIdle.percentile (0.95),
                         r.stormIdle.percentile (1.0));

        std::printf ("\n'loaded' is with no editor and no audio, less 'nothing'; 'audio' is with the editor closed,\n"
                     "'+editor' what the open editor adds to it with the analyser on; effEditIdle times in ms,\n"
                     "idle: editor open; autom: with audio and a parameter automated every 10 ms from another thread;\n"
                     "storm: with audio, every parameter set at random every 1 ms and the state saved and restored\n"
                     "every 5 ms, each from another thread.\n");
    }

    struct Options
    {
        // Length of each measured stretch; cpuPercentWhile cuts it into slices of about a second.
        double seconds = 4.0;
        std::string pluginFolder, only;
        bool loadedOnly = false;
    };

    Options parse (int argc, char** argv)
    {
        Options options;

        for (int i = 1; i < argc; ++i)
        {
            const std::string flag = argv[i];

            // --loaded takes no value; every other flag consumes the argument after it.
            if (flag == "--loaded")
            {
                options.loadedOnly = true;
                continue;
            }

            // i now points at the value, so the loop's own ++i moves on to the next flag.
            if (++i == argc)
                throw std::invalid_argument (flag + " wants a value");

            const std::string value = argv[i];

            if (flag == "--seconds")
                options.seconds = std::stod (value);
            else if (flag == "--build")
                options.pluginFolder = value;
            else if (flag == "--only")
                options.only = value;
            else
                throw std::invalid_argument ("unknown option " + flag);
        }

        return options;
    }
}

int main (int argc, char** argv)
{
    // --help is recognised only as the first argument.
    if (argc > 1 && std::strcmp (argv[1], "--help") == 0)
    {
        std::printf ("kro_editor_bench [--seconds S] [--build FOLDER] [--only NAME-PART] [--loaded]\n"
                     "  --build takes our plug-ins from another build folder of these sources.\n"
                     "  --loaded measures only each plug-in loaded and resumed, with no editor and no audio.\n"
                     "  Needs an X display; run it under tests/support/with-xvfb.sh.\n");
        return 0;
    }

    const auto options = parse (argc, argv);
    // Held for all of main, so it outlives every editor window that measure creates.
    const vsthost::DesktopAtoms desktopAtoms;

    // What the plug-ins write under HOME goes into a folder of this run.
    char home[] = "/tmp/kro_editor_bench.XXXXXX";

    // mkdtemp overwrites the X's in place, so home then names the folder it created.
    if (mkdtemp (home) == nullptr)
        return 1;

    // Set before any plug-in loads, so every plug-in loaded after this sees the temporary HOME.
    setenv ("HOME", home, 1);

    std::vector<Result> results;

    for (const auto& candidate : candidates (options.pluginFolder))
    {
        // --only keeps candidates whose name contains the given text, case-sensitively.
        if (! options.only.empty() && candidate.name.find (options.only) == std::string::npos)
            continue;

        std::fprintf (stderr, "%s...\n", candidate.name.c_str());

        try
        {
            // A candidate whose measure throws is reported on stderr and left out, and the rest
            // still run.
            results.push_back (measure (candidate, std::chrono::duration<double> (options.seconds), options.loadedOnly));
        }
        catch (const std::exception& error)
        {
            std::fprintf (stderr, "  skipped: %s\n", error.what());
        }
    }

    if (options.loadedOnly)
        printLoaded (results);
    else
        printResults (results);

    // Removes the temporary HOME and all the plug-ins wrote there.
    std::filesystem::remove_all (home);
    // Exit status 1 when no plug-in was measured.
    return results.empty() ? 1 : 0;
}
