#include <framework/client/MemoryForHost.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

using Velmaren::MemoryForHost;

namespace
{
    void fill (juce::MemoryBlock& block, const std::string& text)
    {
        block.replaceAll (text.data(), text.size());
    }

    std::string textOf (const juce::MemoryBlock& block)
    {
        return block.toString().toStdString();
    }
} // namespace

// A host saves from inside a callback that a save makes, from inside that one's callback
// again, and on another thread meanwhile: each fills a block of its own, and the outer
// save's block is as it left it. The next save once it returned reuses that block, so
// repeated saves do not pile up memory.
TEST (MemoryForHost, ABlockStaysUntilTheThreadsNextCallAfterItReturned)
{
    MemoryForHost chunks;
    const juce::MemoryBlock* outerBlock = nullptr;

    {
        const MemoryForHost::Call outer (chunks);
        outerBlock = &outer.block();
        fill (outer.block(), "outer");

        {
            const MemoryForHost::Call nested (chunks);
            fill (nested.block(), "nested");

            const MemoryForHost::Call deeper (chunks);
            fill (deeper.block(), "deeper");
            EXPECT_EQ (textOf (nested.block()), "nested");
        }

        std::thread ([&]
                     {
                         const MemoryForHost::Call onAnotherThread (chunks);
                         fill (onAnotherThread.block(), "another thread");
                     })
            .join();

        EXPECT_EQ (textOf (outer.block()), "outer");
    }

    const MemoryForHost::Call next (chunks);
    EXPECT_EQ (&next.block(), outerBlock);
}
