// KRO Live's routing strip and preset column in the test host's window, with a real
// pointer: reordering blocks by dragging tiles, and a user preset stored through the
// name prompt and loaded back. Every test process has a home folder of its own.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace editortest;

namespace
{
    // The routing strip lies at content (176, 672): slots 88 wide from x 84, gaps 20 wide
    // from x 64, 108 apart, in the tile row from y 42, 22 high.
    constexpr int tileRowY = headerHeight + 672 + 42 + 11;
    constexpr int slotX (int slot) { return 176 + 84 + 44 + 108 * slot; }
    constexpr int gapX (int gap)   { return 176 + 64 + 10 + 108 * gap; }

    // The preset column at content (8, 0): the user group from y 529, rows 31 apart from 30
    // inside it; slot buttons 92 wide from x 4, Store buttons 40 wide from x 100.
    constexpr int userRowY (int slot) { return headerHeight + 529 + 30 + 31 * slot + 13; }
    constexpr int slotButtonX = 8 + 8 + 4 + 46, storeButtonX = 8 + 8 + 100 + 20;

    // The prompt's box is 300 x 100, centred in the 980 x 780 content: Accept at (154, 64).
    constexpr int acceptX = 340 + 154 + 69, acceptY = headerHeight + 340 + 64 + 14;

    int parameterNamed (const PluginInstance& instance, const std::string& name)
    {
        for (int i = 0; i < instance.numParameters(); ++i)
            if (instance.parameterName (i) == name)
                return i;

        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }

    std::string fileText (const std::filesystem::path& path)
    {
        std::ifstream in (path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    class LiveRoutingAndPresets : public testing::Test
    {
    protected:
        PluginInstance instance { load (findPlugin ("kro_live")) };
        const int routing = parameterNamed (instance, "Routing");
    };
} // namespace

TEST_F (LiveRoutingAndPresets, DraggedTilesReorderTheChainInOneGestureEach)
{
    EditorWindow window (instance);
    window.idle (std::chrono::milliseconds (200));

    struct Case
    {
        const char* start;  // the chain before, as the host sets it
        int fromSlot;
        int toX;            // where the tile is dropped, in the tile row
        const char* chain;  // the chain after
    };

    const Case cases[] {
        // The default chain; the first tile dropped on the second swaps with it.
        { "F, G, DS, C, EQ, CH", 0, slotX (1), "G, F, DS, C, EQ, CH" },
        // After host automation the tiles sit in the new order; the last goes to the front.
        { "G, DS, C, EQ, F, CH", 5, gapX (0), "CH, G, DS, C, EQ, F" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (instance.setParameterFromText (routing, c.start)) << c.start;
        window.idle (std::chrono::milliseconds (100));
        instance.host().automation().clear();

        window.drag (slotX (c.fromSlot), tileRowY, c.toX, tileRowY, 12);
        EXPECT_TRUE (window.idleUntil ([&] { return instance.parameterDisplay (routing) == c.chain; })) << c.chain;

        const auto edits = editsOf (instance, routing);
        ASSERT_EQ (edits.size(), 3u) << c.chain;
        EXPECT_EQ (edits[0].kind, EditKind::beginEdit);
        EXPECT_EQ (edits[1].kind, EditKind::automate);
        EXPECT_EQ (edits[1].value, instance.getParameter (routing));
        EXPECT_EQ (edits[2].kind, EditKind::endEdit);
    }
}

TEST_F (LiveRoutingAndPresets, AStoredUserPresetLoadsBack)
{
    const int ratio = parameterNamed (instance, "Compressor Ratio");
    const auto file = std::filesystem::path (std::getenv ("HOME")) / ".config/Velmaren/KRO-LV/User Presets/user_preset_2";

    EditorWindow window (instance);
    window.idle (std::chrono::milliseconds (200));

    instance.setParameter (ratio, 0.25f);
    const auto stored = instance.parameterDisplay (ratio);

    // Store 2 opens the prompt; once its Accept button shows, Accept keeps the slot's name.
    const auto beforePrompt = window.screenshot().pixel (acceptX, acceptY);
    window.click (storeButtonX, userRowY (1));
    ASSERT_TRUE (window.idleUntil ([&] { return window.screenshot().pixel (acceptX, acceptY) != beforePrompt; }));
    window.click (acceptX, acceptY);
    ASSERT_TRUE (window.idleUntil ([&] { return std::filesystem::exists (file); }));
    EXPECT_NE (fileText (file).find ("name=\"User Preset 2\""), std::string::npos);

    instance.setParameter (ratio, 0.75f);
    window.idle (std::chrono::milliseconds (100));
    window.click (slotButtonX, userRowY (1));
    EXPECT_TRUE (window.idleUntil ([&] { return instance.parameterDisplay (ratio) == stored; })) << stored;
}
