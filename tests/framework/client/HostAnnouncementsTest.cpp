#include <framework/client/HostAnnouncements.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

using Velmaren::HostAnnouncements;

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

const int instanceA = 1, instanceB = 2;

TEST (HostAnnouncements, WaitForTheOutermostHostCallAndComeInOrder)
{
    std::vector<int> heard;
    auto announce = [&] (int n) { return [&heard, n] { heard.push_back (n); }; };

    EXPECT_FALSE (HostAnnouncements::holdBack (&instanceA, announce (0))) << "outside a host call: at once";

    {
        const HostAnnouncements::HostCallScope hostCall;
        EXPECT_TRUE (HostAnnouncements::holdBack (&instanceA, announce (1)));

        {
            const HostAnnouncements::HostCallScope nested;
            EXPECT_TRUE (HostAnnouncements::holdBack (&instanceB, announce (2)));
        }

        EXPECT_TRUE (heard.empty()) << "a nested call's end is not the host call's";

        // The host calls the plug-in again from its callback: what that call holds back
        // comes after what waits already.
        HostAnnouncements::holdBack (&instanceA, [&]
                                     {
                                         heard.push_back (3);
                                         const HostAnnouncements::HostCallScope reentered;
                                         HostAnnouncements::holdBack (&instanceA, announce (5));
                                     });
        HostAnnouncements::holdBack (&instanceB, announce (4));
    }

    EXPECT_EQ (heard, (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (HostAnnouncements::waitingOnThisThread(), 0);
}

TEST (HostAnnouncements, AnInstanceThatGoesTakesWhatWaitsForItOnEveryThread)
{
    std::vector<int> heard;
    std::atomic<bool> heldBack { false }, forgotten { false };

    std::thread other ([&]
                       {
                           const HostAnnouncements::HostCallScope hostCall;
                           HostAnnouncements::holdBack (&instanceA, [&] { heard.push_back (1); });
                           HostAnnouncements::holdBack (&instanceB, [&] { heard.push_back (2); });
                           heldBack = true;

                           while (! forgotten)
                               std::this_thread::yield();
                       });

    while (! heldBack)
        std::this_thread::yield();

    HostAnnouncements::forget (&instanceA);
    forgotten = true;
    other.join();

    EXPECT_EQ (heard, (std::vector<int> { 2 }));
}

TEST (HostAnnouncements, AThreadNeverInAHostCallAnnouncesAtOnce)
{
    bool heldBack = true;
    std::thread audio ([&] { heldBack = HostAnnouncements::holdBack (&instanceA, [] {}); });
    audio.join();

    EXPECT_FALSE (heldBack);
}

// The audio thread announces its meters outside any host call, with as much to carry as a
// call to the host has: nothing is allocated for it.
TEST (HostAnnouncements, OutsideAHostCallNothingIsAllocated)
{
    int allocated = -1;

    std::thread audio ([&]
                       {
                           const std::array<double, 6> call {};
                           const auto before = allocations;
                           HostAnnouncements::holdBack (&instanceA, [call] { (void) call; });
                           allocated = allocations - before;
                       });
    audio.join();

    EXPECT_EQ (allocated, 0);
}

} // namespace
