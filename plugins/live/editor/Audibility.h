#pragma once

#include "RoutingTable.h"

#include <array>

/** Which of the channel strip's eight blocks the listener hears, worked out from the
    switches alone, so the editor can dim what is silent and lock what cannot matter.
    Blocks in block order: the six movable ones, then delay and reverb. */
class Audibility
{
public:
    static constexpr int numBlocks = 8;
    static constexpr int numMovable = RoutingTable::numBlocks;
    static constexpr int delayBlock = numMovable, reverbBlock = numMovable + 1;

    struct Switches
    {
        std::array<bool, numBlocks> in {}, solo {};
        std::array<bool, numMovable> listen {};

        /** Chain slot of each movable block. */
        RoutingTable::Positions positions {};

        bool delayPre = false, reverbPre = false;
    };

    explicit Audibility (const Switches& switches);

    /** Heard now: switched in or soloed, not overruled by another solo, and not cut off
        by the listen point. */
    bool isAudible (int block) const noexcept   { return audible[(size_t) block]; }

    /** Whether the block's In and Solo switches can change what is heard. */
    bool isReachable (int block) const noexcept { return reachable[(size_t) block]; }

    bool isSoloOrListenActive() const noexcept  { return soloOrListenActive; }

    /** The highest listen switch that is on, or numMovable when none is. */
    static int listenIndex (const std::array<bool, numMovable>& listen) noexcept;

private:
    std::array<bool, numBlocks> audible {}, reachable {};
    bool soloOrListenActive = false;
};
