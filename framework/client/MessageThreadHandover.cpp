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
    if (idleCallsServe.load() && ! juce::MessageManager::existsAndIsCurrentThread())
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

} // namespace Velmaren
