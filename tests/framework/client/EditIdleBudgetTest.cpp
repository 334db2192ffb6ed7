/*
 * Checks EditIdleBudget as a scope limit kept per thread. Outside any budget nothing is spent;
 * inside one, it is spent only after length elapses, and another thread is never limited. A nested
 * budget starts fresh, and once it ends the outer budget's spent state is back.
 */
#include <framework/client/EditIdleBudget.h>

#include <gtest/gtest.h>

#include <thread>

using Velmaren::EditIdleBudget;

TEST (EditIdleBudget, IsSpentOnlyInsideAnIdleCallThatRanPastItsLength)
{
    EXPECT_FALSE (EditIdleBudget::isSpentOnThisThread()) << "outside an idle call nothing limits the dispatch";

    {
        const EditIdleBudget budget;
        EXPECT_FALSE (EditIdleBudget::isSpentOnThisThread()) << "the first message of a call is always served";

        // Two milliseconds over length leave a margin past the budget.
        std::this_thread::sleep_for (EditIdleBudget::length + std::chrono::milliseconds (2));
        EXPECT_TRUE (EditIdleBudget::isSpentOnThisThread());

        // Another thread's dispatch (JUCE's own message thread) is not limited by this call.
        bool spentElsewhere = true;
        std::thread ([&] { spentElsewhere = EditIdleBudget::isSpentOnThisThread(); }).join();
        EXPECT_FALSE (spentElsewhere);

        {
            const EditIdleBudget nested;
            EXPECT_FALSE (EditIdleBudget::isSpentOnThisThread());
        }

        EXPECT_TRUE (EditIdleBudget::isSpentOnThisThread()) << "a nested call gives back the outer call's budget";
    }

    EXPECT_FALSE (EditIdleBudget::isSpentOnThisThread());
}
