#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** The 720 orders of the channel strip's six movable blocks. The index of each order is
    what the routing parameter, saved states and presets hold, so the generation order is
    fixed for good. Built once per process, then only read, from any thread. */
class RoutingTable
{
public:
    static constexpr int numBlocks = 6;
    static constexpr int numOrders = 720;

    /** Entry b is the chain position (0 runs first) of block b, in block order
        gate, de-esser, compressor, equaliser, filters, chorus. */
    using Positions = std::array<int, numBlocks>;

    /** Builds the table on first use; safe from several threads at once. */
    static const RoutingTable& get();

    /** A routing value as an index into the table: truncated, clamped to the table,
        NaN to 0. */
    static int indexFor (float routingValue);

    const Positions& positionsAt (int index) const;

    /** A copy of the entry at the value's integer part; empty outside the table. */
    juce::Array<int> getPositions (const float* routingValue) const;

    /** The index of the first entry equal to the positions, or -1. */
    float indexOf (const juce::Array<int>& positions) const;

private:
    RoutingTable();
    void addPermutations (Positions positions, int start, int end);

    std::vector<Positions> orders;
};
