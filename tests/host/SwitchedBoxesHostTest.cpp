// The value boxes a switch can disable, in every editor that has them, clicked and typed
// into as a user does: switched on after the window opened (by a click on its switch, or
// by the host), a box opens on one click and takes the value typed, as in a window opened
// with it on; while it is off, it takes no click and no text. KRO Mastering EQ and KRO
// Spectral Compressor have no box a switch disables (the Mastering EQ's filter rows show
// their frequency on bars without a box, and their shape in a selector).

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace editortest;

namespace
{
    // Positions are window coordinates at scale 1: the content's, headerHeight lower.
    struct Switch
    {
        const char* name;   // as the host names the parameter
        int x, y;
    };

    struct Box
    {
        const char* name;    // the parameter it shows
        int x, y;            // its centre
        const char* typed;
        const char* shown;   // the host's text of the parameter once the value is taken
    };

    struct SwitchedBoxes
    {
        const char* title;
        const char* plugin;
        std::vector<Switch> switches;                       // each is off in a window opened with the boxes off
        std::vector<std::pair<const char*, float>> modes;   // set by the host while they are off, or before a window opened on
        std::vector<Box> boxes;
    };

    constexpr int y (int contentY) { return headerHeight + contentY; }

    // KRO Live: each block's In switch enables its panel; the gate's Ratio and Knee stand
    // in for Hold and Hysteresis while the gate is an expander.
    const std::vector<Switch> liveBlockSwitches {
        { "Gate In", 481, y (15) },        { "De-Esser In", 481, y (245) }, { "Compressor In", 481, y (495) },
        { "Equalizer In", 709, y (15) },   { "Filters In", 709, y (523) },  { "Chorus In", 957, y (273) },
        { "Delay In", 957, y (411) },      { "Reverb In", 957, y (549) },
    };

    const std::vector<SwitchedBoxes> editors {
        { "KROLive",
          "kro_live",
          liveBlockSwitches,
          {},
          {
              { "Gate Hold", 284, y (108), "120", "120 ms" },
              { "Gate Hysteresis", 365, y (108), "6", "6.0 dB" },
              { "Gate Depth", 284, y (202), "20", "20.0 dB" },
              { "Gate Attack", 365, y (202), "5", "5.0 ms" },
              { "Gate Release", 446, y (202), "200", "200 ms" },
              { "De-Esser Attack", 454, y (364), "2", "2.0 ms" },
              { "Compressor Ratio", 222, y (644), "4", "4.0:1" },
              { "Compressor Attack", 298, y (644), "10", "10.0 ms" },
              { "Compressor Release", 374, y (644), "50", "50 ms" },
              { "Compressor Makeup", 450, y (644), "3", "3.0 dB" },
              { "EQ Hi Band Frequency", 562, y (114), "6000", "6.00 kHz" },
              { "EQ Hi Band Gain", 666, y (114), "3", "3.0 dB" },
              { "EQ Hi-Mid Band Frequency", 562, y (229), "3000", "3.00 kHz" },
              { "EQ Hi-Mid Band Gain", 666, y (229), "-3", "-3.0 dB" },
              { "EQ Low-Mid Band Frequency", 562, y (344), "800", "800 Hz" },
              { "EQ Low-Mid Band Gain", 666, y (344), "2", "2.0 dB" },
              { "EQ Low Band Frequency", 562, y (459), "100", "100 Hz" },
              { "EQ Low Band Gain", 666, y (459), "-2", "-2.0 dB" },
              { "High-Pass Filter Frequency", 562, y (623), "100", "100 Hz" },
              { "Low-Pass Filter Frequency", 666, y (623), "10000", "10.00 kHz" },
              { "Chorus Detune", 778, y (368), "10", "10.0 cents" },
              { "Chorus Delay", 852, y (368), "20", "20.0 ms" },
              { "Chorus Mix", 926, y (368), "50", "50.0 %" },
              { "Delay Time", 778, y (506), "250", "250 ms " },
              { "Delay Feedback", 898, y (506), "30", "30 %" },
              { "Reverb Room Size", 778, y (644), "50", "50 %" },
              { "Reverb Damping", 898, y (644), "30", "30 %" },
          } },
        { "KROLiveExpander",
          "kro_live",
          { liveBlockSwitches.front() },
          { { "Gate Expander Mode", 1.0f } },
          {
              { "Gate Ratio", 284, y (108), "4", "4.0:1" },
              { "Gate Knee", 365, y (108), "10", "10.0 " },
          } },
        { "KROMultibandCompressor",
          "kro_multiband",
          { { "Band 1 In", 142, y (413) }, { "Band 2 In", 302, y (413) }, { "Band 3 In", 462, y (413) }, { "Band 4 In", 622, y (413) } },
          {},
          {
              { "Band 1 Depth", 159, y (442), "-6", "-6 dB" },
              { "Band 2 Frequency", 319, y (466), "150", "150 Hz" },
              { "Band 2 Depth", 319, y (442), "-5", "-5 dB" },
              { "Band 3 Frequency", 479, y (466), "800", "800 Hz" },
              { "Band 3 Depth", 479, y (442), "-4", "-4 dB" },
              { "Band 4 Frequency", 639, y (466), "6000", "6.0 kHz" },
              { "Band 4 Depth", 639, y (442), "-3", "-3 dB" },
          } },
        { "KRODeEsser", "kro_deesser", { { "Hi In", 573, y (412) } }, {}, { { "Hi Depth", 523, y (435), "-6", "-6.0 dB" } } },
    };

    enum class Way { openedOn, clickedOn, setOnByTheHost };

    struct Run
    {
        SwitchedBoxes editor;
        Way way;

        std::string name() const
        {
            return std::string (editor.title) + (way == Way::openedOn ? "OpenedOn" : way == Way::clickedOn ? "ClickedOn" : "SetOnByTheHost");
        }
    };

    void PrintTo (const Run& run, std::ostream* out) { *out << run.name(); }

    class SwitchedBoxesInHost : public testing::TestWithParam<Run>
    {
    protected:
        int index (const char* name) const
        {
            const auto found = parameterIndex (instance, name);
            EXPECT_GE (found, 0) << name;
            return found;
        }

        void setSwitches (float value)
        {
            for (const auto& s : GetParam().editor.switches)
                instance.setParameter (index (s.name), value);
        }

        void setModes()
        {
            for (const auto& [name, value] : GetParam().editor.modes)
                instance.setParameter (index (name), value);
        }

        // One click on the box, then the value typed and Return.
        static void typeInto (EditorWindow& window, const Box& box)
        {
            window.click (box.x, box.y);
            window.idle (std::chrono::milliseconds (200));
            window.type (box.typed);
            window.key ("Return");
        }

        PluginInstance instance { load (findPlugin (GetParam().editor.plugin)) };
    };
} // namespace

TEST_P (SwitchedBoxesInHost, OpenOnOneClickAndTakeTheValueTyped)
{
    const auto& [editor, way] = GetParam();

    if (way == Way::openedOn)
        setModes();

    setSwitches (way == Way::openedOn ? 1.0f : 0.0f);
    EditorWindow window (instance);
    waitUntilSettled (window);

    if (way != Way::openedOn)
    {
        setModes();
        waitUntilSettled (window);

        // Off, the boxes take nothing; as both ways start alike, one tries.
        if (way == Way::clickedOn)
        {
            std::vector<std::string> shownWhileOff;

            for (const auto& box : editor.boxes)
            {
                shownWhileOff.push_back (instance.parameterDisplay (index (box.name)));
                typeInto (window, box);
            }

            window.idle (std::chrono::milliseconds (300));

            for (size_t b = 0; b < editor.boxes.size(); ++b)
                EXPECT_EQ (instance.parameterDisplay (index (editor.boxes[b].name)), shownWhileOff[b])
                    << editor.boxes[b].name << " took text while off";
        }

        for (const auto& s : editor.switches)
        {
            if (way == Way::clickedOn)
            {
                window.click (s.x, s.y);
                EXPECT_TRUE (window.idleUntil ([&] { return instance.getParameter (index (s.name)) > 0.5f; }, std::chrono::seconds (3)))
                    << "a click left " << s.name << " off";
            }
            else
            {
                instance.setParameter (index (s.name), 1.0f);
            }
        }

        waitUntilSettled (window);
    }

    for (const auto& box : editor.boxes)
    {
        typeInto (window, box);
        EXPECT_TRUE (window.idleUntil ([&] { return instance.parameterDisplay (index (box.name)) == box.shown; }, std::chrono::seconds (3)))
            << box.name << " shows " << instance.parameterDisplay (index (box.name)) << " after \"" << box.typed << "\" was typed";
    }

    // Closes whatever edit a failure left open.
    window.key ("Escape");
}

INSTANTIATE_TEST_SUITE_P (EveryEditor, SwitchedBoxesInHost,
                          testing::ValuesIn ([]
                                             {
                                                 std::vector<Run> runs;

                                                 for (const auto& editor : editors)
                                                     for (const auto way : { Way::openedOn, Way::clickedOn, Way::setOnByTheHost })
                                                         runs.push_back ({ editor, way });

                                                 return runs;
                                             }()),
                          [] (const testing::TestParamInfo<Run>& info) { return info.param.name(); });
