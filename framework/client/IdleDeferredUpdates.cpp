#include "IdleDeferredUpdates.h"

#include "EditIdleBudget.h"

#include <algorithm>

namespace Velmaren
{

IdleDeferredUpdates::Update::~Update()
{
    withdraw (*this);
}

std::vector<IdleDeferredUpdates::Update*>& IdleDeferredUpdates::waiting()
{
    static std::vector<Update*> queue;
    return queue;
}

void IdleDeferredUpdates::defer (Update& update)
{
    if (! isWaiting (update))
        waiting().push_back (&update);
}

void IdleDeferredUpdates::withdraw (Update& update)
{
    auto& queue = waiting();
    queue.erase (std::remove (queue.begin(), queue.end(), &update), queue.end());
}

bool IdleDeferredUpdates::isWaiting (const Update& update)
{
    const auto& queue = waiting();
    return std::find (queue.begin(), queue.end(), &update) != queue.end();
}

void IdleDeferredUpdates::serve()
{
    // One at a time from the front: an update may withdraw itself, others, or wait again
    // (at the back) while it runs.
    for (auto served = false; ! waiting().empty() && (! served || ! EditIdleBudget::isSpentOnThisThread()); served = true)
    {
        auto* next = waiting().front();
        waiting().erase (waiting().begin());
        next->serveDeferred();
    }
}

} // namespace Velmaren
