#pragma once

#include <atomic>

namespace Velmaren
{

/** A one-byte lock for the few words the message and render threads hand each other;
    held only for a copy or a short list edit, never across a call out. */
class ByteSpinLock
{
public:
    void lock() noexcept
    {
        while (locked.exchange (true, std::memory_order_acquire))
        {
        }
    }

    void unlock() noexcept  { locked.store (false, std::memory_order_release); }

private:
    std::atomic<bool> locked { false };
};

} // namespace Velmaren
