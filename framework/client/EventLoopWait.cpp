#include "EventLoopWait.h"

#include "EditIdleBudget.h"
#include "../juceinternals/EventLoopDescriptors.h"

#include <juce_events/juce_events.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace Velmaren
{

namespace
{
    // JUCE tells nobody when a descriptor is added from another thread; no part of a
    // plug-in does so while the message thread waits, but a late one is still served.
    constexpr int longestWaitMs = 1000;

    /** Wakes the wait when the thread is asked to stop. */
    class StopSignal : public juce::Thread::Listener
    {
    public:
        StopSignal() : descriptor (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
        ~StopSignal() override
        {
            if (descriptor >= 0)
                ::close (descriptor);
        }

        void exitSignalSent() override
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (descriptor, &one, sizeof (one));
        }

        const int descriptor;
    };
}

void waitForEventLoop (juce::Thread& thread)
{
    StopSignal stop;

    if (stop.descriptor < 0)
    {
        juce::Thread::sleep (1);
        return;
    }

    thread.addListener (&stop);

    if (! thread.threadShouldExit())
    {
        std::vector<pollfd> descriptors;

        for (const auto fd : JuceInternals::eventLoopDescriptors())
            descriptors.push_back ({ fd, POLLIN, 0 });

        descriptors.push_back ({ stop.descriptor, POLLIN, 0 });
        ::poll (descriptors.data(), (nfds_t) descriptors.size(), longestWaitMs);
    }

    thread.removeListener (&stop);
}

bool serveMessageLoop (bool returnIfNoPendingMessages, juce::Thread* pluginMessageThread, bool (*dispatch) (bool))
{
    if (returnIfNoPendingMessages && pluginMessageThread == nullptr && EditIdleBudget::isSpentOnThisThread())
        return false;

    if (pluginMessageThread == nullptr || ! returnIfNoPendingMessages)
        return dispatch (returnIfNoPendingMessages);

    if (dispatch (true))
        return true;

    waitForEventLoop (*pluginMessageThread);
    return dispatch (true);
}

} // namespace Velmaren
