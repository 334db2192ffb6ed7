// An open editor takes a new theme whole and at once, whether the user picks it in the
// settings menu or the host restores a state that holds another: every part of the window
// (components, meters, the displays' grids, curves and backgrounds) looks exactly as in a
// window opened in that theme.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace editortest;

namespace
{
    // The window once it has stopped changing, with the pointer on the header's empty
    // middle, where it lights up nothing.
    Image settledShot (EditorWindow& window)
    {
        window.moveTo (window.editorRect().width / 2, 20);
        waitUntilSettled (window);
        return window.screenshot();
    }

    // What a window opened in the theme shows.
    Image freshWindowIn (PluginInstance& instance, const std::string& theme)
    {
        setRootProperty (instance, "plugin_theme", theme);
        EditorWindow window (instance);
        return settledShot (window);
    }

    // A window that changed theme was painted in other pieces than a fresh one, which
    // rounds a channel a few levels apart at the pieces' edges (most where a glyph meets
    // the texture); a colour of the other theme is tens of levels off.
    constexpr int themeTolerance = 8;

    // Where the content differs from the expected picture: empty when it does not.
    std::string differences (const Image& expected, const Image& shown)
    {
        const auto [count, area] = difference (expected, shown, commonArea (expected, shown, headerHeight), themeTolerance);

        if (count == 0)
            return {};

        std::ostringstream text;
        text << count << " pixels differ within (" << area.left << ", " << area.top << ") to (" << area.right << ", " << area.bottom << ")";
        return text.str();
    }

    class ThemeChange : public testing::TestWithParam<const char*>
    {
    protected:
        PluginInstance instance { load (findPlugin (GetParam())) };
    };
} // namespace

TEST_P (ThemeChange, OpenWindowFollowsTheMenuAndARestoreWhole)
{
    {
        // The pointer starts over the content, where it would light up a control.
        EditorWindow parking (instance);
        parking.moveTo (parking.editorRect().width / 2, 20);
    }

    const auto vintage = freshWindowIn (instance, "Vintage");
    const auto modern = freshWindowIn (instance, "Modern");

    EditorWindow window (instance);
    settledShot (window);

    // Theme is the menu's first entry; its sub-menu lists "Modern", then "Vintage".
    ASSERT_TRUE (chooseInSettingsMenu (window, { "Down", "Right", "Down", "Return" },
                                       [&] { return rootProperty (instance, "plugin_theme") == "Vintage"; }));
    EXPECT_EQ (differences (vintage, settledShot (window)), "") << "after the menu's choice";

    // On a busy machine the window may keep still a while before it starts to change.
    const auto beforeRestore = window.screenshot();
    setRootProperty (instance, "plugin_theme", "Modern");
    window.idleUntil ([&] { return ! changedArea (beforeRestore, window.screenshot()).isEmpty(); }, std::chrono::seconds (5));
    EXPECT_EQ (differences (modern, settledShot (window)), "") << "after a restore";
}

INSTANTIATE_TEST_SUITE_P (Plugins, ThemeChange, testing::Values ("kro_multiband", "kro_deesser", "kro_mastering_eq", "kro_spectral"),
                          [] (const auto& test) { return std::string (test.param); });
