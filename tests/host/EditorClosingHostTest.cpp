// Every editor closed in each way a host closes it, with something in flight: no X error
// reaches the host, which lives on with Xlib's default error handler, and nothing of the
// editor is left for later.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <thread>
#include <utility>
#include <vector>

using namespace editortest;

namespace
{
    // A value box in each editor that has them, at window coordinates at scale 1, and a
    // value that differs from its parameter's default: one click opens it for typing.
    // KRO Mastering EQ has none.
    struct ValueBox
    {
        int x = 0, y = 0;
        const char* value = "";
    };

    std::optional<ValueBox> valueBoxOf (const std::string& target)
    {
        if (target == "kro_live")       return ValueBox { 222, headerHeight + 650, "4" };    // Compressor Ratio
        if (target == "kro_multiband")  return ValueBox { 159, headerHeight + 442, "-6" };   // Band 1 Depth
        if (target == "kro_deesser")    return ValueBox { 317, headerHeight + 435, "4" };    // Ess Depth
        if (target == "kro_spectral")   return ValueBox { 366, headerHeight + 266, "4" };    // Band 3 Depth
        return std::nullopt;
    }

    // What is under way as the host closes.
    enum class InFlight { nothing, settingsMenu, pressOnBypass, boxTypedInto, boxMenu, boxDragged };

    const char* nameOf (InFlight state)
    {
        static const char* names[] { "Nothing", "TheSettingsMenu", "APressOnTheBypass", "ABoxTypedInto", "ABoxsMenu", "ABoxDragged" };
        return names[(int) state];
    }

    bool needsABox (InFlight state)
    {
        return state == InFlight::boxTypedInto || state == InFlight::boxMenu || state == InFlight::boxDragged;
    }

    // How the host closes the editor: effEditClose and then its window goes; its window
    // goes first and then effEditClose; effClose with the editor open, then its window.
    enum class Closing { editorFirst, windowFirst, withTheInstance };

    const char* nameOf (Closing closing)
    {
        static const char* names[] { "the editor first", "the window first", "with the instance" };
        return names[(int) closing];
    }

    struct Case
    {
        PluginFacts plugin;
        InFlight state;
    };

    void PrintTo (const Case& c, std::ostream* out) { *out << c.plugin.target << ", " << nameOf (c.state); }

    std::vector<float> parameterValues (const PluginInstance& instance)
    {
        std::vector<float> values;

        for (int i = 0; i < instance.numParameters(); ++i)
            values.push_back (instance.getParameter (i));

        return values;
    }

    bool covers (const Area& area, std::pair<int, int> point)
    {
        return point.first >= area.left && point.first < area.right && point.second >= area.top && point.second < area.bottom;
    }

    // What bringing a state about left: where a button is held, if one is, and whether the
    // state is there as the host sees it (a wrong coordinate brings about nothing).
    struct BroughtAbout
    {
        std::optional<std::pair<int, int>> held;
        bool isThere = false;
    };

    BroughtAbout bringAbout (InFlight state, EditorWindow& window, const PluginInstance& instance, const ValueBox& box)
    {
        const auto [x, y, value] = box;
        const auto before = window.screenshot();
        const auto valuesBefore = parameterValues (instance);
        const auto settle = [&] { window.idle (std::chrono::milliseconds (200)); };
        const auto menuIsUp = [&] { return window.idleUntil ([&] { return window.pluginTopLevelWindowCount() > 0; },
                                                             std::chrono::seconds (3)); };

        switch (state)
        {
            case InFlight::nothing:
                return { std::nullopt, true };

            case InFlight::settingsMenu:  // shown inside the editor
                return { std::nullopt, openSettingsMenu (window) };

            case InFlight::pressOnBypass:
            {
                // The header's momentary bypass, 68 to 44 pixels from the right at scale 1.
                const std::pair bypass { window.windowSize().width - 56, 20 };
                const int momentaryBypass = parameterIndex (instance, "Momentary Bypass");
                window.press (bypass.first, bypass.second);
                return { bypass, window.idleUntil ([&] { return instance.getParameter (momentaryBypass) > 0.5f; },
                                                   std::chrono::seconds (3)) };
            }

            case InFlight::boxTypedInto:
            {
                // Open for typing: the box shows the text typed, and nothing is taken yet.
                window.click (x, y);
                settle();
                window.type ("4");
                settle();
                return { std::nullopt, covers (changedArea (before, window.screenshot()), { x, y })
                                           && parameterValues (instance) == valuesBefore };
            }

            case InFlight::boxMenu:  // a window of its own at the screen's root
                window.click (x, y, 3);
                return { std::nullopt, menuIsUp() };

            case InFlight::boxDragged:
                window.press (x, y);

                for (int step = 1; step <= 3; ++step)
                    window.moveTo (x, y + 8 * step);

                settle();
                return { std::pair { x, y + 24 }, parameterValues (instance) != valuesBefore };
        }

        return {};
    }

    // Whether the box at this point takes a value typed into it, as the closing rounds
    // expect of it: one click opens it, and Return sets its parameter.
    bool takesTypedValues (const std::shared_ptr<const PluginLibrary>& library, const ValueBox& box)
    {
        PluginInstance instance (library);
        EditorWindow window (instance);
        waitUntilSettled (window);
        const auto before = parameterValues (instance);
        window.click (box.x, box.y);
        window.idle (std::chrono::milliseconds (200));
        window.type (box.value);
        window.key ("Return");
        window.idle (std::chrono::milliseconds (200));
        return parameterValues (instance) != before;
    }

    class EditorClosing : public testing::TestWithParam<Case>
    {
    };
} // namespace

// Each round is an instance's life, its editor closed one way, in a process of their own.
// The test host counts X errors while its window lives; after that the process keeps
// Xlib's default handler, as many hosts do, and an error ends it. The instance is closed
// last, where whatever the close had left for later would be taken down. Right after each
// close no window of the editor is left on the server: none inside the host's window, and
// none at the screen's root (a menu is a window of its own there).
TEST_P (EditorClosing, NoErrorReachesTheHostAndNothingIsLeftBehind)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto& [plugin, state] = GetParam();
    const auto box = valueBoxOf (plugin.target).value_or (ValueBox {});

    if (! PluginInstance (load (plugin)).hasEditor())
        GTEST_SKIP() << plugin.name << " has no editor";

    const auto closeEveryWay = [&]
    {
        alarm (120); // a hang ends the process too

        const auto library = load (plugin);
        int failures = 0;

        const auto fail = [&] (const char* what)
        {
            std::fprintf (stderr, "%s\n", what);
            ++failures;
        };

        if (needsABox (state) && ! takesTypedValues (library, box))
            fail ("the value box takes no value typed into it");

        for (const auto closing : { Closing::editorFirst, Closing::windowFirst, Closing::withTheInstance })
        {
            std::fprintf (stderr, "closing %s\n", nameOf (closing));
            auto instance = std::make_unique<PluginInstance> (library);

            {
                EditorWindow window (*instance);
                waitUntilSettled (window);
                const auto brought = bringAbout (state, window, *instance, box);

                if (! brought.isThere)
                    fail ("the state to close with was not brought about");

                switch (closing)
                {
                    case Closing::editorFirst:
                        window.closeEditor();

                        if (window.pluginWindowCount() != 0)
                            fail ("the plug-in's window outlived effEditClose");
                        break;

                    case Closing::windowFirst:
                        window.destroyWindowThenCloseEditor();
                        break;

                    case Closing::withTheInstance:
                        window.abandonEditor();
                        instance.reset();
                        break;
                }

                if (window.pluginTopLevelWindowCount() != 0)
                    fail ("a window of the plug-in's at the screen's root outlived the close");

                // The user lets go after all, for the next round.
                if (brought.held)
                    window.release (brought.held->first, brought.held->second);
            }

            instance.reset();
        }

        std::fprintf (stderr, "X errors: %d\n", EditorWindow::xErrorCount());
        std::exit (failures == 0 && EditorWindow::xErrorCount() == 0 ? 0 : 2);
    };

    EXPECT_EXIT (closeEveryWay(), testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Plugins, EditorClosing,
                          testing::ValuesIn ([]
                                             {
                                                 std::vector<Case> cases;

                                                 for (const auto& plugin : pluginList)
                                                     for (const auto state : { InFlight::nothing, InFlight::settingsMenu, InFlight::pressOnBypass,
                                                                               InFlight::boxTypedInto, InFlight::boxMenu, InFlight::boxDragged })
                                                         if (! needsABox (state) || valueBoxOf (plugin.target))
                                                             cases.push_back ({ plugin, state });

                                                 return cases;
                                             }()),
                          [] (const auto& test) { return std::string (test.param.plugin.target) + "_" + nameOf (test.param.state); });

namespace
{
    class EditorClosingInItsFirstFrames : public testing::TestWithParam<PluginFacts>
    {
    };
} // namespace

// A host destroys its window a few idle calls after effEditOpen, before the editor has
// settled, with a frame perhaps on its way, then closes the editor: no error about the
// windows that went with it reaches the host, whichever extension's request names them
// (a swap of the OpenGL context's buffers among them), while the host's own errors still
// reach it. In a process of its own, with Xlib's default handler once the host's window is
// gone.
TEST_P (EditorClosingInItsFirstFrames, AWindowDestroyedThenEndsNoHost)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto& plugin = GetParam();

    if (! PluginInstance (load (plugin)).hasEditor())
        GTEST_SKIP() << plugin.name << " has no editor";

    const auto destroyEarly = [&]
    {
        alarm (120);
        const auto library = load (plugin);

        for (const int idleCalls : { 0, 1, 2, 5, 10 })
        {
            for (int round = 0; round < 3; ++round)
            {
                PluginInstance instance (library);
                EditorWindow window (instance, 0, 0, EditorWindow::Embedding::direct, EditorWindow::FirstFrame::notAwaited);

                for (int i = 0; i < idleCalls; ++i)
                {
                    window.idleOnce();
                    std::this_thread::sleep_for (EditorWindow::idleInterval);
                }

                window.destroyWindowThenCloseEditor();
            }

            std::fprintf (stderr, "destroyed %d idle calls after opening: %d X errors so far\n", idleCalls,
                          EditorWindow::xErrorCount());
        }

        // The host's own errors still reach it: one, on its own connection.
        {
            PluginInstance instance (library);
            EditorWindow window (instance);
            window.nameAGoneWindowOfTheHosts();
        }

        std::exit (EditorWindow::xErrorCount() == 1 ? 0 : 2);
    };

    EXPECT_EXIT (destroyEarly(), testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Plugins, EditorClosingInItsFirstFrames, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });
