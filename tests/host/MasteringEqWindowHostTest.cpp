// KRO Mastering EQ's editor window in our test host: strokes over the band columns, a
// right click and a wheel burst each reach the host as one gesture per band, and the
// window in both themes is written to gallery/ in the build folder.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <set>

using namespace editortest;

namespace
{
    // The render view sits at content (48, 54, 824, 282); the gain ruler shows ±17/3 dB
    // around 0 dB at first.
    constexpr int viewX = 48, viewY = 54 + headerHeight, viewWidth = 824, viewHeight = 282;

    constexpr float bandFrequencies[] { 20,   25,   32,   40,   50,   63,   80,   100,  125,   160,   200,   250,   315,   400,  500,  630,
                                        800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 18000 };

    int columnX (int band)
    {
        return viewX + (int) std::lround (std::log (bandFrequencies[band] / 20.0) / std::log (1000.0) * viewWidth);
    }

    int gainY (float decibels)
    {
        return viewY + (int) std::lround (viewHeight * (0.5 - 3.0 * decibels / 34.0));
    }

    int parameterNamed (const PluginInstance& instance, const std::string& name)
    {
        for (int index = 0; index < instance.numParameters(); ++index)
            if (instance.parameterName (index) == name)
                return index;

        return -1;
    }

    class MasteringEqWindowInHost : public testing::Test
    {
    protected:
        int bandIndex (int band) const
        {
            static const char* names[] { "20Hz",  "25Hz",  "32Hz",   "40Hz",  "50Hz",   "63Hz",  "80Hz",   "100Hz",
                                         "125Hz", "160Hz", "200Hz",  "250Hz", "315Hz",  "400Hz", "500Hz",  "630Hz",
                                         "800Hz", "1kHz",  "1.3kHz", "1.6kHz", "2kHz",  "2.5kHz", "3.2kHz", "4kHz",
                                         "5kHz",  "6.3kHz", "8kHz",  "10kHz", "12.5kHz", "16kHz", "20kHz" };
            return parameterNamed (instance, std::string (names[band]) + " Band");
        }

        // Begins, ends and changes of each band the host heard of.
        std::map<int, std::vector<EditKind>> bandEdits()
        {
            std::map<int, std::vector<EditKind>> edits;

            for (int band = 0; band < 31; ++band)
                for (const auto& edit : editsOf (instance, bandIndex (band)))
                    edits[band].push_back (edit.kind);

            return edits;
        }

        static void expectOneGestureEach (const std::map<int, std::vector<EditKind>>& edits)
        {
            for (const auto& [band, kinds] : edits)
            {
                EXPECT_EQ (kinds.front(), EditKind::beginEdit) << band;
                EXPECT_EQ (kinds.back(), EditKind::endEdit) << band;
                EXPECT_EQ (std::count (kinds.begin(), kinds.end(), EditKind::beginEdit), 1) << band;
            }
        }

        PluginInstance instance { load (findPlugin ("kro_mastering_eq")) };
    };
} // namespace

TEST_F (MasteringEqWindowInHost, OpensAtItsSize)
{
    EditorWindow window (instance);
    EXPECT_EQ (window.editorRect(), (WindowSize { 920, 390 + headerHeight }));
}

TEST_F (MasteringEqWindowInHost, AStrokeIsOneGesturePerBand)
{
    EditorWindow window (instance);
    waitUntilSettled (window);
    instance.host().automation().clear();

    // Few steps: the stroke skips columns, which are filled all the same.
    window.drag (columnX (7), gainY (3.0f), columnX (17), gainY (3.0f), 4);
    ASSERT_TRUE (window.idleUntil ([&] { return bandEdits().size() == 11 && bandEdits()[17].back() == EditKind::endEdit; }));

    const auto edits = bandEdits();
    expectOneGestureEach (edits);

    for (int band = 7; band <= 17; ++band)
        EXPECT_NEAR (instance.getParameter (bandIndex (band)), (3.0f + 15.0f) / 30.0f, 0.01f) << band;

    EXPECT_EQ (instance.getParameter (bandIndex (6)), 0.5f);
    EXPECT_EQ (instance.getParameter (bandIndex (18)), 0.5f);
}

TEST_F (MasteringEqWindowInHost, RightClickAndWheelAreGesturesToo)
{
    instance.setParameter (bandIndex (20), (4.0f + 15.0f) / 30.0f);
    EditorWindow window (instance);
    waitUntilSettled (window);
    instance.host().automation().clear();

    window.click (columnX (20), gainY (2.0f), 3);
    ASSERT_TRUE (window.idleUntil ([&] { return ! bandEdits()[20].empty() && bandEdits()[20].back() == EditKind::endEdit; }));
    EXPECT_EQ (instance.getParameter (bandIndex (20)), 0.5f);
    expectOneGestureEach (bandEdits());

    instance.host().automation().clear();
    window.wheel (columnX (24), gainY (0.0f), 2);
    ASSERT_TRUE (window.idleUntil ([&] { return ! bandEdits()[24].empty() && bandEdits()[24].back() == EditKind::endEdit; }));
    EXPECT_GT (instance.getParameter (bandIndex (24)), 0.5f);
    expectOneGestureEach (bandEdits());
}

TEST_F (MasteringEqWindowInHost, PicturesInBothThemes)
{
    // A painted curve, both filters in and the analyser on.
    for (int band = 0; band < 31; ++band)
        instance.setParameter (bandIndex (band), (float) (0.5 + 0.15 * std::sin (band * 0.45)));

    instance.setParameter (parameterNamed (instance, "Lowpass Filter In"), 1.0f);
    instance.setParameter (parameterNamed (instance, "Highpass Filter In"), 1.0f);

    for (const std::string theme : { "Modern", "Vintage" })
    {
        setRootProperty (instance, "plugin_theme", theme);
        EditorWindow window (instance);
        waitUntilSettled (window);
        window.idle (std::chrono::milliseconds (200));
        const auto shot = window.screenshot();

        // The curve is drawn over the render view: the view is not one flat colour.
        std::set<std::uint32_t> colours;

        for (int x = viewX; x < viewX + viewWidth; x += 7)
            colours.insert (shot.pixel (x, gainY (1.3f)));

        EXPECT_GT (colours.size(), 2u) << theme;
        shot.savePng (std::string (KRO_GALLERY_DIR) + "/kro_mastering_eq_window_" + (theme == "Modern" ? "modern" : "vintage") + ".png");
    }
}
