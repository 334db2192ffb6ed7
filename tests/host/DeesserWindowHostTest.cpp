// KRO De-Esser's editor window in our test host: what drags of the band handles and the
// display, dial turns and wheel steps do to the band parameters (with the minimum gap
// between the bands at its limit), what the host sets while it is open, the threshold
// thumb, Hi In and auto solo.

#include "EditorTestSupport.h"

#include <kro/vsthost/AudioBlock.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>

using namespace editortest;

namespace
{
    // The display's OpenGL view sits at content (86, 8, 476, 250): frequency along x over
    // 100 Hz to 20 kHz (log), depth along y over -14 to 2 dB.
    constexpr int viewX = 86, viewY = headerHeight + 8, viewWidth = 476, viewHeight = 250;
    const double logSpan = std::log (200.0);

    double proportionOf (double hertz)    { return std::log (hertz / 100.0) / logSpan; }
    int xOf (double hertz)                { return viewX + (int) std::lround (proportionOf (hertz) * viewWidth); }
    int yOf (double decibels)             { return viewY + (int) std::lround ((2.0 - decibels) / 16.0 * viewHeight); }

    // Centres of controls, in window coordinates.
    constexpr int centerDialX = 420, centerDialY = headerHeight + 304;
    constexpr int widthDialX = 420, widthDialY = headerHeight + 413;
    constexpr int essFrequencyX = 317, essFrequencyY = headerHeight + 304;
    constexpr int hiDepthX = 523, hiDepthY = headerHeight + 413;
    constexpr int hiInX = 573, hiInY = headerHeight + 412;
    constexpr int autoSoloX = 206, autoSoloY = headerHeight + 344;
    constexpr int thumbX = 38, thumbY = headerHeight + 237; // the threshold's -30 dB, mid-meter
    constexpr int freeX = 150, freeY = headerHeight + 60;   // display background, away from both handles
    constexpr int attackX = 206, attackY = headerHeight + 414;
    constexpr int essDepthBoxX = 317, essDepthBoxY = headerHeight + 435; // the box over the knob's lower quarter

    // X11's wheel notch, as JUCE reports it.
    constexpr double wheelNotch = 50.0 / 256.0;

    struct Range
    {
        double start, end, skew;

        double plain (float value) const { return start + (end - start) * std::pow ((double) value, 1.0 / skew); }
        float normalised (double value) const { return (float) std::pow ((value - start) / (end - start), skew); }
    };

    const Range essFrequencyRange { 200.0, 8000.0, 0.3374418 }, hiFrequencyRange { 2000.0, 12000.0, 0.5445136 };
    const Range depthRange { -12.0, 0.0, 1.0 };

    /** A de-esser loaded in the host, with its band parameters read as plain values. */
    struct HostedDeesser
    {
        int parameter (const std::string& name) const
        {
            for (int index = 0; index < instance.numParameters(); ++index)
                if (instance.parameterName (index) == name)
                    return index;

            ADD_FAILURE() << "no parameter " << name;
            return 0;
        }

        double essFrequency() const { return essFrequencyRange.plain (instance.getParameter (essFrequencyIndex)); }
        double hiFrequency() const  { return hiFrequencyRange.plain (instance.getParameter (hiFrequencyIndex)); }
        double essDepth() const     { return depthRange.plain (instance.getParameter (essDepthIndex)); }
        double hiDepth() const      { return depthRange.plain (instance.getParameter (hiDepthIndex)); }
        bool isOn (int index) const { return instance.getParameter (index) > 0.5f; }

        PluginInstance instance { load (findPlugin ("kro_deesser")) };
        const int essFrequencyIndex = parameter ("Ess Frequency"), hiFrequencyIndex = parameter ("Hi Frequency");
        const int essDepthIndex = parameter ("Ess Depth"), hiDepthIndex = parameter ("Hi Depth");
        const int essSoloIndex = parameter ("Ess Solo"), hiSoloIndex = parameter ("Hi Solo"), hiInIndex = parameter ("Hi In");
        const int thresholdIndex = parameter ("Ess Threshold");
    };

    // A child of the saved state: an editor setting's value, or a parameter's.
    std::optional<std::string> savedValue (PluginInstance& instance, const std::string& element)
    {
        const auto text = stateText (instance.getChunk (ChunkScope::bank));
        std::smatch match;

        if (std::regex_search (text, match, std::regex (element + " value=\"([^\"]*)\"")))
            return match[1].str();

        return std::nullopt;
    }

    // Long enough for the pushes a handle sends asynchronously to land.
    void settle (EditorWindow& window)
    {
        window.idle (std::chrono::milliseconds (150));
    }
} // namespace

// From the defaults (S at 4 kHz and -10 dB, H at 9 kHz and -3 dB): where each action leaves
// both bands, as proportions of the axis moved.
TEST (DeesserWindowInHost, DragsDialsAndWheelMoveTheBands)
{
    const double s0 = proportionOf (4000.0), h0 = proportionOf (9000.0);
    const double px = 1.0 / viewWidth;

    struct Case
    {
        const char* action;
        std::function<void (EditorWindow&)> act;
        double essProportion, hiProportion, essDepth;
    };

    const Case cases[] {
        { "S dragged right and down", [] (EditorWindow& w) { w.drag (xOf (4000.0), yOf (-10.0), xOf (4000.0) + 40, yOf (-10.0) + 25); },
          s0 + 40 * px, h0, -10.0 - 25.0 * 16.0 / viewHeight },
        // S pushes H ahead of it, a twentieth of the axis above.
        { "S dragged up to H", [] (EditorWindow& w) { w.drag (xOf (4000.0), yOf (-10.0), xOf (4000.0) + 60, yOf (-10.0)); },
          s0 + 60 * px, s0 + 60 * px + 0.05, -10.0 },
        // H pushes S down ahead of it.
        { "H dragged down to S", [] (EditorWindow& w) { w.drag (xOf (9000.0), yOf (-3.0), xOf (9000.0) - 100, yOf (-3.0)); },
          h0 - 100 * px - 0.05, h0 - 100 * px, -10.0 },
        // Both handles take the drag; H keeps its depth while Hi In is off.
        { "background dragged", [] (EditorWindow& w) { w.drag (freeX, freeY, freeX - 30, freeY + 20); },
          s0 - 30 * px, h0 - 30 * px, -10.0 - 20.0 * 16.0 / viewHeight },
        // Dials: a turn of 1 per 250 pixels, right or up.
        { "Center turned up", [] (EditorWindow& w) { w.drag (centerDialX, centerDialY, centerDialX, centerDialY - 10); },
          s0 + 0.04, h0 + 0.04, -10.0 },
        { "Width turned up", [] (EditorWindow& w) { w.drag (widthDialX, widthDialY, widthDialX, widthDialY - 10); },
          s0 - 0.04, h0 + 0.04, -10.0 },
        // A wheel notch moves each edge by a fifth of the notch.
        { "wheel up on the display", [] (EditorWindow& w) { w.wheel (freeX, freeY, 1); },
          s0 - wheelNotch / 5.0, h0 + wheelNotch / 5.0, -10.0 },
        { "wheel down on the display", [] (EditorWindow& w) { w.wheel (freeX, freeY, -1); },
          s0 + wheelNotch / 5.0, h0 - wheelNotch / 5.0, -10.0 },
    };

    for (const auto& c : cases)
    {
        HostedDeesser deesser;
        EditorWindow window (deesser.instance);
        waitUntilSettled (window);

        c.act (window);
        settle (window);

        const auto essProportion = proportionOf (deesser.essFrequency()), hiProportion = proportionOf (deesser.hiFrequency());
        EXPECT_NEAR (essProportion, c.essProportion, 1.5 * px) << c.action << ": " << deesser.essFrequency() << " Hz";
        EXPECT_NEAR (hiProportion, c.hiProportion, 1.5 * px) << c.action << ": " << deesser.hiFrequency() << " Hz";
        EXPECT_NEAR (deesser.essDepth(), c.essDepth, 0.15) << c.action;
        EXPECT_NEAR (deesser.hiDepth(), -3.0, 0.15) << c.action;
        EXPECT_GE (hiProportion - essProportion, 0.05 - 1.0e-3) << c.action;
    }
}

// Narrowing stops at the minimum gap, which holds without creeping on further turns.
TEST (DeesserWindowInHost, WidthNarrowsDownToTheMinimumGap)
{
    HostedDeesser deesser;
    EditorWindow window (deesser.instance);
    waitUntilSettled (window);

    window.drag (widthDialX, widthDialY, widthDialX, widthDialY + 60);
    settle (window);
    const auto ess = deesser.essFrequency(), hi = deesser.hiFrequency();
    EXPECT_NEAR (proportionOf (hi) - proportionOf (ess), 0.05, 1.0e-3);

    window.drag (widthDialX, widthDialY, widthDialX, widthDialY + 30);
    settle (window);
    EXPECT_NEAR (deesser.essFrequency(), ess, ess * 1.0e-4);
    EXPECT_NEAR (deesser.hiFrequency(), hi, hi * 1.0e-4);
}

TEST (DeesserWindowInHost, ThresholdThumbDragIsOneGesture)
{
    HostedDeesser deesser;
    const auto before = deesser.instance.getParameter (deesser.thresholdIndex);
    EditorWindow window (deesser.instance);
    waitUntilSettled (window);
    deesser.instance.host().automation().clear();

    window.drag (thumbX, thumbY, thumbX, thumbY - 50, 12);
    window.idleUntil ([&]
                      {
                          const auto edits = editsOf (deesser.instance, deesser.thresholdIndex);
                          return ! edits.empty() && edits.back().kind == EditKind::endEdit;
                      });

    const auto edits = editsOf (deesser.instance, deesser.thresholdIndex);
    ASSERT_FALSE (edits.empty());
    EXPECT_EQ (edits.front().kind, EditKind::beginEdit);
    EXPECT_EQ (std::count_if (edits.begin(), edits.end(), [] (const auto& e) { return e.kind == EditKind::beginEdit; }), 1);
    EXPECT_GT (deesser.instance.getParameter (deesser.thresholdIndex), before);
}

// Hi Depth takes no input while Hi In is off; a click on Hi In enables it.
TEST (DeesserWindowInHost, HiInEnablesHiDepth)
{
    HostedDeesser deesser;
    EditorWindow window (deesser.instance);
    waitUntilSettled (window);

    window.drag (hiDepthX, hiDepthY, hiDepthX, hiDepthY - 40);
    settle (window);
    EXPECT_NEAR (deesser.hiDepth(), -3.0, 1.0e-3);

    window.click (hiInX, hiInY);
    ASSERT_TRUE (window.idleUntil ([&] { return deesser.isOn (deesser.hiInIndex); }));
    window.drag (hiDepthX, hiDepthY, hiDepthX, hiDepthY - 40);
    settle (window);
    EXPECT_GT (deesser.hiDepth(), -2.0);
}

// With Auto Solo on, a control of a band solos it while pressed, and a save meanwhile holds
// the solo as it was before; the display's wheel solos the ess band until 750 ms after the
// last step.
TEST (DeesserWindowInHost, AutoSoloHoldsWhilePressedAndAfterTheWheel)
{
    HostedDeesser deesser;
    const auto essSolo = deesser.essSoloIndex, hiSolo = deesser.hiSoloIndex;

    EditorWindow window (deesser.instance);
    waitUntilSettled (window);
    window.click (autoSoloX, autoSoloY);
    ASSERT_TRUE (window.idleUntil ([&] { return savedValue (deesser.instance, "<AUTO_SOLO") == "1"; }));

    struct Press
    {
        const char* control;
        int x, y, solo;
        const char* savedSolo;
    };

    for (const auto& press : { Press { "Ess Freq", essFrequencyX, essFrequencyY, essSolo, "id=\"krods_ess_solo\"" },
                               Press { "H", xOf (9000.0), yOf (-3.0), hiSolo, "id=\"krods_hi_solo\"" } })
    {
        window.press (press.x, press.y);
        EXPECT_TRUE (window.idleUntil ([&] { return deesser.isOn (press.solo); }, std::chrono::seconds (2))) << press.control;

        // A save while the press holds the solo holds it as it was before the press.
        EXPECT_EQ (std::stod (savedValue (deesser.instance, press.savedSolo).value_or ("nan")), 0.0) << press.control;
        EXPECT_TRUE (deesser.isOn (press.solo)) << press.control << ": the save leaves the hold on";
        window.release (press.x, press.y);
        EXPECT_TRUE (window.idleUntil ([&] { return ! deesser.isOn (press.solo); }, std::chrono::seconds (2))) << press.control;
    }

    // Three steps 200 ms apart keep the solo on: each restarts the release, which comes
    // 750 ms after the last one. (A loaded machine may stretch the idling, so the steps are
    // judged by when the release comes, not by what shows between them.)
    auto lastStep = std::chrono::steady_clock::now();

    for (int step = 0; step < 3; ++step)
    {
        // Taken before the step: the plug-in may handle it at any time while the host idles after sending it.
        lastStep = std::chrono::steady_clock::now();
        window.wheel (freeX, freeY, 1);
        window.idle (std::chrono::milliseconds (200));
    }

    EXPECT_TRUE (window.idleUntil ([&] { return deesser.isOn (essSolo); }, std::chrono::seconds (2)));
    EXPECT_TRUE (window.idleUntil ([&] { return ! deesser.isOn (essSolo); }, std::chrono::seconds (2)));
    // JUCE's timers may fire a little early when their thread has slept meanwhile.
    EXPECT_GE (std::chrono::steady_clock::now() - lastStep, std::chrono::milliseconds (650));
    EXPECT_FALSE (deesser.isOn (hiSolo));
}

// Closing the editor while a wheel's solo is pending leaves no solo behind, neither in the
// plug-in nor in its saved state.
TEST (DeesserWindowInHost, ClosingTheEditorEndsAPendingSolo)
{
    HostedDeesser deesser;

    {
        EditorWindow window (deesser.instance);
        waitUntilSettled (window);
        window.click (autoSoloX, autoSoloY);
        ASSERT_TRUE (window.idleUntil ([&] { return savedValue (deesser.instance, "<AUTO_SOLO") == "1"; }));

        window.wheel (freeX, freeY, 1);
        ASSERT_TRUE (window.idleUntil ([&] { return deesser.isOn (deesser.essSoloIndex); }));
    }

    EXPECT_FALSE (deesser.isOn (deesser.essSoloIndex));
    EXPECT_EQ (std::stod (savedValue (deesser.instance, "id=\"krods_ess_solo\"").value_or ("nan")), 0.0);
}

// A restore during a press's auto solo stands after the release: the band soloed on purpose
// stays soloed, and a save afterwards holds it.
TEST (DeesserWindowInHost, ASoloRestoredDuringAPressHoldStands)
{
    HostedDeesser deesser;
    auto& instance = deesser.instance;
    EditorWindow window (instance);
    waitUntilSettled (window);
    window.click (autoSoloX, autoSoloY);
    ASSERT_TRUE (window.idleUntil ([&] { return savedValue (instance, "<AUTO_SOLO") == "1"; }));

    window.press (essFrequencyX, essFrequencyY);
    ASSERT_TRUE (window.idleUntil ([&] { return deesser.isOn (deesser.essSoloIndex); }));
    restoreWithParameters (instance, { { "krods_ess_solo", "1" } });
    window.release (essFrequencyX, essFrequencyY);
    window.idle (std::chrono::milliseconds (500));

    EXPECT_TRUE (deesser.isOn (deesser.essSoloIndex));
    EXPECT_EQ (std::stod (savedValue (instance, "id=\"krods_ess_solo\"").value_or ("nan")), 1.0);
}

namespace
{
    // The header's bypass icon: a 20-pixel square from 66 pixels left of the window's right
    // edge, 10 down. Its pixels lit in the bypass colour (0xadff2f), edges included.
    int litBypassPixels (const Image& shot)
    {
        int lit = 0;

        for (int y = 10; y < 30; ++y)
        {
            for (int x = shot.width() - 66; x < shot.width() - 46; ++x)
            {
                const auto p = shot.pixel (x, y);
                const int r = (int) (p >> 16) & 0xff, g = (int) (p >> 8) & 0xff, b = (int) p & 0xff;
                lit += g > 0x60 && g > r + 0x18 && g > b + 0x40 ? 1 : 0;
            }
        }

        return lit;
    }

    constexpr int bypassY = 20;
    int bypassX (const EditorWindow& window) { return window.windowSize().width - 56; }
}

// The bypass shows as it is, whoever set it: set on by the host (which restores its own copy
// of every parameter with a project), the icon is lit as when held by hand, and a click on
// it clears it.
TEST (DeesserWindowInHost, AMomentaryBypassTheHostSetShowsOnAndAClickClearsIt)
{
    HostedDeesser deesser;
    auto& instance = deesser.instance;
    const auto bypass = parameterIndex (instance, "Momentary Bypass");
    EditorWindow window (instance);
    waitUntilSettled (window);
    const auto x = bypassX (window);
    const auto lit = [&] { return litBypassPixels (window.screenshot()); };

    // Each picture is waited for: a busy machine may show it well after the change.
    EXPECT_EQ (lit(), 0);
    window.press (x, bypassY);
    ASSERT_TRUE (window.idleUntil ([&] { return instance.getParameter (bypass) == 1.0f; }));
    window.moveTo (x + 100, bypassY);
    ASSERT_TRUE (window.idleUntil ([&] { return lit() > 40; }));
    waitUntilSettled (window);
    const auto heldByHand = lit();
    window.release (x + 100, bypassY);
    ASSERT_TRUE (window.idleUntil ([&] { return instance.getParameter (bypass) == 0.0f && lit() == 0; }));

    instance.setParameter (bypass, 1.0f);
    EXPECT_TRUE (window.idleUntil ([&] { return lit() == heldByHand; })) << lit() << " lit, " << heldByHand << " held by hand";

    window.click (x, bypassY);
    window.moveTo (x + 100, bypassY);
    EXPECT_TRUE (window.idleUntil ([&] { return instance.getParameter (bypass) == 0.0f && lit() == 0; }));
}

// Held, hidden by the host (as a host's close button does), let go and shown again with the
// pointer away from it: the bypass is over, and the icon looks as in a window opened afresh.
TEST (DeesserWindowInHost, AMomentaryBypassHiddenMidPressLooksAsAfreshWhenShownAgain)
{
    HostedDeesser deesser;
    auto& instance = deesser.instance;
    const auto bypass = parameterIndex (instance, "Momentary Bypass");
    constexpr int left = 200, top = 100;
    Image shownAgain;

    {
        EditorWindow window (instance, left, top);
        waitUntilSettled (window);
        const auto x = bypassX (window);

        window.press (x, bypassY);
        ASSERT_TRUE (window.idleUntil ([&] { return instance.getParameter (bypass) == 1.0f; }));
        window.setMapped (false);
        window.moveTo (-left / 2, -top / 2);
        window.release (-left / 2, -top / 2);
        window.setMapped (true);
        waitUntilSettled (window);
        EXPECT_EQ (instance.getParameter (bypass), 0.0f);

        // A stale pressed look stays; a late picture comes.
        window.idleUntil ([&] { return litBypassPixels (window.screenshot()) == 0; }, std::chrono::seconds (3));
        shownAgain = window.screenshot();
    }

    EditorWindow fresh (instance, left, top);
    waitUntilSettled (fresh);
    EXPECT_EQ (litBypassPixels (shownAgain), 0);
    EXPECT_EQ (pixelsDiffering (shownAgain, fresh.screenshot(), { shownAgain.width() - 68, 8, shownAgain.width() - 44, 32 }), 0);
}

// Both themes, at rest and busy (analyser on over a played signal, Hi In and Ess Solo on),
// written to gallery/ in the build folder for a reviewer to look at.
TEST (DeesserWindowInHost, GalleryInBothThemes)
{
    const std::string folder = KRO_GALLERY_DIR;
    ASSERT_EQ (std::system (("mkdir -p '" + folder + "'").c_str()), 0);

    for (const std::string theme : { "Modern", "Vintage" })
    {
        for (const bool busy : { false, true })
        {
            HostedDeesser deesser;
            auto& instance = deesser.instance;
            setRootProperty (instance, "plugin_theme", theme);

            if (busy)
            {
                const auto text = stateText (instance.getChunk (ChunkScope::bank));
                instance.setChunk (ChunkScope::bank, stateChunk (std::regex_replace (text, std::regex ("<RTA_IN value=\"0\""), "<RTA_IN value=\"1\"")));
                instance.setParameterFromText (deesser.hiInIndex, "On");
                instance.setParameterFromText (deesser.essSoloIndex, "On");
                instance.resume();
            }

            EditorWindow window (instance);
            waitUntilSettled (window);

            if (busy)
            {
                AudioBlock in (instance.numInputs(), 256), out (instance.numOutputs(), 256);
                std::uint32_t noise = 1;

                for (int block = 0; block < 40; ++block)
                {
                    for (int i = 0; i < in.numFrames(); ++i)
                        in.channel (0)[i] = 0.3f * ((float) ((noise = noise * 1664525u + 1013904223u) >> 9) / 8388608.0f - 1.0f);

                    instance.process (in, out);
                    window.idle (std::chrono::milliseconds (5));
                }

                window.idle (std::chrono::milliseconds (100));
            }

            window.screenshot().savePng (folder + "/kro-ds-editor-" + (busy ? "busy-" : "") + theme + ".png");
        }
    }
}

// In the window at half and three quarters of its size, where "-10.0 dB" left the text box
// of Ess Depth: when the host changes the depth, what changes inside the box lies on its
// face, clear of the rim and the rounded ends.
TEST (DeesserWindowInHost, TheEssDepthTextStaysOnItsBoxsFaceAtSmallScales)
{
    // The box over the lower quarter of the Ess Depth knob, in content units: 44 x 15 at
    // (295, 428); its face inside a rim of 2, with ends rounded to a radius of 5.5.
    constexpr double boxX = 295, boxY = 428, boxWidth = 44, boxHeight = 15, rim = 2, radius = 5.5;

    for (const double scale : { 0.5, 0.75 })
    {
        HostedDeesser deesser;
        setRootProperty (deesser.instance, "plugin_size", std::to_string (scale));
        EditorWindow window (deesser.instance);
        waitUntilSettled (window);
        const auto before = window.screenshot();

        deesser.instance.setParameterFromText (deesser.essDepthIndex, "-5");
        ASSERT_TRUE (window.idleUntil ([&] { return ! changedArea (before, window.screenshot()).isEmpty(); }));
        waitUntilSettled (window);
        const auto after = window.screenshot();

        // A pixel's centre, in content units, against the face's middle line, grown by half a pixel.
        const auto onFace = [&] (int x, int y)
        {
            const auto cx = (x + 0.5) / scale, cy = (y + 0.5) / scale - headerHeight;
            const auto left = boxX + rim + radius, right = boxX + boxWidth - rim - radius, middle = boxY + boxHeight / 2;
            const auto dx = cx < left ? left - cx : (cx > right ? cx - right : 0.0);
            return std::hypot (dx, cy - middle) <= radius + 0.5 / scale;
        };

        const Area box { (int) (boxX * scale) - 1, (int) ((boxY + headerHeight) * scale) - 1,
                         (int) std::ceil ((boxX + boxWidth) * scale) + 1, (int) std::ceil ((boxY + boxHeight + headerHeight) * scale) + 1 };
        int changed = 0, offFace = 0;

        for (int y = box.top; y < box.bottom; ++y)
        {
            for (int x = box.left; x < box.right; ++x)
            {
                if (before.pixel (x, y) != after.pixel (x, y))
                {
                    ++changed;
                    offFace += onFace (x, y) ? 0 : 1;
                }
            }
        }

        EXPECT_GT (changed, 0) << scale;
        EXPECT_EQ (offFace, 0) << "at " << scale;
    }
}

// A dial's drag or a drag on the display moves both band edges inside one host gesture
// per parameter; a wheel series on the display or a dial is one gesture too, from its
// first notch on, closed by its timer.
TEST (DeesserWindowInHost, DialDisplayAndWheelMovesAreOneGestureEach)
{
    HostedDeesser deesser;
    EditorWindow window (deesser.instance);
    waitUntilSettled (window);

    const std::pair<const char*, std::function<void()>> moves[] {
        { "Center dial", [&] { window.drag (centerDialX, centerDialY, centerDialX, centerDialY - 20, 8); } },
        { "display", [&] { window.drag (freeX, freeY, freeX - 20, freeY, 8); } },
        { "wheel burst", [&] { for (int step = 0; step < 3; ++step) window.wheel (freeX, freeY, step == 1 ? -1 : 1); } },
        { "one notch on the display", [&] { window.wheel (freeX, freeY, -1); } },
        { "one notch on the Center dial", [&] { window.wheel (centerDialX, centerDialY, 1); } },
        { "three notches on the Width dial", [&] { window.wheel (widthDialX, widthDialY, -3); } },
    };

    for (const auto& [name, move] : moves)
    {
        deesser.instance.host().automation().clear();
        move();

        for (const auto index : { deesser.essFrequencyIndex, deesser.hiFrequencyIndex })
        {
            EXPECT_TRUE (window.idleUntil ([&]
                                           {
                                               const auto edits = editsOf (deesser.instance, index);
                                               return ! edits.empty() && edits.back().kind == EditKind::endEdit;
                                           }, std::chrono::seconds (3))) << name;

            const auto edits = editsOf (deesser.instance, index);
            ASSERT_FALSE (edits.empty()) << name;
            EXPECT_EQ (edits.front().kind, EditKind::beginEdit) << name;
            EXPECT_EQ (std::count_if (edits.begin(), edits.end(), [] (const auto& e) { return e.kind == EditKind::beginEdit; }), 1) << name;
        }
    }
}

// While a value box is open for typing, a wheel notch over another control changes that
// control in one gesture, as it does at any other time.
TEST (DeesserWindowInHost, AWheelNotchWhileABoxIsEditedChangesTheControlUnderIt)
{
    HostedDeesser deesser;
    EditorWindow window (deesser.instance);
    waitUntilSettled (window);

    expectWheelBesideEveryEdit (window, deesser.instance, { { "Ess Depth box", { essDepthBoxX, essDepthBoxY } } }, attackX, attackY, 1,
                                deesser.parameter ("Attack"));
}

// The host unmaps the window in the middle of a drag of a dial, the display or the
// threshold thumb, and the button comes up while it is hidden: the drag's gestures end as
// the window hides, and once it shows again the pointer's moves over it change nothing.
TEST (DeesserWindowInHost, ADragTheWindowHidesUnderEndsThereForGood)
{
    HostedDeesser deesser;
    auto& instance = deesser.instance;
    EditorWindow window (instance);
    waitUntilSettled (window);

    const struct
    {
        const char* control;
        int x, y, dx, dy;
        std::vector<int> moved;
    } drags[] {
        { "Center dial", centerDialX, centerDialY, 0, -6, { deesser.essFrequencyIndex, deesser.hiFrequencyIndex } },
        { "display", freeX, freeY, -8, 0, { deesser.essFrequencyIndex, deesser.hiFrequencyIndex } },
        { "threshold thumb", thumbX, thumbY, 0, 8, { deesser.thresholdIndex } },
    };

    for (const auto& d : drags)
    {
        const auto heard = dragCutShortByHiding (window, instance, d.x, d.y, d.dx, d.dy, d.moved);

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
TEST (DeesserWindowInHost, TabGivesTheKeyboardToTheThresholdUntilAClickOnTheDisplay)
{
    HostedDeesser deesser;
    EditorWindow window (deesser.instance);
    waitUntilSettled (window);

    // Beside the controls: the background between the analyser controls and Auto Solo.
    const auto run = tabThenClickAway (window, deesser.instance, deesser.thresholdIndex, { 200, headerHeight + 295 }, { freeX, freeY });
    EXPECT_TRUE (isOneGesture (run.tabbed)) << run.tabbed;
    EXPECT_LT (run.afterTab, run.before);
    EXPECT_EQ (run.clickedAway, "");
    EXPECT_EQ (run.afterClickAway, run.afterTab);
}

// With the editor open, bands the host sets closer than the minimum gap, by a restore or
// by automation, stand as they come and the plug-in sends the host nothing of its own;
// the user's drag of S into H still pushes H, inside one gesture per band.
TEST (DeesserWindowInHost, HostValuesPassTheGapRuleUntouched)
{
    HostedDeesser deesser;
    auto& instance = deesser.instance;
    const auto& events = instance.host().automation().events();

    EditorWindow window (instance);
    waitUntilSettled (window);

    // The restore tells the host of each value it changes, once, as it restores.
    instance.host().automation().clear();
    restoreWithParameters (instance, { { "krods_ess_frequency", "7000" }, { "krods_hi_frequency", "7500" } });
    const auto toldByTheRestore = events.size();
    window.idle (std::chrono::milliseconds (300));

    EXPECT_NEAR (deesser.essFrequency(), 7000.0, 1.0);
    EXPECT_NEAR (deesser.hiFrequency(), 7500.0, 1.0);
    EXPECT_EQ (events.size(), toldByTheRestore) << "the editor sent values after the restore";

    // Automation ramps S from 3 kHz to 8 kHz under H at 9 kHz.
    instance.setParameter (deesser.hiFrequencyIndex, hiFrequencyRange.normalised (9000.0));
    instance.host().automation().clear();

    for (int step = 0; step <= 20; ++step)
    {
        instance.setParameter (deesser.essFrequencyIndex, essFrequencyRange.normalised (3000.0 + 250.0 * step));
        window.idle (std::chrono::milliseconds (20));
    }

    settle (window);
    EXPECT_NEAR (deesser.essFrequency(), 8000.0, 1.0);
    EXPECT_NEAR (deesser.hiFrequency(), 9000.0, 1.0);
    EXPECT_TRUE (events.empty()) << events.size() << " calls to the host during the automation";

    // Back at S 4 kHz and H 9 kHz, the user drags S up into H.
    instance.setParameter (deesser.essFrequencyIndex, essFrequencyRange.normalised (4000.0));
    settle (window);
    instance.host().automation().clear();
    window.drag (xOf (4000.0), yOf (-10.0), xOf (4000.0) + 60, yOf (-10.0));

    for (const auto index : { deesser.essFrequencyIndex, deesser.hiFrequencyIndex })
    {
        EXPECT_TRUE (window.idleUntil ([&]
                                       {
                                           const auto edits = editsOf (instance, index);
                                           return ! edits.empty() && edits.back().kind == EditKind::endEdit;
                                       }, std::chrono::seconds (3)));

        const auto edits = editsOf (instance, index);
        ASSERT_FALSE (edits.empty());
        EXPECT_EQ (edits.front().kind, EditKind::beginEdit);
        EXPECT_EQ (std::count_if (edits.begin(), edits.end(), [] (const auto& e) { return e.kind == EditKind::beginEdit; }), 1);
    }

    EXPECT_NEAR (proportionOf (deesser.hiFrequency()), proportionOf (deesser.essFrequency()) + 0.05, 1.0e-3);
}

// The live curve follows the reduction and is drawn anew only in the band it moved in:
// after hiss that swells and stops, the display looks as one drawn whole.
TEST (DeesserWindowInHost, ACurveDrawnAnewInPartsEndsAsOneDrawnWhole)
{
    HostedDeesser deesser;
    auto& instance = deesser.instance;
    const auto text = stateText (instance.getChunk (ChunkScope::bank));
    instance.setChunk (ChunkScope::bank, stateChunk (std::regex_replace (text, std::regex ("<RTA_IN value=\"0\""), "<RTA_IN value=\"1\"")));
    instance.setParameterFromText (deesser.thresholdIndex, "-50");
    instance.resume();

    const auto hissThatStops = [&] (EditorWindow& window)
    {
        AudioBlock in (instance.numInputs(), 256), out (instance.numOutputs(), 256);
        std::uint32_t noise = 1;

        for (int block = 0; block < 160; ++block)
        {
            const auto level = block < 100 ? 0.4f * (float) std::abs (std::sin (block * 0.15)) : 0.0f;

            for (int i = 0; i < in.numFrames(); ++i)
                in.channel (0)[i] = level * ((float) ((noise = noise * 1664525u + 1013904223u) >> 9) / 8388608.0f - 1.0f);

            instance.process (in, out);
            window.idle (std::chrono::milliseconds (5));
        }
    };

    EXPECT_EQ (pixelsLeftByPartialFrames (instance, { viewX, viewY, viewX + viewWidth, viewY + viewHeight }, hissThatStops), 0);
}

// With no audio nothing but the solo's end brings the display a frame: once a wheel's auto
// solo ends, the display shows the plain curves again, as a window opened afresh does.
TEST (DeesserWindowInHost, AWheelsSoloLeavesNoBandOnTheDisplay)
{
    HostedDeesser deesser;
    const auto soloEnds = [&] (EditorWindow& window)
    {
        window.click (autoSoloX, autoSoloY);
        ASSERT_TRUE (window.idleUntil ([&] { return savedValue (deesser.instance, "<AUTO_SOLO") == "1"; }));
        window.wheel (freeX, freeY, 1);
        ASSERT_TRUE (window.idleUntil ([&] { return deesser.isOn (deesser.essSoloIndex); }, std::chrono::seconds (2)));
        ASSERT_TRUE (window.idleUntil ([&] { return ! deesser.isOn (deesser.essSoloIndex); }, std::chrono::seconds (3)));
    };

    EXPECT_EQ (pixelsLeftByPartialFrames (deesser.instance, { viewX, viewY, viewX + viewWidth, viewY + viewHeight }, soloEnds), 0);
}
