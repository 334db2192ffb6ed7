/*
 * Keeps one save chunk per calling thread, found under a lock.
 */
#include "SavedChunks.h"

namespace Velmaren
{

juce::MemoryBlock& SavedChunks::ofThisThread()
{
    const std::lock_guard<std::mutex> guard (lock);
    return chunks[std::this_thread::get_id()];
}

} // namespace Velmaren
