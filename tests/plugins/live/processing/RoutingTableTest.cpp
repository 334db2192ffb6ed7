/*
 * Checks the table of every order of the six chain blocks. Each entry is a permutation of
 * positions 0 to 5, all 720 are distinct and come in a fixed order, and indices, positions and
 * texts convert into each other. Inputs outside the table are rejected or clamped. All tests read
 * the one table returned by RoutingTable::get().
 */
#include "KROLVProcessor.h"
#include "RoutingTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

namespace
{
    const RoutingTable& table = RoutingTable::get();
}

TEST (RoutingTable, HoldsEveryOrderOnceInGenerationOrder)
{
    // Each entry is collected as it comes, before the copy is sorted, so duplicates are counted on
    // the real orders.
    std::set<RoutingTable::Positions> distinct;

    for (int i = 0; i < RoutingTable::numOrders; ++i)
    {
        auto sorted = table.positionsAt (i);
        distinct.insert (sorted);
        // Once sorted, an entry must be exactly 0 to 5, so that each block gets one position.
        std::sort (sorted.begin(), sorted.end());
        EXPECT_EQ (sorted, (RoutingTable::Positions { 0, 1, 2, 3, 4, 5 })) << i;
    }

    // 720 is 6!, so every order appears exactly once.
    EXPECT_EQ (distinct.size(), 720u);

    // Positions are indexed by block in the order G, DS, C, EQ, F, CH, and each value is that
    // block's place in the chain. For index 152, {1, 2, 3, 4, 0, 5} puts F at place 0 and CH at
    // place 5, which gives F, G, DS, C, EQ, CH.
    const std::tuple<int, RoutingTable::Positions, const char*> checkpoints[] = {
        { 0, { 0, 1, 2, 3, 4, 5 }, "G, DS, C, EQ, F, CH" },   { 1, { 0, 1, 2, 3, 5, 4 }, "G, DS, C, EQ, CH, F" },
        { 2, { 0, 1, 2, 4, 3, 5 }, "G, DS, C, F, EQ, CH" },   { 3, { 0, 1, 2, 4, 5, 3 }, "G, DS, C, CH, EQ, F" },
        { 4, { 0, 1, 2, 5, 4, 3 }, "G, DS, C, CH, F, EQ" },   { 5, { 0, 1, 2, 5, 3, 4 }, "G, DS, C, F, CH, EQ" },
        { 6, { 0, 1, 3, 2, 4, 5 }, "G, DS, EQ, C, F, CH" },   { 24, { 0, 2, 1, 3, 4, 5 }, "G, C, DS, EQ, F, CH" },
        { 78, { 0, 4, 3, 2, 1, 5 }, "G, F, EQ, C, DS, CH" },  { 119, { 0, 5, 1, 2, 3, 4 }, "G, C, EQ, F, CH, DS" },
        { 120, { 1, 0, 2, 3, 4, 5 }, "DS, G, C, EQ, F, CH" }, { 152, { 1, 2, 3, 4, 0, 5 }, "F, G, DS, C, EQ, CH" },
        { 153, { 1, 2, 3, 4, 5, 0 }, "CH, G, DS, C, EQ, F" }, { 156, { 1, 2, 4, 3, 0, 5 }, "F, G, DS, EQ, C, CH" },
        { 192, { 1, 4, 2, 3, 0, 5 }, "F, G, C, EQ, DS, CH" }, { 198, { 1, 4, 3, 2, 0, 5 }, "F, G, EQ, C, DS, CH" },
        { 240, { 2, 1, 0, 3, 4, 5 }, "C, DS, G, EQ, F, CH" }, { 600, { 5, 1, 2, 3, 4, 0 }, "CH, DS, C, EQ, F, G" },
        { 718, { 5, 0, 1, 2, 4, 3 }, "DS, C, EQ, CH, F, G" }, { 719, { 5, 0, 1, 2, 3, 4 }, "DS, C, EQ, F, CH, G" },
    };

    for (const auto& [index, positions, text] : checkpoints)
    {
        EXPECT_EQ (table.positionsAt (index), positions) << index;
        EXPECT_EQ (KROLVProcessor::routingToText ((float) index), text) << index;
    }
}

TEST (RoutingTable, TextRoundTripsForEveryIndex)
{
    for (int i = 0; i < RoutingTable::numOrders; ++i)
        ASSERT_EQ (KROLVProcessor::routingFromText (KROLVProcessor::routingToText ((float) i)), (float) i);
}

TEST (RoutingTable, TextForms)
{
    // Commas and spaces in any number separate the names. Case matters, exactly six names are
    // needed, and anything else gives -1.
    const std::pair<const char*, float> cases[] = {
        { "F,G,DS,C,EQ,CH", 152.0f },
        { "F G DS C EQ CH", 152.0f },
        { "  F ,  G,,DS   C EQ , CH ", 152.0f },
        { "f, g, ds, c, eq, ch", -1.0f },
        { "F, G, DS, C, EQ", -1.0f },
        { "F, G, DS, C, EQ, X, CH", -1.0f }, // CH only after the sixth piece
        { "", -1.0f },
    };

    for (const auto& [text, index] : cases)
        EXPECT_EQ (KROLVProcessor::routingFromText (text), index) << text;
}

TEST (RoutingTable, LookupsOutsideTheTable)
{
    // getPositions takes a pointer to the value and drops the fraction, so 152.7 reads entry 152.
    const float inside = 152.7f, below = -1.0f, above = 720.0f, nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_EQ (table.getPositions (&inside), juce::Array<int> ({ 1, 2, 3, 4, 0, 5 }));
    // Values below the table, above it and NaN all give an empty array instead of a clamped entry.
    EXPECT_TRUE (table.getPositions (&below).isEmpty());
    EXPECT_TRUE (table.getPositions (&above).isEmpty());
    EXPECT_TRUE (table.getPositions (&nan).isEmpty());

    // indexOf gives -1 for a list that is too short or that repeats a position.
    EXPECT_EQ (table.indexOf ({ 0, 1, 2, 3, 4 }), -1.0f);
    EXPECT_EQ (table.indexOf ({ 0, 0, 1, 2, 3, 4 }), -1.0f);
    EXPECT_EQ (table.indexOf ({ 1, 2, 3, 4, 0, 5 }), 152.0f);
}

TEST (RoutingTable, AnyValueIsAnIndexInsideTheTable)
{
    // indexFor never fails. NaN and negatives go to 0, fractions are dropped, and anything past
    // the end, infinity included, goes to 719.
    const std::pair<float, int> cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0 }, { -5.0f, 0 }, { 0.9f, 0 }, { 152.99f, 152 },
        { 719.0f, 719 }, { 1.0e9f, 719 }, { std::numeric_limits<float>::infinity(), 719 },
    };

    for (const auto& [value, index] : cases)
        EXPECT_EQ (RoutingTable::indexFor (value), index) << value;

    // routingToText clamps the same way, so NaN names entry 0 and 5000 names entry 719.
    EXPECT_EQ (KROLVProcessor::routingToText (std::numeric_limits<float>::quiet_NaN()), "G, DS, C, EQ, F, CH");
    EXPECT_EQ (KROLVProcessor::routingToText (5000.0f), "DS, C, EQ, F, CH, G");
}
