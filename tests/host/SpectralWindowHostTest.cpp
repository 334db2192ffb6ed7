// KRO Spectral Compressor's editor window in our test host: the range buttons as the
// host hears them, a depth bar's drag, the band display in silence, under one loud band
// and greyed while the momentary bypass is held, and pictures of the window in both
// themes for the gallery.

#include "EditorTestSupport.h"

#include <kro/vsthost/AudioBlock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace editortest;

namespace
{
    enum Index { threshold = 0, range = 1, knee = 2, firstDepth = 5 };

    // Range button i (range i + 1) is a 16-pixel square at content (69, 40 + 24 (5 - i)),
    // Full Range at the top.
    int rangeButtonY (int i) { return headerHeight + 8 + 32 + 24 * (5 - i) + 8; }
    constexpr int rangeButtonX = 62 + 7 + 8;

    // The header's momentary-bypass button, 12 + 24 + 8 + 12 left of the window's right edge.
    constexpr int bypassX = 640 - 56, bypassY = 20;

    // The band display's render view: content (202, 10, 398, 226), the band axis in its
    // bottom 20 pixels; level values rise from the bottom, reductions hang from the top.
    constexpr int displayLeft = 202, displayTop = headerHeight + 10, displayWidth = 398, curvesBottom = headerHeight + 10 + 206;

    int displayX (double bandAxisProportion) { return displayLeft + (int) (bandAxisProportion * displayWidth); }

    // Band b of 18 covers the band axis from b/18 on.
    double bandCentre (int band) { return (band + 0.5) / 18.0; }

    bool isRed (std::uint32_t rgb)
    {
        const int r = (int) (rgb >> 16 & 0xff), g = (int) (rgb >> 8 & 0xff), b = (int) (rgb & 0xff);
        return r > g + 24 && r > b + 24;
    }

    bool isAmber (std::uint32_t rgb)
    {
        const int r = (int) (rgb >> 16 & 0xff), g = (int) (rgb >> 8 & 0xff), b = (int) (rgb & 0xff);
        return r > 160 && g > 110 && b < 90;
    }

    /** The topmost row of the column, between the display's top and the band axis, whose
        pixel passes the test; -1 for none. */
    int firstRowWhere (const Image& shot, int x, bool (*test) (std::uint32_t))
    {
        for (int y = displayTop; y < curvesBottom; ++y)
            if (test (shot.pixel (x, y)))
                return y;

        return -1;
    }

    bool isTinted (std::uint32_t rgb)
    {
        const int r = (int) (rgb >> 16 & 0xff), g = (int) (rgb >> 8 & 0xff), b = (int) (rgb & 0xff);
        return std::max ({ r, g, b }) - std::min ({ r, g, b }) > 12;
    }

    bool isLit (std::uint32_t rgb)
    {
        return std::max ({ rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff }) > 20;
    }

    int countInDisplay (const Image& shot, bool (*test) (std::uint32_t))
    {
        int count = 0;

        for (int y = displayTop; y < curvesBottom; ++y)
            for (int x = displayLeft; x < displayLeft + displayWidth; ++x)
                count += test (shot.pixel (x, y)) ? 1 : 0;

        return count;
    }

    // The editor's line across the display, between the two scales' zero marks: a fixed
    // colour of its own, not one of the theme's.
    constexpr int middleLineY = headerHeight + 10 + 113 + 9;

    int tintedOffTheMiddleLine (const Image& shot)
    {
        int count = countInDisplay (shot, isTinted);

        for (int x = displayLeft; x < displayLeft + displayWidth; ++x)
            count -= isTinted (shot.pixel (x, middleLineY)) ? 1 : 0;

        return count;
    }

    bool sameDisplay (const Image& a, const Image& b)
    {
        return difference (a, b, { displayLeft, displayTop, displayLeft + displayWidth, curvesBottom }, 0).pixels == 0;
    }

    /** The pixels of range button i. */
    std::vector<std::uint32_t> buttonLook (const Image& shot, int i)
    {
        std::vector<std::uint32_t> pixels;

        for (int y = rangeButtonY (i) - 8; y < rangeButtonY (i) + 8; ++y)
            for (int x = rangeButtonX - 8; x < rangeButtonX + 8; ++x)
                pixels.push_back (shot.pixel (x, y));

        return pixels;
    }

    class SpectralWindowInHost : public testing::Test
    {
    protected:
        void settle (EditorWindow& window)
        {
            waitUntilSettled (window);
            instance.host().automation().clear();
        }

        /** Plays blocks of a full-scale-ish sine through the plug-in until the condition holds. */
        bool playUntil (EditorWindow& window, double frequency, const std::function<bool()>& condition)
        {
            AudioBlock in (instance.numInputs(), 512), out (instance.numOutputs(), 512);

            return window.idleUntil ([&]
                                     {
                                         for (int block = 0; block < 4; ++block, ++playedBlocks)
                                         {
                                             for (int i = 0; i < in.numFrames(); ++i)
                                                 for (int c = 0; c < in.numChannels(); ++c)
                                                     in.channel (c)[i] = 0.7f * (float) std::sin (2.0 * M_PI * frequency * (playedBlocks * 512 + i) / 44100.0);

                                             instance.process (in, out);
                                         }

                                         return condition();
                                     });
        }

        PluginInstance instance { load (findPlugin ("kro_spectral")) };
        long playedBlocks = 0;
    };
} // namespace

TEST_F (SpectralWindowInHost, ARangeClickIsOneGestureAndTheChosenButtonSendsNothing)
{
    EditorWindow window (instance);
    settle (window);

    // "Mid" is range 3, normalised 0.4.
    window.click (rangeButtonX, rangeButtonY (2));
    ASSERT_TRUE (window.idleUntil ([&]
                                   {
                                       const auto edits = editsOf (instance, range);
                                       return ! edits.empty() && edits.back().kind == EditKind::endEdit;
                                   }));

    const std::vector<AutomationEvent> expected {
        { EditKind::beginEdit, range, 0.0f }, { EditKind::automate, range, 0.4f }, { EditKind::endEdit, range, 0.0f },
    };
    EXPECT_EQ (editsOf (instance, range), expected);
    EXPECT_EQ (instance.parameterDisplay (range), "3");

    settle (window);
    window.click (rangeButtonX, rangeButtonY (2));
    window.idle (std::chrono::milliseconds (300));
    EXPECT_TRUE (instance.host().automation().events().empty());
    EXPECT_EQ (instance.parameterDisplay (range), "3");
}

TEST_F (SpectralWindowInHost, HostAutomationOfTheRangeMovesTheButtons)
{
    EditorWindow window (instance);
    waitUntilSettled (window);
    const auto fullRange = window.screenshot();

    instance.setParameter (range, 0.0f);
    Image low;
    ASSERT_TRUE (window.idleUntil ([&]
                                   {
                                       low = window.screenshot();
                                       return buttonLook (low, 0) != buttonLook (fullRange, 0);
                                   }));
    EXPECT_NE (buttonLook (low, 5), buttonLook (fullRange, 5));
    EXPECT_EQ (buttonLook (low, 3), buttonLook (fullRange, 3));

    // Low now looks as Full Range did, and the other way round.
    EXPECT_EQ (buttonLook (low, 0), buttonLook (fullRange, 5));
    EXPECT_EQ (buttonLook (low, 5), buttonLook (fullRange, 0));
}

TEST_F (SpectralWindowInHost, DraggingADepthBarToItsFootSetsTheDeepestCut)
{
    EditorWindow window (instance);
    settle (window);

    // Depth bar 1: content (211, 282, 30, 90).
    window.drag (226, headerHeight + 290, 226, headerHeight + 400, 12);
    ASSERT_TRUE (window.idleUntil ([&]
                                   {
                                       const auto edits = editsOf (instance, firstDepth);
                                       return ! edits.empty() && edits.back().kind == EditKind::endEdit;
                                   }));
    EXPECT_EQ (instance.parameterDisplay (firstDepth), "-24.0 dB");
    EXPECT_EQ (editsOf (instance, firstDepth).front().kind, EditKind::beginEdit);
}

TEST_F (SpectralWindowInHost, AValueTypedIntoADepthBoxIsOneChangeInOneGesture)
{
    EditorWindow window (instance);
    settle (window);

    // Depth box 3: content (337, 254, 58, 24); a click opens its text editor.
    window.click (366, headerHeight + 266);
    window.idle (std::chrono::milliseconds (200));

    for (const char* key : { "minus", "1", "2", "period", "5", "Return" })
        window.key (key);

    ASSERT_TRUE (window.idleUntil ([&] { return instance.parameterDisplay (firstDepth + 2) == "-12.5 dB"; }));
    ASSERT_TRUE (window.idleUntil ([&] { return editsOf (instance, firstDepth + 2).back().kind == EditKind::endEdit; }));
    const auto edits = editsOf (instance, firstDepth + 2);
    ASSERT_EQ (edits.size(), 3u);
    EXPECT_EQ (edits[0].kind, EditKind::beginEdit);
    EXPECT_EQ (edits[1].kind, EditKind::automate);
}

// A click on the band display, its ruler or the background gives the threshold thumb no
// keyboard: the arrow keys change nothing afterwards.
TEST_F (SpectralWindowInHost, AClickBesideTheControlsLeavesTheArrowKeysWithoutEffect)
{
    EditorWindow window (instance);
    settle (window);
    const auto before = instance.getParameter (threshold);

    // The display, the ruler left of it, the background between the knobs and the display.
    for (const auto& [x, y] : { std::pair { displayX (0.5), displayTop + 60 }, std::pair { 186, headerHeight + 100 },
                                std::pair { 166, headerHeight + 240 } })
    {
        window.click (x, y);

        for (int i = 0; i < 3; ++i)
            window.key ("Down");

        window.idle (std::chrono::milliseconds (200));
        EXPECT_TRUE (editsOf (instance, threshold).empty()) << x << ", " << y;
        EXPECT_EQ (instance.getParameter (threshold), before) << x << ", " << y;
    }
}

// A wheel series, from a single notch on, is one host gesture whatever the control: the
// gesture begins before the first step's value and ends after the last.
TEST_F (SpectralWindowInHost, EveryWheelSeriesIsOneGestureFromItsFirstNotch)
{
    EditorWindow window (instance);
    settle (window);

    // Knee: content (72, 208, 80, 80); depth bar 1: (211, 282, 30, 90) under its box
    // (197, 254, 58, 24); the input meter (8, 8, 24, 384) carries the threshold thumb.
    const struct
    {
        const char* control;
        int x, y, parameter, notchDirection;
    } controls[] {
        { "Knee knob", 112, headerHeight + 248, knee, 1 },
        { "threshold thumb, over its meter", 20, headerHeight + 200, threshold, -1 },
        { "depth bar 1", 226, headerHeight + 327, firstDepth, -1 },
        { "depth box 1", 226, headerHeight + 266, firstDepth, -1 },
    };

    for (const auto& c : controls)
        for (const int notches : { 1, 3 })
            EXPECT_TRUE (isOneGesture (wheelSeries (window, instance, c.x, c.y, notches * c.notchDirection, c.parameter)))
                << c.control << ", " << notches << ": " << editTrace (instance, c.parameter);
}

// While a value box is open for typing, a wheel notch over another control changes that
// control in one gesture, as it does at any other time.
TEST_F (SpectralWindowInHost, AWheelNotchWhileABoxIsEditedChangesTheControlUnderIt)
{
    EditorWindow window (instance);
    settle (window);

    // Depth box 3: content (337, 254, 58, 24); the Knee knob's centre (112, 248).
    expectWheelBesideEveryEdit (window, instance, { { "depth box 3", { 366, headerHeight + 266 } } }, 112, headerHeight + 248, 1, knee);
}

// The host unmaps the window in the middle of a drag and the button comes up while it is
// hidden: the drag's gesture ends as the window hides, and once it shows again the
// pointer's moves over it change nothing and open nothing.
TEST_F (SpectralWindowInHost, ADragTheWindowHidesUnderEndsThereForGood)
{
    EditorWindow window (instance);
    settle (window);

    const struct
    {
        const char* control;
        int x, y, dy, parameter;
    } drags[] {
        { "Knee knob", 112, headerHeight + 248, -8, knee },
        { "threshold thumb, on its meter", 20, headerHeight + 60, 8, threshold },
        { "depth bar 1", 226, headerHeight + 300, 8, firstDepth },
    };

    for (const auto& d : drags)
    {
        const auto heard = dragCutShortByHiding (window, instance, d.x, d.y, 0, d.dy, { d.parameter }).front();
        EXPECT_TRUE (isOneGesture (heard.whileHidden)) << d.control << ": " << heard.whileHidden;
        EXPECT_EQ (heard.afterwards, heard.whileHidden) << d.control;
        EXPECT_EQ (heard.afterMoves, heard.whenShown) << d.control;
    }
}

// After a click beside the controls, Tab gives the keyboard to the first of them, the
// threshold thumb, and the arrows move it inside one gesture; a click on the display
// takes the keyboard back.
TEST_F (SpectralWindowInHost, TabGivesTheKeyboardToTheThresholdUntilAClickOnTheDisplay)
{
    EditorWindow window (instance);
    settle (window);

    const auto run = tabThenClickAway (window, instance, threshold, { 166, headerHeight + 240 }, { displayX (0.5), displayTop + 60 });
    EXPECT_TRUE (isOneGesture (run.tabbed)) << run.tabbed;
    EXPECT_LT (run.afterTab, run.before);
    EXPECT_EQ (run.clickedAway, "");
    EXPECT_EQ (run.afterClickAway, run.afterTab);
}

TEST_F (SpectralWindowInHost, DisplayIsEmptyInSilenceAndRaisesALoudBand)
{
    // Only the loud band and its neighbours pass the threshold.
    instance.setParameterFromText (threshold, "-20");
    instance.setParameterFromText (knee, "5");

    for (int group = 0; group < 6; ++group)
        instance.setParameterFromText (firstDepth + group, "-24");

    instance.resume();
    EditorWindow window (instance);
    waitUntilSettled (window);

    // Nothing published yet: no fill, both level curves on the bottom edge, under the axis.
    const auto silent = window.screenshot();
    EXPECT_EQ (countInDisplay (silent, isRed), 0);
    EXPECT_EQ (countInDisplay (silent, isAmber), 0);

    // Full Range puts band 9 at 20 Hz x 1.492035^9, about 733 Hz; band 1 is far below it.
    // The reduction fill hangs from the top (the display's first row or two are its edge).
    const int loudX = displayX (bandCentre (9)), quietX = displayX (bandCentre (1));
    const auto hangsFromTheTop = [] (int firstRed) { return firstRed >= displayTop && firstRed <= displayTop + 3; };
    Image loud;
    EXPECT_TRUE (playUntil (window, 733.0, [&]
                            {
                                loud = window.screenshot();
                                return hangsFromTheTop (firstRowWhere (loud, loudX, isRed)) && firstRowWhere (loud, loudX, isAmber) > 0;
                            }));
    loud.savePng (testing::TempDir() + "kro_spectral_loud_band.png");

    // The loud band's level stands above the quiet one's, and only it is cut: the reduction
    // fill lives in the upper half, the reduced-level line in the lower.
    const auto loudLine = firstRowWhere (loud, loudX, isAmber), quietLine = firstRowWhere (loud, quietX, isAmber);
    EXPECT_TRUE (quietLine < 0 || quietLine > loudLine + 40) << loudLine << " " << quietLine;
    const auto reductionRows = [&] (int x)
    {
        int rows = 0;

        for (int y = displayTop; y < displayTop + 113; ++y)
            rows += isRed (loud.pixel (x, y)) ? 1 : 0;

        return rows;
    };

    EXPECT_EQ (reductionRows (quietX), 0);
    EXPECT_GT (reductionRows (loudX), 20);
    instance.suspend();
}

TEST_F (SpectralWindowInHost, HoldingTheMomentaryBypassGreysTheBandDisplayUntilReleased)
{
    // Vintage colours the grid as well as the curves.
    setRootProperty (instance, "plugin_theme", "Vintage");
    instance.setParameterFromText (threshold, "-20");
    instance.setParameterFromText (knee, "5");
    instance.resume();
    EditorWindow window (instance);
    waitUntilSettled (window);

    ASSERT_TRUE (playUntil (window, 733.0, [&]
                            {
                                const auto shot = window.screenshot();
                                return countInDisplay (shot, isRed) > 200 && countInDisplay (shot, isAmber) > 0;
                            }));

    // No audio from here on: the bands stay as published, only their looks may change.
    waitUntilSettled (window);
    const auto coloured = window.screenshot();
    window.press (bypassX, bypassY);
    Image held;
    EXPECT_TRUE (window.idleUntil ([&]
                                   {
                                       held = window.screenshot();
                                       return tintedOffTheMiddleLine (held) == 0;
                                   }))
        << tintedOffTheMiddleLine (held) << " pixels keep their colour";
    EXPECT_GT (countInDisplay (held, isLit), 200) << "the curves are still drawn, in grey";

    window.release (bypassX, bypassY);
    EXPECT_TRUE (window.idleUntil ([&] { return sameDisplay (window.screenshot(), coloured); }));
    instance.suspend();
}

TEST_F (SpectralWindowInHost, GalleryInBothThemes)
{
    const std::filesystem::path gallery (KRO_GALLERY_DIR);
    std::filesystem::create_directories (gallery);
    instance.setParameterFromText (threshold, "-40");
    instance.setParameter (range, 0.6f);
    instance.resume();

    for (const char* theme : { "Modern", "Vintage" })
    {
        setRootProperty (instance, "plugin_theme", theme);
        EditorWindow window (instance);
        waitUntilSettled (window);
        Image shot;
        playUntil (window, 1500.0, [&]
                   {
                       shot = window.screenshot();
                       // The reductions drawn and the input meter's bar up (content x 8 to 32).
                       const auto meter = shot.pixel (20, headerHeight + 380);
                       return countInDisplay (shot, isRed) > 200 && (meter >> 8 & 0xff) > (meter >> 16 & 0xff) + 20;
                   });
        shot.savePng ((gallery / (std::string ("spectral-editor-") + theme + ".png")).string());
    }

    instance.suspend();
}

TEST_F (SpectralWindowInHost, OpeningAndClosingLeavesTheStateAsItWas)
{
    instance.setParameter (range, 0.4f);
    instance.setParameterFromText (firstDepth + 2, "-13.7");
    instance.setParameterFromText (knee, "3.3");
    const auto before = instance.getChunk (ChunkScope::bank);

    {
        EditorWindow window (instance);
        waitUntilSettled (window);
    }

    EXPECT_EQ (instance.getChunk (ChunkScope::bank), before);
}

// The band display's curves are drawn anew only where the bands moved them: after a loud
// tone that stops, the display looks as one drawn whole.
TEST_F (SpectralWindowInHost, CurvesDrawnAnewInPartsEndAsOneDrawnWhole)
{
    instance.resume();
    const auto toneThatStops = [&] (EditorWindow& window)
    {
        playUntil (window, 733.0, [&] { return playedBlocks >= 60; });
        AudioBlock in (instance.numInputs(), 512), out (instance.numOutputs(), 512);

        for (int block = 0; block < 60; ++block)
        {
            instance.process (in, out);
            window.idle (std::chrono::milliseconds (5));
        }
    };

    const Area display { displayLeft, displayTop, displayLeft + displayWidth, curvesBottom };
    EXPECT_EQ (pixelsLeftByPartialFrames (instance, display, toneThatStops), 0);
}
