// KRO De-Esser's editor built from a processor, on the desktop without a host: where the
// children sit, what enables the analyser controls, a restore while open, the decay texts,
// the spectrum trim, the band gap rule, the curves and auto solo's alt-click rule.

#include "KRODS.h"
#include "KRODSEditor.h"

#include <editor/EditorTestSupport.h>

#include <ValueBoxes.h>

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

namespace
{

using editortest::PeerMouse;
using editortest::pumpMessages;
using IDs = KRODS::ParameterIDs;
using Rect = juce::Rectangle<int>;

const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier }, alt { juce::ModifierKeys::altModifier };

/** The editor under the processor's look-and-feel, on the (virtual) screen, with mouse
    input through its window. */
class DeesserEditor : public testing::Test
{
protected:
    DeesserEditor()
    {
        editor.setLookAndFeel (processor.lookAndFeel.get());
        editor.addToDesktop (0);
        editor.setVisible (true);
        pumpMessages();
        peerMouse.emplace (editor);
    }

    ~DeesserEditor() override
    {
        editor.removeFromDesktop();
        editor.setLookAndFeel (nullptr);
    }

    juce::Point<float> at (const juce::Component& child, juce::Point<int> local) const
    {
        return editor.getLocalPoint (&child, local).toFloat();
    }

    juce::Point<float> centreOf (const juce::Component& child) const { return at (child, child.getLocalBounds().getCentre()); }

    float value (const char* id) { return processor.parameters.getParameter (id)->getValue(); }

    void setPlain (const char* id, float plain)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        pumpMessages();
    }

    float proportionOf (float hertz) const { return KRODSEditor::frequencyTo0To1 (100.0f, 20000.0f, hertz); }
    float frequencyAt (float proportion) const { return KRODSEditor::frequencyFrom0To1 (100.0f, 20000.0f, proportion); }

    KRODS processor;
    KRODSEditor editor { processor };
    KRODSEditor::DisplayPanel& display = editor.display;
    std::optional<PeerMouse> peerMouse;
    PeerMouse& mouse() { return *peerMouse; }
};

} // namespace

TEST_F (DeesserEditor, ChildrenSitWhereTheLayoutPutsThem)
{
    const std::pair<const juce::Component*, Rect> expected[] {
        { &editor.meter, { 8, 8, 20, 459 } },          { &display, { 56, 8, 536, 250 } },
        { &display.depthRuler, { 0, 0, 30, 250 } },    { &display.renderView, { 30, 0, 476, 250 } },
        { &display.spectrumRuler, { 506, 0, 30, 250 } }, { &display.frequencyRuler, { 0, 230, 476, 20 } },
        { &editor.rtaGroup, { 61, 316, 76, 151 } },    { &editor.rtaInButton, { 8, 7, 15, 15 } },
        { &editor.rtaDecaySlider, { 8, 29, 60, 15 } }, { &editor.rtaLengthSlider, { 8, 66, 60, 15 } },
        { &editor.rtaTypeBox, { 8, 105, 60, 25 } },    { &editor.autoSoloButton, { 168, 331, 76, 26 } },
        { &editor.attackGroup, { 168, 377, 76, 90 } }, { &editor.attackKnob, { 8, 8, 60, 58 } },
        { &editor.essGroup, { 279, 266, 76, 201 } },   { &editor.hiGroup, { 485, 266, 76, 201 } },
        { &editor.essFrequencyKnob, { 8, 8, 60, 60 } }, { &editor.hiSoloButton, { 8, 90, 60, 25 } },
        { &editor.hiDepthKnob, { 8, 117, 60, 60 } },   { &editor.centerDial, { 390, 274, 60, 60 } },
        { &editor.widthDial, { 390, 383, 60, 60 } },   { &editor.hiInButton, { 566, 405, 15, 15 } },
        { &display.essHandle, { 321, 178, 20, 20 } }, // 4 kHz and -10 dB, centred
    };

    EXPECT_EQ (editor.getBounds(), Rect (0, 0, 600, 475));

    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    EXPECT_EQ (editor.attackKnob.getName(), "Attack");
    EXPECT_EQ (editor.essFrequencyKnob.getTooltip(), "Ess Frequency");
}

TEST_F (DeesserEditor, AnalyserControlsFollowRtaInTypeAndEnablement)
{
    struct Case
    {
        bool rtaIn;
        int type;
        bool editorEnabled;
        bool typeAndDecay, length, rulerTakesClicks, analysing;
    };

    const Case cases[] {
        { false, 1, true, false, false, false, false },
        { false, 2, true, false, false, false, false },
        { true, 1, true, true, false, true, true },
        { true, 2, true, true, true, true, true },
        // A disabled editor still shows the source, but the analyser stays off.
        { true, 2, false, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        editor.setEnabled (c.editorEnabled);
        editor.rtaTypeBox.setSelectedId (c.type, juce::sendNotificationSync);
        editor.rtaInButton.setToggleState (c.rtaIn, juce::sendNotificationSync);
        pumpMessages();

        const auto label = juce::String (c.rtaIn ? "on" : "off") + " type " + juce::String (c.type) + (c.editorEnabled ? "" : " disabled");
        bool clicks = false, childClicks = false;
        display.spectrumRuler.getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_EQ (editor.rtaTypeBox.isEnabled(), c.typeAndDecay) << label;
        EXPECT_EQ (editor.rtaDecaySlider.isEnabled(), c.typeAndDecay) << label;
        EXPECT_EQ (editor.rtaLengthSlider.isEnabled(), c.length) << label;
        EXPECT_EQ (clicks, c.rulerTakesClicks) << label;
        EXPECT_EQ (! processor.analyser.isDisabled(), c.analysing) << label;
    }
}

// Hi Depth and H's depth are usable exactly while Hi In is on, however Hi In changes.
TEST_F (DeesserEditor, HiDepthFollowsHiIn)
{
    EXPECT_FALSE (editor.hiDepthKnob.isEnabled());
    EXPECT_TRUE (display.hiHandle.gainFixed);

    setPlain (IDs::hiIn, 1.0f);
    EXPECT_TRUE (editor.hiDepthKnob.isEnabled());
    EXPECT_FALSE (display.hiHandle.gainFixed);

    editor.hiInButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (value (IDs::hiIn), 0.0f);
    EXPECT_FALSE (editor.hiDepthKnob.isEnabled());
}

// The host restores a project while the editor is open: the settings act, not only show.
TEST_F (DeesserEditor, RestoredSettingsActWhileOpen)
{
    ASSERT_TRUE (processor.analyser.isDisabled());

    KRODS saved;
    saved.analyserSettings.in.value = true;
    saved.analyserSettings.type.value = 2;
    saved.analyserSettings.decay.value = 40.0;
    saved.analyserSettings.length.value = 5000.0;
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    processor.setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (50);

    EXPECT_TRUE (editor.rtaInButton.getToggleState());
    EXPECT_FALSE (processor.analyser.isDisabled());
    EXPECT_EQ (editor.rtaTypeBox.getSelectedId(), 2);
    EXPECT_TRUE (editor.rtaLengthSlider.isEnabled());
    EXPECT_EQ (editor.rtaDecaySlider.getValue(), 40.0);
    EXPECT_EQ (editor.rtaLengthSlider.getValue(), 5000.0);
}

TEST_F (DeesserEditor, DecayShowsAndTakesTheFallRate)
{
    for (const auto& [value, text] : { std::pair { 0.0, "60.0" }, std::pair { 40.0, "20.0" }, std::pair { 60.0, "0.0" } })
        EXPECT_EQ (editor.rtaDecaySlider.textFromValueFunction (value), text);

    for (const auto& [text, value] : { std::pair { "20", 40.0 }, std::pair { "20dB/s", 40.0 }, std::pair { "20 DB/S", 40.0 },
                                       std::pair { "75", 0.0 }, std::pair { "-5", 60.0 } })
        EXPECT_EQ (editor.rtaDecaySlider.valueFromTextFunction (text), value) << text;
}

// Up by 100 dB per ruler height (250 pixels), within -120 to 120; only a plain left press
// starts a drag, also when a held key is let go during it.
TEST_F (DeesserEditor, TrimOnTheSpectrumRuler)
{
    editor.rtaInButton.setToggleState (true, juce::sendNotificationSync);
    auto& ruler = display.spectrumRuler;
    const auto middle = at (ruler, { 15, 125 });
    const auto above = middle.translated (0.0f, -25.0f);

    struct Case
    {
        const char* action;
        float trimBefore;
        std::function<void()> act;
        float trimAfter;
    };

    const Case cases[] {
        { "plain drag up", 0.0f, [&] { mouse().press (middle); mouse().moveTo (above); mouse().release (above); }, 10.0f },
        { "plain drag far down", 0.0f, [&] { mouse().press (middle); mouse().moveTo (middle.translated (0.0f, 400.0f)); mouse().release (middle); }, -120.0f },
        { "shift drag", 5.0f, [&] { mouse().press (middle, shift); mouse().moveTo (above, shift); mouse().release (above); }, 5.0f },
        { "shift let go mid-drag", 5.0f, [&] { mouse().press (middle, shift); mouse().moveTo (above); mouse().release (above); }, 5.0f },
        { "alt-click", 30.0f, [&] { mouse().press (middle, alt); mouse().release (middle); }, 0.0f },
        { "wheel", 30.0f, [&] { mouse().wheel (middle, 0.25f); }, 55.0f },
        { "wheel past the top", 110.0f, [&] { mouse().wheel (middle, 0.25f); }, 120.0f },
    };

    for (const auto& c : cases)
    {
        display.spectrum.setTrim (c.trimBefore);
        c.act();
        EXPECT_NEAR (display.spectrum.getTrim(), c.trimAfter, 1.0e-3f) << c.action;
        EXPECT_TRUE (std::isfinite (display.spectrum.getTrim())) << c.action;
    }
}

// A push of the user's move (inside the editor's gesture period, as a knob's turn) lands
// the other handle exactly a twentieth of the axis away; a gap that misses that by a
// parameter's rounding step counts as kept, so the handles never push back.
TEST_F (DeesserEditor, GapRuleToleratesRoundingSteps)
{
    auto& ess = display.essHandle;
    auto& hi = display.hiHandle;
    constexpr auto gap = Velmaren::DeesserBands::minimumGap;

    for (const auto& [offset, pushed] : { std::pair { -1.0e-3f, false }, std::pair { 5.0e-5f, false }, std::pair { 1.0e-3f, true } })
    {
        setPlain (IDs::hiFrequency, 9000.0f);
        setPlain (IDs::essFrequency, 4000.0f);
        const auto hiBefore = hi.getFrequency();
        const auto essProportion = proportionOf (hiBefore) - gap + offset;

        editor.stopGestureTimer();
        ess.setFrequency (juce::sendNotificationSync, frequencyAt (essProportion));
        editor.endAllGestures();
        pumpMessages (50);

        if (pushed)
            EXPECT_NEAR (proportionOf (hi.getFrequency()), proportionOf (ess.getFrequency()) + gap, 1.0e-4f) << offset;
        else
            EXPECT_EQ (hi.getFrequency(), hiBefore) << offset;
    }
}

// The full-depth line for Ess -10 dB and Hi -3 dB: 0 dB below S, -10 dB between the
// handles, -3 dB above H with Hi In on and back to 0 dB with it off. The live fill at a
// reduction of 0 is flat.
TEST_F (DeesserEditor, CurvesFollowTheHandlesAndHiIn)
{
    juce::Array<float> gains, frequencies { 200.0f, 2800.0f, 18000.0f }, widths { 0.0f, 0.0f, 0.0f };
    const auto shape = [&] (auto callback)
    {
        gains = { 0.0f, 0.0f, 0.0f };
        (editor.*callback) ({ gains, frequencies, widths });
        return std::vector<float> { gains[0], gains[1], gains[2] };
    };

    setPlain (IDs::hiFrequency, 8000.0f);
    setPlain (IDs::essFrequency, 1000.0f);
    setPlain (IDs::essDepth, -10.0f);
    setPlain (IDs::hiDepth, -3.0f);

    for (const auto& [hiIn, expected] : { std::pair { true, std::vector { 0.0f, -10.0f, -3.0f } },
                                          std::pair { false, std::vector { 0.0f, -10.0f, 0.0f } } })
    {
        setPlain (IDs::hiIn, hiIn ? 1.0f : 0.0f);
        const auto line = shape (&KRODSEditor::fullDepthCurveShape);

        for (size_t i = 0; i < line.size(); ++i)
            EXPECT_NEAR (line[i], expected[i], 0.3f) << "Hi In " << hiIn << " at " << frequencies[(int) i];
    }

    for (const auto gain : shape (&KRODSEditor::liveCurveShape))
        EXPECT_EQ (gain, 0.0f);
}

// Auto Solo: a press on S solos the ess band until the release; an alt-click (which resets
// the handle) leaves the solos alone.
TEST_F (DeesserEditor, AltClickOnAHandleLeavesTheSolosAlone)
{
    editor.autoSoloButton.setToggleState (true, juce::sendNotificationSync);
    const auto s = centreOf (display.essHandle);

    mouse().press (s);
    EXPECT_EQ (value (IDs::essSolo), 1.0f);
    mouse().release (s);
    EXPECT_EQ (value (IDs::essSolo), 0.0f);

    mouse().press (s, alt);
    mouse().release (s, alt);
    EXPECT_EQ (value (IDs::essSolo), 0.0f);
    EXPECT_EQ (value (IDs::hiSolo), 0.0f);
}

// Tab reaches each dial in the editor's focus order, and its arrow keys move the ess band
// inside one host gesture per band edge.
TEST_F (DeesserEditor, TabReachesTheDialsWhoseArrowsMoveTheBandInOneGesture)
{
    Velmaren::TopLevelEditor::assignFocusOrder (&editor);
    editortest::HostLog log (processor);
    auto& peer = *editor.getPeer();
    const auto indexOf = [&] (const char* id) { return processor.parameters.getParameter (id)->getParameterIndex(); };

    for (auto* dial : { &editor.centerDial, &editor.widthDial })
    {
        juce::Component::unfocusAllComponents();

        for (int tabs = 0; tabs < 40 && juce::Component::getCurrentlyFocusedComponent() != dial; ++tabs)
            peer.handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));

        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), dial) << dial->getName();

        log.clear();
        peer.handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
        peer.handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
        ASSERT_TRUE (dispatchUntil ([&] { return ! editor.isGestureOpen(); })) << dial->getName();

        for (const auto* id : { IDs::essFrequency, IDs::hiFrequency })
        {
            const auto events = log.events();
            std::string trace;

            for (const auto& e : events)
                if (e.index == indexOf (id))
                    trace += e.kind == editortest::HostLog::begin ? 'b' : e.kind == editortest::HostLog::end ? 'e' : 'a';

            EXPECT_TRUE (std::regex_match (trace, std::regex ("ba+e"))) << dial->getName() << ", " << id << ": " << trace;
        }
    }
}

// A disabled editor greys its meter; enabling it brings the theme's green back.
TEST_F (DeesserEditor, DisablingGreysTheMeter)
{
    const auto barColour = [this]
    {
        editor.meter.setLevelDb (1, 0.0f);
        const auto image = editor.meter.createComponentSnapshot (editor.meter.getLocalBounds());
        return image.getPixelAt (editor.meter.getWidth() * 3 / 4, editor.meter.getHeight() / 2);
    };

    EXPECT_GT (barColour().getSaturation(), 0.5f);
    editor.setEnabled (false);
    EXPECT_EQ (barColour().getSaturation(), 0.0f);
    editor.setEnabled (true);
    EXPECT_GT (barColour().getSaturation(), 0.5f);
}

// Each knob's text box at the widest text its parameter can show ("-10.0 dB" under Ess
// Depth), in both themes at every scale of the settings menu, and while it is typed into.
TEST_F (DeesserEditor, EveryValueTextFitsItsBox)
{
    valueboxes::expectWidestTextsFit (editor, *processor.lookAndFeel, processor.parameters);
}

// Every box takes back each text it shows, and with a plus sign, as the host's text call does.
TEST_F (DeesserEditor, EveryBoxTakesBackTheTextsItShows)
{
    valueboxes::expectEveryBoxReadsBackItsTexts (editor, processor.parameters);
}

TEST_F (DeesserEditor, AKnobsBoxRefusesTextsThatAreNoNumber)
{
    setPlain (IDs::essDepth, -6.0f);
    const auto essDepth = valueboxes::boxOf (editor, processor.parameters, IDs::essDepth);

    valueboxes::expectRefused (essDepth, { "abc", "   ", "", "--3", "0x10", "x-12", "1,5", "-3 Hz", "dB", "nan", "inf" });
    valueboxes::expectRead (essDepth, { { "-3 dB", -3.0f }, { "-4dB", -4.0f }, { "-5", -5.0f }, { " -2.5 DB ", -2.5f }, { "-.5", -0.5f } });
}
