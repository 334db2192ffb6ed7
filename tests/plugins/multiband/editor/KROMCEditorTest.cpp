// The multiband compressor's window built from a processor, without a host: where every
// control sits and what it is bound to, the saved settings, the band and side-chain
// lock-outs, zone wheel steps and auto solo, and pictures in both themes.

#include "KROMC.h"
#include "KROMCEditor.h"

#include <framework/lookandfeel/Fonts.h>

#include <DispatchUntil.h>
#include <RepaintCounter.h>
#include <TemporaryHome.h>
#include <ValueBoxes.h>
#include <kro/vsthost/DesktopAtoms.h>

#include <gtest/gtest.h>

namespace
{
    // Made before main, so before JUCE opens its connection to the display.
    const kro::vsthost::DesktopAtoms desktopAtoms;

    using IDs = KROMC::ParameterIDs;
    using Rect = juce::Rectangle<int>;

    /** The editor on the (virtual) screen under the processor's look-and-feel, as the
        framework's header gives it. */
    struct Window
    {
        explicit Window (KROMC& p) : processor (p), editor (p)
        {
            editor.setLookAndFeel (processor.lookAndFeel.get());
            editor.addToDesktop (0);
            editor.setVisible (true);
        }

        ~Window()
        {
            editor.removeFromDesktop();
            editor.setLookAndFeel (nullptr);
        }

        KROMC& processor;
        KROMCEditor editor;
    };

    class MultibandWindow : public testing::Test
    {
    protected:
        void set (const juce::String& id, float plainValue)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
            settle();
        }

        float plain (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

        static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

        juce::MouseEvent eventOn (juce::Component& component, juce::Point<float> position = {}, juce::ModifierKeys mods = {})
        {
            const auto now = juce::Time::getCurrentTime();
            return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     &component, &component, now, position, now, 1, false };
        }

        /** One notch of the wheel over band (0..3)'s zone of the compressor display. */
        void wheelOverBand (int band, float deltaY = 1.0f)
        {
            auto& view = window.editor.compressorPanel.renderView;
            const auto zone = window.editor.compressorPanel.zoneOf (band);
            const juce::Point<float> at ((float) (zone.getStart() + zone.getLength() / 2 - view.getX()), 150.0f);
            window.editor.mouseMove (eventOn (view, at));
            juce::MouseWheelDetails wheel { 0.0f, deltaY, false, false, false };
            window.editor.mouseWheelMove (eventOn (view, at), wheel);
            settle();
        }

        ScopedTemporaryHome home;
        KROMC processor;
        std::unique_ptr<Window> opened = std::make_unique<Window> (processor);
        Window& window = *opened;
    };
} // namespace

TEST_F (MultibandWindow, EveryControlTakesItsPlace)
{
    auto& e = window.editor;
    ASSERT_EQ (e.getBounds(), Rect (0, 0, 714, 615));

    const std::pair<juce::Component*, Rect> places[] = {
        { &e.inputMeter, { 16, 8, 30, 510 } },           { &e.compressorPanel, { 74, 10, 630, 322 } },
        { &e.bandStripGroup, { 72, 338, 634, 180 } },    { &e.compressorGroup, { 72, 522, 424, 85 } },
        { &e.sideChainGroup, { 500, 522, 103, 85 } },    { &e.sideEqPanel, { 609, 524, 95, 81 } },
        { &e.autoSoloButton, { 8, 544, 50, 37 } },
        { &e.compressorPanel.gainRuler, { 0, 0, 30, 322 } }, { &e.compressorPanel.renderView, { 30, 0, 570, 322 } },
        { &e.compressorPanel.analyserRuler, { 600, 0, 30, 322 } }, { &e.compressorPanel.frequencyRuler, { 0, 302, 570, 20 } },
        { &e.rtaInButton, { 78, 8, 44, 30 } },           { &e.rtaPostButton, { 130, 8, 44, 30 } },
        { &e.rtaDecayKnob, { 182, 8, 30, 30 } },
        { &e.bandMeters[2], { 353, 60, 20, 110 } },      { &e.inButtons[2], { 375, 60, 31, 30 } },
        { &e.soloButtons[2], { 408, 60, 31, 30 } },      { &e.depthBoxes[2], { 375, 94, 64, 20 } },
        { &e.crossoverBoxes[1], { 375, 118, 64, 20 } },  { &e.expandSwitch, { 8, 25, 45, 25 } },
        { &e.attackKnob, { 83, 4, 60, 60 } },            { &e.makeupKnob, { 353, 4, 60, 60 } },
        { &e.externalKeyButton, { 4, 19, 47, 30 } },     { &e.sideEqInButton, { 53, 19, 44, 30 } },
        { &e.listenButton, { 4, 51, 47, 30 } },          { &e.shapeBox, { 53, 51, 44, 30 } },
        { &e.sideEqPanel.gainRuler, { 0, 0, 15, 81 } },  { &e.sideEqPanel.renderView, { 15, 0, 80, 81 } },
    };

    for (const auto& [component, bounds] : places)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << component->getBounds().toString();

    EXPECT_EQ (e.badges[3], Rect (554, 390, 148, 126));

    // The length knob and the type box leave room for the captions "DECAY" and "LENGTH"
    // (42 and 49 pixels wide in the layout's own figures, give or take a pixel of the font).
    const auto caption = Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f);
    const auto decay = caption.getStringWidth ("DECAY"), length = caption.getStringWidth ("LENGTH");
    EXPECT_NEAR (decay, 42, 1);
    EXPECT_NEAR (length, 49, 1);
    EXPECT_EQ (e.rtaLengthKnob.getBounds(), Rect (212 + decay + 12, 8, 30, 30));
    EXPECT_EQ (e.rtaTypeBox.getBounds(), Rect (e.rtaLengthKnob.getRight() + length + 16, 8, 92, 30));
    EXPECT_EQ (e.rtaChannelBox.getBounds(), e.rtaTypeBox.getBounds().translated (100, 0));
}

TEST_F (MultibandWindow, ControlsCarryTheirTextsAndBindings)
{
    auto& e = window.editor;

    struct Texts
    {
        juce::Component* control;
        juce::String name, tooltip, text;
    };

    const Texts texts[] = {
        { &e.rtaInButton, "RTA In", "RTA In", "RTA" },
        { &e.rtaPostButton, "RTA Post", "RTA Post Compressor", "POST" },
        { &e.autoSoloButton, "Auto Solo", "Auto Solo", "Auto Solo" },
        { &e.externalKeyButton, "Ext. Key", "External Key Input", "Ext. Key" },
        { &e.expandSwitch, "Expand", "Expand Mode", {} },
        { &e.attackKnob, "Attack", {}, {} },
        { &e.kneeKnob, "Knee", {}, {} },
        { &e.rtaDecayKnob, "RTA Decay", "RTA Decay", {} },
        { &e.rtaTypeBox, "RTA Type", "RTA Type", {} },
        { &e.compressorPanel.analyserRuler, "Spectrum Range", "RTA Range\nDrag up or down to adjust TRIM\nDouble-click or Alt-click to RESET", {} },
        { &e.sideEqPanel.gainRuler, "EQ Gain Range", "EQ Gain Range", {} },
    };

    for (const auto& t : texts)
    {
        EXPECT_EQ (t.control->getName(), t.name);

        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (t.control); tip != nullptr && t.tooltip.isNotEmpty())
        {
            EXPECT_EQ (tip->getTooltip(), t.tooltip) << t.name;
        }

        if (auto* button = dynamic_cast<juce::Button*> (t.control); button != nullptr && t.text.isNotEmpty())
        {
            EXPECT_EQ (button->getButtonText(), t.text);
        }
    }

    EXPECT_EQ (e.rtaLengthKnob.getTooltip(), "RTA Scroll Length");
    EXPECT_EQ (e.rtaChannelBox.getTooltip(), "RTA Channel Mode");
    EXPECT_EQ (e.inButtons[0].getButtonText(), "In");
    EXPECT_EQ (e.soloButtons[3].getButtonText(), "S");
    EXPECT_EQ (e.listenButton.getButtonText(), "S");
    EXPECT_EQ (e.sideEqInButton.getButtonText(), "EQ");
    EXPECT_EQ (e.compressorPanel.handles[2].getName(), "3");

    // Host changes reach the controls they are bound to.
    set (IDs::attack, 10.0f);
    set (IDs::bandThreshold (1), 6.0f);
    set (IDs::crossover (1), 700.0f);
    set (IDs::bandDepth (3), -9.0f);
    set (IDs::eqShape, 4.0f);
    EXPECT_DOUBLE_EQ (e.attackKnob.getValue(), 10.0);
    EXPECT_DOUBLE_EQ (e.bandThresholdThumbs[1].getValue(), 6.0);
    EXPECT_FLOAT_EQ (e.compressorPanel.handles[2].getFrequency(), 700.0f);
    EXPECT_FLOAT_EQ (e.compressorPanel.handles[3].getGain(), -9.0f);
    EXPECT_EQ (e.depthBoxes[3].getText(), "-9 dB");
    EXPECT_EQ (e.crossoverBoxes[1].getText(), "700 Hz");
    EXPECT_EQ (e.shapeBox.getSelectedId(), 4);
    EXPECT_EQ (e.sideEqPanel.handle.type, 8);
}

TEST_F (MultibandWindow, SettingsAreSavedWithTheirDefaults)
{
    const auto state = processor.parameters.copyState();
    const std::pair<const char*, juce::var> defaults[] = {
        { "RTA_IN", false }, { "RTA_POST", false }, { "RTA_DECAY", 30.0 }, { "RTA_LENGTH", 10000.0 },
        { "RTA_TYPE", 1 },   { "RTA_CHANNEL", 1 },  { "AUTO_SOLO", false },
    };

    for (const auto& [key, value] : defaults)
    {
        const auto child = state.getChildWithName (key);
        ASSERT_TRUE (child.isValid()) << key;
        EXPECT_EQ (child["value"], value) << key;
    }

    auto& e = window.editor;
    EXPECT_FALSE (e.rtaPostButton.isEnabled());
    EXPECT_FALSE (e.rtaLengthKnob.isEnabled());
    EXPECT_EQ (e.rtaTypeBox.getText(), "Lightning");
    EXPECT_EQ (e.rtaChannelBox.getText(), "Sum");
    EXPECT_TRUE (processor.analyser.isDisabled());

    // The analyser switched on, in scroll mode: every control of the row but the channel
    // box of a stereo input follows.
    e.rtaInButton.setToggleState (true, juce::sendNotification);
    e.rtaTypeBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FALSE (processor.analyser.isDisabled());
    EXPECT_TRUE (e.rtaLengthKnob.isEnabled());
    EXPECT_TRUE (e.rtaChannelBox.isEnabled());
    EXPECT_EQ (processor.parameters.copyState().getChildWithName ("RTA_IN")["value"], juce::var (true));
    EXPECT_EQ ((int) processor.parameters.copyState().getChildWithName ("RTA_TYPE")["value"], 2);
}

TEST_F (MultibandWindow, ARestoreWhileOpenTakesEffectAndIsChecked)
{
    auto& e = window.editor;
    auto state = processor.parameters.copyState();
    const std::pair<const char*, juce::var> stored[] = {
        { "RTA_IN", true }, { "RTA_TYPE", 2 }, { "RTA_CHANNEL", 5 }, { "RTA_DECAY", "nan" }, { "RTA_LENGTH", 50000.0 },
    };

    for (const auto& [key, value] : stored)
        state.getChildWithName (key).setProperty ("value", value, nullptr);

    state.setProperty ("version", (int) KROMC::stateVersion, nullptr);

    if (auto xml = state.createXml())
    {
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (*xml, data);
        processor.setStateInformation (data.getData(), (int) data.getSize());
    }

    // The analyser comes on in scroll mode; a channel the stereo input lacks reads "Sum",
    // a decay that is no number and a length beyond the knob read as their defaults.
    EXPECT_TRUE (dispatchUntil ([&] { return ! processor.analyser.isDisabled(); }, 3000));
    EXPECT_TRUE (e.rtaInButton.getToggleState());
    EXPECT_EQ (e.rtaTypeBox.getSelectedId(), 2);
    EXPECT_TRUE (e.rtaLengthKnob.isEnabled());
    EXPECT_EQ (e.rtaChannelBox.getSelectedId(), 1);
    EXPECT_DOUBLE_EQ (e.rtaDecayKnob.getValue(), 30.0);
    EXPECT_DOUBLE_EQ (e.rtaLengthKnob.getValue(), 10000.0);
    EXPECT_EQ (processor.analyserChannelMode.load(), 1);
}

TEST_F (MultibandWindow, DecayKnobShowsTheFallRate)
{
    auto& e = window.editor;
    EXPECT_EQ (e.rtaDecayKnob.textFromValueFunction (30.0), "30.0");
    EXPECT_EQ (e.rtaDecayKnob.textFromValueFunction (0.0), "60.0");
    EXPECT_EQ (e.rtaDecayKnob.textFromValueFunction (60.0), "0.0");
    EXPECT_DOUBLE_EQ (e.rtaDecayKnob.valueFromTextFunction ("10"), 50.0);
    EXPECT_DOUBLE_EQ (e.rtaDecayKnob.valueFromTextFunction ("10dB/s"), 50.0);
}

TEST (MultibandMonoWindow, AMonoInputOffersSumAndOneChannelDisabled)
{
    ScopedTemporaryHome home;
    KROMC processor;
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));

    Window window (processor);
    auto& box = window.editor.rtaChannelBox;
    window.editor.rtaInButton.setToggleState (true, juce::sendNotification);

    EXPECT_EQ (window.editor.getInputChannelCount(), 1);
    ASSERT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemText (0), "Sum");
    EXPECT_EQ (box.getItemText (1), "C");
    EXPECT_FALSE (box.isEnabled());
}

TEST_F (MultibandWindow, BandAndSideChainLockOuts)
{
    auto& e = window.editor;

    // Band 3 out while soloed: its solo goes off and is disabled, and comes back with the band.
    set (IDs::bandSolo (2), 1.0f);
    set (IDs::bandIn (2), 0.0f);
    EXPECT_EQ (plain (IDs::bandSolo (2)), 0.0f);
    EXPECT_FALSE (e.soloButtons[2].isEnabled());
    EXPECT_FALSE (e.depthBoxes[2].isEnabled());
    EXPECT_FALSE (e.crossoverBoxes[1].isEnabled());
    EXPECT_FALSE (e.bandThresholdThumbs[2].isEnabled());
    set (IDs::bandIn (2), 1.0f);
    EXPECT_EQ (plain (IDs::bandSolo (2)), 1.0f);
    EXPECT_TRUE (e.soloButtons[2].isEnabled());
    set (IDs::bandSolo (2), 0.0f);

    // Listening needs the key; a solo switches it off and locks it out.
    EXPECT_FALSE (e.listenButton.isEnabled());
    set (IDs::sideExt, 1.0f);
    EXPECT_TRUE (e.listenButton.isEnabled());
    set (IDs::sideListen, 1.0f);
    set (IDs::bandSolo (0), 1.0f);
    EXPECT_EQ (plain (IDs::sideListen), 0.0f);
    EXPECT_FALSE (e.listenButton.isEnabled());
    set (IDs::bandSolo (0), 0.0f);
    EXPECT_TRUE (e.listenButton.isEnabled());

    // Listening switched on by the host takes the solos of the bands that are in off.
    set (IDs::bandSolo (0), 1.0f);
    set (IDs::bandSolo (2), 1.0f);
    set (IDs::sideListen, 1.0f);
    EXPECT_EQ (plain (IDs::bandSolo (0)), 0.0f);
    EXPECT_EQ (plain (IDs::bandSolo (2)), 0.0f);

    for (auto& solo : e.soloButtons)
        EXPECT_FALSE (solo.isEnabled());

    set (IDs::sideListen, 0.0f);

    for (auto& solo : e.soloButtons)
        EXPECT_TRUE (solo.isEnabled());

    set (IDs::sideExt, 0.0f);
    EXPECT_FALSE (e.listenButton.isEnabled());
}

TEST_F (MultibandWindow, LockedOutSwitchesAreRedrawnAndShowTheirParameters)
{
    auto& e = window.editor;
    auto& solo = e.soloButtons[2];
    auto& soloRepaints = RepaintCounter::installOn (solo);
    auto& depthRepaints = RepaintCounter::installOn (e.depthBoxes[2]);

    // The host solos band 3 while it is out: with the band back, S is lit and redrawn.
    set (IDs::bandIn (2), 0.0f);
    EXPECT_GT (depthRepaints.count, 0);
    set (IDs::bandSolo (2), 1.0f);
    soloRepaints.count = depthRepaints.count = 0;
    set (IDs::bandIn (2), 1.0f);
    EXPECT_EQ (plain (IDs::bandSolo (2)), 1.0f);
    EXPECT_TRUE (solo.isEnabled());
    EXPECT_TRUE (solo.getToggleState());
    EXPECT_GT (soloRepaints.count, 0);
    EXPECT_GT (depthRepaints.count, 0);
    set (IDs::bandSolo (2), 0.0f);

    // With the key on, a solo locks listening out and its end lets it in, redrawn each time.
    set (IDs::sideExt, 1.0f);
    auto& listenRepaints = RepaintCounter::installOn (e.listenButton);
    set (IDs::bandSolo (0), 1.0f);
    EXPECT_FALSE (e.listenButton.isEnabled());
    EXPECT_GT (listenRepaints.count, 0);
    listenRepaints.count = 0;
    set (IDs::bandSolo (0), 0.0f);
    EXPECT_TRUE (e.listenButton.isEnabled());
    EXPECT_GT (listenRepaints.count, 0);
}

TEST_F (MultibandWindow, WheelStepsOnAZoneChangeItsDepth)
{
    // -13 × (6/13 − 0.2) = −3.4; the depth's range keeps a deeper step at −12.
    set (IDs::bandDepth (1), -6.0f);
    wheelOverBand (1, 1.0f);
    EXPECT_NEAR (plain (IDs::bandDepth (1)), -3.4f, 1e-4f);

    set (IDs::bandDepth (3), -10.0f);
    wheelOverBand (3, -1.0f);
    EXPECT_FLOAT_EQ (plain (IDs::bandDepth (3)), -12.0f);

    // A band that is out takes no steps.
    set (IDs::bandIn (0), 0.0f);
    set (IDs::bandDepth (0), -6.0f);
    wheelOverBand (0, 1.0f);
    EXPECT_FLOAT_EQ (plain (IDs::bandDepth (0)), -6.0f);
}

TEST_F (MultibandWindow, AWheelBurstIsOneGestureAndAForwardedEventCountsOnce)
{
    struct GestureCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
        int begins = 0, ends = 0;
    } gestures;

    set (IDs::bandDepth (2), -6.0f);
    processor.addListener (&gestures);

    for (int step = 0; step < 3; ++step)
        wheelOverBand (2, -0.1f);

    EXPECT_NEAR (plain (IDs::bandDepth (2)), -6.0f - 3 * 0.26f, 1e-4f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (dispatchUntil ([&] { return gestures.ends == 1; }, 3000));

    // The same event, handed on by the render view to its parents, reaches the editor again.
    auto& view = window.editor.compressorPanel.renderView;
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent forwarded (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &window.editor, &view, now, {}, now, 1, false);
    window.editor.mouseWheelMove (forwarded, { 0.0f, -0.1f, false, false, false });
    settle();
    EXPECT_NEAR (plain (IDs::bandDepth (2)), -6.78f, 1e-4f);
    processor.removeListener (&gestures);
}

TEST_F (MultibandWindow, AutoSoloHoldsTheWheeledBandAndNeverOutlivesTheEditor)
{
    auto& e = window.editor;
    e.autoSoloButton.setToggleState (true, juce::sendNotification);

    // A wheel step solos band 4 until the release 750 ms after the last step.
    wheelOverBand (3);
    EXPECT_EQ (plain (IDs::bandSolo (3)), 1.0f);
    EXPECT_TRUE (e.getSoloHold (3).isReleasePending());
    EXPECT_TRUE (dispatchUntil ([&] { return plain (IDs::bandSolo (3)) == 0.0f; }, 3000));

    // A band soloed before the gesture stays soloed after it.
    set (IDs::bandSolo (1), 1.0f);
    wheelOverBand (1);
    EXPECT_TRUE (dispatchUntil ([&] { return ! e.getSoloHold (1).isReleasePending(); }, 3000));
    EXPECT_EQ (plain (IDs::bandSolo (1)), 1.0f);
    set (IDs::bandSolo (1), 0.0f);

    // Auto Solo switched off cancels the pending release: the solo stays, with no mark left
    // to bring it back later.
    wheelOverBand (2);
    e.autoSoloButton.setToggleState (false, juce::sendNotification);
    EXPECT_FALSE (e.getSoloHold (2).isReleasePending());
    EXPECT_FALSE (e.getSoloHold (2).isKeptOn());
    EXPECT_EQ (plain (IDs::bandSolo (2)), 1.0f);
    set (IDs::bandSolo (2), 0.0f);

    // Closed while a release is pending: the saved state has the solo off.
    e.autoSoloButton.setToggleState (true, juce::sendNotification);
    wheelOverBand (0);
    EXPECT_EQ (plain (IDs::bandSolo (0)), 1.0f);
    opened.reset();
    EXPECT_EQ (plain (IDs::bandSolo (0)), 0.0f);
}

TEST_F (MultibandWindow, AutoListenOnlyWhileListeningIsPossible)
{
    auto& e = window.editor;
    auto& view = e.sideEqPanel.renderView;
    e.autoSoloButton.setToggleState (true, juce::sendNotification);
    set (IDs::eqIn, 1.0f);
    const juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };

    // Without the external key the listen button is disabled: nothing is switched on.
    e.mouseWheelMove (eventOn (view, { 40.0f, 40.0f }), wheel);
    EXPECT_EQ (plain (IDs::sideListen), 0.0f);
    EXPECT_FALSE (e.getListenHold().isReleasePending());

    set (IDs::sideExt, 1.0f);
    e.mouseWheelMove (eventOn (view, { 40.0f, 40.0f }), wheel);
    settle();
    EXPECT_EQ (plain (IDs::sideListen), 1.0f);
    EXPECT_TRUE (dispatchUntil ([&] { return plain (IDs::sideListen) == 0.0f; }, 3000));
}

TEST_F (MultibandWindow, ZoneDragsMoveTheZoneAndPushTheNextCrossover)
{
    auto& e = window.editor;
    auto& view = e.compressorPanel.renderView;
    const auto axis = (float) view.getWidth(), height = (float) view.getHeight();
    const auto drag = [&] (float fromProportion, float dx, float dy)
    {
        const juce::Point<float> from (fromProportion * axis, 150.0f), to = from + juce::Point<float> (dx * axis, dy * height);
        const auto now = juce::Time::getCurrentTime();
        const auto event = [&] (juce::Point<float> at, juce::ModifierKeys mods, bool dragged)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &view, &view, now, from, now, 1, dragged);
        };

        e.mouseMove (event (from, {}, false));
        e.mouseDown (event (from, juce::ModifierKeys::leftButtonModifier, false));
        e.mouseDrag (event (to, juce::ModifierKeys::leftButtonModifier, true));
        e.mouseUp (event (to, {}, true));
        settle();
    };

    set (IDs::crossover (0), 100.0f);
    set (IDs::crossover (1), 500.0f);
    set (IDs::crossover (2), 1000.0f);

    // Band 2's zone 0.08 of the axis (three decades) to the right: both its edges go up by
    // 10^0.24; crossover 2 comes within 0.02 of crossover 3 and pushes it 0.05 away.
    drag (0.35f, 0.08f, 0.0f);
    EXPECT_NEAR (plain (IDs::crossover (0)), 100.0f * std::pow (10.0f, 0.24f), 0.5f);
    EXPECT_NEAR (plain (IDs::crossover (1)), 500.0f * std::pow (10.0f, 0.24f), 2.0f);
    EXPECT_NEAR (std::log (plain (IDs::crossover (2)) / 20.0f) / std::log (1000.0f),
                 std::log (plain (IDs::crossover (1)) / 20.0f) / std::log (1000.0f) + 0.05f, 1e-3f);

    // Band 1's zone dragged down a tenth of the display: 1.3 dB deeper; handle 1 stays at 20 Hz.
    drag (0.05f, 0.0f, 0.1f);
    EXPECT_NEAR (plain (IDs::bandDepth (0)), -1.3f, 1e-3f);
    EXPECT_FLOAT_EQ (e.compressorPanel.handles[0].getFrequency(), 20.0f);

    // A zone whose band is out does nothing.
    set (IDs::bandIn (3), 0.0f);
    const auto before = plain (IDs::crossover (2));
    drag (0.9f, -0.1f, 0.1f);
    EXPECT_FLOAT_EQ (plain (IDs::crossover (2)), before);
    EXPECT_FLOAT_EQ (plain (IDs::bandDepth (3)), 0.0f);
}

TEST_F (MultibandWindow, AnalyserTrimOnItsRuler)
{
    auto& e = window.editor;
    auto& ruler = e.compressorPanel.analyserRuler;
    auto& spectrum = e.compressorPanel.spectrum;
    e.rtaInButton.setToggleState (true, juce::sendNotification);
    settle();

    e.spectrumTrim.mouseWheelMove (eventOn (ruler), { 0.0f, 0.25f, false, false, false });
    EXPECT_FLOAT_EQ (spectrum.getTrim(), 25.0f);
    e.spectrumTrim.mouseWheelMove (eventOn (ruler), { 0.0f, 1.0f, false, false, false });
    EXPECT_FLOAT_EQ (spectrum.getTrim(), 100.0f);
    e.spectrumTrim.mouseDoubleClick (eventOn (ruler));
    EXPECT_FLOAT_EQ (spectrum.getTrim(), 0.0f);

    // Up a tenth of the ruler raises the trim by 10 dB; alt-click resets it.
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> from (15.0f, 200.0f), to (15.0f, 200.0f - 0.1f * (float) ruler.getHeight());
    e.spectrumTrim.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), from, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                   &ruler, &ruler, now, from, now, 1, false });
    e.spectrumTrim.mouseDrag ({ juce::Desktop::getInstance().getMainMouseSource(), to, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                   &ruler, &ruler, now, from, now, 1, true });
    EXPECT_NEAR (spectrum.getTrim(), 10.0f, 1e-3f);
    e.spectrumTrim.mouseDown (eventOn (ruler, from, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    EXPECT_FLOAT_EQ (spectrum.getTrim(), 0.0f);

    // Switching the type resets the trim; "Lightning" disables the length knob.
    e.spectrumTrim.mouseWheelMove (eventOn (ruler), { 0.0f, 0.25f, false, false, false });
    e.rtaTypeBox.setSelectedId (2, juce::sendNotificationSync);
    settle();
    EXPECT_FLOAT_EQ (spectrum.getTrim(), 0.0f);
    EXPECT_TRUE (e.rtaLengthKnob.isEnabled());
    EXPECT_EQ (spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::spectrogram);
    e.rtaTypeBox.setSelectedId (1, juce::sendNotificationSync);
    settle();
    EXPECT_FALSE (e.rtaLengthKnob.isEnabled());
    EXPECT_EQ (spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::averagedLine);
}

TEST_F (MultibandWindow, HostCrossoversAreNotRespaced)
{
    // A pair closer than the spacing rule allows, restored or automated, stays as given.
    set (IDs::crossover (0), 300.0f);
    set (IDs::crossover (1), 350.0f);
    EXPECT_FLOAT_EQ (plain (IDs::crossover (0)), 300.0f);
    EXPECT_FLOAT_EQ (plain (IDs::crossover (1)), 350.0f);
}

TEST_F (MultibandWindow, PicturesInBothThemes)
{
    const juce::File folder (KRO_GALLERY_DIR);
    ASSERT_TRUE (folder.createDirectory());

    for (const juce::String theme : { "Modern", "Vintage" })
    {
        processor.lookAndFeel->setTheme (theme);
        window.editor.sendLookAndFeelChange();
        set (IDs::bandSolo (1), theme == "Vintage" ? 1.0f : 0.0f);
        set (IDs::eqIn, theme == "Vintage" ? 1.0f : 0.0f);

        const auto file = folder.getChildFile ("multiband-editor-" + theme + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (window.editor.createComponentSnapshot (window.editor.getLocalBounds()), stream));
    }

    // The meters follow the theme.
    processor.lookAndFeel->setTheme ("Modern");
    window.editor.sendLookAndFeelChange();
    EXPECT_EQ (window.editor.soloButtons[0].findColour (Velmaren::Button::textOffColourId), juce::Colour (0xff888888));
    processor.lookAndFeel->setTheme ("Vintage");
    window.editor.sendLookAndFeelChange();
    EXPECT_EQ (window.editor.soloButtons[0].findColour (Velmaren::Button::textOffColourId), juce::Colour (0xffddc721));
}

// Each depth and crossover box at the widest text its parameter can show, in both themes
// at every scale of the settings menu, and while it is typed into.
TEST_F (MultibandWindow, EveryValueTextFitsItsBox)
{
    valueboxes::expectWidestTextsFit (window.editor, *processor.lookAndFeel, processor.parameters);
}

// Every box takes back each text it shows, and with a plus sign, as the host's text call does.
TEST_F (MultibandWindow, EveryBoxTakesBackTheTextsItShows)
{
    valueboxes::expectEveryBoxReadsBackItsTexts (window.editor, processor.parameters);
}

// Band 3's boxes: its depth at -3 dB and the crossover that begins it at 500 Hz.
TEST_F (MultibandWindow, DepthAndCrossoverBoxesRefuseTextsThatAreNoNumber)
{
    set (IDs::bandDepth (2), -3.0f);
    set (IDs::crossover (1), 500.0f);
    const auto depth = valueboxes::boxOf (window.editor, processor.parameters, IDs::bandDepth (2));
    const auto crossover = valueboxes::boxOf (window.editor, processor.parameters, IDs::crossover (1));

    valueboxes::expectRefused (depth, { "abc", "   ", "--3", "0x10", "", "x-12", "1,5", "-3 Hz", "dB", "nan", "inf" });
    valueboxes::expectRefused (crossover, { "abc", "   ", "--3", "0x10", "", "1,5", "500 dB", "kHz", "k", "nan", "inf" });

    valueboxes::expectRead (depth, { { "-6 dB", -6.0f }, { "-5dB", -5.0f }, { "-4", -4.0f }, { "-2.5 DB", -2.5f } });
    valueboxes::expectRead (crossover, { { "800 Hz", 800.0f }, { "700Hz", 700.0f }, { "600", 600.0f }, { "0.9 kHz", 900.0f },
                                         { ".8k", 800.0f }, { "1kHz", 1000.0f }, { "1e3", 1000.0f } });
}
