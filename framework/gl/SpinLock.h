#pragma once

#include <atomic>
#include <mutex>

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

/** A value the message thread sets and the render thread reads, each time whole, under
    its own ByteSpinLock. */
template <typename Value>
class SpinGuarded
{
public:
    void set (const Value& newValue)
    {
        const std::lock_guard<ByteSpinLock> hold (lock);
        value = newValue;
    }

    Value get() const
    {
        const std::lock_guard<ByteSpinLock> hold (lock);
        return value;
    }

    /** Runs reader on the value under the lock; reader must not call out. */
    template <typename Reader>
    void read (Reader&& reader) const
    {
        const std::lock_guard<ByteSpinLock> hold (lock);
        reader (value);
    }

private:
    mutable ByteSpinLock lock;
    Value value {};
};

} // namespace Velmaren
