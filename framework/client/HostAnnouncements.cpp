#include "HostAnnouncements.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Velmaren
{

namespace
{
    struct Waiting
    {
        const void* instance;
        std::function<void()> announce;
    };

    struct ThreadsCalls
    {
        int depth = 0;
        std::vector<Waiting> waiting;           // under the registry's lock
        std::atomic<bool> anyWaiting { false }; // set and cleared under it, read without
    };

    /* Each thread's host calls, found through a POSIX key rather than thread_local: in a
       library a host loads, a thread's first touch of thread_local storage may allocate,
       and the audio thread asks here for every meter value it announces. */
    class Registry
    {
    public:
        Registry()   { keyMade = pthread_key_create (&key, &threadEnds) == 0; }

        // After this no thread's end comes here any more; what threads still hold is left.
        ~Registry()  { if (keyMade) pthread_key_delete (key); }

        ThreadsCalls* ofThisThread() const
        {
            return keyMade ? static_cast<ThreadsCalls*> (pthread_getspecific (key)) : nullptr;
        }

        ThreadsCalls* makeForThisThread()
        {
            if (! keyMade)
                return nullptr;

            auto* calls = new ThreadsCalls();
            calls->waiting.reserve (256);
            pthread_setspecific (key, calls);

            const std::lock_guard<std::mutex> turn (lock);
            threads.push_back (calls);
            return calls;
        }

        std::mutex lock;                     // the waiting lists; never held while announcing
        std::vector<ThreadsCalls*> threads;

    private:
        static void threadEnds (void* ending);

        pthread_key_t key {};
        bool keyMade = false;
    };

    Registry registry;

    void Registry::threadEnds (void* ending)
    {
        auto* calls = static_cast<ThreadsCalls*> (ending);

        {
            const std::lock_guard<std::mutex> turn (registry.lock);
            auto& threads = registry.threads;
            threads.erase (std::remove (threads.begin(), threads.end(), calls), threads.end());
        }

        delete calls;
    }
} // namespace

HostAnnouncements::HostCallScope::HostCallScope()
{
    auto* calls = registry.ofThisThread();

    if (calls == nullptr)
        calls = registry.makeForThisThread();

    if (calls != nullptr)
        ++calls->depth;
}

HostAnnouncements::HostCallScope::~HostCallScope()
{
    auto* calls = registry.ofThisThread();

    if (calls == nullptr || --calls->depth > 0 || ! calls->anyWaiting.load())
        return;

    // One at a time from the front: the host may call the plug-in again from its callback,
    // and what that call holds back comes after what waits already.
    for (;;)
    {
        Waiting next;

        {
            const std::lock_guard<std::mutex> turn (registry.lock);

            if (calls->waiting.empty())
            {
                calls->anyWaiting = false;
                return;
            }

            next = std::move (calls->waiting.front());
            calls->waiting.erase (calls->waiting.begin());
        }

        next.announce();
    }
}

bool HostAnnouncements::isInsideHostCall() noexcept
{
    const auto* calls = registry.ofThisThread();
    return calls != nullptr && calls->depth > 0;
}

void HostAnnouncements::keep (const void* instance, std::function<void()> announce)
{
    auto* calls = registry.ofThisThread();
    const std::lock_guard<std::mutex> turn (registry.lock);
    calls->waiting.push_back ({ instance, std::move (announce) });
    calls->anyWaiting = true;
}

void HostAnnouncements::forget (const void* instance)
{
    const std::lock_guard<std::mutex> turn (registry.lock);

    for (auto* calls : registry.threads)
    {
        auto& waiting = calls->waiting;
        waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [&] (const Waiting& w) { return w.instance == instance; }),
                       waiting.end());
        calls->anyWaiting = ! waiting.empty();
    }
}

int HostAnnouncements::waitingOnThisThread()
{
    auto* calls = registry.ofThisThread();

    if (calls == nullptr)
        return 0;

    const std::lock_guard<std::mutex> turn (registry.lock);
    return (int) calls->waiting.size();
}

} // namespace Velmaren
