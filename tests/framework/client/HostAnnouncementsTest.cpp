#include <framework/client/HostAnnouncements.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Velmaren::HostAnnouncements;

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

} // namespace
