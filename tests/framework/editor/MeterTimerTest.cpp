// The meters' clock alone: it runs while its component is shown and rests while hidden;
// a tick on screen shows the levels, or lets the meters rest while the input is silent.

#include "EditorTestSupport.h"

#include <framework/editor/MeterTimer.h>

using namespace editortest;

namespace
{

/** A block of sound has just come: the input is not silent. A new processor's is. */
void play (TestProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (48000.0, 64);
    juce::AudioBuffer<float> loud (2, 64);
    loud.clear();
    loud.setSample (0, 3, 0.5f);
    processor.detectSilence (loud);
}

} // namespace

TEST (MeterTimer, RunsWhileShownAndRestsWhileHiddenOrSilent)
{
    struct Case
    {
        bool shown, silent, running;
        int levels, rests, ticks;
    };

    const Case cases[] = {
        { true, false, true, 1, 0, 1 },
        { true, true, true, 0, 1, 1 },
        { false, false, false, 0, 0, 0 },
        { false, true, false, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String (c.shown ? "shown" : "hidden") + (c.silent ? ", silent" : ", playing");
        TestProcessor processor;

        if (! c.silent)
            play (processor);

        juce::Component window, editor;
        window.setSize (50, 50);
        editor.setSize (50, 50);
        window.addAndMakeVisible (editor);
        window.addToDesktop (0);
        window.setVisible (true);

        int levels = 0, rests = 0, ticks = 0;
        Velmaren::MeterTimer timer (editor, processor, 17, { [&] { ++levels; }, [&] { ++rests; }, [&] { ++ticks; } });
        editor.setVisible (c.shown);
        timer.tick();

        EXPECT_EQ (timer.isRunning(), c.running) << name;
        EXPECT_EQ (levels, c.levels) << name;
        EXPECT_EQ (rests, c.rests) << name;
        EXPECT_EQ (ticks, c.ticks) << name;

        // Shown again, the meters start at once.
        editor.setVisible (true);
        EXPECT_TRUE (timer.isRunning()) << name;
        window.removeFromDesktop();
    }
}

TEST (MeterTimer, AWindowOffTheScreenShowsNothing)
{
    TestProcessor processor;
    play (processor);
    juce::Component window, editor;
    window.addAndMakeVisible (editor);

    int calls = 0;
    Velmaren::MeterTimer timer (editor, processor, 17, { [&] { ++calls; }, [&] { ++calls; }, [&] { ++calls; } });
    timer.tick();
    EXPECT_EQ (calls, 0);
}
