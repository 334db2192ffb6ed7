// KRO Live's editor window in our test host: a click on a block's In button and a drag of
// a knob are one host gesture each, the window paints whole while the host automates, the
// de-esser's bands stand as the host sets them and a double-click resets them in gestures.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace editortest;

namespace
{
    // The gate panel sits at content (176, 0, 320, 222); its In button is the 18-pixel
    // square 24 pixels in from the panel's right edge, 6 down.
    constexpr int gateInX = 176 + 320 - 24 + 9, gateInY = headerHeight + 6 + 9;

    // The layout starts with the gate's In switch.
    constexpr int gateIn = 0;

    // The compressor's Ratio knob, the first of its row, centred near content (222, 620);
    // the Attack knob beside it, its text box 30 pixels below its centre.
    constexpr int ratioX = 222, ratioY = headerHeight + 620;
    constexpr int attackBoxX = 222 + 76, attackBoxY = ratioY + 30;

    // The de-esser panel sits at content (176, 230), its content below the 30-pixel title
    // bar; its display's render view at (77, 6) in that content, 132 x 196, the frequency
    // ruler along its bottom 30 pixels. AUTO SOLO is the button at (244, 4, 68, 22).
    constexpr int deesserX = 176, deesserY = headerHeight + 230 + 30;
    constexpr Area deesserDisplay { deesserX + 77, deesserY + 6, deesserX + 77 + 132, deesserY + 6 + 196 };
    constexpr int deesserFreeX = deesserX + 77 + 66, deesserFreeY = deesserY + 6 + 98;
    constexpr int deesserAutoSoloX = deesserX + 244 + 34, deesserAutoSoloY = deesserY + 4 + 11;

    // A host's automation of switches on a thread of its own, a step every 10 ms: they
    // count up in binary, so that no idle call finds them as the last one left them.
    class CountingSwitches
    {
    public:
        CountingSwitches (PluginInstance& instance, std::vector<int> switches)
            : worker ([this, &instance, switches]
                      {
                          for (unsigned int step = 1; ! stop; ++step)
                          {
                              for (size_t bit = 0; bit < switches.size(); ++bit)
                                  instance.setParameter (switches[bit], (float) ((step >> bit) & 1));

                              std::this_thread::sleep_for (std::chrono::milliseconds (10));
                          }
                      })
        {
        }

        ~CountingSwitches()
        {
            stop = true;
            worker.join();
        }

    private:
        std::atomic<bool> stop { false };
        std::thread worker;
    };

    class LiveWindowInHost : public testing::Test
    {
    protected:
        PluginInstance instance { load (findPlugin ("kro_live")) };
    };
} // namespace

TEST_F (LiveWindowInHost, ClickingABlocksInButtonIsOneGesture)
{
    const float before = instance.getParameter (gateIn);

    EditorWindow window (instance);
    waitUntilSettled (window);
    instance.host().automation().clear();

    window.click (gateInX, gateInY);
    ASSERT_TRUE (window.idleUntil ([&]
                                   {
                                       const auto edits = editsOf (instance, gateIn);
                                       return ! edits.empty() && edits.back().kind == EditKind::endEdit;
                                   }));

    // A press held for 250 ms or longer switches back on release: a machine that stalls
    // the click that long sees that, still inside the one gesture.
    const float after = 1.0f - before;
    std::vector<AutomationEvent> expected {
        { EditKind::beginEdit, gateIn, 0.0f }, { EditKind::automate, gateIn, after }, { EditKind::endEdit, gateIn, 0.0f },
    };
    auto edits = editsOf (instance, gateIn);

    if (edits.size() == 4)
        expected.insert (expected.end() - 1, { EditKind::automate, gateIn, before });

    EXPECT_EQ (edits, expected);
    EXPECT_EQ (instance.getParameter (gateIn), expected[expected.size() - 2].value);
}

// What a long press of a block's In or Solo button sets acts only while held: a save during
// the press (a host's Ctrl+S) holds the value from before, and the release gives it back;
// a state the host restores meanwhile stands after the release.
TEST_F (LiveWindowInHost, ALongPressOfInOrSoloIsTemporaryUntilTheRelease)
{
    // The compressor panel sits at content (176, 480, 320, 184): In is the right-most 18-pixel
    // button of its title bar, 6 pixels into its 30-pixel cell, Solo the one left of it.
    constexpr int inX = 176 + 320 - 30 + 6 + 9, soloX = inX - 30, y = headerHeight + 480 + 6 + 9;

    struct Case
    {
        const char* name;
        int x;
        const char* id;
        const char* restored;   // nothing restored: null
        float lasting;
    };

    const Case cases[] {
        { "Solo", soloX, "compressor_solo", nullptr, 0.0f },
        { "In", inX, "compressor_in", nullptr, 1.0f },
        { "Solo, soloed by a restore meanwhile", soloX, "compressor_solo", "1", 1.0f },
    };

    EditorWindow window (instance);
    waitUntilSettled (window);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto index = parameterIndex (instance, c.id == std::string ("compressor_in") ? "Compressor In" : "Compressor Solo");
        const auto before = instance.getParameter (index);
        const auto saved = [&] { return std::stod (storedParameter (instance, c.id).value_or ("nan")); };

        window.press (c.x, y);
        ASSERT_TRUE (window.idleUntil ([&] { return instance.getParameter (index) != before; }));
        window.idle (std::chrono::milliseconds (400));
        EXPECT_EQ (saved(), before) << "saved during the press";

        if (c.restored != nullptr)
            restoreWithParameters (instance, { { c.id, c.restored } });

        // The release gives the value back (the host hears of it), then ends in the lasting one.
        instance.host().automation().clear();
        window.release (c.x, y);
        window.idleUntil ([&] { return ! editsOf (instance, index).empty() && instance.getParameter (index) == c.lasting; },
                          std::chrono::seconds (3));
        window.idle (std::chrono::milliseconds (200));
        EXPECT_EQ (instance.getParameter (index), c.lasting);
        EXPECT_EQ (saved(), c.lasting) << "saved after the release";
    }
}

// The momentary bypass greys the whole content however it comes on: set by the host on an
// open window, every panel and the routing strip look as in a window opened with it on.
TEST_F (LiveWindowInHost, AMomentaryBypassTheHostSetsGreysTheContentAsAFreshWindowShowsIt)
{
    const auto bypass = parameterIndex (instance, "Momentary Bypass");
    const auto size = [&] { EditorWindow window (instance); return window.windowSize(); }();

    EXPECT_EQ (pixelsLeftByPartialFrames (instance, { 0, headerHeight, size.width, size.height },
                                          [&] (EditorWindow& window)
                                          {
                                              instance.setParameter (bypass, 1.0f);
                                              window.idle (std::chrono::milliseconds (200));
                                          }),
               0);
}

// Whatever brings an open window new settings, each factory preset clicked in turn, a
// restore or the host swapping the gate's mode, leaves every panel as a window opened
// afresh on those settings draws it: the gate's swapped knobs with their value boxes too.
TEST_F (LiveWindowInHost, EveryPanelAfterAPresetARestoreOrAModeSwapLooksAsInAFreshWindow)
{
    // The panels in the window; the preset column is left out, as it marks the preset
    // applied in its own window only.
    const auto inWindow = [] (int x, int y, int width, int height) { return Area { x, headerHeight + y, x + width, headerHeight + y + height }; };
    const std::pair<const char*, Area> panels[] {
        { "gate", inWindow (176, 0, 320, 222) },      { "de-esser", inWindow (176, 230, 320, 242) },
        { "compressor", inWindow (176, 480, 320, 184) }, { "equalizer", inWindow (504, 0, 220, 500) },
        { "filters", inWindow (504, 508, 220, 156) }, { "master", inWindow (732, 0, 240, 250) },
        { "chorus", inWindow (732, 258, 240, 130) },  { "delay", inWindow (732, 396, 240, 130) },
        { "reverb", inWindow (732, 534, 240, 130) },  { "routing", inWindow (176, 672, 796, 100) },
    };

    // The factory buttons lie in the preset column at content (8, 0), 136 x 27 from (12, 60),
    // 31 apart; the column's caption strip above them reacts to no pointer.
    constexpr int numFactoryPresets = 14, presetX = 8 + 12 + 68, captionY = headerHeight + 15;
    const auto presetY = [] (int preset) { return headerHeight + 60 + 31 * preset + 13; };

    struct Step
    {
        std::string name;
        std::function<void (EditorWindow&)> apply;
    };

    std::vector<Step> steps;

    for (int preset = 0; preset < numFactoryPresets; ++preset)
        steps.push_back ({ "factory preset " + std::to_string (preset + 1),
                           [&, preset] (EditorWindow& window) { window.click (presetX, presetY (preset)); } });

    // The last preset leaves the gate an expander and switched out: a restore swaps it back
    // and switches it in, then the host makes it an expander again.
    steps.push_back ({ "restore", [&] (EditorWindow&) { restoreWithParameters (instance, { { "gate_expander_mode", "0" }, { "gate_in", "1" } }); } });
    steps.push_back ({ "mode swap", [&] (EditorWindow&) { instance.setParameter (parameterIndex (instance, "Gate Expander Mode"), 1.0f); } });

    // Takes the steps in an open window, each done once the saved state has it.
    const auto takeSteps = [&] (const std::function<void (EditorWindow&, size_t)>& afterStep)
    {
        EditorWindow window (instance);
        waitUntilSettled (window);

        for (size_t i = 0; i < steps.size(); ++i)
        {
            const auto before = instance.getChunk (ChunkScope::bank);
            steps[i].apply (window);
            window.moveTo (presetX, captionY);
            ASSERT_TRUE (window.idleUntil ([&] { return instance.getChunk (ChunkScope::bank) != before; }, std::chrono::seconds (5)))
                << steps[i].name << " changed nothing";
            afterStep (window, i);
        }
    };

    // A window on a busy machine can hold still for a while before it shows what changed,
    // so the pictures of fresh windows come first, from the states the steps leave; then
    // the steps are taken again, and each picture has some seconds to come.
    const auto start = instance.getChunk (ChunkScope::bank);
    std::vector<std::vector<unsigned char>> states;
    takeSteps ([&] (EditorWindow&, size_t) { states.push_back (instance.getChunk (ChunkScope::bank)); });
    ASSERT_EQ (states.size(), steps.size());

    std::vector<Image> fresh;

    for (const auto& state : states)
    {
        instance.setChunk (ChunkScope::bank, state);
        EditorWindow window (instance);
        waitUntilSettled (window);
        fresh.push_back (window.screenshot());
    }

    instance.setChunk (ChunkScope::bank, start);
    takeSteps ([&] (EditorWindow& window, size_t i)
               {
                   const auto differingPanels = [&] (const Image& shown)
                   {
                       std::vector<std::pair<const char*, double>> found;   // with the percentage of the panel

                       for (const auto& [name, area] : panels)
                           if (const auto differing = pixelsDiffering (shown, fresh[i], area); differing != 0)
                               found.emplace_back (name, 100.0 * differing / (area.width() * area.height()));

                       return found;
                   };

                   Image shown;
                   window.idleUntil ([&] { shown = window.screenshot(); return differingPanels (shown).empty(); }, std::chrono::seconds (5));

                   const auto differing = differingPanels (shown);

                   for (const auto& [name, percentage] : differing)
                       ADD_FAILURE() << steps[i].name << ": " << percentage << " % of the " << name << " panel differs";

                   if (! differing.empty())
                   {
                       const auto picture = "kro_live_after_" + std::regex_replace (steps[i].name, std::regex (" "), "_");
                       saveToGallery (shown, picture + ".png");
                       saveToGallery (fresh[i], picture + "_fresh.png");
                   }
               });
}

TEST_F (LiveWindowInHost, DraggingAKnobIsOneGesture)
{
    const int ratio = parameterIndex (instance, "Compressor Ratio");
    ASSERT_GE (ratio, 0);
    const float before = instance.getParameter (ratio);

    EditorWindow window (instance);
    waitUntilSettled (window);
    instance.host().automation().clear();

    window.drag (ratioX, ratioY, ratioX, ratioY - 60, 12);
    window.idleUntil ([&]
                      {
                          const auto edits = editsOf (instance, ratio);
                          return ! edits.empty() && edits.back().kind == EditKind::endEdit;
                      });

    const auto edits = editsOf (instance, ratio);
    ASSERT_FALSE (edits.empty()) << instance.host().automation().events().size() << " edits of other parameters";
    int begins = 0, ends = 0, moves = 0;

    for (const auto& edit : edits)
    {
        begins += edit.kind == EditKind::beginEdit ? 1 : 0;
        ends += edit.kind == EditKind::endEdit ? 1 : 0;
        moves += edit.kind == EditKind::automate ? 1 : 0;
    }

    EXPECT_EQ (edits.front().kind, EditKind::beginEdit);
    EXPECT_EQ (begins, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_GT (moves, 1);
    EXPECT_GT (instance.getParameter (ratio), before);
}

// A host's automation of switches keeps repainting the window from the moment it opens;
// all of it must still be painted, and soon.
TEST_F (LiveWindowInHost, OpensWhollyPaintedWhileTheHostAutomatesSwitches)
{
    std::vector<int> switches;

    for (const char* name : { "Gate In", "De-Esser In", "Equalizer In" })
        switches.push_back (parameterIndex (instance, name));

    ASSERT_EQ (std::count (switches.begin(), switches.end(), -1), 0);

    // The tallest run of black rows below the header: the window's own bottom edge has a
    // few, a band it has not painted has more.
    const auto tallestBlackBand = [] (const Image& shot)
    {
        int tallest = 0, run = 0;

        for (int y = headerHeight; y < shot.height(); ++y)
        {
            auto black = true;

            for (int x = 0; x < shot.width() && black; ++x)
                black = shot.pixel (x, y) == 0;

            run = black ? run + 1 : 0;
            tallest = std::max (tallest, run);
        }

        return tallest;
    };

    Image shot;

    {
        const CountingSwitches automation (instance, switches);
        EditorWindow window (instance);
        window.idle (std::chrono::seconds (1));
        shot = window.screenshot();
    }

    EXPECT_LE (tallestBlackBand (shot), 8);
    saveToGallery (shot, "kro_live_automated.png");
}

// With the editor open, the de-esser's bands as the host restores or automates them stand
// even closer than the panel's minimum gap, and the plug-in sends the host nothing back.
TEST_F (LiveWindowInHost, HostSetDeesserBandsStand)
{
    const auto& events = instance.host().automation().events();
    const auto saved = [this] (const std::string& id) { return std::stod (storedParameter (instance, id).value_or ("nan")); };

    EditorWindow window (instance);
    waitUntilSettled (window);

    instance.host().automation().clear();
    restoreWithParameters (instance, { { "deesser_ess_frequency", "7000" }, { "deesser_hi_frequency", "7500" } });
    const auto toldByTheRestore = events.size();
    window.idle (std::chrono::milliseconds (300));

    EXPECT_NEAR (saved ("deesser_ess_frequency"), 7000.0, 1.0);
    EXPECT_NEAR (saved ("deesser_hi_frequency"), 7500.0, 1.0);
    EXPECT_EQ (events.size(), toldByTheRestore) << "the editor sent values after the restore";

    // Automation ramps the ess band from 5 kHz up past the hi band, to 8 kHz.
    const int essFrequency = parameterIndex (instance, "De-Esser Ess Frequency");
    instance.host().automation().clear();

    for (int step = 0; step <= 10; ++step)
    {
        instance.setParameter (essFrequency, 0.9f + 0.01f * (float) step);
        window.idle (std::chrono::milliseconds (20));
    }

    window.idle (std::chrono::milliseconds (150));
    EXPECT_NEAR (saved ("deesser_hi_frequency"), 7500.0, 1.0);
    EXPECT_TRUE (events.empty()) << events.size() << " calls to the host during the automation";
}

// With no audio nothing else brings the de-esser display a frame: it must show the solo's
// band while a hold lasts and the plain curve once it ends, however it ends, exactly as a
// window opened afresh on the same state draws it.
TEST_F (LiveWindowInHost, DeesserCurveShowsTheSoloOnlyWhileItHolds)
{
    const int essSolo = parameterIndex (instance, "De-Esser Ess Solo");
    ASSERT_GE (essSolo, 0);
    const auto soloOn = [&] { return instance.getParameter (essSolo) > 0.5f; };

    struct Ending
    {
        const char* name;
        std::function<void (EditorWindow&)> begin, end;
    };

    const std::vector<Ending> endings {
        { "wheel notch, its timer ends it", [] (EditorWindow& w) { w.wheel (deesserFreeX, deesserFreeY, 1); }, [] (EditorWindow&) {} },
        { "press, released", [] (EditorWindow& w) { w.press (deesserFreeX, deesserFreeY); },
          [] (EditorWindow& w) { w.release (deesserFreeX, deesserFreeY); } },
        { "press, window hidden", [] (EditorWindow& w) { w.press (deesserFreeX, deesserFreeY); },
          [&] (EditorWindow& w)
          {
              w.setMapped (false);
              EXPECT_TRUE (w.idleUntil ([&] { return ! soloOn(); }, std::chrono::seconds (3))) << "hiding ends the hold";
              w.setMapped (true);
              w.release (deesserFreeX, deesserFreeY);
          } },
    };

    for (const auto& ending : endings)
    {
        Image held, ended;

        {
            EditorWindow window (instance);
            waitUntilSettled (window);
            window.click (deesserAutoSoloX, deesserAutoSoloY);
            waitUntilSettled (window);

            const auto before = window.screenshot();
            ending.begin (window);
            ASSERT_TRUE (window.idleUntil (soloOn, std::chrono::seconds (2))) << ending.name;
            window.idleUntil ([&] { return pixelsDiffering (before, window.screenshot(), deesserDisplay) > 0; }, std::chrono::seconds (2));
            held = window.screenshot();
            ending.end (window);
            ASSERT_TRUE (window.idleUntil ([&] { return ! soloOn(); }, std::chrono::seconds (3))) << ending.name;
            waitUntilSettled (window);
            ended = window.screenshot();
        }

        EditorWindow fresh (instance);
        waitUntilSettled (fresh);
        const auto plain = fresh.screenshot();
        const auto differing = pixelsDiffering (ended, plain, deesserDisplay);
        const auto shown = deesserDisplay.width() * deesserDisplay.height();
        EXPECT_GT (pixelsDiffering (held, plain, deesserDisplay), shown / 100) << ending.name << ": the solo's band did not show";
        EXPECT_EQ (differing, 0) << ending.name << ": " << 100.0 * differing / shown << " % of the display differs";

        if (differing != 0)
        {
            const auto name = std::string ("kro_live_deesser_after_hold_") + std::to_string (&ending - endings.data());
            saveToGallery (ended, name + ".png");
            saveToGallery (plain, name + "_fresh.png");
        }
    }
}

// While a value box is open for typing, a wheel notch over another control changes that
// control in one gesture, as it does at any other time.
TEST_F (LiveWindowInHost, AWheelNotchWhileABoxIsEditedChangesTheControlUnderIt)
{
    EditorWindow window (instance);
    waitUntilSettled (window);

    expectWheelBesideEveryEdit (window, instance, { { "Attack box", { attackBoxX, attackBoxY } } }, ratioX, ratioY, 1,
                                parameterIndex (instance, "Compressor Ratio"));
}

// Texts typed into a knob's box with the keyboard, shift held for ":", "%" and "+", set the
// value they read as, as the host's text call does.
TEST_F (LiveWindowInHost, TextsTypedWithShiftedCharactersAreTaken)
{
    const int ratio = parameterIndex (instance, "Compressor Ratio");
    EditorWindow window (instance);
    waitUntilSettled (window);

    for (const auto& [typed, shown] : { std::pair { "4:1", "4.0:1" }, std::pair { "3.9:1", "3.9:1" }, std::pair { "+6", "6.0:1" },
                                        std::pair { "+2.5:1", "2.5:1" } })
    {
        window.click (ratioX, ratioY + 30);
        window.idle (std::chrono::milliseconds (200));
        window.type (typed);
        window.key ("Return");
        EXPECT_TRUE (window.idleUntil ([&] { return instance.parameterDisplay (ratio) == shown; }, std::chrono::seconds (3)))
            << "\"" << typed << "\" gave " << instance.parameterDisplay (ratio);
    }
}

// A double-click on the de-esser's display puts both bands back at their defaults: each of
// the four parameters in a gesture of its own, which a host in touch mode records.
TEST_F (LiveWindowInHost, DoubleClickOnTheDeesserDisplayResetsEachBandParameterInAGesture)
{
    // Away from their defaults, and with both handles away from the spot clicked.
    const std::pair<const char*, float> bands[] { { "De-Esser Ess Frequency", 0.3f }, { "De-Esser Ess Depth", 0.9f },
                                                  { "De-Esser Hi Frequency", 0.95f }, { "De-Esser Hi Depth", 0.9f } };
    std::vector<int> indices;

    for (const auto& [name, value] : bands)
    {
        indices.push_back (parameterIndex (instance, name));
        ASSERT_GE (indices.back(), 0) << name;
        instance.setParameter (indices.back(), value);
    }

    EditorWindow window (instance);
    waitUntilSettled (window);
    instance.host().automation().clear();

    window.click (deesserFreeX, deesserFreeY);
    window.click (deesserFreeX, deesserFreeY);
    window.idleUntil ([&] { return std::all_of (indices.begin(), indices.end(), [&] (int i) { return editTrace (instance, i) == "bae"; }); },
                      std::chrono::seconds (3));

    const PluginInstance fresh (load (findPlugin ("kro_live")));

    for (size_t i = 0; i < indices.size(); ++i)
    {
        EXPECT_EQ (editTrace (instance, indices[i]), "bae") << bands[i].first;
        EXPECT_EQ (instance.getParameter (indices[i]), fresh.getParameter (indices[i])) << bands[i].first << " at its default";
    }
}
