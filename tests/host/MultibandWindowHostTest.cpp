// KRO Multiband Compressor's editor in our test host: clicks, drags and wheel steps on its
// buttons, value boxes, zones and handles against the parameter values they give, each a
// host gesture of its own; and auto solo, which must never outlive the window.

#include "EditorTestSupport.h"

#include <kro/vsthost/AudioBlock.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace editortest;

namespace
{
    // The compressor display's render view starts at content (104, 10) and is 570 x 322; its
    // frequency axis is logarithmic from 20 Hz over three decades, its gain axis -14 to 1 dB.
    int frequencyX (double hertz)
    {
        return 104 + (int) std::lround (570.0 * std::log (hertz / 20.0) / std::log (1000.0));
    }

    int gainY (double decibels)
    {
        return headerHeight + 10 + (int) std::lround (322.0 * (1.0 - (decibels + 14.0) / 15.0));
    }

    // Auto Solo as a restored state brings it, so that no click precedes what a test does.
    void restoreWithAutoSolo (PluginInstance& plugin)
    {
        const auto text = stateText (plugin.getChunk (ChunkScope::bank));
        plugin.setChunk (ChunkScope::bank, stateChunk (std::regex_replace (text, std::regex ("<AUTO_SOLO value=\"[^\"]*\""),
                                                                             "<AUTO_SOLO value=\"1\"")));
    }

    // Band b's (from 1) column in the band strip, which sits at content (72, 338).
    int columnX (int band, int x) { return 72 + 160 * (band - 1) + x; }
    int stripY (int y) { return headerHeight + 338 + y; }

    class MultibandWindowInHost : public testing::Test
    {
    protected:
        // The host's display text as a number: "-1.2 dB", "997 Hz", "1.0 kHz".
        float plain (const std::string& name)
        {
            const auto text = instance.parameterDisplay (parameterIndex (instance, name));
            return std::stof (text) * (text.find ('k') != std::string::npos ? 1000.0f : 1.0f);
        }

        float value (const std::string& name) { return instance.getParameter (parameterIndex (instance, name)); }

        // Every parameter the gesture moved was inside exactly one begin and end.
        void expectOneGestureEach (const std::vector<std::string>& names)
        {
            for (const auto& name : names)
            {
                int begins = 0, ends = 0, moves = 0;

                for (const auto& edit : editsOf (instance, parameterIndex (instance, name)))
                {
                    begins += edit.kind == EditKind::beginEdit ? 1 : 0;
                    ends += edit.kind == EditKind::endEdit ? 1 : 0;
                    moves += edit.kind == EditKind::automate ? 1 : 0;
                }

                EXPECT_EQ (begins, 1) << name;
                EXPECT_EQ (ends, 1) << name;
                EXPECT_GE (moves, 1) << name;
            }
        }

        bool idleUntilGesturesEnd (EditorWindow& window)
        {
            return window.idleUntil ([&]
                                     {
                                         const auto& events = instance.host().automation().events();
                                         int open = 0;

                                         for (const auto& e : events)
                                             open += e.kind == EditKind::beginEdit ? 1 : e.kind == EditKind::endEdit ? -1 : 0;

                                         return ! events.empty() && open == 0;
                                     });
        }

        PluginInstance instance { load (findPlugin ("kro_multiband")) };
    };
} // namespace

TEST_F (MultibandWindowInHost, GesturesGiveTheirValues)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    // Band 2's "In" switches the band out.
    instance.host().automation().clear();
    window.click (columnX (2, 55 + 15), stripY (60 + 15));
    ASSERT_TRUE (idleUntilGesturesEnd (window));
    EXPECT_EQ (value ("Band 2 In"), 0.0f);
    instance.host().automation().clear();
    window.click (columnX (2, 55 + 15), stripY (60 + 15));
    ASSERT_TRUE (idleUntilGesturesEnd (window));
    EXPECT_EQ (value ("Band 2 In"), 1.0f);

    // Band 1's depth box dragged down 30 pixels: a tenth of 15 box heights, 1.2 dB deeper.
    instance.host().automation().clear();
    window.drag (columnX (1, 55 + 32), stripY (94 + 10), columnX (1, 55 + 32), stripY (94 + 40), 10);
    ASSERT_TRUE (idleUntilGesturesEnd (window));
    EXPECT_NEAR (plain ("Band 1 Depth"), -1.0f, 0.6f);
    expectOneGestureEach ({ "Band 1 Depth" });

    // Handle 3 (crossover 2 at 500 Hz, 0 dB) dragged a tenth of the axis to the right: twice the frequency.
    instance.host().automation().clear();
    window.drag (frequencyX (500.0), gainY (0.0), frequencyX (500.0) + 57, gainY (0.0), 10);
    ASSERT_TRUE (idleUntilGesturesEnd (window));
    EXPECT_NEAR (std::log2 (plain ("Band 3 Frequency") / 1000.0f), 0.0f, 0.1f);
    expectOneGestureEach ({ "Band 3 Frequency" });

    // A drag in band 4's zone, left by a tenth of the axis and down a tenth of the display:
    // crossover 3 halves and band 4 deepens by 1.3 dB.
    instance.host().automation().clear();
    window.drag (frequencyX (9000.0), gainY (-6.0), frequencyX (9000.0) - 57, gainY (-6.0) + 32, 12);
    ASSERT_TRUE (idleUntilGesturesEnd (window));
    EXPECT_NEAR (std::log2 (plain ("Band 4 Frequency") / 2500.0f), 0.0f, 0.1f);
    EXPECT_NEAR (plain ("Band 4 Depth"), -1.0f, 0.6f);
    expectOneGestureEach ({ "Band 4 Frequency", "Band 4 Depth" });
}

// A wheel series, from a single notch on, is one host gesture whatever the control: the
// gesture begins before the first step's value and ends after the last.
TEST_F (MultibandWindowInHost, EveryWheelSeriesIsOneGestureFromItsFirstNotch)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    const struct
    {
        const char* control;
        int x, y;
        const char* parameter;
        int notchDirection;   // the way the parameter can go from its default
    } controls[] {
        { "Attack knob", 185, headerHeight + 556, "Attack", 1 },
        { "threshold thumb, over its meter", 31, headerHeight + 263, "Master Threshold", -1 },
        { "band 1 depth box", columnX (1, 55 + 32), stripY (94 + 10), "Band 1 Depth", -1 },
        { "band 3 zone", frequencyX (1500.0), gainY (-6.0), "Band 3 Depth", -1 },
    };

    for (const auto& c : controls)
        for (const int notches : { 1, 3 })
            EXPECT_TRUE (isOneGesture (wheelSeries (window, instance, c.x, c.y, notches * c.notchDirection, parameterIndex (instance, c.parameter))))
                << c.control << ", " << notches << ": " << editTrace (instance, parameterIndex (instance, c.parameter));
}

// While a value box is open for typing, a wheel notch over another control changes that
// control in one gesture, as it does at any other time.
TEST_F (MultibandWindowInHost, AWheelNotchWhileABoxIsEditedChangesTheControlUnderIt)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    expectWheelBesideEveryEdit (window, instance, { { "band 1 depth box", { columnX (1, 55 + 32), stripY (94 + 10) } } },
                                185, headerHeight + 556, 1, parameterIndex (instance, "Attack"));
}

// The host unmaps the window in the middle of a drag and the button comes up while it is
// hidden: the drag's gestures end as the window hides, and once it shows again the
// pointer's moves over it change nothing and open nothing.
TEST_F (MultibandWindowInHost, ADragTheWindowHidesUnderEndsThereForGood)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    const struct
    {
        const char* control;
        int x, y, dx, dy;
        std::vector<const char*> moved;
    } drags[] {
        { "Attack knob", 185, headerHeight + 556, 0, -8, { "Attack" } },
        { "threshold thumb, on its meter", 31, headerHeight + 60, 0, 8, { "Master Threshold" } },
        { "band 3 zone", frequencyX (1500.0), gainY (-6.0), -6, 4, { "Band 3 Depth", "Band 3 Frequency", "Band 4 Frequency" } },
    };

    for (const auto& d : drags)
    {
        std::vector<int> indices;

        for (const auto* name : d.moved)
            indices.push_back (parameterIndex (instance, name));

        const auto heard = dragCutShortByHiding (window, instance, d.x, d.y, d.dx, d.dy, indices);

        for (size_t i = 0; i < heard.size(); ++i)
        {
            EXPECT_TRUE (isOneGesture (heard[i].whileHidden)) << d.control << ", " << d.moved[i] << ": " << heard[i].whileHidden;
            EXPECT_EQ (heard[i].afterwards, heard[i].whileHidden) << d.control << ", " << d.moved[i];
            EXPECT_EQ (heard[i].afterMoves, heard[i].whenShown) << d.control << ", " << d.moved[i];
        }
    }
}

// After a click beside the controls, Tab gives the keyboard to the first of them, the
// threshold thumb, and the arrows move it inside one gesture; a click on the display
// takes the keyboard back.
TEST_F (MultibandWindowInHost, TabGivesTheKeyboardToTheThresholdUntilAClickOnTheDisplay)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    const auto run = tabThenClickAway (window, instance, parameterIndex (instance, "Master Threshold"), { 300, headerHeight + 611 },
                                       { frequencyX (1500.0), gainY (-6.0) });
    EXPECT_TRUE (isOneGesture (run.tabbed)) << run.tabbed;
    EXPECT_LT (run.afterTab, run.before);
    EXPECT_EQ (run.clickedAway, "");
    EXPECT_EQ (run.afterClickAway, run.afterTab);
}

TEST_F (MultibandWindowInHost, AutoSoloHoldsAWheeledBandAndNeverOutlivesTheWindow)
{
    const auto solo = parameterIndex (instance, "Band 3 Solo");
    const auto soloWentOn = [&]
    {
        for (const auto& edit : editsOf (instance, solo))
            if (edit.kind == EditKind::automate && edit.value == 1.0f)
                return true;

        return false;
    };

    {
        EditorWindow window (instance);
        waitUntilSettled (window);

        // Auto Solo on (content (8, 544, 50, 37)).
        window.click (33, headerHeight + 562);
        ASSERT_TRUE (window.idleUntil ([&] { return stateText (instance.getChunk (ChunkScope::bank)).find ("<AUTO_SOLO value=\"1\"") != std::string::npos; }));
        instance.host().automation().clear();

        // Three notches down over band 3's zone (between 500 Hz and 5 kHz): the band deepens,
        // is soloed while the wheel turns and released after it, every gesture closed.
        window.wheel (frequencyX (1500.0), gainY (-6.0), -3);
        EXPECT_TRUE (window.idleUntil ([&] { return plain ("Band 3 Depth") < -0.5f; }));
        EXPECT_TRUE (window.idleUntil (soloWentOn));

        // A save while the wheel holds the solo holds the band as it was before.
        ASSERT_EQ (value ("Band 3 Solo"), 1.0f);
        EXPECT_EQ (stateText (instance.getChunk (ChunkScope::bank)).find ("kromc_band_solo_3\" value=\"1"), std::string::npos);
        EXPECT_EQ (value ("Band 3 Solo"), 1.0f) << "the save leaves the hold on";
        ASSERT_TRUE (window.idleUntil ([&] { return value ("Band 3 Solo") == 0.0f; }, std::chrono::seconds (5)));
        ASSERT_TRUE (idleUntilGesturesEnd (window));

        // Once more, and the window closed at once, before the release is due.
        instance.host().automation().clear();
        window.wheel (frequencyX (1500.0), gainY (-6.0), -1);
        EXPECT_TRUE (window.idleUntil (soloWentOn));
    }

    EXPECT_EQ (value ("Band 3 Solo"), 0.0f);
    EXPECT_EQ (stateText (instance.getChunk (ChunkScope::bank)).find ("kromc_band_solo_3\" value=\"1"), std::string::npos);
}

// With no audio nothing but the solo's end brings the display a frame: once a wheel's auto
// solo ends, the display shows the plain curves again, as a window opened afresh does.
TEST_F (MultibandWindowInHost, AWheelsSoloLeavesNoMaskOnTheDisplay)
{
    restoreWithAutoSolo (instance);
    const auto soloEnds = [this] (EditorWindow& window)
    {
        window.wheel (frequencyX (1500.0), gainY (-6.0), -1);
        ASSERT_TRUE (window.idleUntil ([&] { return value ("Band 3 Solo") == 1.0f; }, std::chrono::seconds (2)));
        ASSERT_TRUE (window.idleUntil ([&] { return value ("Band 3 Solo") == 0.0f; }, std::chrono::seconds (3)));
    };

    // The render view, content (104, 10, 570, 322).
    EXPECT_EQ (pixelsLeftByPartialFrames (instance, { 104, headerHeight + 10, 104 + 570, headerHeight + 10 + 322 }, soloEnds), 0);
}

// What the host sets while the wheel holds a band's solo stands after the release, and in a
// save after it: a restore in which the band is soloed on purpose (which the release once
// undid), and automation. A host that echoes the solo the hold announced does not make it
// last.
TEST_F (MultibandWindowInHost, WhatTheHostSetsDuringAWheelHoldStands)
{
    struct Case
    {
        const char* name;
        std::function<void (PluginInstance&, int solo)> host;
        float lasting;
    };

    const auto echo = [] (PluginInstance& plugin, int solo)
    {
        plugin.host().setAutomateHook ([&plugin, solo] (int index, float value)
                                       {
                                           if (index == solo)
                                               plugin.setParameter (index, value);
                                       });
    };

    const Case cases[] {
        { "a restore soloing the band", [] (PluginInstance& plugin, int) { restoreWithParameters (plugin, { { "kromc_band_solo_3", "1" } }); }, 1.0f },
        { "automation switching the solo off", [] (PluginInstance& plugin, int solo) { plugin.setParameter (solo, 0.0f); }, 0.0f },
        { "an echo of every value announced", {}, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginInstance plugin (load (findPlugin ("kro_multiband")));
        restoreWithAutoSolo (plugin);
        const auto soloIndex = parameterIndex (plugin, "Band 3 Solo");
        const auto solo = [&] { return plugin.getParameter (soloIndex); };
        const auto saved = [&] { return std::stod (storedParameter (plugin, "kromc_band_solo_3").value_or ("nan")); };

        if (c.host == nullptr)
            echo (plugin, soloIndex);

        EditorWindow window (plugin);
        waitUntilSettled (window);

        window.wheel (frequencyX (1500.0), gainY (-6.0), -1);
        ASSERT_TRUE (window.idleUntil ([&] { return solo() == 1.0f; }));

        if (c.host != nullptr)
            c.host (plugin, soloIndex);

        EXPECT_EQ (saved(), c.lasting) << "saved while held";
        window.idle (std::chrono::milliseconds (1500));
        EXPECT_EQ (solo(), c.lasting) << "after the release";
        EXPECT_EQ (saved(), c.lasting) << "saved after the release";
    }
}

// A band switched out and in again while the wheel holds its solo: the solo ends as it
// was before the wheel, on or off, and stays so once the window is gone.
TEST_F (MultibandWindowInHost, AnAutoSoloEndsAsItBeganWhateverTheBandsInDidMeanwhile)
{
    const auto inButton = [] (int band) { return std::pair { columnX (band, 55 + 15), stripY (60 + 15) }; };

    for (const float soloBefore : { 0.0f, 1.0f })
    {
        PluginInstance plugin (load (findPlugin ("kro_multiband")));
        plugin.setParameter (parameterIndex (plugin, "Band 3 Solo"), soloBefore);
        restoreWithAutoSolo (plugin);
        const auto solo = [&] { return plugin.getParameter (parameterIndex (plugin, "Band 3 Solo")); };

        {
            EditorWindow window (plugin);
            waitUntilSettled (window);

            window.wheel (frequencyX (1500.0), gainY (-6.0), -1);
            ASSERT_TRUE (window.idleUntil ([&] { return solo() == 1.0f; }));
            const auto [x, y] = inButton (3);
            window.click (x, y);
            ASSERT_TRUE (window.idleUntil ([&] { return solo() == 0.0f; }));
            window.idle (std::chrono::milliseconds (1500));
            window.click (x, y);
            window.idle (std::chrono::milliseconds (500));
            EXPECT_EQ (solo(), soloBefore);
        }

        EXPECT_EQ (solo(), soloBefore);
        EXPECT_NE (stateText (plugin.getChunk (ChunkScope::bank)).find ("kromc_band_solo_3\" value=\"" + std::to_string ((int) soloBefore)),
                   std::string::npos);
    }
}

// A window closed while a button was held down leaves nothing behind in the process: the
// next instance's wheel auto solo is released on its timer.
TEST_F (MultibandWindowInHost, AWheelHoldAfterAWindowClosedMidPressReleasesOnTime)
{
    {
        EditorWindow window (instance);
        waitUntilSettled (window);
        window.press (frequencyX (1500.0), gainY (-6.0));
    }

    PluginInstance next (load (findPlugin ("kro_multiband")));
    restoreWithAutoSolo (next);
    const auto solo = [&] { return next.getParameter (parameterIndex (next, "Band 3 Solo")); };
    constexpr int left = 200, top = 100;
    EditorWindow window (next, left, top);
    waitUntilSettled (window);

    // The button comes up outside the window, where the plug-in hears nothing of it.
    window.release (-left / 2, -top / 2);
    window.moveTo (frequencyX (1500.0), gainY (-6.0));
    window.wheel (frequencyX (1500.0), gainY (-6.0), -1);
    ASSERT_TRUE (window.idleUntil ([&] { return solo() == 1.0f; }, std::chrono::seconds (3)));
    const auto on = std::chrono::steady_clock::now();
    ASSERT_TRUE (window.idleUntil ([&] { return solo() == 0.0f; }, std::chrono::seconds (4)));
    EXPECT_LT (std::chrono::steady_clock::now() - on, std::chrono::milliseconds (1500));
}

// A purely vertical drag, of a band handle or in a band's zone, deepens the band and tells
// the host nothing of the crossovers it did not move.
TEST_F (MultibandWindowInHost, AVerticalDragSendsNothingForTheCrossovers)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    const struct { const char* what; double hertz, decibels; std::vector<const char*> crossovers; const char* depth; } drags[] {
        { "handle 2", 100.0, 0.0, { "Band 2 Frequency" }, "Band 2 Depth" },
        { "handle 4", 5000.0, 0.0, { "Band 4 Frequency" }, "Band 4 Depth" },
        { "zone 3", 1500.0, -6.0, { "Band 3 Frequency", "Band 4 Frequency" }, "Band 3 Depth" },
    };

    for (const auto& drag : drags)
    {
        instance.host().automation().clear();
        window.drag (frequencyX (drag.hertz), gainY (drag.decibels), frequencyX (drag.hertz), gainY (drag.decibels) + 30, 17);
        ASSERT_TRUE (idleUntilGesturesEnd (window)) << drag.what;
        EXPECT_LT (plain (drag.depth), -0.5f) << drag.what;

        for (const auto* crossover : drag.crossovers)
            EXPECT_TRUE (editsOf (instance, parameterIndex (instance, crossover)).empty()) << drag.what << ", " << crossover;
    }
}

// Crossovers typed into their boxes keep the bands in order, as dragging them does.
TEST_F (MultibandWindowInHost, TypedCrossoversKeepTheBandsInOrder)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    const auto type = [&] (int band, const std::vector<const char*>& keys)
    {
        window.click (columnX (band, 55 + 32), stripY (118 + 10));
        window.idle (std::chrono::milliseconds (200));

        for (const auto* key : keys)
            window.key (key);

        window.idle (std::chrono::milliseconds (300));
    };

    type (3, { "1", "5", "0", "Return" });
    ASSERT_TRUE (window.idleUntil ([&] { return std::abs (plain ("Band 3 Frequency") - 150.0f) < 1.0f; }));
    type (2, { "4", "0", "0", "Return" });
    ASSERT_TRUE (window.idleUntil ([&] { return std::abs (plain ("Band 2 Frequency") - 400.0f) < 1.0f; }));
    window.idle (std::chrono::milliseconds (300));

    EXPECT_LT (plain ("Band 2 Frequency"), plain ("Band 3 Frequency"));
    EXPECT_LT (plain ("Band 3 Frequency"), plain ("Band 4 Frequency"));
}

// Hosts map their window after the editor opened: that must not switch a saved analyser off.
TEST_F (MultibandWindowInHost, OpeningKeepsTheAnalyserOn)
{
    const auto on = std::regex_replace (stateText (instance.getChunk (ChunkScope::bank)), std::regex ("<RTA_IN value=\"[^\"]*\""),
                                        "<RTA_IN value=\"1\"");
    instance.setChunk (ChunkScope::bank, stateChunk (on));

    for (int i = 0; i < 2; ++i)
    {
        EditorWindow window (instance);
        waitUntilSettled (window);
        window.idle (std::chrono::milliseconds (200));
    }

    EXPECT_NE (stateText (instance.getChunk (ChunkScope::bank)).find ("<RTA_IN value=\"1\""), std::string::npos);
}

// The window as a DAW's user sees it, with the analyser running over a signal, in both themes.
TEST (MultibandWindowGallery, BothThemes)
{
    for (const std::string theme : { "Modern", "Vintage" })
    {
        PluginInstance instance (load (findPlugin ("kro_multiband")), 48000.0, 512);
        setRootProperty (instance, "plugin_theme", theme);
        instance.setParameter (parameterIndex (instance, "Master Threshold"), 0.5f);
        instance.setParameter (parameterIndex (instance, "Band 2 Depth"), 0.25f);
        instance.setParameter (parameterIndex (instance, "Band 4 Depth"), 0.5f);
        instance.setParameter (parameterIndex (instance, "Side EQ In"), theme == "Vintage" ? 1.0f : 0.0f);
        instance.setParameter (parameterIndex (instance, "Band 3 Solo"), theme == "Vintage" ? 1.0f : 0.0f);
        const auto text = stateText (instance.getChunk (ChunkScope::bank));
        auto analysing = std::regex_replace (text, std::regex ("<RTA_IN value=\"[^\"]*\""), "<RTA_IN value=\"1\"");

        // The spectrogram in the second theme.
        if (theme == "Vintage")
            analysing = std::regex_replace (analysing, std::regex ("<RTA_TYPE value=\"[^\"]*\""), "<RTA_TYPE value=\"2\"");

        instance.setChunk (ChunkScope::bank, stateChunk (analysing));
        instance.resume();

        EditorWindow window (instance);
        AudioBlock in (instance.numInputs(), 512), out (instance.numOutputs(), 512);
        unsigned noise = 1;

        window.idleUntil ([&]
                          {
                              for (int i = 0; i < 512; ++i)
                                  for (int channel = 0; channel < 2; ++channel)
                                      in.channel (channel)[i] = 0.3f * ((float) ((noise = noise * 1664525u + 1013904223u) >> 9) / 8388608.0f - 1.0f);

                              instance.process (in, out);
                              return false;
                          },
                          std::chrono::milliseconds (3000));

        window.screenshot().savePng (std::string (KRO_GALLERY_DIR) + "/multiband-window-" + theme + ".png");
        instance.suspend();
    }
}
