// The channel strip's editor window built from a processor, without a host: where the
// panels and title-bar buttons sit, how In, Solo and listen dim the blocks and tiles, what
// Reset and "Solo/Listen Clear" send, the tile hover link, and pictures in both themes.

#include "KROLVEditor.h"
#include "KROLVProcessor.h"

#include <DispatchUntil.h>
#include <ValueBoxes.h>
#include <kro/vsthost/DesktopAtoms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
    // Made before main, so before JUCE opens its connection to the display.
    const kro::vsthost::DesktopAtoms desktopAtoms;

    using IDs = KROLVProcessor::ParameterIDs;
    using Rect = juce::Rectangle<int>;

    // Counts the host notifications of each parameter.
    struct NotificationCounter : public juce::AudioProcessorListener
    {
        explicit NotificationCounter (juce::AudioProcessor& p) : processor (p)  { processor.addListener (this); }
        ~NotificationCounter() override                                         { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override  { ++counts[index]; }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override    { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override      { ++gesturesEnded; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        int total() const
        {
            int sum = 0;

            for (const auto& entry : counts)
                sum += entry.second;

            return sum;
        }

        juce::AudioProcessor& processor;
        std::map<int, int> counts;
        int gestures = 0, gesturesEnded = 0;
    };

    class LiveWindow : public testing::Test
    {
    protected:
        // As under the framework's header, which hands the processor's look-and-feel down.
        LiveWindow()            { editor.setLookAndFeel (processor.lookAndFeel.get()); }
        ~LiveWindow() override  { editor.setLookAndFeel (nullptr); }

        void setParameter (const juce::String& id, float plainValue)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        float plainValue (const juce::String& id)
        {
            return processor.parameters.getRawParameterValue (id)->load();
        }

        std::string enabledTiles()
        {
            std::string text;

            for (const auto& tile : editor.routeView.items)
                text += tile.isEnabled() ? '1' : '0';

            return text;
        }

        // The pointer entering or leaving a component that has the editor as mouse listener.
        void hover (juce::Component& component, bool entering)
        {
            const auto now = juce::Time::getCurrentTime();
            const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                          &component, &component, now, {}, now, 0, false);

            if (entering)
                editor.mouseEnter (event);
            else
                editor.mouseExit (event);
        }

        KROLVProcessor processor;
        KROLVEditor editor { processor };
    };
} // namespace

TEST_F (LiveWindow, PanelsAndTitleBarButtonsTakeTheirPlaces)
{
    const std::pair<int, Rect> panels[] {
        { KROLVProcessor::gate, { 176, 0, 320, 222 } },      { KROLVProcessor::deesser, { 176, 230, 320, 242 } },
        { KROLVProcessor::compressor, { 176, 480, 320, 184 } }, { KROLVProcessor::equalizer, { 504, 0, 220, 500 } },
        { KROLVProcessor::filters, { 504, 508, 220, 156 } },  { KROLVProcessor::chorus, { 732, 258, 240, 130 } },
        { KROLVProcessor::delay, { 732, 396, 240, 130 } },    { KROLVProcessor::reverb, { 732, 534, 240, 130 } },
    };

    ASSERT_EQ (editor.getBounds(), Rect (0, 0, 980, 780));

    for (const auto& [block, bounds] : panels)
    {
        EXPECT_EQ (editor.getPanel (block).getBounds(), bounds) << editor.getPanel (block).getName();
        EXPECT_EQ (editor.getResetButton (block).getBounds(), Rect (6, 6, 18, 18));
        EXPECT_EQ (editor.getInButton (block).getBounds(), Rect (bounds.getWidth() - 24, 6, 18, 18));
        EXPECT_EQ (editor.getSoloButton (block).getBounds(), Rect (bounds.getWidth() - 54, 6, 18, 18));
    }

    const auto& pre = editor.getPreButton (KROLVProcessor::delay);
    EXPECT_EQ (pre.getParentComponent(), &editor.getPanel (KROLVProcessor::delay));
    EXPECT_EQ (pre.getBounds(), Rect (36, 4, 48, 22));
    EXPECT_EQ (pre.getName(), "Delay Pre/Post-Processing");
    EXPECT_EQ (editor.presetView.getBounds(), Rect (8, 0, 160, 772));
    EXPECT_EQ (editor.routeView.getBounds(), Rect (176, 672, 796, 100));
    EXPECT_EQ (editor.masterView.getBounds(), Rect (732, 0, 240, 250));
    EXPECT_EQ (editor.gateView.getBounds(), Rect (0, 30, 320, 192));
    EXPECT_EQ (editor.getInButton (KROLVProcessor::gate).getName(), "Expander/Gate In");
    EXPECT_EQ (editor.getResetButton (KROLVProcessor::reverb).getTooltip(), "Reset Reverb");
}

TEST_F (LiveWindow, ASmallerWindowShrinksTheLastItemsOfEachColumn)
{
    // 400 high leaves 284 above the routing strip: the gate keeps its 222, the de-esser
    // gets the remaining 54 and the compressor nothing; the master panel's 250 leaves 34
    // for the three sends, 8 of gap before each and (34 - 24) / 3 = 3 each.
    editor.setSize (980, 400);

    EXPECT_EQ (editor.getPanel (KROLVProcessor::gate).getBounds(), Rect (176, 0, 320, 222));
    EXPECT_EQ (editor.getPanel (KROLVProcessor::deesser).getBounds(), Rect (176, 230, 320, 54));
    EXPECT_EQ (editor.getPanel (KROLVProcessor::compressor).getHeight(), 0);
    EXPECT_EQ (editor.getPanel (KROLVProcessor::equalizer).getBounds(), Rect (504, 0, 220, 284));
    EXPECT_EQ (editor.getPanel (KROLVProcessor::filters).getHeight(), 0);
    EXPECT_EQ (editor.getPanel (KROLVProcessor::chorus).getBounds(), Rect (732, 258, 240, 3));
    EXPECT_EQ (editor.getPanel (KROLVProcessor::reverb).getBounds(), Rect (732, 280, 240, 3));

    // A panel lower than its title bar keeps its buttons inside itself.
    EXPECT_EQ (editor.getResetButton (KROLVProcessor::chorus).getHeight(), 0);
}

TEST_F (LiveWindow, ASoloLocksTheOtherBlocksUntilItIsCleared)
{
    const std::array<juce::Component*, KROLVEditor::numBlocks> views {
        &editor.gateView,   &editor.deesserView, &editor.compressorView, &editor.equalizerView,
        &editor.filtersView, &editor.chorusView, &editor.delayView,      &editor.reverbView,
    };

    const auto audible = [&]
    {
        std::string text;

        for (const auto* view : views)
            text += view->isEnabled() ? '1' : '0';

        return text;
    };

    const auto reachable = [this]
    {
        std::string text;

        for (int block = 0; block < KROLVEditor::numBlocks; ++block)
        {
            const bool in = editor.getInButton (block).isEnabled(), solo = editor.getSoloButton (block).isEnabled();
            EXPECT_EQ (in, solo);
            text += in ? '1' : '0';
        }

        return text;
    };

    // The gate starts switched out: its panel is dimmed, its switches are not.
    EXPECT_EQ (audible(), "01111111");
    EXPECT_EQ (reachable(), "11111111");

    // A user's click on the compressor's Solo reaches the parameter and locks the others.
    editor.getSoloButton (KROLVProcessor::compressor).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (plainValue (IDs::blockSolo (KROLVProcessor::compressor)), 1.0f);
    EXPECT_EQ (reachable(), "00100000");
    EXPECT_EQ (audible(), "00100000");
    EXPECT_TRUE (editor.getResetButton (KROLVProcessor::gate).isEnabled());

    // A second solo can only come from the host; then each overrules the other.
    setParameter (IDs::blockSolo (KROLVProcessor::reverb), 1.0f);
    EXPECT_TRUE (dispatchUntil ([&] { return reachable() == "00000000"; }));
    EXPECT_EQ (audible(), "00000000");

    setParameter (IDs::blockSolo (KROLVProcessor::reverb), 0.0f);
    setParameter (IDs::blockSolo (KROLVProcessor::compressor), 0.0f);
    EXPECT_TRUE (dispatchUntil ([&] { return reachable() == "11111111"; }));
    EXPECT_EQ (audible(), "01111111");
}

// The de-esser display draws from a copy of its handles made for the render thread: the
// editor binds the handles after the panel is built, and the copy must follow, or a
// window opens with a flat full-depth line and no reduction until a band moves.
TEST_F (LiveWindow, DeesserCurvesDrawTheBandsTheEditorOpensWith)
{
    using DeesserIDs = Deesser::ParameterIDs;
    const Velmaren::DeesserCurve::Bands bound { plainValue (DeesserIDs::essFrequency), plainValue (DeesserIDs::essDepth),
                                                plainValue (DeesserIDs::hiFrequency), plainValue (DeesserIDs::hiDepth) };
    const juce::Array<float> frequencies { 2000.0f, 6000.0f, 15000.0f };
    const auto shape = [&] (const std::function<void (Velmaren::CurveShapeData)>& add)
    {
        juce::Array<float> gains { 0.0f, 0.0f, 0.0f }, points (frequencies), widths;
        add ({ gains, points, widths });
        return std::vector<float> (gains.begin(), gains.end());
    };

    const auto expected = shape ([&] (Velmaren::CurveShapeData d) { Velmaren::DeesserCurve::addShape (1.0, bound, d); });
    ASSERT_LT (expected[1], -5.0f) << "the default bands reduce between them";
    EXPECT_EQ (shape ([&] (Velmaren::CurveShapeData d) { editor.deesserView.fullDepthCurveShape (d); }), expected);

    // So does the live curve, at the reduction's full depth.
    processor.parameters.getParameter (DeesserIDs::reductionMeter)->setValueNotifyingHost (1.0f);
    EXPECT_EQ (shape ([&] (Velmaren::CurveShapeData d) { editor.deesserView.liveCurveShape (d); }), expected);
}

TEST_F (LiveWindow, AListenPointDimsTheTilesFromItsSlotOnAndClearEndsIt)
{
    // The default chain runs filters, gate, de-esser, compressor, equaliser, chorus; the
    // gate is switched out.
    EXPECT_EQ (enabledTiles(), "011111");

    // Listen button 3 keeps slots 0 and 1: the filters, and the gate, which is out.
    editor.routeView.listenButtons[2].setToggleState (true, juce::sendNotification);
    EXPECT_EQ (enabledTiles(), "000010");
    EXPECT_FALSE (editor.delayView.isEnabled()) << "a send after the chain is cut with it";

    editor.getPreButton (KROLVProcessor::delay).setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (editor.delayView.isEnabled());

    setParameter (IDs::blockSolo (KROLVProcessor::gate), 1.0f);
    ASSERT_TRUE (dispatchUntil ([&] { return editor.getSoloButton (KROLVProcessor::gate).getToggleState(); }));

    editor.routeView.clearButton.triggerClick();
    EXPECT_TRUE (dispatchUntil ([&] { return enabledTiles() == "011111"; }));
    EXPECT_EQ (plainValue (IDs::blockSolo (KROLVProcessor::gate)), 0.0f);
    EXPECT_EQ (plainValue (IDs::routingListen (3)), 0.0f);
    EXPECT_EQ (plainValue (IDs::delayPre), 1.0f) << "PRE is not a solo";

    // With nothing active, the clear button sends nothing.
    NotificationCounter notifications (processor);
    editor.routeView.clearButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (notifications.total(), 0);
}

TEST_F (LiveWindow, HoveringATileLightsUpItsBlocksPanelWhereverItSits)
{
    // The filters' tile runs first in the default chain; it still stands for the filters.
    auto& filtersTile = editor.routeView.items[KROLVProcessor::filters];
    hover (filtersTile, true);
    EXPECT_EQ (editor.getHoveredPanel(), &editor.getPanel (KROLVProcessor::filters));
    EXPECT_TRUE (editor.getPanel (KROLVProcessor::filters).highlighted);

    hover (filtersTile, false);
    EXPECT_EQ (editor.getHoveredPanel(), nullptr);
    EXPECT_FALSE (editor.getPanel (KROLVProcessor::filters).highlighted);

    hover (editor.routeView.clearButton, true);
    EXPECT_EQ (editor.getHoveredPanel(), nullptr);
}

TEST_F (LiveWindow, ResetNotifiesOnlyTheSettingsAwayFromTheirDefaults)
{
    setParameter ("gate_threshold", -30.0f);
    setParameter ("gate_release", 500.0f);
    setParameter (IDs::blockIn (KROLVProcessor::gate), 0.0f);
    setParameter ("compressor_threshold", -20.0f);

    {
        NotificationCounter notifications (processor);
        editor.resetBlock (KROLVProcessor::gate);
        EXPECT_EQ (notifications.total(), 2);
        EXPECT_EQ (notifications.gestures, 2) << "a reset is a gesture of each parameter it moves";
        EXPECT_EQ (notifications.gesturesEnded, 2);
    }

    EXPECT_EQ (plainValue ("gate_threshold"), 0.0f);
    EXPECT_EQ (plainValue (IDs::blockIn (KROLVProcessor::gate)), 0.0f) << "Reset leaves the In switch alone";
    EXPECT_EQ (plainValue ("compressor_threshold"), -20.0f) << "Reset stays in its block";

    NotificationCounter again (processor);
    editor.resetBlock (KROLVProcessor::gate);
    editor.getResetButton (KROLVProcessor::gate).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (again.total(), 0);
}

// A wheel series on the de-esser's display moves both bands inside one host gesture each,
// from its first notch on, as a wheel series on any control is.
TEST_F (LiveWindow, AWheelSeriesOnTheDeesserDisplayIsOneGesturePerBand)
{
    struct GestureTrace : public juce::AudioProcessorListener
    {
        explicit GestureTrace (juce::AudioProcessor& p) : processor (p)  { processor.addListener (this); }
        ~GestureTrace() override                                         { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override  { traces[index] += 'a'; }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override  { traces[index] += 'b'; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override    { traces[index] += 'e'; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioProcessor& processor;
        std::map<int, std::string> traces;
    };

    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (dispatchUntil ([&] { return editor.deesserView.renderView.isShowing(); }));

    const auto& view = editor.deesserView.renderView;
    const auto spot = editor.getLocalPoint (&view, juce::Point<int> (66, 98)).toFloat();   // away from both handles
    const int bands[] { processor.parameters.getParameter (Deesser::ParameterIDs::essFrequency)->getParameterIndex(),
                        processor.parameters.getParameter (Deesser::ParameterIDs::hiFrequency)->getParameterIndex() };

    for (const int notches : { 1, 3 })
    {
        GestureTrace heard (processor);

        for (int i = 0; i < notches; ++i)
            editor.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, spot, juce::Time::currentTimeMillis() + 50 * i,
                                                { 0.0f, 0.1f, false, false, false });

        for (const auto index : bands)
        {
            EXPECT_TRUE (dispatchUntil ([&] { return ! heard.traces[index].empty() && heard.traces[index].back() == 'e'; })) << notches;
            EXPECT_EQ (heard.traces[index].front(), 'b') << notches << ": " << heard.traces[index];
            EXPECT_EQ (std::count (heard.traces[index].begin(), heard.traces[index].end(), 'b'), 1) << notches << ": " << heard.traces[index];
        }
    }

    editor.removeFromDesktop();
}

TEST_F (LiveWindow, PicturesInBothThemes)
{
    const juce::File folder (KRO_GALLERY_DIR);
    ASSERT_TRUE (folder.createDirectory());

    std::map<juce::String, juce::Colour> titleBars;

    for (const auto* theme : { "Modern", "Vintage" })
    {
        processor.lookAndFeel->setTheme (theme);
        editor.sendLookAndFeelChange();

        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        juce::FileOutputStream stream (folder.getChildFile ("kro_live_window_" + juce::String (theme).toLowerCase() + ".png"));
        stream.setPosition (0);
        stream.truncate();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));

        titleBars[theme] = image.getPixelAt (180, 3);
        EXPECT_EQ (image.getPixelAt (180, 3), processor.lookAndFeel->getUIColour (std::string (theme) == "Modern" ? 0 : 1)) << theme;
    }

    EXPECT_NE (titleBars["Modern"], titleBars["Vintage"]);
}

// Every knob's text box at the widest text its parameter can show ("10.00 kHz" under LP
// Freq, "40.0 cents" under Detune), in both themes at every scale of the settings menu, and
// while it is typed into.
TEST_F (LiveWindow, EveryValueTextFitsItsBox)
{
    valueboxes::expectWidestTextsFit (editor, *processor.lookAndFeel, processor.parameters);
}

// Every box takes back each text it shows, and with a plus sign, as the host's text call does.
TEST_F (LiveWindow, EveryBoxTakesBackTheTextsItShows)
{
    valueboxes::expectEveryBoxReadsBackItsTexts (editor, processor.parameters);
}

TEST_F (LiveWindow, AKnobsBoxRefusesTextsThatAreNoNumber)
{
    const auto lowPass = valueboxes::boxOf (editor, processor.parameters, Filters::ParameterIDs::lowPassFrequency);
    setParameter (Filters::ParameterIDs::lowPassFrequency, 5000.0f);
    ASSERT_TRUE (dispatchUntil ([&lowPass] { return lowPass.box.getText() == "5.00 kHz"; }));

    valueboxes::expectRefused (lowPass, { "abc", "   ", "", "--3", "0x10", "x-12", "1,5", "5 dB", "kHz", "nan", "inf", "+", "++3", "+-3", "+ 3" });
    valueboxes::expectRead (lowPass, { { "10 kHz", 10000.0f }, { "9k", 9000.0f }, { "8000Hz", 8000.0f }, { "7000", 7000.0f },
                                       { "6.5 KHZ", 6500.0f } });
}
