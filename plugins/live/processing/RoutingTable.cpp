/*
 * Fills a vector once with all 720 orders of six blocks and converts between routing values,
 * indices and position lists; positionsAt indexes the vector unchecked, so its index must already
 * be clamped, as indexFor does.
 */
#include "RoutingTable.h"

#include <cmath>

const RoutingTable& RoutingTable::get()
{
    static const RoutingTable table;
    return table;
}

RoutingTable::RoutingTable()
{
    orders.reserve (numOrders);
    addPermutations ({ 0, 1, 2, 3, 4, 5 }, 0, numBlocks - 1);
}

// Fixes each candidate at start in turn, recurses on the rest, then swaps back so the next
// candidate starts from the same arrangement; entry 0 is the identity, entry 1 is {0,1,2,3,5,4}.
void RoutingTable::addPermutations (Positions positions, int start, int end)
{
    if (start == end)
    {
        orders.push_back (positions);
        return;
    }

    for (int i = start; i <= end; ++i)
    {
        std::swap (positions[(size_t) start], positions[(size_t) i]);
        addPermutations (positions, start + 1, end);
        std::swap (positions[(size_t) start], positions[(size_t) i]);
    }
}

int RoutingTable::indexFor (float routingValue)
{
    // Written as not-greater-than so that NaN and negatives both give 0; 3.7 gives 3, 800 gives
    // 719.
    if (! (routingValue > 0.0f))
        return 0;

    return routingValue >= (float) (numOrders - 1) ? numOrders - 1 : (int) routingValue;
}

const RoutingTable::Positions& RoutingTable::positionsAt (int index) const
{
    return orders[(size_t) index];
}

juce::Array<int> RoutingTable::getPositions (const float* routingValue) const
{
    const auto value = *routingValue;

    // NaN fails both tests; -0.5 passes and truncates to entry 0.
    if (! (value > -1.0f && value < (float) orders.size()))
        return {};

    const auto& entry = orders[(size_t) (int) value];
    return juce::Array<int> (entry.data(), numBlocks);
}

float RoutingTable::indexOf (const juce::Array<int>& positions) const
{
    if (positions.size() != numBlocks)
        return -1.0f;

    for (size_t i = 0; i < orders.size(); ++i)
        if (std::equal (orders[i].begin(), orders[i].end(), positions.begin()))
            return (float) i;

    return -1.0f;
}
