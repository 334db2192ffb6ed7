// The band strip's lock-outs as a table of switch settings, and the crossovers' spacing.

#include "BandRules.h"

#include <gtest/gtest.h>

TEST (BandRules, LockOuts)
{
    struct Case
    {
        std::array<bool, 4> in, solo;
        bool listen, externalKey;
        std::array<bool, 4> canSolo;
        bool canListen;
    };

    const Case cases[] = {
        // Everything in, nothing soloed, no key: solos free, listening impossible.
        { { 1, 1, 1, 1 }, { 0, 0, 0, 0 }, false, false, { 1, 1, 1, 1 }, false },
        // With the external key, listening is free while no band is soloed.
        { { 1, 1, 1, 1 }, { 0, 0, 0, 0 }, false, true, { 1, 1, 1, 1 }, true },
        { { 1, 1, 1, 1 }, { 0, 1, 0, 0 }, false, true, { 1, 1, 1, 1 }, false },
        // A soloed band that is out still counts as soloed, but cannot be soloed again.
        { { 1, 1, 0, 1 }, { 0, 0, 1, 0 }, false, true, { 1, 1, 0, 1 }, false },
        // Listening locks every solo out.
        { { 1, 1, 1, 1 }, { 0, 0, 0, 0 }, true, true, { 0, 0, 0, 0 }, true },
    };

    for (const auto& c : cases)
    {
        const BandRules rules ({ c.in, c.solo, c.listen, c.externalKey });

        for (int band = 0; band < 4; ++band)
        {
            EXPECT_EQ (rules.canSolo (band), c.canSolo[(size_t) band]) << "band " << band + 1;
            EXPECT_EQ (rules.canEdit (band), c.in[(size_t) band]);
        }

        EXPECT_EQ (rules.canListen(), c.canListen);
        EXPECT_FALSE (rules.canAutoSolo (-1));
    }
}

TEST (CrossoverSpacing, TheMovedCrossoverPushesItsNeighbours)
{
    struct Case
    {
        std::array<float, 3> before;
        int moved;
        std::array<float, 3> after;
    };

    const Case cases[] = {
        // Far enough apart: nothing moves.
        { { 0.2f, 0.5f, 0.8f }, 1, { 0.2f, 0.5f, 0.8f } },
        // Crossover 1 moved up to crossover 2 pushes 2, and 2 pushes 3.
        { { 0.58f, 0.6f, 0.64f }, 0, { 0.58f, 0.63f, 0.68f } },
        // Crossover 3 moved down pushes 2 and 1 below it.
        { { 0.4f, 0.45f, 0.42f }, 2, { 0.32f, 0.37f, 0.42f } },
        // The middle one pushes both ways.
        { { 0.5f, 0.52f, 0.55f }, 1, { 0.47f, 0.52f, 0.57f } },
    };

    for (const auto& c : cases)
    {
        const auto after = CrossoverSpacing::spread (c.before, c.moved);

        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR (after[k], c.after[k], 1e-6f) << "crossover " << k + 1 << " after moving " << c.moved + 1;
    }
}
