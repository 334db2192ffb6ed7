#include <framework/client/MessageThreadHandover.h>

#include <DispatchUntil.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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

// Where the host's idle calls run the loop, a change made outside one posts nothing (JUCE's
// queue would lock and allocate there), on another thread or on the message thread alike:
// the next idle call serves it, once however many came, and a handover cancelled or gone
// meanwhile is not served.
TEST (MessageThreadHandover, OutsideAnIdleCallTheNextIdleCallServesIt)
{
    const ServedInIdleCalls idleCalls;
    Receiver receiver, cancelled, messageThreadOutsideIdleCall;
    auto gone = std::make_unique<Receiver>();

    handOverFromAnotherThread (receiver.handover, 3);
    handOverFromAnotherThread (cancelled.handover);
    handOverFromAnotherThread (gone->handover);
    messageThreadOutsideIdleCall.handover.handOver();
    cancelled.handover.cancel();
    gone.reset();

    dispatchUntil ([] { return false; }, 50);
    EXPECT_EQ (receiver.served, 0) << "posted to JUCE's queue";
    EXPECT_EQ (messageThreadOutsideIdleCall.served, 0) << "posted to JUCE's queue";

    MessageThreadHandover::serveRaised();
    MessageThreadHandover::serveRaised();
    EXPECT_EQ (receiver.served, 1);
    EXPECT_EQ (messageThreadOutsideIdleCall.served, 1);
    EXPECT_EQ (cancelled.served, 0);
}

// On the message thread (inside an idle call, where idle calls serve), and anywhere when no
// idle calls serve (no host), it is posted.
TEST (MessageThreadHandover, OnTheMessageThreadOrWithoutIdleCallsItIsPosted)
{
    for (const bool idleCallsServe : { true, false })
    {
        MessageThreadHandover::serveInIdleCalls (idleCallsServe);
        Receiver here, elsewhere;

        {
            const MessageThreadHandover::IdleCallScope idleCall;
            here.handover.handOver();
        }

        if (! idleCallsServe)
            handOverFromAnotherThread (elsewhere.handover);

        EXPECT_TRUE (dispatchUntil ([&] { return here.served == 1 && elsewhere.served == (idleCallsServe ? 0 : 1); }))
            << (idleCallsServe ? "idle calls serve" : "no idle calls");
    }

    MessageThreadHandover::serveInIdleCalls (false);
}

// Where idle calls serve, the thread inside one is the message thread, and no other: JUCE is
// not asked (its answer locks), so JUCE's message thread outside an idle call is not it
// either. Where none serve, JUCE answers.
TEST (MessageThreadHandover, IsTheMessageThreadInsideAnIdleCallWhereIdleCallsServe)
{
    struct Case
    {
        bool idleCallsServe, messageThreadInsideIdleCall, askedOnMessageThread, answer;
    };

    for (const auto& test : { Case { true, true, true, true },
                              Case { true, false, true, false },
                              Case { true, true, false, false },
                              Case { false, false, true, true },
                              Case { false, false, false, false } })
    {
        MessageThreadHandover::serveInIdleCalls (test.idleCallsServe);
        std::optional<MessageThreadHandover::IdleCallScope> idleCall;

        if (test.messageThreadInsideIdleCall)
            idleCall.emplace();

        bool answer = false;

        if (test.askedOnMessageThread)
            answer = MessageThreadHandover::isMessageThread();
        else
            std::thread ([&] { answer = MessageThreadHandover::isMessageThread(); }).join();

        EXPECT_EQ (answer, test.answer) << "idle calls serve " << test.idleCallsServe << ", message thread inside one "
                                        << test.messageThreadInsideIdleCall << ", asked on it " << test.askedOnMessageThread;
    }

    MessageThreadHandover::serveInIdleCalls (false);
}

} // namespace
