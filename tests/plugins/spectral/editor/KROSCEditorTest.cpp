// The spectral compressor's editor window built from a processor, without a host: where
// its controls sit, how the range buttons, captions and band marks follow krosc_range,
// and the controls against their parameters.

#include "KROSCEditor.h"
#include "KROSCProcessor.h"

#include <DispatchUntil.h>
#include <editor/EditorTestSupport.h>

#include <ValueBoxes.h>

#include <gtest/gtest.h>

namespace
{
    using IDs = SpectralCompressor::ParameterIDs;
    using Rect = juce::Rectangle<int>;

    using editortest::HostLog;

    // The processor is declared before the editor, so it is built first, handed to the editor's
    // constructor, and destroyed last.
    class SpectralWindow : public testing::Test
    {
    protected:
        // As under the framework's header, which hands the processor's look-and-feel down.
        SpectralWindow()            { editor.setLookAndFeel (processor.lookAndFeel.get()); }
        // Clears the processor's look-and-feel from the editor before either member is destroyed.
        ~SpectralWindow() override  { editor.setLookAndFeel (nullptr); }

        juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

        // Acts as a host change: the editor hears it through the parameter, and tests wait with
        // dispatchUntil before checking the controls.
        void setPlain (const juce::String& id, float value)
        {
            parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
        }

        // Reads the stored plain value, which tests check right after a control changes, without
        // waiting.
        float plain (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

        // The host-facing index, as HostLog records events under it.
        int rangeIndex() { return parameter (IDs::range).getParameterIndex(); }

        // One character per range button in order, '1' when toggled, so "001000" means the third
        // button is on.
        std::string buttonsOn()
        {
            std::string text;

            for (const auto& button : editor.rangeButtons)
                text += button.getToggleState() ? '1' : '0';

            return text;
        }

        juce::StringArray bandMarks()
        {
            juce::StringArray marks;
            // Each mark comes out as name@position, the position resolved without a positioner,
            // for example "1k@4".
            auto& markers = *editor.displayPanel.bandRuler.getMarkers (true);

            for (int i = 0; i < markers.getNumMarkers(); ++i)
            {
                const auto* marker = markers.getMarker (i);
                marks.add (marker->name + "@" + juce::String (marker->position.resolve (nullptr)));
            }

            return marks;
        }

        KROSCProcessor processor;
        KROSCEditor editor { processor };
    };

    // The captions and band marks of each range, as the user reads them.
    struct RangeView
    {
        // A button name, the six group captions, and the five marks that fall between the groups.
        const char* button;
        std::vector<const char*> captions;
        std::vector<const char*> marks;
    };

    // Indexed by range value minus one: value 1 shows "Low" and the default value 6 shows "Full
    // Range".
    const RangeView rangeViews[] {
        { "Low", { "15-30Hz", "30-55Hz", "55-100Hz", "100-150Hz", "150-250Hz", "250-500Hz" }, { "30", "55", "100", "150", "250" } },
        { "Low Mid", { "12-45Hz", "45-150Hz", "150-350Hz", "350Hz-1k", "1-3k", "3-8k" }, { "45", "150", "350", "1k", "3k" } },
        { "Mid", { "180-350Hz", "350-650Hz", "650Hz-1k", "1-2k", "2-3.5k", "3.5-7k" }, { "350", "650", "1k", "2k", "3.5k" } },
        { "High Mid", { "200-400Hz", "400-800Hz", "800Hz-2k", "2-4k", "4-9k", "9-18k" }, { "400", "800", "2k", "4k", "9k" } },
        { "High", { "3-5k", "5-7k", "7-9k", "9-12k", "12-15k", "15-20k" }, { "5k", "7k", "9k", "12k", "15k" } },
        { "Full Range", { "16-50Hz", "50-200Hz", "200-500Hz", "500Hz-2k", "2-8k", "8-20k" }, { "50", "200", "500", "2k", "8k" } },
    };

    // Checks that only the button at index range is on, that it carries the view's name, that the
    // six captions match, and that the five marks match in order.
    void expectRangeShown (KROSCEditor& editor, const juce::StringArray& marks, int range)
    {
        const auto& view = rangeViews[range];
        std::string on (6, '0');
        on[(size_t) range] = '1';
        std::string shown;

        for (const auto& button : editor.rangeButtons)
            shown += button.getToggleState() ? '1' : '0';

        EXPECT_EQ (shown, on) << view.button;
        EXPECT_EQ (editor.rangeButtons[(size_t) range].getName(), view.button);

        for (int group = 0; group < 6; ++group)
            EXPECT_EQ (editor.groupTexts[(size_t) group], view.captions[(size_t) group]) << view.button << " group " << group + 1;

        juce::StringArray expected;

        // The marks sit at positions 2 to 6; for Full Range that gives "50@2", "200@3" up to
        // "8k@6".
        for (int i = 0; i < 5; ++i)
            expected.add (juce::String (view.marks[(size_t) i]) + "@" + juce::String (i + 2));

        EXPECT_EQ (marks, expected) << view.button;
    }
} // namespace

// Fixed 640 x 400 window; each bounds value is relative to the component's parent.
TEST_F (SpectralWindow, ControlsTakeTheirPlaces)
{
    ASSERT_EQ (editor.getBounds(), Rect (0, 0, 640, 400));

    // The range buttons step up by 24 from index 0 at y 152 to index 5 at y 32 (index 3 at 152 - 3
    // * 24 = 80). Depth labels and sliders step by 70 (27 + 5 * 70 = 377). The panel's two 30-wide
    // rulers and its 398-wide view fill its 458 width.
    const std::pair<const juce::Component*, Rect> expected[] {
        { &editor.inputMeter, { 8, 8, 24, 384 } },       { &editor.rangeGroup, { 62, 8, 100, 176 } },
        { &editor.kneeKnob, { 72, 208, 80, 80 } },        { &editor.trimKnob, { 72, 312, 80, 80 } },
        { &editor.displayPanel, { 172, 10, 458, 226 } },  { &editor.depthGroup, { 170, 246, 462, 146 } },
        { &editor.rangeButtons[5], { 7, 32, 16, 16 } },   { &editor.rangeButtons[0], { 7, 152, 16, 16 } },
        { &editor.rangeButtons[3], { 7, 80, 16, 16 } },   { &editor.depthLabels[0], { 27, 8, 58, 24 } },
        { &editor.depthLabels[5], { 377, 8, 58, 24 } },   { &editor.depthSliders[0], { 41, 36, 30, 90 } },
        { &editor.depthSliders[5], { 391, 36, 30, 90 } },
        { &editor.displayPanel.levelRuler, { 0, 0, 30, 226 } },
        { &editor.displayPanel.reductionRuler, { 428, 0, 30, 226 } },
        { &editor.displayPanel.renderView, { 30, 0, 398, 226 } },
        { &editor.displayPanel.bandRuler, { 0, 206, 398, 20 } },
    };

    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    // The range selector has no parent, so it is not shown in the window.
    EXPECT_EQ (editor.rangeSelector.getParentComponent(), nullptr);
    // The threshold thumb reads its meter from the input meter.
    EXPECT_EQ (editor.thresholdThumb.getMeter(), &editor.inputMeter);
    EXPECT_TRUE (editor.renderViews.contains (&editor.displayPanel.renderView));

    // The meter is labelled from -3 to -48 dB, without a 0.
    auto& scale = *editor.inputMeter.getMarkers (true);
    juce::StringArray labels;

    for (int i = 0; i < scale.getNumMarkers(); ++i)
        labels.add (scale.getMarker (i)->name);

    EXPECT_EQ (labels, juce::StringArray ({ "-3", "-6", "-12", "-24", "-48" }));
}

// Starts from the default, index 5, then clicks each button in turn.
TEST_F (SpectralWindow, EachRangeButtonSetsTheRangeAndTheViewFollows)
{
    expectRangeShown (editor, bandMarks(), 5);

    for (int range = 0; range < 6; ++range)
    {
        editor.rangeButtons[(size_t) range].triggerClick();
        // Button index range must set the plain range to range + 1.
        ASSERT_TRUE (dispatchUntil ([&] { return plain (IDs::range) == (float) range + 1.0f; })) << rangeViews[range].button;
        expectRangeShown (editor, bandMarks(), range);
    }
}

TEST_F (SpectralWindow, ARangeClickIsOneGestureAndTheChosenButtonSendsNothing)
{
    // Range 3 turns the third button, index 2, on.
    setPlain (IDs::range, 3.0f);
    ASSERT_TRUE (dispatchUntil ([&] { return buttonsOn() == "001000"; }));

    HostLog host (processor);
    // Clicking the button that is already on must send no gesture or change to the host and leave
    // the selection as it is.
    editor.onRangeButtonClicked (2);
    editortest::pumpMessages (50);
    EXPECT_TRUE (host.events().empty());
    EXPECT_EQ (buttonsOn(), "001000");

    // Button 4 sets range 5, which normalises to (5 - 1) / (6 - 1) = 0.8, sent between a begin and
    // an end as a single gesture.
    editor.onRangeButtonClicked (4);
    const std::vector<HostLog::Event> expected { { HostLog::begin, rangeIndex(), 0.0f }, { HostLog::change, rangeIndex(), 0.8f },
                                                 { HostLog::end, rangeIndex(), 0.0f } };
    EXPECT_EQ (host.events(), expected);
    EXPECT_EQ (plain (IDs::range), 5.0f);
    EXPECT_EQ (buttonsOn(), "000010");
}

TEST_F (SpectralWindow, HostChangesOfTheRangeMoveTheButtons)
{
    // Values out of order, so every button must follow the host rather than step from its
    // neighbour.
    for (int range : { 3, 1, 6, 5 })
    {
        setPlain (IDs::range, (float) range);
        // Waits until button range - 1 shows the change, then checks the whole view.
        ASSERT_TRUE (dispatchUntil ([&] { return editor.rangeButtons[(size_t) range - 1].getToggleState(); })) << range;
        expectRangeShown (editor, bandMarks(), range - 1);
    }
}

TEST_F (SpectralWindow, ControlsShowAndSetTheirParameters)
{
    struct Control
    {
        juce::Slider* slider;
        juce::String id;
        float value;
    };

    const Control controls[] {
        { &editor.thresholdThumb, IDs::threshold, -31.5f },   { &editor.kneeKnob, IDs::knee, 7.5f },
        { &editor.trimKnob, IDs::trim, -4.2f },               { &editor.depthSliders[0], IDs::bandDepth (0), -24.0f },
        { &editor.depthSliders[3], IDs::bandDepth (3), -12.3f }, { &editor.depthSliders[5], IDs::bandDepth (5), 0.0f },
    };

    // From the host to the controls...
    for (const auto& c : controls)
        setPlain (c.id, c.value);

    // Each control must come to show its host value within 1e-4.
    for (const auto& c : controls)
        EXPECT_TRUE (dispatchUntil ([&] { return std::abs (c.slider->getValue() - c.value) < 1e-4; })) << c.id;

    // Depth labels show one decimal and the unit.
    EXPECT_EQ (editor.depthLabels[0].getText(), "-24.0 dB");
    EXPECT_EQ (editor.depthLabels[3].getText(), "-12.3 dB");

    // ...and from the controls to the host.
    for (const auto& c : controls)
    {
        // Synchronous notification writes the parameter before the next line reads it; each slider
        // at its minimum must give the parameter's range start.
        c.slider->setValue (c.slider->getMinimum(), juce::sendNotificationSync);
        EXPECT_EQ (plain (c.id), parameter (c.id).getNormalisableRange().start) << c.id;
    }

    // A value box takes typed values; the parameter clamps them.
    for (const auto& typed : { std::pair { "-9.5", -9.5f }, { "5", 0.0f }, { "-40 dB", -24.0f } })
    {
        // "-9.5" is taken as it stands; "5" clamps to the top of 0 and "-40 dB" to the bottom of
        // -24.
        const auto expected = typed.second;
        // Synchronous notification updates the parameter before it is read, and the slider then
        // follows.
        editor.depthLabels[2].setText (typed.first, juce::sendNotificationSync);
        EXPECT_EQ (plain (IDs::bandDepth (2)), expected) << typed.first;
        EXPECT_TRUE (dispatchUntil ([&] { return std::abs (editor.depthSliders[2].getValue() - expected) < 1e-4; })) << typed.first;
    }
}

TEST_F (SpectralWindow, ThemesColourTheMeterAndButtons)
{
    struct Theme
    {
        const char* name;
        juce::Colour green;
    };

    // A meter shows levels only while on the screen.
    editor.addToDesktop (0);
    editor.setVisible (true);

    for (const auto& theme : { Theme { "Vintage", juce::Colour (0xff73b46e) }, Theme { "Modern", juce::Colour (0xff78a518) } })
    {
        // sendLookAndFeelChange makes the components pick up the new theme's colours.
        processor.lookAndFeel->setTheme (theme.name);
        editor.sendLookAndFeelChange();
        EXPECT_EQ (editor.rangeButtons[2].findColour (Velmaren::Button::backgroundOnColourId), theme.green) << theme.name;

        editor.inputMeter.setLevelDb (0, 0.0f);
        const auto bar = editor.inputMeter.createComponentSnapshot (editor.inputMeter.getLocalBounds());
        // At 0 dB the bar reaches point (12, 192), the middle of the 24 x 384 meter, which must be
        // drawn in the theme's green.
        EXPECT_EQ (bar.getPixelAt (12, 192), theme.green) << theme.name;
    }

    // A disabled editor must draw the meter without colour, at saturation 0.
    editor.setEnabled (false);
    const auto bar = editor.inputMeter.createComponentSnapshot (editor.inputMeter.getLocalBounds());
    EXPECT_EQ (bar.getPixelAt (12, 192).getSaturation(), 0.0f);
    editor.removeFromDesktop();
}

TEST_F (SpectralWindow, MeterFollowsTheInputAndRestsOnceItStops)
{
    editor.addToDesktop (0);
    editor.setVisible (true);
    // Two channels of 512-sample blocks at 48 kHz.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    // The meter's value is refreshed every 1024 samples; the block is processed in place.
    EXPECT_TRUE (dispatchUntil ([&]
                                {
                                    // Only the left channel carries the 0.5 sine; the right stays
                                    // silent, and only bar 0 is checked.
                                    for (int i = 0; i < 512; ++i)
                                        block.setSample (0, i, 0.5f * std::sin (0.05f * (float) i)), block.setSample (1, i, 0.0f);

                                    // Each round processes one block, so two rounds make one
                                    // 1024-sample meter refresh.
                                    processor.processBlock (block, midi);
                                    return editor.inputMeter.getBarFraction (0) > 0.5f;
                                }));

    // No block for a while: the input counts as silent and the meter falls to rest.
    EXPECT_TRUE (dispatchUntil ([&] { return editor.inputMeter.getBarFraction (0) == 0.0f; }));
    // Takes the window off the desktop before the fixture is torn down.
    editor.removeFromDesktop();
}

// The depth boxes and the knobs' text boxes at the widest text their parameters can show,
// in both themes at every scale of the settings menu, and while they are typed into.
TEST_F (SpectralWindow, EveryValueTextFitsItsBox)
{
    // Checks every scale and both themes through the shared helper, against the widest text each
    // parameter can produce.
    valueboxes::expectWidestTextsFit (editor, *processor.lookAndFeel, processor.parameters);
}

// Every box takes back each text it shows, and with a plus sign, as the host's text call does.
TEST_F (SpectralWindow, EveryBoxTakesBackTheTextsItShows)
{
    valueboxes::expectEveryBoxReadsBackItsTexts (editor, processor.parameters);
}

TEST_F (SpectralWindow, DepthAndKnobBoxesRefuseTextsThatAreNoNumber)
{
    // Band depth 1 is set to -6 so the box shows a value before the texts are tried.
    setPlain (IDs::bandDepth (0), -6.0f);
    editortest::pumpMessages();
    const auto depth = valueboxes::boxOf (editor, processor.parameters, IDs::bandDepth (0));
    const auto knee = valueboxes::boxOf (editor, processor.parameters, IDs::knee);

    // Both boxes must refuse each text, among them empty, blank, a wrong unit, a comma decimal,
    // hex, nan, inf and doubled signs.
    for (const auto& box : { depth, knee })
        valueboxes::expectRefused (box, { "abc", "x-12", "1,5", "   ", "", "--3", "0x10", "-3 Hz", "dB", "nan", "inf", "+", "++3", "+-3" });

    // "+3" is read and then clamped to 0, "-1e1" reads as -10, and a unit without a space is
    // taken; the knee box trims surrounding spaces.
    valueboxes::expectRead (depth, { { "-12 dB", -12.0f }, { "-11dB", -11.0f }, { "-10", -10.0f }, { "+3", 0.0f }, { "-1e1", -10.0f } });
    valueboxes::expectRead (knee, { { "20", 20.0f }, { " 12.5 ", 12.5f } });
}
