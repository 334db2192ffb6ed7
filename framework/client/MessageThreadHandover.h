#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Velmaren
{

/** Hands a change made on any thread to the message thread, where its receiver shows it.

    A host's audio thread changes parameters (its automation) while an editor shows them,
    and must wait for nothing: it may not post JUCE a message, since JUCE's queue on Linux
    takes a lock, writes to a socket and now and then grows its array (an allocation). So
    off the message thread a change is only raised, two atomic stores, and the host's next
    idle call serves every handover raised; while an editor is open a host calls it every
    10 to 20 ms, and it runs the message loop itself. Where no idle calls serve them (no
    VST host, as in the framework's own tests) a raised change is posted as JUCE posts it.
    On the message thread a change is always posted, in order with its other messages.

    Construction, destruction and cancel: message thread. */
class MessageThreadHandover : private juce::AsyncUpdater
{
public:
    explicit MessageThreadHandover (std::function<void()> serve);
    ~MessageThreadHandover() override;

    /** Any thread: serve runs on the message thread soon, once however many come first. */
    void handOver() noexcept;

    /** Drops a handover that has not been served (its receiver is up to date). */
    void cancel();

    /** The VST client, as the library loads: the host's idle calls serve what is raised. */
    static void serveInIdleCalls (bool served) noexcept;

    /** The VST client, in each idle call: serves every handover raised since the last. */
    static void serveRaised();

private:
    void handleAsyncUpdate() override;

    const std::function<void()> serve;
    std::atomic<bool> raised { false };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHandover)
};

} // namespace Velmaren
