#pragma once

#include <vector>

namespace Velmaren
{

/** Updates that reach the message thread after the idle call serving it has spent its
    budget (EditIdleBudget). JUCE's queue on Linux hands over every message queued, those
    posted while it runs included, in one go, so a budget checked between its batches
    cannot stop a host that changes parameters faster than the editor shows them. An
    update that finds the budget spent waits here instead, once and in order of arrival,
    and the next idle call serves the waiting ones before anything else, as far as its own
    budget goes (always the first). Nothing is dropped: a waiting update shows the latest
    value when it runs. Message thread only. */
class IdleDeferredUpdates
{
public:
    class Update
    {
    public:
        virtual ~Update();

        /** Brings what it shows up to date; it may wait again if the budget runs out. */
        virtual void serveDeferred() = 0;
    };

    /** Queues an update unless it waits already. */
    static void defer (Update& update);

    /** Takes an update out of the queue, if it waits (one that is served in full, or deleted). */
    static void withdraw (Update& update);

    /** At the start of an idle call, inside its budget. */
    static void serve();

    static bool isWaiting (const Update& update);

private:
    static std::vector<Update*>& waiting();
};

} // namespace Velmaren
