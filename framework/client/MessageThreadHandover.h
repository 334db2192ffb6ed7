#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Velmaren
{

/** Hands a change made on any thread to the message thread, where its receiver shows it.

    A host's audio thread changes parameters (its automation) while an editor shows them,
    and must wait for nothing: it may not post JUCE a message, since JUCE's queue on Linux
    takes a lock, writes to a socket and now and then grows its array (an allocation), nor
    ask JUCE whether it is on the message thread, since JUCE's answer takes the lock of the
    message thread's id, which the message thread takes too. So the question is asked here
    (isMessageThread), and answered without JUCE where the host's idle calls serve the
    handovers (the VST client): while an editor is open a host calls effEditIdle every 10 to
    20 ms from the thread that opened it, JUCE's message thread, and the idle call runs the
    message loop itself. There the thread that counts as the message thread is the one
    inside an idle call (IdleCallScope, a per-thread count); on any other thread a change is
    only raised, two atomic stores, and the next idle call serves every handover raised.
    That takes in the host's own thread outside its idle calls too (a state it restores, a
    value its own view sets): what that changes shows at the next idle call, not at once.
    Where no idle calls serve (no VST host, as in the framework's own tests) JUCE answers,
    and a change off the message thread is posted as JUCE posts it. On the message thread
    (as counted here) a change is always posted, in order with its other messages.

    Construction, destruction and cancel: message thread. */
class MessageThreadHandover : private juce::AsyncUpdater
{
public:
    explicit MessageThreadHandover (std::function<void()> serve);
    ~MessageThreadHandover() override;

    /** Any thread: serve runs on the message thread soon, once however many come first.
        Off the message thread where idle calls serve, it neither locks nor allocates. */
    void handOver() noexcept;

    /** Drops a handover that has not been served (its receiver is up to date). */
    void cancel();

    /** Any thread: whether a change may be shown here and now, or is to be handed over.
        Where idle calls serve: the calling thread is inside one (a per-thread count, read
        without a lock or an allocation). Elsewhere: it is JUCE's message thread (JUCE's
        answer, which locks). */
    static bool isMessageThread() noexcept;

    /** The VST client, as the library loads: the host's idle calls serve what is raised. */
    static void serveInIdleCalls (bool served) noexcept;

    /** The VST client, in each idle call: serves every handover raised since the last. */
    static void serveRaised();

    /** The VST client, around the part of each idle call that serves the message loop and
        the handovers raised: meanwhile the calling thread is the message thread. */
    class IdleCallScope
    {
    public:
        IdleCallScope() noexcept;
        ~IdleCallScope();

        IdleCallScope (const IdleCallScope&) = delete;
        IdleCallScope& operator= (const IdleCallScope&) = delete;
    };

private:
    void handleAsyncUpdate() override;

    const std::function<void()> serve;
    std::atomic<bool> raised { false };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHandover)
};

} // namespace Velmaren
