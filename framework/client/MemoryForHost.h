#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace Velmaren
{

/** Memory one instance hands its host from one kind of call, which the host reads after the
    call returns: a save's chunk (effGetChunk), the speaker arrangements
    (effGetSpeakerArrangement). The rule:

        What a call hands the host stays whole and unchanged until that thread's next call
        of the same kind that begins after it returned, or until the instance goes.

    Nothing else touches it: not a call on another thread, nor one the host makes from
    inside a callback of ours while the call is under way. Such callbacks come after the
    memory's address is written: every call but the audio thread's ends by telling the host
    what waits for it (HostAnnouncements), and a host saves again from there (an undo step
    for the change it was just told), restores, or asks again.

    So each block belongs to a thread and a depth, the number of calls of the kind under way
    on that thread. A Call spans the whole host call, the telling at its end included; a
    call made from inside it meanwhile is one deeper and gets a block of its own. The lock
    only finds a place, and is never held while the host or the processor is called.

    JUCE's client keeps a single block per instance, which a call on another thread, or one
    from inside a callback, frees while the host is still to read it. */
class MemoryForHost
{
public:
    /** Around the whole of one host call of the kind: its block, for the call to fill and
        hand out. */
    class Call
    {
    public:
        explicit Call (MemoryForHost& memoryOfTheKind);
        ~Call();

        Call (const Call&) = delete;
        Call& operator= (const Call&) = delete;

        juce::MemoryBlock& block() const noexcept  { return handed; }

    private:
        MemoryForHost& memory;
        juce::MemoryBlock& handed;
    };

private:
    struct ThreadsBlocks
    {
        std::deque<juce::MemoryBlock> byDepth; // a block stays put while deeper ones come
        std::size_t callsUnderWay = 0;
    };

    juce::MemoryBlock& enter();
    void leave();

    std::mutex lock;
    std::map<std::thread::id, ThreadsBlocks> threads; // each stays put while others come
};

} // namespace Velmaren
