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

    // The compressor's Ratio knob, the first of its row, centred near content (222, 620).
    constexpr int ratioX = 222, ratioY = headerHeight + 620;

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
