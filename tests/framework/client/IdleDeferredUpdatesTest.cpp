/*
 * Checks that IdleDeferredUpdates queues each Update once in the order first deferred and drops
 * one destroyed while waiting. Within an EditIdleBudget, serve stops after the update that spends
 * the budget, yet an already spent budget still serves one.
 */
#include <framework/client/EditIdleBudget.h>
#include <framework/client/IdleDeferredUpdates.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using Velmaren::EditIdleBudget;
using Velmaren::IdleDeferredUpdates;

namespace
{

struct Noted : IdleDeferredUpdates::Update
{
    Noted (std::vector<int>& servedOnes, int n, int sleepMs = 0) : served (servedOnes), number (n), sleep (sleepMs) {}

    void serveDeferred() override
    {
        served.push_back (number);
        std::this_thread::sleep_for (std::chrono::milliseconds (sleep));
    }

    std::vector<int>& served;
    const int number, sleep;
};

TEST (IdleDeferredUpdates, WaitOnceEachInOrderAndAreServedAsFarAsTheNextBudgetGoes)
{
    std::vector<int> served;
    // Sleeps 2 ms past the budget's length, so serving stops right after it.
    Noted first (served, 1), slow (served, 2, (int) EditIdleBudget::length.count() + 2), third (served, 3);
    auto gone = std::make_unique<Noted> (served, 4);

    // The first update is deferred twice but served once, in its first place; the second deferral
    // adds nothing.
    for (auto* update : std::initializer_list<IdleDeferredUpdates::Update*> { &first, &slow, gone.get(), &first, &third })
        IdleDeferredUpdates::defer (*update);

    gone.reset();

    {
        const EditIdleBudget budget;
        IdleDeferredUpdates::serve();
    }

    EXPECT_EQ (served, (std::vector<int> { 1, 2 })) << "the slow one spent the budget; the deleted one left the queue";
    EXPECT_TRUE (IdleDeferredUpdates::isWaiting (third));

    {
        // A budget already spent still serves the first in line.
        const EditIdleBudget budget;
        std::this_thread::sleep_for (EditIdleBudget::length + std::chrono::milliseconds (2));
        IdleDeferredUpdates::serve();
    }

    EXPECT_EQ (served, (std::vector<int> { 1, 2, 3 }));
    EXPECT_FALSE (IdleDeferredUpdates::isWaiting (third));
}

} // namespace
