/*
 * Checks a hold that switches the test processor's toggle on while a press or a burst of wheel
 * steps lasts, then puts back the value from before. Each test builds a HoldOnScreen, drives its
 * TemporaryHold directly and reads two things: the gestures the host sees, through HostLog, and
 * what a saved state holds, through savedValue. Wheel cases run the message loop with pumpMessages
 * or pumpUntil so the release timer can fire. Thread cases save from a second thread while holds
 * come and go on the message thread.
 */
#include "EditorTestSupport.h"

#include <framework/editor/TemporaryHold.h>
#include <framework/processor/SavedState.h>

#include <atomic>
#include <thread>

using namespace editortest;

namespace
{

/** A hold on the test processor's toggle, belonging to a component in a window. */
struct HoldOnScreen
{
    // The window is sized, shown and put on the desktop before the hold is made. The owner is
    // therefore on screen when a hold starts, and hiding the owner or the window later is a real
    // change.
    HoldOnScreen()
    {
        window.setSize (50, 50);
        owner.setSize (50, 50);
        window.addAndMakeVisible (owner);
        window.addToDesktop (0);
        window.setVisible (true);
        hold = std::make_unique<Velmaren::TemporaryHold> (toggle, processor.temporaryValues, owner);
    }

    // The hold is destroyed first, while its owner is still in a window on the desktop, so it does
    // not see its component taken away before it goes.
    ~HoldOnScreen()
    {
        hold.reset();
        window.removeAllChildren();
        window.removeFromDesktop();
    }

    int index() const { return toggle.getParameterIndex(); }

    // One gesture as the host should see it: begin, a change to the value, then end. Begin and end
    // carry 0.
    std::vector<HostLog::Event> gesture (float value) const
    {
        return { { HostLog::begin, index(), 0.0f }, { HostLog::change, index(), value }, { HostLog::end, index(), 0.0f } };
    }

    // A saved state that has no toggle counts as off, through value_or (0.0).
    bool savedToggle()
    {
        return savedValue (processor, IDs::toggle).value_or (0.0) > 0.5;
    }

    TestProcessor processor;
    juce::RangedAudioParameter& toggle = processor.parameter (IDs::toggle);
    HostLog log { processor };
    juce::Component window, owner;
    std::unique_ptr<Velmaren::TemporaryHold> hold;
};

// Polls in 10 ms slices until done holds or limitMs has passed. done() is checked once more after
// the last slice, so a condition met during that slice still counts. A limit of 2000 allows at
// most 200 slices.
bool pumpUntil (const std::function<bool()>& done, int limitMs)
{
    for (int waited = 0; waited < limitMs && ! done(); waited += 10)
        pumpMessages (10);

    return done();
}

} // namespace

TEST (TemporaryHold, APressHoldsUntilReleaseEachChangeOneGesture)
{
    HoldOnScreen h;
    h.hold->press();
    EXPECT_EQ (h.toggle.getValue(), 1.0f);
    EXPECT_TRUE (h.hold->isHolding());
    // A press switches the toggle on inside exactly one begin, change and end.
    EXPECT_EQ (h.log.events(), h.gesture (1.0f));

    h.log.clear();
    h.hold->release();
    EXPECT_EQ (h.toggle.getValue(), 0.0f);
    EXPECT_FALSE (h.hold->isHolding());
    EXPECT_EQ (h.log.events(), h.gesture (0.0f));

    h.log.clear();
    // A second release has no hold to end, so the host must see nothing.
    h.hold->release();
    EXPECT_TRUE (h.log.events().empty()) << "no hold, nothing to put back";
}

TEST (TemporaryHold, AValueAlreadyHeldIsKeptAndLeftAlone)
{
    HoldOnScreen h;
    // The toggle is already on before the press, and the log is cleared so only what the hold does
    // is counted.
    h.toggle.setValueNotifyingHost (1.0f);
    h.log.clear();

    h.hold->press();
    EXPECT_TRUE (h.hold->isKeptOn());
    h.hold->release();
    EXPECT_EQ (h.toggle.getValue(), 1.0f);
    EXPECT_FALSE (h.hold->isKeptOn()) << "the release uses up the mark";
    // Neither the press nor the release of a kept value reaches the host.
    EXPECT_TRUE (h.log.events().empty());
}

TEST (TemporaryHold, WheelStepsReleaseAfterTheirTimer)
{
    for (const auto smooth : { false, true })
    {
        SCOPED_TRACE (smooth ? "smooth wheel" : "notched wheel");
        HoldOnScreen h;
        const auto releaseMs = smooth ? Velmaren::TemporaryHold::smoothWheelReleaseMs : Velmaren::TemporaryHold::wheelReleaseMs;

        // Every step restarts the timer: one gesture for the whole burst.
        for (int step = 0; step < 3; ++step)
        {
            h.hold->wheelStep (smooth);
            // Each pause is a third of the release time, shorter than the timer. Every step
            // restarts the timer, so it never fires between steps.
            pumpMessages (releaseMs / 3);
        }

        EXPECT_EQ (h.toggle.getValue(), 1.0f);
        EXPECT_EQ (h.log.count (HostLog::begin), 1);

        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (pumpUntil ([&] { return h.toggle.getValue() == 0.0f; }, 2000));
        // The release must follow the last step within the timer's time plus 150 ms of slack.
        EXPECT_LE ((int) (juce::Time::getMillisecondCounter() - start), releaseMs + 150);
        // There are two ends: one closes the gesture that switched the toggle on, the other closes
        // the gesture that put it back.
        EXPECT_EQ (h.log.count (HostLog::end), 2);
    }
}

TEST (TemporaryHold, APressCallsOffTheWheelsReleaseAndACancelKeepsTheValue)
{
    HoldOnScreen h;
    h.hold->wheelStep (false);
    // A press while a wheel release is pending takes over the hold.
    h.hold->press();
    EXPECT_FALSE (h.hold->isReleasePending());
    // Waiting past the wheel timer shows that the called-off release never fires.
    pumpMessages (Velmaren::TemporaryHold::wheelReleaseMs + 100);
    EXPECT_EQ (h.toggle.getValue(), 1.0f) << "held until the press ends";
    h.hold->release();
    EXPECT_EQ (h.toggle.getValue(), 0.0f);

    // A cancelled release leaves the value as it is, and the mark cleared.
    h.toggle.setValueNotifyingHost (1.0f);
    // A wheel step on a toggle that is already on marks it as kept, as a press does.
    h.hold->wheelStep (false);
    ASSERT_TRUE (h.hold->isKeptOn());
    h.hold->cancelPendingRelease();
    EXPECT_FALSE (h.hold->isKeptOn());
    EXPECT_FALSE (h.hold->isHolding());
    h.toggle.setValueNotifyingHost (0.0f);
    // Here the wheel switched the toggle on. Cancelling makes that on-value last past the timer.
    h.hold->wheelStep (false);
    h.hold->cancelPendingRelease();
    pumpMessages (Velmaren::TemporaryHold::wheelReleaseMs + 100);
    EXPECT_EQ (h.toggle.getValue(), 1.0f);
}

TEST (TemporaryHold, HidingOrClosingMidHoldReleases)
{
    const std::vector<std::pair<const char*, std::function<void (HoldOnScreen&)>>> endings {
        { "hidden", [] (HoldOnScreen& h) { h.owner.setVisible (false); } },
        { "its window hidden", [] (HoldOnScreen& h) { h.window.setVisible (false); } },
        { "taken out of its window", [] (HoldOnScreen& h) { h.window.removeChildComponent (&h.owner); } },
        { "destroyed with the editor", [] (HoldOnScreen& h) { h.hold.reset(); } },
    };

    for (const auto& [name, end] : endings)
    {
        SCOPED_TRACE (name);
        HoldOnScreen h;
        h.hold->press();
        ASSERT_EQ (h.toggle.getValue(), 1.0f);

        // Each ending must switch the toggle back at once, without a release call.
        end (h);
        EXPECT_EQ (h.toggle.getValue(), 0.0f);
        EXPECT_FALSE (h.savedToggle()) << "a temporary value is never saved";
    }
}

// A state saved while a hold is on holds the value from before it; once the held value
// lasts (kept, or a release called off), the save holds that.
TEST (TemporaryHold, ASaveDuringAHoldHoldsTheValueFromBefore)
{
    // before is the toggle's value before the act, live is the value expected after it, and saved
    // is what a save must hold.
    struct Case
    {
        const char* name;
        float before;
        std::function<void (HoldOnScreen&)> act;
        float live;
        bool saved;
    };

    // The first two cases hold a temporary value, so a save gives the earlier off. In the last
    // three the held value lasts, so it is saved.
    const Case cases[] {
        { "pressed", 0.0f, [] (auto& h) { h.hold->press(); }, 1.0f, false },
        { "wheel release pending", 0.0f, [] (auto& h) { h.hold->wheelStep (false); }, 1.0f, false },
        { "on before the press", 1.0f, [] (auto& h) { h.hold->press(); }, 1.0f, true },
        { "pending release called off", 0.0f, [] (auto& h) { h.hold->wheelStep (true); h.hold->cancelPendingRelease(); }, 1.0f, true },
        { "switched on after a release", 0.0f, [] (auto& h) { h.hold->press(); h.hold->release(); h.toggle.setValueNotifyingHost (1.0f); },
          1.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HoldOnScreen h;
        h.toggle.setValueNotifyingHost (c.before);
        c.act (h);
        EXPECT_EQ (h.toggle.getValue(), c.live);
        EXPECT_EQ (h.savedToggle(), c.saved);
        // Taking a save must not disturb the toggle the user sees.
        EXPECT_EQ (h.toggle.getValue(), c.live) << "the save leaves the live value alone";
    }
}

// The host saves on a thread of its own while holds come and go on the message thread:
// no save, whenever it falls, holds a temporary value.
TEST (TemporaryHold, NoSaveFromAnotherThreadCatchesAHold)
{
    HoldOnScreen h;
    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 }, savedOn { 0 };

    // Saves as fast as it can until told to stop, counting every save and those that found the
    // toggle on.
    std::thread host ([&]
                      {
                          while (! done)
                          {
                              savedOn += h.savedToggle() ? 1 : 0;
                              ++saves;
                          }
                      });

    // Presses and releases back to back for half a second while the other thread saves.
    for (const auto end = juce::Time::getMillisecondCounter() + 500; juce::Time::getMillisecondCounter() < end;)
    {
        h.hold->press();
        h.hold->release();
    }

    done = true;
    host.join();
    // The total number of saves is printed only as context for a failure.
    EXPECT_EQ (savedOn, 0) << "of " << saves << " saves";
}

// The host's word lasts: a value it sets while a hold is on, by automation or by a state it
// restores, stands at once, in every save and after the release. Its echo of the held value
// is no word of its own, and a state that does not name the parameter gives it the value it
// lasts in. A preset the user loads is a state put in place like a restore.
TEST (TemporaryHold, WhatTheHostSetsDuringAHoldStands)
{
    // lasting is the value every save must hold, the value getLastingValue reports, and the value
    // left after the release.
    struct Case
    {
        const char* name;
        float before;
        std::function<void (HoldOnScreen&)> host;
        float lasting;
    };

    // Passing nullopt restores a state that does not name the toggle.
    const auto restore = [] (std::optional<float> value) { return [value] (HoldOnScreen& h) { restoreWith (h.processor, IDs::toggle, value); }; };
    const auto automate = [] (float value) { return [value] (HoldOnScreen& h) { hostAutomates (h.processor, h.toggle, value); }; };

    const Case cases[] {
        { "a restore giving the held value", 0.0f, restore (1.0f), 1.0f },
        { "a restore giving the value from before", 0.0f, restore (0.0f), 0.0f },
        { "a restore not naming it", 0.0f, restore (std::nullopt), 0.0f },
        { "automation of another value", 0.0f, automate (0.0f), 0.0f },
        { "automation echoing the held value", 0.0f, automate (1.0f), 0.0f },
        { "a preset giving the held value", 0.0f,
          [] (HoldOnScreen& h)
          {
              auto preset = h.processor.copyState();
              Velmaren::SavedState::writeParameterValue (preset, IDs::toggle, 1.0f);
              h.processor.applyParameterState (preset);
          },
          1.0f },
        { "kept on, then a restore giving off", 1.0f, restore (0.0f), 0.0f },
    };

    // Every host case runs once under a press and once under a wheel step.
    const std::pair<const char*, bool> holds[] { { "pressed", false }, { "wheeled", true } };

    for (const auto& [holdName, wheeled] : holds)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (holdName) + ", " + c.name);
            HoldOnScreen h;
            h.toggle.setValueNotifyingHost (c.before);

            if (wheeled)
                h.hold->wheelStep (false);
            else
                h.hold->press();

            // Each case begins with the toggle held on, whatever it was before.
            ASSERT_EQ (h.toggle.getValue(), 1.0f);
            c.host (h);
            EXPECT_EQ (savedValue (h.processor, IDs::toggle), c.lasting) << "saved while held";
            EXPECT_EQ (h.hold->getLastingValue(), c.lasting);

            if (wheeled)
                EXPECT_TRUE (pumpUntil ([&] { return ! h.hold->isHolding(); }, 2000));
            else
                h.hold->release();

            // The host's value stands after the release; the hold does not put back its own
            // earlier value over it.
            EXPECT_EQ (h.toggle.getValue(), c.lasting) << "after the release";
            EXPECT_EQ (savedValue (h.processor, IDs::toggle), c.lasting) << "saved after the release";
        }
    }
}
