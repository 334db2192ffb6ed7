#include <framework/client/MessageThreadHandover.h>

#include <DispatchUntil.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using Velmaren::MessageThreadHandover;

namespace
{

struct Receiver
{
    int served = 0;
    MessageThreadHandover handover { [this] { ++served; } };
};

void handOverFromAnotherThread (MessageThreadHandover& handover, int times = 1)
{
    std::thread other ([&] { for (int i = 0; i < times; ++i) handover.handOver(); });
    other.join();
}

/** As the VST client has it for as long as the library is loaded. */
struct ServedInIdleCalls
{
    ServedInIdleCalls()  { MessageThreadHandover::serveInIdleCalls (true); }
    ~ServedInIdleCalls() { MessageThreadHandover::serveInIdleCalls (false); }
};

// Where the host's idle calls run the loop, another thread's change posts nothing (JUCE's
// queue would lock and allocate there): the next idle call serves it, once however many
// came, and a handover cancelled or gone meanwhile is not served.
TEST (MessageThreadHandover, FromAnotherThreadTheNextIdleCallServesIt)
{
    const ServedInIdleCalls idleCalls;
    Receiver receiver, cancelled;
    auto gone = std::make_unique<Receiver>();

    handOverFromAnotherThread (receiver.handover, 3);
    handOverFromAnotherThread (cancelled.handover);
    handOverFromAnotherThread (gone->handover);
    cancelled.handover.cancel();
    gone.reset();

    dispatchUntil ([] { return false; }, 50);
    EXPECT_EQ (receiver.served, 0) << "posted to JUCE's queue";

    MessageThreadHandover::serveRaised();
    MessageThreadHandover::serveRaised();
    EXPECT_EQ (receiver.served, 1);
    EXPECT_EQ (cancelled.served, 0);
}

// On the message thread, and anywhere when no idle calls serve (no host), it is posted.
TEST (MessageThreadHandover, OnTheMessageThreadOrWithoutIdleCallsItIsPosted)
{
    for (const bool idleCallsServe : { true, false })
    {
        MessageThreadHandover::serveInIdleCalls (idleCallsServe);
        Receiver here, elsewhere;

        here.handover.handOver();

        if (! idleCallsServe)
            handOverFromAnotherThread (elsewhere.handover);

        EXPECT_TRUE (dispatchUntil ([&] { return here.served == 1 && elsewhere.served == (idleCallsServe ? 0 : 1); }))
            << (idleCallsServe ? "idle calls serve" : "no idle calls");
    }

    MessageThreadHandover::serveInIdleCalls (false);
}

} // namespace
