#include "MessageThreadHandover.h"

#include <algorithm>
#include <vector>

namespace Velmaren
{

namespace
{
    // The library's handovers, message thread only; and what other threads write.
    std::vector<MessageThreadHandover*>& handovers()
    {
        static std::vector<MessageThreadHandover*> all;
        return all;
    }

    std::atomic<bool> anyRaised { false }, idleCallsServe { false };

    /** The idle calls under way on this thread. Initial-exec and trivially built: in a
        library a host loads, a thread's first touch of ordinary thread_local storage may
        allocate, and the audio thread reads it. */
    thread_local int idleCallsHere __attribute__ ((tls_model ("initial-exec"))) = 0;
} // namespace

MessageThreadHandover::MessageThreadHandover (std::function<void()> serveOnMessageThread)
    : serve (std::move (serveOnMessageThread))
{
    handovers().push_back (this);
}

MessageThreadHandover::~MessageThreadHandover()
{
    auto& all = handovers();
    all.erase (std::find (all.begin(), all.end(), this));
    cancelPendingUpdate();
}

void MessageThreadHandover::handOver() noexcept
{
    if (idleCallsServe.load() && ! isMessageThread())
    {
        // Seen by the idle call that takes anyRaised after this, or by the one under way.
        raised = true;
        anyRaised = true;
        return;
    }

    triggerAsyncUpdate();
}

void MessageThreadHandover::cancel()
{
    raised = false;
    cancelPendingUpdate();
}

bool MessageThreadHandover::isMessageThread() noexcept
{
    if (idleCallsServe.load())
        return idleCallsHere > 0;

    return juce::MessageManager::existsAndIsCurrentThread();
}

void MessageThreadHandover::serveInIdleCalls (bool served) noexcept
{
    idleCallsServe = served;
}

void MessageThreadHandover::serveRaised()
{
    if (! anyRaised.exchange (false))
        return;

    // A receiver may make or delete handovers while it is served.
    const auto all = handovers();

    for (auto* handover : all)
    {
        const auto& now = handovers();

        if (std::find (now.begin(), now.end(), handover) != now.end() && handover->raised.exchange (false))
            handover->serve();
    }
}

void MessageThreadHandover::handleAsyncUpdate()
{
    raised = false;
    serve();
}

MessageThreadHandover::IdleCallScope::IdleCallScope() noexcept  { ++idleCallsHere; }
MessageThreadHandover::IdleCallScope::~IdleCallScope()          { --idleCallsHere; }

} // namespace Velmaren
