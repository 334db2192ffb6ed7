// The calls a host may make on its audio thread neither allocate nor wait, whatever the GUI
// thread does meanwhile (here: opens and closes the editor): processing and the soft bypass
// from a thread's very first call, as a plug-in inserted while the transport runs meets
// them; a parameter the host sets, after its first call on a thread, which allocates JUCE's
// client's per-thread flag (framework/client/HostAnnouncements.h says what holds there).
// Allocations are counted per thread by standing in for the C library's allocator in this
// process, so the plug-in's, JUCE's and the C++ library's all count; this test has its own
// executable because of that.

#include "EditorTestSupport.h"

#include <kro/vsthost/AudioBlock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

#if ! defined(__SANITIZE_THREAD__)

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
    // Initial-exec: a thread's first touch of its counter must not itself allocate.
    thread_local bool counting __attribute__ ((tls_model ("initial-exec"))) = false;
    thread_local long allocations __attribute__ ((tls_model ("initial-exec"))) = 0;

    void count() noexcept
    {
        if (counting)
            ++allocations;
    }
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
}

#endif

using namespace editortest;
using namespace std::chrono_literals;

namespace
{
    /** What the calls made on one thread cost: allocations and the longest call. */
    struct CallCost
    {
        long calls = 0, allocations = 0;
        std::chrono::steady_clock::duration longest {};

        template <typename Call>
        void measure (Call&& call)
        {
#if ! defined(__SANITIZE_THREAD__)
            const auto before = ::allocations;
            counting = true;
#endif
            const auto start = std::chrono::steady_clock::now();
            call();
            ++calls;
            longest = std::max (longest, std::chrono::steady_clock::now() - start);
#if ! defined(__SANITIZE_THREAD__)
            counting = false;
            allocations += ::allocations - before;
#endif
        }

        double longestMs() const { return std::chrono::duration<double, std::milli> (longest).count(); }
    };

    class AudioThreadCalls : public testing::TestWithParam<PluginFacts>
    {
    protected:
        void SetUp() override
        {
#if defined(__SANITIZE_THREAD__)
            GTEST_SKIP() << "the sanitizer keeps the allocator to itself";
#endif
        }

        const PluginFacts& plugin = GetParam();
    };
} // namespace

TEST_P (AudioThreadCalls, AllocateNothingWhileTheEditorOpensAndCloses)
{
    constexpr int blockSize = 128;
    PluginInstance instance (load (plugin), 48000.0, blockSize);
    ASSERT_TRUE (instance.hasEditor());
    instance.resume();

    CallCost bypass, process, automation, firstAutomation;
    const auto& busy = plugin.busySettings;
    const int automated = busy.empty() ? 0 : parameterIndex (instance, busy.front().first);
    ASSERT_GE (automated, 0);
    std::atomic<bool> started { false }, stop { false };

    std::thread audio ([&]
                       {
                           AudioBlock in (instance.numInputs(), blockSize), out (instance.numOutputs(), blockSize);

                           for (int i = 0; i < blockSize; ++i)
                               for (int c = 0; c < in.numChannels(); ++c)
                                   in.channel (c)[i] = 0.25f * (float) ((i * 7 + c) % 13 - 6) / 6.0f;

                           // A change: JUCE's client touches its flag only for one.
                           const auto firstValue = instance.getParameter (automated) < 0.5f ? 0.9f : 0.1f;
                           firstAutomation.measure ([&] { instance.setParameter (automated, firstValue); });
                           started = true;

                           for (bool on = true; ! stop; on = ! on)
                           {
                               bypass.measure ([&] { instance.setBypass (on); });
                               process.measure ([&] { instance.process (in, out); });
                               automation.measure ([&] { instance.setParameter (automated, on ? 0.25f : 0.75f); });
                               std::this_thread::sleep_for (1ms);
                           }
                       });

    while (! started)
        std::this_thread::yield();

    for (int i = 0; i < 10; ++i)
    {
        EditorWindow window (instance);
        window.idle (20ms);
    }

    stop = true;
    audio.join();
    instance.suspend();

    std::printf ("%s: %ld effSetBypass, %ld allocations, longest %.3f ms; %ld processReplacing, %ld allocations, longest %.3f ms; "
                 "%ld setParameter, %ld allocations (and %ld in the thread's first), longest %.3f ms\n",
                 plugin.name, bypass.calls, bypass.allocations, bypass.longestMs(), process.calls, process.allocations,
                 process.longestMs(), automation.calls, automation.allocations, firstAutomation.allocations,
                 automation.longestMs());
    EXPECT_EQ (bypass.allocations, 0);
    EXPECT_EQ (process.allocations, 0);
    EXPECT_EQ (automation.allocations, 0);
    EXPECT_LE (firstAutomation.allocations, 1) << "JUCE's per-thread flag, and nothing else";
}

INSTANTIATE_TEST_SUITE_P (Plugins, AudioThreadCalls, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });
