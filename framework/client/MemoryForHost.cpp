/*
 * Hands each host call a block chosen by its thread and nesting depth, so nested or concurrent
 * calls get separate blocks.
 */
#include "MemoryForHost.h"

namespace Velmaren
{

MemoryForHost::Call::Call (MemoryForHost& memoryOfTheKind)
    : memory (memoryOfTheKind), handed (memory.enter())
{
}

MemoryForHost::Call::~Call()
{
    memory.leave();
}

juce::MemoryBlock& MemoryForHost::enter()
{
    const std::lock_guard<std::mutex> guard (lock);
    auto& thread = threads[std::this_thread::get_id()];

    // The first call this deep adds a block; the deque keeps earlier blocks in place.
    if (thread.callsUnderWay == thread.byDepth.size())
        thread.byDepth.emplace_back();

    return thread.byDepth[thread.callsUnderWay++];
}

void MemoryForHost::leave()
{
    const std::lock_guard<std::mutex> guard (lock);
    --threads[std::this_thread::get_id()].callsUnderWay;
}

} // namespace Velmaren
