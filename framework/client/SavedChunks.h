#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <thread>

namespace Velmaren
{

/** The chunks one instance hands out to its host's saves (effGetChunk), one per thread of
    the host. A host reads the chunk after the call returns, until it calls the instance
    again. JUCE's client keeps a single chunk per instance, which a save or a restore on
    another thread frees or replaces meanwhile: a host saving on its GUI thread while its
    engine thread saved or restored read freed memory. Here each thread's chunk is its own,
    and lasts until that thread saves the instance again, or the instance goes. The lock
    only finds a thread's place, and is never held while the host or the processor is
    called. */
class SavedChunks
{
public:
    /** Host's thread: this thread's chunk, to be filled with a save. */
    juce::MemoryBlock& ofThisThread();

private:
    std::mutex lock;
    std::map<std::thread::id, juce::MemoryBlock> chunks;   // each stays put while others come
};

} // namespace Velmaren
