// Which blocks the editor shows as heard, from In, Solo, listen, PRE and the routing.

#include "Audibility.h"

#include <gtest/gtest.h>

namespace
{
    // Blocks in block order: gate, de-esser, compressor, equaliser, filters, chorus, delay,
    // reverb; one character per block.
    std::array<bool, Audibility::numBlocks> flags (const char* text)
    {
        // The array is value-initialised, and each entry is true only where the text has a '1'.
        // The text needs at least numBlocks characters, and any other character reads as false.
        std::array<bool, Audibility::numBlocks> result {};

        for (size_t block = 0; block < result.size(); ++block)
            result[block] = text[block] == '1';

        return result;
    }

    std::string describe (const Audibility& audibility, bool reachable)
    {
        std::string text;

        // Writes one character per block, '1' where the chosen query holds, so a failure prints in
        // the same form as the case table.
        for (int block = 0; block < Audibility::numBlocks; ++block)
            text += (reachable ? audibility.isReachable (block) : audibility.isAudible (block)) ? '1' : '0';

        return text;
    }

    // The cases treat each entry as the chain slot of movable block i. In filtersFirst, the
    // filters (block 4) sit in slot 0 and the gate in slot 1, so listen index 2 keeps those two
    // blocks.
    constexpr RoutingTable::Positions inBlockOrder { 0, 1, 2, 3, 4, 5 };
    constexpr RoutingTable::Positions filtersFirst { 1, 2, 3, 4, 0, 5 };  // the default routing

    struct Case
    {
        const char* what;
        const char* in;
        const char* solo;
        int listen;  // listen button index that is on, -1 for none
        RoutingTable::Positions positions;
        bool delayPre, reverbPre;
        const char* audible;
        const char* reachable;
        // The expected value of isSoloOrListenActive. It is true in every case that has a solo or
        // a listen point and false in the others.
        bool soloOrListenActive;
    };

    // In these cases audible and reachable differ only where blocks are switched out: those blocks
    // stay reachable. The pre send case keeps the delay (block 6) with listen 0, while the post
    // reverb is cut.
    const Case cases[] {
        { "everything in",                 "11111111", "00000000", -1, inBlockOrder, false, false, "11111111", "11111111", false },
        { "switched-out blocks only dim",  "01011110", "00000000", -1, inBlockOrder, false, false, "01011110", "11111111", false },
        { "a solo overrules the others",   "11111111", "00100000", -1, inBlockOrder, false, false, "00100000", "00100000", true },
        { "a soloed block counts as in",   "11011111", "00100000", -1, inBlockOrder, false, false, "00100000", "00100000", true },
        { "two solos overrule each other", "11111111", "10000010", -1, inBlockOrder, false, false, "00000000", "00000000", true },
        { "listen 3 keeps slots 0 and 1",  "11111111", "00000000",  2, inBlockOrder, false, false, "11000000", "11000000", true },
        { "listen follows the chain",      "11111111", "00000000",  2, filtersFirst, false, false, "10001000", "10001000", true },
        { "listen 1 leaves no block",      "11111111", "00000000",  0, inBlockOrder, false, false, "00000000", "00000000", true },
        { "a send taken before the chain", "11111111", "00000000",  0, inBlockOrder, true,  false, "00000010", "00000010", true },
        { "sends stay without a listen",   "11111111", "00000000", -1, inBlockOrder, true,  true,  "11111111", "11111111", false },
        { "a soloed post send is cut",     "11111111", "00000010",  3, inBlockOrder, false, false, "00000000", "00000000", true },
        { "a soloed block behind listen",  "11111111", "10000000",  0, inBlockOrder, false, false, "00000000", "00000000", true },
    };
} // namespace

TEST (Audibility, FollowsInSoloListenPreAndRouting)
{
    for (const auto& c : cases)
    {
        Audibility::Switches switches;
        switches.in = flags (c.in);
        switches.solo = flags (c.solo);
        switches.positions = c.positions;
        switches.delayPre = c.delayPre;
        switches.reverbPre = c.reverbPre;

        // At most one listen point is set per case. A value of -1 leaves all of them off.
        if (c.listen >= 0)
            switches.listen[(size_t) c.listen] = true;

        const Audibility audibility (switches);
        EXPECT_EQ (describe (audibility, false), c.audible) << c.what;
        EXPECT_EQ (describe (audibility, true), c.reachable) << c.what;
        EXPECT_EQ (audibility.isSoloOrListenActive(), c.soloOrListenActive) << c.what;
    }
}

TEST (Audibility, TheHighestListenPointCounts)
{
    // With no listen point, listenIndex returns numMovable. With several set, the highest index
    // wins, so 3 beats 0.
    EXPECT_EQ (Audibility::listenIndex ({}), Audibility::numMovable);
    EXPECT_EQ (Audibility::listenIndex ({ true, false, false, true, false, false }), 3);
    EXPECT_EQ (Audibility::listenIndex ({ false, false, false, false, false, true }), 5);
}
