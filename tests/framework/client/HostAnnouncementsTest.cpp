#include <framework/client/HostAnnouncements.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Velmaren::HostAnnouncements;
using Kind = HostAnnouncements::Kind;

namespace
{
thread_local int allocations = 0;
}

// Counted per thread, for the thread that must not allocate.
void* operator new (std::size_t size)
{
    ++allocations;

    if (auto* block = std::malloc (size > 0 ? size : 1))
        return block;

    throw std::bad_alloc();
}

void operator delete (void* block) noexcept
{
    std::free (block);
}

void operator delete (void* block, std::size_t) noexcept
{
    std::free (block);
}

namespace
{

/** A host and the parameters it is told of: values are read when the host is told, as
    the VST client reads them. What the host heard is one word per call ("a1=0.5", "b1",
    "e1"). onHeard runs inside the host's callback. */
struct Host
{
    explicit Host (int parameterCount)
        : values ((size_t) parameterCount)
    {
        announcements.prepare (parameterCount, [this] { ++timerStarts; });
        announcements.connect (&Host::tell, this);
    }

    static void tell (void* host, Kind kind, int index)
    {
        auto& self = *static_cast<Host*> (host);

        {
            const std::lock_guard<std::mutex> lock (self.mutex);
            const auto letter = kind == Kind::value ? "a" : kind == Kind::gestureBegins ? "b" : "e";
            auto word = letter + std::to_string (index);

            if (kind == Kind::value)
                word += "=" + std::to_string (self.values[(size_t) index].load()).substr (0, 4);

            self.heard.push_back (word);
            self.deepest = std::max (self.deepest, depth);
            self.concurrentMost = std::max (self.concurrentMost, ++self.concurrent);
        }

        ++depth;

        if (self.onHeard)
            self.onHeard (kind, index);

        --depth;
        const std::lock_guard<std::mutex> lock (self.mutex);
        --self.concurrent;
    }

    void set (int index, float value)
    {
        values[(size_t) index] = value;
        announcements.add (Kind::value, index);
    }

    std::vector<std::string> takeHeard()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (heard, {});
    }

    std::vector<std::atomic<float>> values;
    HostAnnouncements announcements;
    std::function<void (Kind, int)> onHeard;
    std::atomic<int> timerStarts { 0 };
    std::mutex mutex;
    std::vector<std::string> heard;
    int deepest = 0, concurrent = 0, concurrentMost = 0;
    static inline thread_local int depth = 0;
};

using Heard = std::vector<std::string>;

TEST (HostAnnouncements, WaitForTheOutermostHostCallAndComeInOrder)
{
    Host host (4);

    {
        const HostAnnouncements::HostCallScope hostCall (host.announcements);
        host.set (1, 0.25f);

        {
            const HostAnnouncements::HostCallScope nested (host.announcements);
            host.announcements.add (Kind::gestureBegins, 2);
            host.set (2, 0.5f);
        }

        EXPECT_TRUE (host.takeHeard().empty()) << "a nested call's end is not the host call's";
        host.announcements.add (Kind::gestureEnds, 2);
    }

    EXPECT_EQ (host.takeHeard(), (Heard { "a1=0.25", "b2", "a2=0.50", "e2" }));
    EXPECT_FALSE (host.announcements.anyWaiting());
    EXPECT_EQ (host.timerStarts, 0) << "what a call's end delivers needs no timer";
}

// A value that waits takes in later ones, and is read when the host is told of it; a
// gesture's begin or end parts the values before it from those after.
TEST (HostAnnouncements, ValuesWaitingMergeIntoTheLatestButNotAcrossAGesture)
{
    Host host (3);

    {
        const HostAnnouncements::HostCallScope hostCall (host.announcements);
        host.set (0, 0.1f);
        host.set (1, 0.2f);
        host.set (0, 0.3f);
        host.announcements.add (Kind::gestureBegins, 0);
        host.set (0, 0.4f);
        host.set (0, 0.5f);
        host.announcements.add (Kind::gestureEnds, 0);
        host.set (1, 0.6f);
    }

    EXPECT_EQ (host.takeHeard(), (Heard { "a0=0.50", "a1=0.60", "b0", "a0=0.50", "e0" }));
}

// A host that calls the plug-in from inside its callback: what that call queues waits for
// the delivery under way, on this instance or another, and nothing is told from deeper.
TEST (HostAnnouncements, WhatTheHostsCallbackCallsForWaitsForTheDeliveryUnderWay)
{
    Host host (8), other (8);
    int reentered = 0;

    host.onHeard = [&] (Kind, int index)
    {
        if (index >= 7)
            return;

        const HostAnnouncements::HostCallScope reentry (host.announcements);
        host.set (index + 1, 0.5f);
        ++reentered;
    };

    {
        const HostAnnouncements::HostCallScope hostCall (host.announcements);
        host.set (0, 0.5f);
    }

    EXPECT_EQ (reentered, 7);
    EXPECT_EQ (host.takeHeard().size(), 8u);
    EXPECT_EQ (host.deepest, 0);

    // Another instance, called from inside this one's callback, is told at the end of the
    // host's next call into it, not by its timer on JUCE's own message thread (its editor
    // open, the timer is started for an idle call).
    other.announcements.setEditorOpen (true);
    host.onHeard = [&] (Kind, int)
    {
        const HostAnnouncements::HostCallScope callOnOther (other.announcements);
        other.set (3, 0.75f);
    };

    {
        const HostAnnouncements::HostCallScope hostCall (host.announcements);
        host.set (0, 0.25f);
    }

    EXPECT_TRUE (other.takeHeard().empty());
    EXPECT_GT (other.timerStarts, 0);
    other.announcements.deliverFromMessageLoop();
    EXPECT_TRUE (other.takeHeard().empty());

    {
        const HostAnnouncements::HostCallScope nextCall (other.announcements);
    }

    EXPECT_EQ (other.takeHeard(), (Heard { "a3=0.75" }));
}

// Outside any host call (JUCE's message thread) and on the audio side nothing is told at
// once, nor by the timer on JUCE's own message thread, which JUCE waits for while a host
// opens or closes an editor: the host's next call delivers. The timer runs only where it
// can deliver, inside an open editor's idle calls: with no editor open it never starts, so
// a loaded instance keeps nothing waking. With an editor open it runs while the host may
// process (the audio side then only queues) and is started for what waits otherwise.
TEST (HostAnnouncements, OutsideAHostCallAndOnTheAudioSideTheHostsNextCallDelivers)
{
    const struct
    {
        const char* where;
        bool audioSide, processing, editorOpen;
        int timerStartsBefore, timerStartsQueuing;
    } cases[] = {
        { "outside a host call, no editor", false, false, false, 0, 0 },
        { "outside a host call, editor open", false, false, true, 0, 1 },
        { "on the audio side while processing, no editor", true, true, false, 0, 0 },
        { "on the audio side while processing, editor open", true, true, true, 1, 0 },
        { "on the audio side while suspended, no editor", true, false, false, 0, 0 },
        { "on the audio side while suspended, editor open", true, false, true, 0, 1 },
    };

    for (const auto& c : cases)
    {
        Host host (2);
        host.announcements.setProcessing (c.processing);
        host.announcements.setEditorOpen (c.editorOpen);
        EXPECT_EQ (host.timerStarts, c.timerStartsBefore) << c.where;
        host.timerStarts = 0;

        std::thread thread ([&]
                            {
                                std::optional<HostAnnouncements::AudioSideScope> audioSide;

                                if (c.audioSide)
                                    audioSide.emplace();

                                host.set (1, 0.5f);

                                if (c.audioSide)
                                {
                                    host.announcements.deliver();
                                    host.announcements.deliverFromMessageLoop();
                                }
                            });
        thread.join();

        EXPECT_TRUE (host.takeHeard().empty()) << c.where;
        EXPECT_EQ (host.timerStarts, c.timerStartsQueuing) << c.where;
        EXPECT_EQ (host.announcements.needsTimer(), c.editorOpen) << c.where;

        host.announcements.setProcessing (false);
        host.announcements.deliverFromMessageLoop();
        EXPECT_TRUE (host.takeHeard().empty()) << c.where << ": told from JUCE's own message thread";

        {
            const HostAnnouncements::HostCallScope nextCall (host.announcements);
        }

        EXPECT_EQ (host.takeHeard(), (Heard { "a1=0.50" })) << c.where;
        EXPECT_FALSE (host.announcements.needsTimer()) << c.where;
    }
}

// An editor that opens finds what waits and what may come: the timer starts for it, and
// stops being wanted once the editor closes, whatever waits then.
TEST (HostAnnouncements, TheTimerIsWantedOnlyWhileAnEditorIsOpen)
{
    Host host (2);
    host.announcements.setProcessing (true);
    host.set (0, 0.5f);
    EXPECT_EQ (host.timerStarts, 0);
    EXPECT_FALSE (host.announcements.needsTimer());

    host.announcements.setEditorOpen (true);
    EXPECT_EQ (host.timerStarts, 1);
    EXPECT_TRUE (host.announcements.needsTimer());

    host.announcements.setEditorOpen (false);
    EXPECT_FALSE (host.announcements.needsTimer());
    EXPECT_TRUE (host.announcements.anyWaiting()) << "the host's next call tells it";
}

// Inside a host call that serves the message loop (an idle call), the timer delivers too:
// there an editor's timers run for every instance, and nothing is held at the loop's top.
TEST (HostAnnouncements, TheTimerDeliversInsideAnIdleCallButNoOtherCall)
{
    for (const bool idle : { true, false })
    {
        Host host (2), other (2);
        const HostAnnouncements::HostCallScope hostCall (host.announcements, idle);
        other.set (0, 0.5f);
        other.announcements.deliverFromMessageLoop();
        EXPECT_EQ (other.takeHeard().size(), idle ? 1u : 0u) << (idle ? "idle" : "other call");
    }
}

// Queuing never allocates, on any thread, inside a host call or not.
TEST (HostAnnouncements, QueuingAllocatesNothing)
{
    Host host (4);
    host.announcements.setProcessing (true);
    int allocated = -1;

    std::thread audio ([&]
                       {
                           const HostAnnouncements::AudioSideScope audioSide;
                           const auto before = allocations;

                           for (int i = 0; i < 100; ++i)
                           {
                               host.announcements.add (Kind::gestureBegins, i % 4);
                               host.set (i % 4, 0.5f);
                               host.announcements.add (Kind::gestureEnds, i % 4);
                           }

                           allocated = allocations - before;
                       });
    audio.join();

    EXPECT_EQ (allocated, 0);
}

// A ring that fills (nothing delivers for long): every parameter's last value still reaches
// the host, and every gesture told is closed.
TEST (HostAnnouncements, AFullQueueLosesNoValueAndLeavesNoGestureOpen)
{
    Host host (2);
    host.announcements.setProcessing (true);

    {
        const HostAnnouncements::AudioSideScope audioSide;

        for (int i = 0; i < 1000; ++i)
        {
            host.announcements.add (Kind::gestureBegins, i % 2);
            host.set (i % 2, (float) i / 1000.0f);
            host.announcements.add (Kind::gestureEnds, i % 2);
        }
    }

    host.announcements.setProcessing (false);
    host.announcements.deliver();
    const auto heard = host.takeHeard();
    std::array<int, 2> open {};
    std::array<std::string, 2> lastValue;

    for (const auto& word : heard)
    {
        const int index = word[1] - '0';

        if (word[0] == 'b')
            EXPECT_EQ (open[(size_t) index]++, 0) << "a gesture begun inside another";
        else if (word[0] == 'e')
            EXPECT_EQ (open[(size_t) index]--, 1) << "a gesture ended that was not begun";
        else
            lastValue[(size_t) index] = word;
    }

    EXPECT_LT (heard.size(), 3000u) << "the queue is bounded";
    EXPECT_EQ (open, (std::array<int, 2> { 0, 0 }));
    EXPECT_EQ (lastValue[0], "a0=0.99");
    EXPECT_EQ (lastValue[1], "a1=0.99");
}

// Host calls on several threads at once: one thread at a time tells the host, nothing is
// stranded, and the host's last value of each parameter is the parameter's.
TEST (HostAnnouncements, OneThreadAtATimeDeliversAndTheLastValueIsTheParameters)
{
    constexpr int parameters = 16, threads = 4;
    Host host (parameters);
    std::vector<std::thread> callers;

    for (int t = 0; t < threads; ++t)
        callers.emplace_back ([&, t]
                              {
                                  for (int i = 0; i < 2000; ++i)
                                  {
                                      const HostAnnouncements::HostCallScope hostCall (host.announcements);
                                      host.set ((i + t) % parameters, (float) ((i * 7 + t) % 100) / 100.0f);
                                  }
                              });

    for (auto& caller : callers)
        caller.join();

    EXPECT_FALSE (host.announcements.anyWaiting());
    EXPECT_EQ (host.concurrentMost, 1);
    std::vector<std::string> last ((size_t) parameters);

    for (const auto& word : host.takeHeard())
        last[(size_t) std::stoi (word.substr (1))] = word;

    for (int i = 0; i < parameters; ++i)
        EXPECT_EQ (last[(size_t) i], "a" + std::to_string (i) + "=" + std::to_string (host.values[(size_t) i].load()).substr (0, 4));
}

} // namespace
