// Every editor closed in each way a host closes it, with something in flight: no X error
// reaches the host, which lives on with Xlib's default error handler, and nothing of the
// editor is left for later.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace editortest;

namespace
{
    // A value box in each editor that has them, at window coordinates at scale 1: one click
    // opens it for typing. KRO Mastering EQ has none.
    std::optional<std::pair<int, int>> valueBoxOf (const std::string& target)
    {
        if (target == "kro_live")       return std::pair { 222, headerHeight + 650 };   // Compressor Ratio
        if (target == "kro_multiband")  return std::pair { 159, headerHeight + 442 };   // Band 1 Depth
        if (target == "kro_deesser")    return std::pair { 317, headerHeight + 435 };   // Ess Depth
        if (target == "kro_spectral")   return std::pair { 366, headerHeight + 266 };   // Band 3 Depth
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

    // Brings the state about; returns where a button is held, if one is.
    std::optional<std::pair<int, int>> bringAbout (InFlight state, EditorWindow& window, std::pair<int, int> box)
    {
        const auto [x, y] = box;

        switch (state)
        {
            case InFlight::nothing:       break;
            case InFlight::settingsMenu:  openSettingsMenu (window); break;

            case InFlight::pressOnBypass:
            {
                // The header's momentary bypass, 68 to 44 pixels from the right at scale 1.
                const std::pair bypass { window.windowSize().width - 56, 20 };
                window.press (bypass.first, bypass.second);
                return bypass;
            }

            case InFlight::boxTypedInto:
                window.click (x, y);
                window.idle (std::chrono::milliseconds (200));
                window.type ("4");
                break;

            case InFlight::boxMenu:
                window.click (x, y, 3);
                break;

            case InFlight::boxDragged:
                window.press (x, y);

                for (int step = 1; step <= 3; ++step)
                    window.moveTo (x, y + 8 * step);

                return std::pair { x, y + 24 };
        }

        window.idle (std::chrono::milliseconds (200));
        return std::nullopt;
    }

    class EditorClosing : public testing::TestWithParam<Case>
    {
    };
} // namespace

// Each round is an instance's life, its editor closed one way, in a process of its own.
// The test host counts X errors while its window lives; after that the process keeps
// Xlib's default handler, as many hosts do, and an error ends it. The instance is closed
// last, where whatever the close had left for later would be taken down.
TEST_P (EditorClosing, NoErrorReachesTheHostAndNothingIsLeftBehind)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto& [plugin, state] = GetParam();
    const auto box = valueBoxOf (plugin.target);

    if (! PluginInstance (load (plugin)).hasEditor())
        GTEST_SKIP() << plugin.name << " has no editor";

    const auto closeEveryWay = [&]
    {
        alarm (120); // a hang ends the process too

        const auto library = load (plugin);
        int failures = 0;

        for (const auto closing : { Closing::editorFirst, Closing::windowFirst, Closing::withTheInstance })
        {
            std::fprintf (stderr, "closing %s\n", nameOf (closing));
            auto instance = std::make_unique<PluginInstance> (library);

            {
                EditorWindow window (*instance);
                waitUntilSettled (window);
                const auto held = bringAbout (state, window, box.value_or (std::pair { 0, 0 }));

                switch (closing)
                {
                    case Closing::editorFirst:
                        window.closeEditor();

                        if (window.pluginWindowCount() != 0)
                        {
                            std::fprintf (stderr, "the plug-in's window outlived effEditClose\n");
                            ++failures;
                        }
                        break;

                    case Closing::windowFirst:
                        window.destroyWindowThenCloseEditor();
                        break;

                    case Closing::withTheInstance:
                        window.abandonEditor();
                        instance.reset();
                        break;
                }

                // The user lets go after all, for the next round.
                if (held)
                    window.release (held->first, held->second);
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
