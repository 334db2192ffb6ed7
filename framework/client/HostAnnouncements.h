#pragma once

#include <functional>
#include <utility>

namespace Velmaren
{

/** What a plug-in only tells its host (a parameter's new value, a gesture's begin or end)
    reaches the host once the host's own call into the plug-in, on that thread, returns.

    JUCE has its client tell the host of a parameter's change or gesture from inside the
    parameter's listener lock, and what makes the change may hold more: a lock of ours,
    JUCE's message-manager lock while an editor opens or closes. A host may take a lock
    of its own in its callback that its GUI thread holds while it calls the plug-in (to
    idle the editor, to save); called from inside our locks, the host's callback and that
    GUI thread would wait on each other for ever. So the VST client holds back every such
    announcement made inside a host's call and makes them when the call returns, when
    nothing of ours or of JUCE's is held: each once, in the order they were made. The
    message thread runs inside the host's effEditIdle, so a drag, a hold or a gesture
    timer announces there too. The rule for everything else: nothing calls the host while
    it holds a lock.

    Outside any host call an announcement goes at once: the audio thread's meter values
    (JUCE announces them from inside the meter's own listener lock, which no other thread
    takes once the parameters are built). The audio thread neither allocates nor locks
    here. */
class HostAnnouncements
{
public:
    /** Around every call a host makes into a plug-in. When the outermost one on a thread
        ends, what was held back inside it is announced. */
    class HostCallScope
    {
    public:
        HostCallScope();
        ~HostCallScope();

        HostCallScope (const HostCallScope&) = delete;
        HostCallScope& operator= (const HostCallScope&) = delete;
    };

    /** Inside a host's call, keeps the announcement for its end and returns true; outside
        one, returns false: the caller announces at once. instance is the plug-in instance
        it concerns. Outside a host call nothing is kept, so nothing is allocated: the
        audio thread announces its meters through here. */
    template <typename Announce>
    static bool holdBack (const void* instance, Announce&& announce)
    {
        if (! isInsideHostCall())
            return false;

        keep (instance, std::function<void()> (std::forward<Announce> (announce)));
        return true;
    }

    /** An instance that is going: whatever waits to be announced for it, on any thread,
        is dropped. */
    static void forget (const void* instance);

    /** How many announcements wait on the calling thread. */
    static int waitingOnThisThread();

private:
    static bool isInsideHostCall() noexcept;
    static void keep (const void* instance, std::function<void()> announce);
};

} // namespace Velmaren
