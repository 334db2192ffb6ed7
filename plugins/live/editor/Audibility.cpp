/*
 * Computes every block's audible and reachable flags once, in the constructor, from how many
 * blocks are soloed and where the highest listen switch sits. The accessors only read the stored
 * flags.
 */
#include "Audibility.h"

#include <algorithm>

Audibility::Audibility (const Switches& switches)
{
    const auto listen = listenIndex (switches.listen);
    const auto soloCount = std::count (switches.solo.begin(), switches.solo.end(), true);

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto b = (size_t) block;
        // Any solo overrules a block unless that block's own solo is the only one: with only block
        // 3 soloed, block 3 compares 1 > 1 and stays, while every other block compares 1 > 0 and
        // is overruled.
        const bool overruled = soloCount > (switches.solo[b] ? 1 : 0);
        bool beforeListenPoint = true;

        // A movable block counts only when its chain slot lies before the listen point; with no
        // listen switch on, listen equals numMovable.
        if (block < numMovable)
            beforeListenPoint = switches.positions[b] < listen;
        else if (listen < numMovable)
            // A send taken after the chain hears nothing of it while a listen point cuts it.
            beforeListenPoint = block == delayBlock ? switches.delayPre : switches.reverbPre;

        reachable[b] = ! overruled && beforeListenPoint;
        audible[b] = reachable[b] && (switches.in[b] || switches.solo[b]);
    }

    soloOrListenActive = soloCount > 0 || listen < numMovable;
}

int Audibility::listenIndex (const std::array<bool, numMovable>& listen) noexcept
{
    // Counting down returns the highest set switch first: with switches 1 and 4 on, the result is
    // 4.
    for (int index = numMovable; --index >= 0;)
        if (listen[(size_t) index])
            return index;

    return numMovable;
}
