// The calls a host may make on its audio thread neither allocate nor wait, whatever the GUI
// thread does meanwhile (here: opens and closes the editor): processing and the soft bypass
// from a thread's very first call, as a plug-in inserted while the transport runs meets
// them; a parameter the host sets, after its first call on a thread, which allocates JUCE's
// client's per-thread flag (framework/client/HostAnnouncements.h says what holds there).
// Allocations and mutex locks are counted per thread by standing in for the C library's
// allocator and for pthread's mutex lock in this process, so the plug-in's, JUCE's and the
// C++ library's all count (std::mutex and JUCE's CriticalSection both lock through it); this
// test has its own executable because of that.

#include "EditorTestSupport.h"

#include <kro/vsthost/AudioBlock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#if ! defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <pthread.h>

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Initial-exec: a thread's first touch of its counters must not itself allocate.
    thread_local bool counting __attribute__ ((tls_model ("initial-exec"))) = false;
    thread_local long allocations __attribute__ ((tls_model ("initial-exec"))) = 0;
    thread_local long locks __attribute__ ((tls_model ("initial-exec"))) = 0;

    void count() noexcept
    {
        if (counting)
            ++allocations;
    }

    using MutexCall = int (*) (pthread_mutex_t*);

    /** Counts a lock taken (or tried) and takes it with the C library's own call, looked up
        at the first call: a function-local static's guard could itself lock. */
    int countLock (std::atomic<MutexCall>& library, const char* name, pthread_mutex_t* mutex) noexcept
    {
        auto call = library.load (std::memory_order_relaxed);

        if (call == nullptr)
        {
            call = reinterpret_cast<MutexCall> (dlsym (RTLD_NEXT, name));
            library.store (call, std::memory_order_relaxed);
        }

        if (counting)
            ++locks;

        return call (mutex);
    }

    std::atomic<MutexCall> libraryLock { nullptr }, libraryTryLock { nullptr };
}

extern "C"
{
    void* malloc (std::size_t size)                 { count(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size)  { count(); return __libc_calloc (n, size); }
    void* realloc (void* block, std::size_t size)   { count(); return __libc_realloc (block, size); }
    void free (void* block)                         { __libc_free (block); }
    void* memalign (std::size_t alignment, std::size_t size)       { count(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size)  { count(); return __libc_memalign (alignment, size); }

    int posix_memalign (void** block, std::size_t alignment, std::size_t size)
    {
        count();
        *block = __libc_memalign (alignment, size);
        return *block != nullptr ? 0 : 12; // ENOMEM
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)     { return countLock (libraryLock, "pthread_mutex_lock", mutex); }
    int pthread_mutex_trylock (pthread_mutex_t* mutex)  { return countLock (libraryTryLock, "pthread_mutex_trylock", mutex); }
}

#endif

using namespace editortest;
using namespace std::chrono_literals;

namespace
{
    /** What the calls made on one thread cost: allocations, locks per call, the longest call. */
    struct CallCost
    {
        long calls = 0, allocations = 0, fewestLocks = LONG_MAX, mostLocks = 0;
        std::chrono::steady_clock::duration longest {};

        template <typename Call>
        void measure (Call&& call)
        {
#if ! defined(__SANITIZE_THREAD__)
            const auto allocationsBefore = ::allocations;
            const auto locksBefore = ::locks;
            counting = true;
#endif
            const auto start = std::chrono::steady_clock::now();
            call();
            ++calls;
            longest = std::max (longest, std::chrono::steady_clock::now() - start);
#if ! defined(__SANITIZE_THREAD__)
            counting = false;
            allocations += ::allocations - allocationsBefore;
            fewestLocks = std::min (fewestLocks, ::locks - locksBefore);
            mostLocks = std::max (mostLocks, ::locks - locksBefore);
#endif
        }

        void print (const std::string& what) const
        {
            std::printf ("  %s: %ld calls, %ld allocations, %ld to %ld locks, longest %.3f ms\n", what.c_str(), calls,
                         allocations, calls > 0 ? fewestLocks : 0, mostLocks,
                         std::chrono::duration<double, std::milli> (longest).count());
        }
    };

    /** One parameter the audio thread sets: before any editor opens, and then by whether an
        editor was open when the call began. */
    struct ParameterCost
    {
        int index;
        CallCost beforeAnyEditor, editorOpen, editorClosed;
    };

    struct AudioThreadCosts
    {
        CallCost bypass, process, firstAutomation;
        std::vector<ParameterCost> automation;

        void print (const char* pluginName) const
        {
            std::printf ("%s:\n", pluginName);
            bypass.print ("effSetBypass");
            process.print ("processReplacing");
            firstAutomation.print ("setParameter, the thread's first");

            for (const auto& parameter : automation)
            {
                const auto what = "setParameter " + std::to_string (parameter.index);
                parameter.beforeAnyEditor.print (what + " before any editor");
                parameter.editorOpen.print (what + " with the editor open");
                parameter.editorClosed.print (what + " with it closed");
            }
        }
    };

    class AudioThreadCalls : public testing::TestWithParam<PluginFacts>
    {
    protected:
        void SetUp() override
        {
#if defined(__SANITIZE_THREAD__)
            GTEST_SKIP() << "the sanitizer keeps the allocator and the mutexes to itself";
#endif
        }

        /** The audio thread's calls, first before any editor opens, then while the GUI
            thread opens and closes the editor ten times. */
        void measureWhileTheEditorOpensAndCloses()
        {
            constexpr int blockSize = 128;
            PluginInstance instance (load (plugin), 48000.0, blockSize);
            ASSERT_TRUE (instance.hasEditor());
            instance.resume();

            // A parameter that a widget shows, and those the editor follows itself: the
            // momentary bypass, and KRO Live's routing.
            const auto& busy = plugin.busySettings;

            for (const auto index : { busy.empty() ? 0 : parameterIndex (instance, busy.front().first),
                                      parameterIndex (instance, "Momentary Bypass"), parameterIndex (instance, "Routing") })
                if (index >= 0)
                    costs.automation.push_back ({ index, {}, {}, {} });

            ASSERT_GE (costs.automation.size(), 2u);
            std::atomic<bool> started { false }, editorOpen { false }, stop { false };

            std::thread audio ([&]
                               {
                                   AudioBlock in (instance.numInputs(), blockSize), out (instance.numOutputs(), blockSize);

                                   for (int i = 0; i < blockSize; ++i)
                                       for (int c = 0; c < in.numChannels(); ++c)
                                           in.channel (c)[i] = 0.25f * (float) ((i * 7 + c) % 13 - 6) / 6.0f;

                                   // A change: JUCE's client touches its flag only for one.
                                   const auto first = costs.automation.front().index;
                                   const auto firstValue = instance.getParameter (first) < 0.5f ? 0.9f : 0.1f;
                                   costs.firstAutomation.measure ([&] { instance.setParameter (first, firstValue); });

                                   const auto cycle = [&] (bool on, CallCost ParameterCost::* phase)
                                   {
                                       costs.bypass.measure ([&] { instance.setBypass (on); });
                                       costs.process.measure ([&] { instance.process (in, out); });

                                       for (auto& parameter : costs.automation)
                                           (parameter.*phase).measure ([&] { instance.setParameter (parameter.index, on ? 0.25f : 0.75f); });

                                       std::this_thread::sleep_for (1ms);
                                   };

                                   for (int i = 0; i < 20; ++i)
                                       cycle (i % 2 == 0, &ParameterCost::beforeAnyEditor);

                                   started = true;

                                   for (bool on = true; ! stop; on = ! on)
                                       cycle (on, editorOpen ? &ParameterCost::editorOpen : &ParameterCost::editorClosed);
                               });

            while (! started)
                std::this_thread::yield();

            for (int i = 0; i < 10; ++i)
            {
                EditorWindow window (instance);
                editorOpen = true;
                window.idle (20ms);
                editorOpen = false;
            }

            stop = true;
            audio.join();
            instance.suspend();
            costs.print (plugin.name);
        }

        const PluginFacts& plugin = GetParam();
        AudioThreadCosts costs;
    };
} // namespace

TEST_P (AudioThreadCalls, AllocateNothingWhileTheEditorOpensAndCloses)
{
    ASSERT_NO_FATAL_FAILURE (measureWhileTheEditorOpensAndCloses());

    EXPECT_EQ (costs.bypass.allocations, 0);
    EXPECT_EQ (costs.process.allocations, 0);

    for (const auto& parameter : costs.automation)
        for (const auto* phase : { &parameter.beforeAnyEditor, &parameter.editorOpen, &parameter.editorClosed })
            EXPECT_EQ (phase->allocations, 0) << "parameter " << parameter.index;

    EXPECT_LE (costs.firstAutomation.allocations, 1) << "JUCE's per-thread flag, and nothing else";
}

// What framework/client/HostAnnouncements.h says they take: the bypass nothing, processing
// JUCE's callback lock alone, a parameter JUCE's listener locks (its own, and its tree's if
// it has one); and an open editor that shows the parameter adds none (its listeners learn
// the thread they are on without one).
TEST_P (AudioThreadCalls, LockNoMoreThanSaidWhileTheEditorOpensAndCloses)
{
    ASSERT_NO_FATAL_FAILURE (measureWhileTheEditorOpensAndCloses());

    EXPECT_EQ (costs.bypass.mostLocks, 0);
    EXPECT_EQ (costs.process.fewestLocks, 1);
    EXPECT_EQ (costs.process.mostLocks, 1) << "JUCE's callback lock, and nothing else";

    for (const auto& parameter : costs.automation)
    {
        EXPECT_LE (parameter.beforeAnyEditor.mostLocks, 2) << "parameter " << parameter.index;
        ASSERT_GT (parameter.editorOpen.calls, 0) << "parameter " << parameter.index << " was not set while an editor was open";
        EXPECT_LE (parameter.editorOpen.mostLocks, parameter.beforeAnyEditor.mostLocks)
            << "parameter " << parameter.index << " locks more while an editor shows it";
    }
}

INSTANTIATE_TEST_SUITE_P (Plugins, AudioThreadCalls, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });
