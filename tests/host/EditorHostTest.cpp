// The framework's editor shell through our test host: window size and scale, the header,
// the momentary-bypass button, a slider drag's host gesture and the settings menu. The
// menu's size steps are covered beside the editor itself, on the desktop. KRO Live's panel
// meters follow the audio played through the host.

#include "EditorTestSupport.h"
#include "HostLockTestSupport.h"

#include <kro/vsthost/AudioBlock.h>

#include <gtest/gtest.h>

#include <functional>

using namespace editortest;

namespace
{
    constexpr std::uint32_t black = 0x000000;

    // KRO Live's content is 980 x 780 under a 40-unit header.
    constexpr int liveWidth = 980, liveHeight = 820;

    // Header cells at scale 1: a 24-pixel icon row from y 8, 12 pixels from either side,
    // the settings cell rightmost, the bypass cell 8 pixels left of it.
    struct HeaderButtons
    {
        int y = 20;
        int bypassX = liveWidth - 12 - 24 - 8 - 12;
    };

    bool rowIsBlack (const Image& image, int y, int fromX, int toX)
    {
        for (int x = fromX; x < toX; ++x)
            if (image.pixel (x, y) != black)
                return false;

        return true;
    }

    class LiveEditor : public testing::Test
    {
    protected:
        PluginInstance instance { load (findPlugin ("kro_live")) };
    };

    class FixtureEditor : public testing::Test
    {
    protected:
        PluginInstance instance { load (findPlugin ("kro_fixture_plugin")) };
    };
} // namespace

TEST_F (LiveEditor, OpensAtTheContentSizeWithTheHeader)
{
    EditorWindow window (instance);

    EXPECT_EQ (window.editorRect(), (WindowSize { liveWidth, liveHeight }));
    EXPECT_EQ (window.windowSize(), (WindowSize { liveWidth, liveHeight }));
    EXPECT_EQ (storedScale (instance), 1.0);
}

TEST_F (LiveEditor, AStoredSizeNoWindowCouldTakeOpensAtScaleOne)
{
    for (const char* stored : { "0", "nan", "inf", "-1", "1e30" })
    {
        setRootProperty (instance, "plugin_size", stored);

        EditorWindow window (instance);
        EXPECT_EQ (window.editorRect(), (WindowSize { liveWidth, liveHeight })) << stored;
        EXPECT_EQ (storedScale (instance), 1.0) << stored;
    }
}

TEST_F (LiveEditor, HostScaleFactorDoesNotStackOnTheStoredScale)
{
    setRootProperty (instance, "plugin_size", "0.75");
    EditorWindow window (instance);

    // JUCE's client takes the host's display scale through this vendor opcode.
    const auto code = [] (const char* c) { return (VstIntPtr) ((unsigned) c[0] << 24 | (unsigned) c[1] << 16 | (unsigned) c[2] << 8 | (unsigned) c[3]); };
    instance.dispatch (effVendorSpecific, (VstInt32) code ("PreS"), code ("AeCs"), nullptr, 2.0f);
    window.idle (std::chrono::milliseconds (50));

    EXPECT_EQ (window.editorRect(), (WindowSize { 735, 615 }));
}

TEST_F (LiveEditor, HeaderIsABlackBandOfFortyUnits)
{
    EditorWindow window (instance);
    Image shot;

    // Between the name and the buttons the header holds nothing but black.
    ASSERT_TRUE (window.idleUntil ([&]
                                   {
                                       shot = window.screenshot();
                                       return rowIsBlack (shot, 0, 400, 800) && rowIsBlack (shot, 39, 400, 800)
                                              && shot.pixel (600, 40) != black;
                                   }));
    EXPECT_TRUE (rowIsBlack (shot, 20, 400, 800));
    saveToGallery (shot, "kro_live_editor.png");
}

TEST_F (LiveEditor, MomentaryBypassIsOnWhilePressed)
{
    const int momentaryBypass = instance.numParameters() - 1;
    EditorWindow window (instance);
    const HeaderButtons header;

    instance.host().automation().clear();
    window.press (header.bypassX, header.y);
    EXPECT_TRUE (window.idleUntil ([&] { return editsOf (instance, momentaryBypass).size() >= 3; }));
    EXPECT_EQ (instance.getParameter (momentaryBypass), 1.0f);

    window.release (header.bypassX, header.y);
    EXPECT_TRUE (window.idleUntil ([&] { return editsOf (instance, momentaryBypass).size() >= 6; }));
    EXPECT_EQ (instance.getParameter (momentaryBypass), 0.0f);

    const std::vector<AutomationEvent> expected {
        { EditKind::beginEdit, momentaryBypass, 0.0f }, { EditKind::automate, momentaryBypass, 1.0f },
        { EditKind::endEdit, momentaryBypass, 0.0f },   { EditKind::beginEdit, momentaryBypass, 0.0f },
        { EditKind::automate, momentaryBypass, 0.0f },  { EditKind::endEdit, momentaryBypass, 0.0f },
    };
    EXPECT_EQ (editsOf (instance, momentaryBypass), expected);
}

TEST_F (LiveEditor, ThemeChosenInTheSettingsMenuIsSavedAndRepaints)
{
    EditorWindow window (instance);
    Image before;
    window.idleUntil ([&] { before = window.screenshot(); return before.pixel (600, 400) != black; });

    // Theme is the first entry; its sub-menu lists "Modern", then "Vintage".
    EXPECT_TRUE (chooseInSettingsMenu (window, { "Down", "Right", "Down", "Return" },
                                       [&] { return rootProperty (instance, "plugin_theme") == "Vintage"; }));
    EXPECT_TRUE (window.idleUntil ([&] { return window.screenshot().pixel (600, 400) != before.pixel (600, 400); }))
        << "the content was not repainted in the new theme";
}

TEST_F (LiveEditor, PanelMetersMoveWhileAudioPlaysAndRestInSilence)
{
    // Window areas at scale 1: the compressor's input meter and the master's needle meter.
    const Area compressorInput { 186, 556, 486, 570 }, needle { 742, 72, 962, 188 };
    const auto differs = [] (const Image& a, const Image& b, const Area& area) { return difference (a, b, area, 0).pixels > 0; };

    // The meters at rest: the window's whole picture, which may come in bands well
    // after its first rows.
    EditorWindow window (instance);
    waitUntilSettled (window);
    const auto silent = window.screenshot();

    instance.resume();
    AudioBlock in (instance.numInputs(), 256), out (instance.numOutputs(), 256);

    for (int i = 0; i < in.numFrames(); ++i)
        for (int c = 0; c < in.numChannels(); ++c)
            in.channel (c)[i] = 0.25f * (float) ((i * 7 + c) % 13 - 6) / 6.0f;

    // The editor's timer reads the levels as the audio runs.
    Image playing;
    EXPECT_TRUE (window.idleUntil ([&]
                                   {
                                       for (int block = 0; block < 8; ++block)
                                           instance.process (in, out);

                                       playing = window.screenshot();
                                       return differs (silent, playing, compressorInput) && differs (silent, playing, needle);
                                   }));
    saveToGallery (playing, "kro_live_panels.png");

    // Once no audio comes, the meters fall back to rest.
    EXPECT_TRUE (window.idleUntil ([&]
                                   {
                                       const auto now = window.screenshot();
                                       return ! differs (silent, now, compressorInput) && ! differs (silent, now, needle);
                                   }));
}

TEST_F (FixtureEditor, SliderDragIsOneHostGesture)
{
    const int gain = 1;
    EditorWindow window (instance);
    window.idle (std::chrono::milliseconds (100));
    instance.host().automation().clear();

    // The gain slider fills content (20, 20, 240, 40), below the 40-unit header.
    window.drag (100, 80, 220, 80, 12);
    EXPECT_TRUE (window.idleUntil ([&]
                                   {
                                       const auto sofar = editsOf (instance, gain);
                                       return ! sofar.empty() && sofar.back().kind == EditKind::endEdit;
                                   }));

    const auto edits = editsOf (instance, gain);
    ASSERT_GE (edits.size(), 3u);
    EXPECT_EQ (edits.front().kind, EditKind::beginEdit);
    EXPECT_EQ (edits.back().kind, EditKind::endEdit);

    int begins = 0, ends = 0, moves = 0;

    for (const auto& edit : edits)
    {
        begins += edit.kind == EditKind::beginEdit ? 1 : 0;
        ends += edit.kind == EditKind::endEdit ? 1 : 0;
        moves += edit.kind == EditKind::automate ? 1 : 0;
    }

    EXPECT_EQ (begins, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_GT (moves, 1);
    EXPECT_GT (instance.getParameter (gain), 0.5f);
}

// A host whose automation callback takes a lock of its own, which its GUI thread holds
// while it idles the editor: the user drags the gain slider while a restore on the host's
// other thread tells the host of its new gain. The drag's gesture needs the parameter's
// listener lock, so the restore may hold it only while it does not call the host.
TEST_F (FixtureEditor, ADragWhileARestoreOnAnotherThreadTellsTheHostOfItsChanges)
{
    const int gain = 1;
    std::vector<std::vector<unsigned char>> states;

    for (const auto value : { 0.2f, 0.8f })
    {
        instance.setParameter (gain, value);
        states.push_back (instance.getChunk (ChunkScope::bank));
    }

    EditorWindow window (instance);
    window.idle (std::chrono::milliseconds (100));
    int drags = 0;

    // The gain slider fills content (20, 20, 240, 40), below the 40-unit header.
    hostlock::GuiThreadHoldingHostLock host (instance,
                                             [&]
                                             {
                                                 const int from = ++drags % 2 == 0 ? 100 : 200;
                                                 window.drag (from, 80, 300 - from, 80, 6);
                                                 window.idle (std::chrono::milliseconds (20));
                                             },
                                             1);

    host.run (4, [&] (int turn) { instance.setChunk (ChunkScope::bank, states[(size_t) (turn % 2)]); });

    EXPECT_EQ (host.stalls(), 0) << "the plug-in called the host while the GUI thread waited on it";
    EXPECT_EQ (drags, 4);
}

TEST_F (FixtureEditor, RenderViewAreaShowsTheFrame)
{
    EditorWindow window (instance);

    // The display sits at content (200, 90, 180, 90); its fill comes from the OpenGL frame.
    EXPECT_TRUE (window.idleUntil ([&] { return window.screenshot().pixel (290, 175) == 0x2080c0; }));
}

TEST_F (LiveEditor, AnAnalyserSettingNoDisplayCouldTakeOpensWithItsDefault)
{
    // A project saved with the analyser on and a fall rate that is not a number.
    auto text = stateText (instance.getChunk (ChunkScope::bank));
    text = std::regex_replace (text, std::regex ("<DS_RTA_IN value=\"[^\"]*\""), "<DS_RTA_IN value=\"1\"");
    text = std::regex_replace (text, std::regex ("<DS_RTA_DECAY value=\"[^\"]*\""), "<DS_RTA_DECAY value=\"nan\"");
    instance.setChunk (ChunkScope::bank, stateChunk (text));

    {
        EditorWindow window (instance);
        window.idle (std::chrono::milliseconds (300));
        EXPECT_EQ (window.editorRect(), (WindowSize { liveWidth, liveHeight }));
    }

    const auto saved = stateText (instance.getChunk (ChunkScope::bank));
    EXPECT_NE (saved.find ("<DS_RTA_DECAY value=\"30"), std::string::npos) << saved.substr (0, 300);
    EXPECT_NE (saved.find ("<DS_RTA_IN value=\"1\""), std::string::npos);
}
