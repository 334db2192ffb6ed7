/*
 * Checks when EditIdleGate::shouldServe lets an idle call through. It always does with no Editor,
 * or with any editor seen. Once all editors are hidden, it does only when a hidden editor's
 * descriptor has data to read, once hiddenServiceInterval has passed since the last serve, or
 * while a newly made editor exists.
 */
#include <framework/client/EditIdleGate.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

using Velmaren::EditIdleGate;

namespace
{
    // A pipe whose read end becomes readable after write and is empty again after read.
    struct Pipe
    {
        int ends[2] { -1, -1 };

        Pipe()   { EXPECT_EQ (::pipe (ends), 0); }
        ~Pipe()  { ::close (ends[0]); ::close (ends[1]); }

        void write()  { const char byte = 0; EXPECT_EQ (::write (ends[1], &byte, 1), 1); }
        void read()   { char byte; EXPECT_EQ (::read (ends[0], &byte, 1), 1); }
    };
}

TEST (EditIdleGate, AllEditorsHiddenServeOnlyOnWindowNewsOrAfterTheInterval)
{
    EXPECT_TRUE (EditIdleGate::shouldServe()) << "with no editor every call serves";

    Pipe windowEvents;
    EditIdleGate::Editor shown, hidden;
    // The hidden editor watches the pipe's read end, while shown later passes -1, meaning no
    // descriptor.
    hidden.setSeen (false, windowEvents.ends[0]);

    EXPECT_TRUE (EditIdleGate::shouldServe());
    EXPECT_TRUE (EditIdleGate::shouldServe()) << "one editor seen: every call serves";

    shown.setSeen (false, -1);
    EXPECT_FALSE (EditIdleGate::shouldServe()) << "all hidden, just served, nothing new";

    windowEvents.write();
    EXPECT_TRUE (EditIdleGate::shouldServe()) << "the X server has news of a hidden window";
    windowEvents.read();
    EXPECT_FALSE (EditIdleGate::shouldServe());

    std::this_thread::sleep_for (EditIdleGate::hiddenServiceInterval + std::chrono::milliseconds (5));
    EXPECT_TRUE (EditIdleGate::shouldServe()) << "timers and queued messages still run now and then";
    // Serving restarts the interval, so the very next call is held back.
    EXPECT_FALSE (EditIdleGate::shouldServe());

    {
        EditIdleGate::Editor opened;
        EXPECT_TRUE (EditIdleGate::shouldServe()) << "a new editor counts as seen";
    }

    EXPECT_FALSE (EditIdleGate::shouldServe()) << "a closed editor no longer counts";
    shown.setSeen (true);
    EXPECT_TRUE (EditIdleGate::shouldServe());
}
