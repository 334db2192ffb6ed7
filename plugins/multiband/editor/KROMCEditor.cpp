/*
 * Builds and runs the multiband compressor's editor. The constructor makes a temporary hold for
 * each band's solo and for side listen. It then binds each panel's controls to their parameters
 * through attachments and runs the switch rules once. Clicks and handle moves arrive in
 * buttonClicked, bandChanged and the side-chain onClick actions. These keep the lock-outs between
 * In, S and Listen, spread the crossovers during the user's own drags, republish the curve inputs
 * and repaint the compressor display. Mouse events from the two render views go to the zone
 * gestures or to the listen hold, and lookAndFeelChanged rebuilds every colour from the theme and
 * enablement.
 */
#include "KROMCEditor.h"

#include "KROMC.h"

#include <framework/lookandfeel/Drawing.h>
#include <framework/lookandfeel/Fonts.h>
#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/parameters/BandControlAttachment.h>
#include <framework/parameters/ButtonAttachment.h>
#include <framework/parameters/ComboBoxAttachment.h>
#include <framework/parameters/LabelAttachment.h>
#include <framework/parameters/SliderAttachment.h>

#include <cmath>

namespace
{
using IDs = KROMC::ParameterIDs;
using Settings = KROMC::EditorSettings;

// Looks up each band's reduction-meter parameter by its ID, in band order, for the curves member
// built in the constructor's initialiser list; each slot keeps whatever getParameter returns.
std::array<juce::AudioProcessorParameter*, KROMCEditor::numBands> reductionMetersOf (KROMC& processor)
{
    std::array<juce::AudioProcessorParameter*, KROMCEditor::numBands> meters {};

    for (int band = 0; band < KROMCEditor::numBands; ++band)
        meters[(size_t) band] = processor.parameters.getParameter (IDs::reductionMeter (band));

    return meters;
}
} // namespace

// Set in a solo button's own properties by buttonClicked when its band goes out, and removed there
// when the band comes back in.
const juce::Identifier KROMCEditor::keepOnMark ("keepOn");

//==============================================================================
KROMCEditor::KROMCEditor (KROMC& processorToShow)
    : Velmaren::AudioProcessorEditor (processorToShow),
      processor (processorToShow),
      bandStripGroup (*processorToShow.lookAndFeel),
      compressorGroup (*processorToShow.lookAndFeel),
      sideChainGroup (*processorToShow.lookAndFeel),
      curves (reductionMetersOf (processorToShow), compressorPanel.curve)
{
    // Without a main input bus the count stays 0.
    if (auto* bus = processor.getBus (true, 0))
        inputChannelCount = bus->getNumberOfChannels();

    // The holds are made in the body, after every member, including zones, which was built with
    // the soloHolds array; they must exist before any mouse gesture reaches zones.
    for (int band = 0; band < numBands; ++band)
        soloHolds[(size_t) band] = std::make_unique<Velmaren::TemporaryHold> (*processor.parameters.getParameter (IDs::bandSolo (band)),
                                                                               processor.temporaryValues, *this);

    // Auto Solo's listen on the key works through this hold over the sideListen parameter.
    listenHold = std::make_unique<Velmaren::TemporaryHold> (*processor.parameters.getParameter (IDs::sideListen),
                                                              processor.temporaryValues, *this);

    setUpInputMeter();
    setUpCompressorPanel();
    bindBandStrip();
    addAndMakeVisible (bandStripGroup);

    autoSoloButton.setName ("Auto Solo");
    autoSoloButton.setTooltip ("Auto Solo");
    autoSoloButton.setButtonText ("Auto Solo");
    autoSoloButton.setClickingTogglesState (true);
    addAndMakeVisible (autoSoloButton);

    bindCompressorGroup();
    bindSideChain();
    setUpSideEqPanel();
    bindEditorSettings();

    // The attachments set the controls without click notifications: the rules run once here.
    settings.applyAll();
    // The side EQ's enablement and handle type come first, so that updateBandButtons sees the
    // side-chain switches as the attachments set them.
    onSideEqInClicked();
    onSideEqShapeChanged();
    updateBandButtons();
    // Published last, so the curves start from the switches as the rules above left them.
    publishCurveInputs();

    // setSize calls resized, which places the panels and the badges.
    setSize (width, height);
}

KROMCEditor::~KROMCEditor()
{
    // The holds put their solos back as they go, before the attachments do.
    for (auto& hold : soloHolds)
        hold.reset();

    // The listen hold also goes before the attachments.
    listenHold.reset();
}

void KROMCEditor::setUpInputMeter()
{
    inputMeter.setScaleLabels (true);
    inputMeter.buildScaleMarkers (false);
    Velmaren::addMeterWithThumb (*this, inputMeter, thresholdThumb, Velmaren::MeterThumb::rightOfMeter, 18);
    // The thumb beside the input meter sets the master threshold; showLevels reads it back to
    // offset every band meter.
    attachments.add (new Velmaren::SliderAttachment (*this, IDs::threshold, thresholdThumb));
}

void KROMCEditor::setUpCompressorPanel()
{
    auto& panel = compressorPanel;
    // The curve asks for its shapes when it draws, and curves fills them from the inputs published
    // last.
    panel.curve.fillCurveShape = [this] (Velmaren::CurveShapeData data) { curves.fillShape (data); };
    panel.curve.lineCurveShape = [this] (Velmaren::CurveShapeData data) { curves.lineShape (data); };
    // Asked on every paint of the panel, so the marks always follow the current switches and
    // hover.
    panel.bandMarks = [this] { return bandMarks(); };
    // The editor hears the view's mouse events with eventComponent set to the view; mouseDown,
    // mouseDrag and mouseUp route them on that.
    panel.renderView.addMouseListener (this, false);

    for (int k = 0; k < CompressorDisplayPanel::numHandles; ++k)
    {
        auto& handle = panel.handles[(size_t) k];
        handle.addListener (this);
        // With children included, so moves over a handle reach zones through mouseEnter, mouseMove
        // and mouseExit too.
        handle.addMouseListener (this, true);
        // The third slot is the crossover, the fourth the depth: handle 0 has no crossover (empty
        // ID), and handle k binds crossover k-1 with band k's depth, e.g. handle 2 binds crossover
        // (1) and bandDepth (2).
        attachments.add (new Velmaren::BandControlAttachment (*this, { {}, {}, k > 0 ? IDs::crossover (k - 1) : juce::String(), IDs::bandDepth (k), {} },
                                                              handle));
    }

    addAndMakeVisible (panel);
    renderViews.add (&panel.renderView);
}

Velmaren::AnalyserControls::Setup KROMCEditor::analyserSetup()
{
    // Called from the analyserControls member's initialiser, before the constructor's body runs.
    Velmaren::AnalyserControls::Setup setup {
        processor.analyserSettings,
        { { "Lightning", Velmaren::DFTMeterDisplay::averagedLine }, { "Scroll", Velmaren::DFTMeterDisplay::spectrogram } },
        juce::Slider::RotaryHorizontalVerticalDrag, [this] { return &processor.analyser; }
    };
    setup.analysesInput = &processor.analyserFeedsInput;
    setup.channelMode = &processor.analyserChannelMode;

    if (auto* bus = processor.getBus (true, 0))
        setup.inputChannels = bus->getCurrentLayout();

    setup.rulerZoomsOutsideScroll = true;
    // The ruler's colours follow RTA In and the type.
    setup.onChange = [this] { lookAndFeelChanged(); };
    return setup;
}

void KROMCEditor::bindBandStrip()
{
    for (int band = 0; band < numBands; ++band)
    {
        const auto b = (size_t) band;
        attachments.add (new Velmaren::SliderAttachment (*this, IDs::bandThreshold (band), bandThresholdThumbs[b]));

        // The editor listens to both buttons so buttonClicked keeps the band lock-outs and
        // republishes the curves.
        for (auto [button, id] : { std::pair { &inButtons[b], IDs::bandIn (band) }, std::pair { &soloButtons[b], IDs::bandSolo (band) } })
        {
            button->addListener (this);
            attachments.add (new Velmaren::ButtonAttachment (*this, id, *button));
        }

        // Band 0 has no box; crossoverBoxes[b - 1] is band b's lower crossover, e.g. band 3 binds
        // box 2 to crossover (2).
        if (band > 0)
        {
            auto& box = crossoverBoxes[b - 1];
            // The box's mouse events reach zones too, as for the handles.
            box.addMouseListener (this, true);
            attachments.add (new Velmaren::LabelAttachment (*this, IDs::crossover (band - 1), box));
        }

        attachments.add (new Velmaren::LabelAttachment (*this, IDs::bandDepth (band), depthBoxes[b]));
    }
}

void KROMCEditor::bindCompressorGroup()
{
    // A click on the switch reaches buttonClicked, which republishes the curve inputs that carry
    // expand.
    expandSwitch.addListener (this);
    attachments.add (new Velmaren::ButtonAttachment (*this, IDs::mode, expandSwitch));

    for (auto [knob, id] : { std::pair { &attackKnob, IDs::attack }, std::pair { &releaseKnob, IDs::release },
                             std::pair { &kneeKnob, IDs::knee }, std::pair { &makeupKnob, IDs::makeup } })
        attachments.add (new Velmaren::SliderAttachment (*this, id, *knob));

    addAndMakeVisible (compressorGroup);
}

void KROMCEditor::bindSideChain()
{
    // These actions keep the side-chain lock-outs; the constructor runs them once because the
    // attachments set the buttons silently.
    externalKeyButton.onClick = [this] { onExternalKeyClicked(); };
    sideEqInButton.onClick = [this] { onSideEqInClicked(); };
    listenButton.onClick = [this] { onSidechainListenClicked(); };

    for (auto [button, id] : { std::pair { &externalKeyButton, IDs::sideExt }, std::pair { &sideEqInButton, IDs::eqIn },
                               std::pair { &listenButton, IDs::sideListen } })
        attachments.add (new Velmaren::ButtonAttachment (*this, id, *button));

    shapeBox.onChange = [this] { onSideEqShapeChanged(); };
    attachments.add (new Velmaren::ComboBoxAttachment (*this, IDs::eqShape, shapeBox));

    addAndMakeVisible (sideChainGroup);
}

void KROMCEditor::setUpSideEqPanel()
{
    // bandChanged hears this handle too but returns at once for it: the side EQ never spaces
    // crossovers nor changes the compressor curve.
    sideEqPanel.handle.addListener (this);
    sideEqPanel.renderView.addMouseListener (this, false);
    // The side EQ handle binds frequency, gain and Q; its first two slots stay empty.
    attachments.add (new Velmaren::BandControlAttachment (*this, { {}, {}, IDs::eqFreq, IDs::eqGain, IDs::eqQ }, sideEqPanel.handle));
    addAndMakeVisible (sideEqPanel);
    renderViews.add (&sideEqPanel.renderView);
}

void KROMCEditor::bindEditorSettings()
{
    // Each takes effect at once, also when the host restores it while the editor is open.
    analyserControls.bind (settings);
    // The callback runs whenever the Auto Solo setting changes, from a click or from the host.
    settings.bind (autoSoloButton, Settings::autoSolo, [this] { onAutoSoloClicked(); });
}

//==============================================================================
void KROMCEditor::resized()
{
    // Fixed positions in editor pixels, inside the 714 by 615 editor.
    inputMeter.setBounds (16, 8, 30, 510);
    compressorPanel.setBounds (74, 10, CompressorDisplayPanel::width, CompressorDisplayPanel::height);
    bandStripGroup.setBounds (72, 338, 634, 180);
    compressorGroup.setBounds (72, 522, 424, 85);
    sideChainGroup.setBounds (500, 522, 103, 85);
    sideEqPanel.setBounds (609, 524, SideEqDisplayPanel::width, SideEqDisplayPanel::height);
    autoSoloButton.setBounds (8, 544, 50, 37);

    // Band 0's badge starts at x 74, and each next one sits bandPitch further right, all at y 390
    // with the same size.
    for (int band = 0; band < numBands; ++band)
        badges[(size_t) band] = { 74 + BandStripGroup::bandPitch * band, 390, 148, 126 };
}

//==============================================================================
BandRules KROMCEditor::rules() const
{
    // Read afresh on every call, so a handler sees toggles changed earlier in the same handler.
    BandRules::Switches switches;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        switches.in[b] = inButtons[b].getToggleState();
        switches.solo[b] = soloButtons[b].getToggleState();
    }

    switches.listen = listenButton.getToggleState();
    switches.externalKey = externalKeyButton.getToggleState();
    return BandRules (switches);
}

CompressorCurves::Inputs KROMCEditor::curveInputs() const
{
    CompressorCurves::Inputs inputs;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        // Handle 0's frequency is included too, although it stays at the axis' lowest frequency.
        inputs.bands.frequency[b] = compressorPanel.handles[b].getFrequency();
        inputs.bands.depth[b] = compressorPanel.handles[b].getGain();
        inputs.bands.in[b] = inButtons[b].getToggleState();
        inputs.bands.solo[b] = soloButtons[b].getToggleState();
    }

    inputs.expand = expandSwitch.getToggleState();
    // The editor's own enablement goes into the curve inputs, so enablementChanged must republish
    // them.
    inputs.enabled = isEnabled();
    return inputs;
}

void KROMCEditor::publishCurveInputs()
{
    curves.publish (curveInputs());
}

CompressorDisplayPanel::BandMarks KROMCEditor::bandMarks() const
{
    CompressorDisplayPanel::BandMarks marks;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        marks.in[b] = inButtons[b].getToggleState();
        marks.solo[b] = soloButtons[b].getToggleState();
    }

    marks.hoveredBand = zones.getHoveredBand();
    // Amber marks the soloed bands, in the current theme's shade.
    marks.soloColour = MultibandColours::forTheme (isModern()).amber;
    return marks;
}

ZoneGestures::Switches KROMCEditor::zoneSwitches()
{
    // The lambdas read the buttons at call time; zones keeps them from its construction on.
    return { [this] (int band) { return inButtons[(size_t) band].getToggleState(); },
             [this] { return autoSoloButton.getToggleState(); },
             [this] { return listenButton.getToggleState(); } };
}
// One handler for every In and S button and the expand switch: the loop tests which control sent
// the click, and any click republishes the curves.
void KROMCEditor::buttonClicked (juce::Button* button)
{
    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        auto& solo = soloButtons[b];

        if (button == &inButtons[b])
        {
            // A band that is out locks its threshold, depth, lower crossover box and solo.
            const auto on = inButtons[b].getToggleState();
            bandThresholdThumbs[b].setEnabled (on);
            bandThresholdThumbs[b].repaint();
            depthBoxes[b].setEnabled (on);

            if (b > 0)
                crossoverBoxes[b - 1].setEnabled (on);

            if (on)
            {
                // While listening, the solo stays locked even with the band in.
                solo.setEnabled (! listenButton.getToggleState());

                if (solo.getProperties().contains (keepOnMark))
                {
                    solo.getProperties().remove (keepOnMark);
                    // With sendNotification the change comes back into this method for the solo
                    // button, which locks Listen.
                    solo.setToggleState (true, juce::sendNotification);
                }
            }
            else
            {
                solo.setEnabled (false);

                // Switching the band in again brings its solo back, as it was before any hold.
                if (solo.getToggleState())
                {
                    // The mark is set only when the hold's lasting value reads on, above 0.5.
                    if (soloHolds[b]->getLastingValue() > 0.5f)
                        solo.getProperties().set (keepOnMark, 1);

                    // Reenters this method for the solo button; when no solo is left, Listen is
                    // enabled again if the external key is on.
                    solo.setToggleState (false, juce::sendNotification);
                }
            }
        }
        else if (button == &solo)
        {
            if (solo.getToggleState())
            {
                // A solo turns Listen off and locks it; listenButton's onClick then runs
                // onSidechainListenClicked.
                listenButton.setToggleState (false, juce::sendNotification);
                listenButton.setEnabled (false);
            }
            else if (! rules().anySolo())
            {
                // With the last solo off, Listen comes back only when the external key is on.
                listenButton.setEnabled (externalKeyButton.getToggleState());
            }
        }
    }

    publishCurveInputs();
    // Repaints only the display's area, which holds the band marks and the curve.
    repaint (compressorPanel.getBounds());
}

void KROMCEditor::updateBandButtons()
{
    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto in = inButtons[b].getToggleState();
        // Unlike buttonClicked, this clears a band that is out's solo without a keep-on mark.
        soloButtons[b].setEnabled (in);

        if (! in)
            soloButtons[b].setToggleState (false, juce::sendNotification);

        depthBoxes[b].setEnabled (in);

        if (b > 0)
            crossoverBoxes[b - 1].setEnabled (in);
    }

    // Listen needs the external key and no solo at all; otherwise it is cleared and locked.
    if (! externalKeyButton.getToggleState() || rules().anySolo())
    {
        listenButton.setToggleState (false, juce::sendNotification);
        listenButton.setEnabled (false);
    }

    // If Listen is still on, every solo is locked and cleared, the bands that are out included.
    if (listenButton.getToggleState())
    {
        for (auto& solo : soloButtons)
        {
            solo.setEnabled (false);
            solo.setToggleState (false, juce::sendNotification);
        }
    }
}

void KROMCEditor::onExternalKeyClicked()
{
    if (externalKeyButton.getToggleState())
    {
        // A key switched on enables Listen only while no band is soloed.
        listenButton.setEnabled (! rules().anySolo());
    }
    else
    {
        // Locked before it is cleared, so the notified listen action finds the button already
        // disabled.
        listenButton.setEnabled (false);
        listenButton.setToggleState (false, juce::sendNotification);
    }

    sideChainGroup.repaint();
}

void KROMCEditor::onSidechainListenClicked()
{
    const auto listening = listenButton.getToggleState();

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        // The solos of bands that are out stay locked whatever Listen does.
        if (! inButtons[b].getToggleState())
            continue;

        if (listening)
            soloButtons[b].setToggleState (false, juce::sendNotification);

        soloButtons[b].setEnabled (! listening);
        soloButtons[b].repaint();
    }
}

void KROMCEditor::onSideEqInClicked()
{
    const auto on = sideEqInButton.getToggleState();
    sideEqPanel.setEnabled (on);
    // Off, neither the panel nor its children take mouse clicks, so the side EQ handle cannot be
    // dragged.
    sideEqPanel.setInterceptsMouseClicks (on, on);
    shapeBox.setEnabled (on);
    // The side EQ curve's colours depend on the panel's enablement, set just above.
    lookAndFeelChanged();
    sideChainGroup.repaint();
    sideEqPanel.repaint();
}

void KROMCEditor::onSideEqShapeChanged()
{
    // Notifying the handle's listeners brings bandChanged, which returns for this handle.
    sideEqPanel.handle.setType (SideChainGroup::bandTypeOfShape (shapeBox.getSelectedId()), juce::sendNotification);
}

//==============================================================================
void KROMCEditor::onAutoSoloClicked()
{
    // The pending releases are called off: their solos stay as they are now.
    for (auto& hold : soloHolds)
        hold->cancelPendingRelease();
}

// Run by meterTimer every meterIntervalMs while the window shows.
void KROMCEditor::showLevels()
{
    if (auto* input = processor.parameters.getParameter (IDs::inMeter))
        inputMeter.setLevel (0, input->getValue());

    // Each band's level relative to the master threshold, on its threshold thumb's scale.
    const auto threshold = (float) thresholdThumb.getValue();

    for (size_t b = 0; b < (size_t) numBands; ++b)
        bandMeters[b].setLevelDb (0, 20.0f * std::log10 (1e-20f + processor.bandLevels[b].load (std::memory_order_relaxed)) - threshold);
}

void KROMCEditor::restMeters()
{
    // Run by meterTimer's second action, which clears the meters.
    inputMeter.reset();

    for (auto& meter : bandMeters)
        meter.reset();
}

//==============================================================================
bool KROMCEditor::isUserMovingCrossovers() const
{
    // True during a zone drag, while any handle's button is down (handle 0's too), or while any
    // crossover parameter's gesture is open.
    if (zones.isMovingZone())
        return true;

    for (const auto& handle : compressorPanel.handles)
        if (handle.isMouseButtonDown())
            return true;

    // A box's drag, wheel or typed value: the crossover's own gesture is open.
    for (int k = 0; k < numBands - 1; ++k)
        if (hasOpenGesture (*processor.parameters.getParameter (IDs::crossover (k))))
            return true;

    return false;
}

void KROMCEditor::bandChanged (Velmaren::BandControl* band)
{
    if (band == &sideEqPanel.handle)
        return;

    // Restores and automation keep the crossovers the host gave; only the user's own
    // gestures push neighbours apart.
    if (! spacingCrossovers && isUserMovingCrossovers())
        spaceCrossovers (*band);

    // spaceCrossovers moves the other handles with notification, which calls this method again;
    // spacingCrossovers stops that from spacing a second time.
    publishCurveInputs();
    repaint (compressorPanel.getBounds());
}

void KROMCEditor::spaceCrossovers (Velmaren::BandControl& moved)
{
    const auto& handles = compressorPanel.handles;
    // Handle index minus one gives the crossover index: handle 0 gives -1 and has no crossover to
    // space.
    const auto movedIndex = (int) (&moved - handles.data()) - 1;

    if (movedIndex < 0 || movedIndex > 2)
        return;

    // Spacing works in the frequency ruler's normalised 0..1 positions, not in hertz.
    const auto range = compressorPanel.frequencyRuler.getNormalisableRange();
    std::array<float, 3> proportions {};

    for (size_t k = 0; k < 3; ++k)
        proportions[k] = range.convertTo0to1 (handles[k + 1].getFrequency());

    // Taken before spread, to compare each handle's own position with its spread one.
    const auto clamped = proportions;
    const auto spread = CrossoverSpacing::spread (proportions, movedIndex);
    // Resets to false when the method returns, on every path.
    const juce::ScopedValueSetter<bool> guard (spacingCrossovers, true);

    // A handle is moved only when its spread position differs from its own position limited to
    // 0..1, so handles that need no change send no notification.
    for (size_t k = 0; k < 3; ++k)
        if ((int) k != movedIndex && spread[k] != juce::jlimit (0.0f, 1.0f, clamped[k]))
            compressorPanel.handles[k + 1].setFrequency (juce::sendNotification, range.convertFrom0to1 (spread[k]));
}

//==============================================================================
void KROMCEditor::mouseEnter (const juce::MouseEvent& e)
{
    // The editor hears these from every component it listens to, and zones decides on each event.
    zones.mouseEnter (e);
}

void KROMCEditor::mouseMove (const juce::MouseEvent& e)
{
    zones.mouseMove (e);
}

void KROMCEditor::mouseExit (const juce::MouseEvent& e)
{
    zones.mouseExit (e);
}

void KROMCEditor::sideEqMouseEvent (const juce::MouseEvent& e, bool down)
{
    // Nothing happens without Auto Solo, or over a disabled side EQ panel.
    if (! autoSoloButton.getToggleState() || ! e.eventComponent->isEnabled())
        return;

    // Listening needs the key: with the button disabled nothing is switched on.
    if (! down)
        listenHold->release();
    else if (rules().canAutoListen() && listenButton.isEnabled())
        listenHold->press();
}

void KROMCEditor::sideEqWheel (const juce::MouseWheelDetails& wheel)
{
    // Each wheel step goes to the listen hold, with the same checks as a press.
    if (autoSoloButton.getToggleState() && rules().canAutoListen() && listenButton.isEnabled())
        listenHold->wheelStep (wheel.isSmooth);
}

void KROMCEditor::mouseDown (const juce::MouseEvent& e)
{
    // The editor's own events and those of the handles and boxes are not routed here.
    if (e.eventComponent == &compressorPanel.renderView)
        zones.mouseDown (e);
    else if (e.eventComponent == &sideEqPanel.renderView)
        sideEqMouseEvent (e, true);
}

void KROMCEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == &compressorPanel.renderView)
        zones.mouseDrag (e);
}

void KROMCEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == &compressorPanel.renderView)
        zones.mouseUp (e);
    else if (e.eventComponent == &sideEqPanel.renderView)
        sideEqMouseEvent (e, false);
}

void KROMCEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event a child leaves unused comes up to the editor a second time: only the
    // listener's call counts, so one notch is one step.
    if (e.eventComponent != e.originalComponent)
        return;

    if (e.eventComponent == &compressorPanel.renderView)
        zones.mouseWheelMove (e, wheel);
    else if (e.eventComponent == &sideEqPanel.renderView && ! e.mods.isAnyMouseButtonDown())
        sideEqWheel (wheel);
}

//==============================================================================
bool KROMCEditor::isModern() const
{
    // The theme is compared by name, and only the name Modern counts as modern.
    return processor.lookAndFeel->getTheme() == "Modern";
}

void KROMCEditor::enablementChanged()
{
    // The curve inputs carry isEnabled, and every colour is dimmed or restored to match.
    publishCurveInputs();
    lookAndFeelChanged();
}

void KROMCEditor::lookAndFeelChanged()
{
    const auto modern = isModern();
    const auto colours = MultibandColours::forTheme (modern);
    const auto enabled = isEnabled();
    // When the editor is disabled, a colour is dimmed by the given brightness.
    const auto whenEnabled = [enabled] (juce::Colour c, float brightness) { return enabled ? c : MultibandColours::dimmed (c, brightness); };

    inputMeter.setChannelColour (0, whenEnabled (colours.green, 0.4f));
    bandStripGroup.setColours (colours, enabled);
    compressorGroup.setColours (colours);
    sideChainGroup.setColours (colours);
    MultibandColours::colourSwitch (autoSoloButton, colours, colours.amber, colours.soloTextOff);

    auto& panel = compressorPanel;
    panel.curve.setFillColour (whenEnabled (colours.red.withAlpha (0.35f), 0.25f));
    panel.curve.setLineColour (whenEnabled (juce::Colours::white, 0.25f));

    for (auto& handle : panel.handles)
        handle.setColour (Velmaren::BandControl::fillColourId, juce::Colours::white);

    const auto rtaOn = rtaInButton.getToggleState();
    const auto scrolling = panel.spectrum.getDisplayMode() == Velmaren::DFTMeterDisplay::spectrogram;
    // RTA off dims the ruler text; in spectrogram mode it is black; otherwise it takes the theme's
    // ruler text colour.
    panel.analyserRuler.setColour (Velmaren::Ruler::textColourId,
                                   ! rtaOn ? MultibandColours::dimmed (colours.rulerText) : scrolling ? juce::Colours::black : colours.rulerText);

    // The side EQ is bright only while both the editor and its panel are enabled.
    const auto sideEqOn = enabled && sideEqPanel.isEnabled();
    sideEqPanel.curve.setFillColour (sideEqOn ? colours.green : MultibandColours::dimmed (colours.green));
    sideEqPanel.curve.setLineColour (sideEqOn ? juce::Colours::white : MultibandColours::dimmed (juce::Colours::white));
    sideEqPanel.handle.setColour (Velmaren::BandControl::fillColourId, juce::Colours::white);
    sideEqPanel.scaleLineColour = (modern ? juce::Colours::white : juce::Colour (0xff808080)).withAlpha (0.15f);

    // Quiet bins fade out in a hue turned away from green; the loudest go white.
    const auto hueShift = modern ? -0.3f : -0.9f;
    juce::ColourGradient levels;

    // With the type box's selected ID at 2, bins fade from transparent through a turned green to
    // white; e.g. modern turns the hue by -0.3 at 0, by -0.1 at 0.7. Otherwise every bin is one
    // white at 0.85 alpha.
    if (rtaTypeBox.getSelectedId() == 2)
    {
        levels.addColour (0.0, colours.green.withRotatedHue (hueShift).withAlpha (0.0f));
        levels.addColour (0.7, colours.green.withRotatedHue (hueShift / 3.0f));
        levels.addColour (1.0, juce::Colours::white);
    }
    else
    {
        levels.addColour (0.0, juce::Colours::white.withAlpha (0.85f));
    }

    if (! enabled)
        levels.multiplyOpacity (0.5f);

    panel.spectrum.setColourGradient (levels);
    panel.analyserRuler.repaint();
    repaint();
}

void KROMCEditor::paint (juce::Graphics& g)
{
    processor.lookAndFeel->drawBackground (g, getLocalBounds(), false);

    for (auto [panel, view] : { std::pair<juce::Component*, Velmaren::RenderView*> { &compressorPanel, &compressorPanel.renderView },
                                std::pair<juce::Component*, Velmaren::RenderView*> { &sideEqPanel, &sideEqPanel.renderView } })
    {
        // Each frame reaches 2 px past its panel, e.g. the compressor panel's 630 by 322 at (74,
        // 10) gives a frame 634 by 326 at (72, 8).
        const auto frame = panel->getBounds().expanded (2).toFloat();
        juce::Path path;
        path.addRoundedRectangle (frame.withWidth (juce::jmax (0.0f, frame.getWidth())).withHeight (juce::jmax (0.0f, frame.getHeight())), 8.0f);
        // The frame takes its view's background colour.
        Velmaren::drawGradientPanelVariant (g, path, view->findColour (Velmaren::RenderView::backgroundColourId), 2.0f);
    }
}

void KROMCEditor::paintOverChildren (juce::Graphics& g)
{
    // Badges go over the children, before the base class's own overlay.
    paintBadges (g);
    Velmaren::AudioProcessorEditor::paintOverChildren (g);
}

void KROMCEditor::paintBadges (juce::Graphics& g)
{
    auto& looks = *processor.lookAndFeel;
    // The number square's side follows the In button's height, limited by the badge's size.
    const auto side = inButtons[0].getHeight();
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 16.0f));

    for (int band = 0; band < numBands; ++band)
    {
        const auto badge = badges[(size_t) band].toFloat();
        g.setColour (looks.getUIColour (4));
        g.drawRoundedRectangle (badge, 8.0f, 2.0f);

        const auto s = juce::jmin (badge.getWidth(), (float) side), t = juce::jmin (badge.getHeight(), (float) side);
        // Grown by 2 and moved out by 1, so the square covers the badge's outline; e.g. a 148 by
        // 126 badge with side 20 gets a 22 by 22 square at its bottom-right corner.
        const juce::Rectangle<float> square (badge.getRight() - s - 1.0f, badge.getBottom() - t - 1.0f, s + 2.0f, t + 2.0f);
        juce::Path number;
        // Only the top-left and bottom-right corners are rounded, the bottom-right one following
        // the badge's own corner.
        number.addRoundedRectangle (square.getX(), square.getY(), square.getWidth(), square.getHeight(), 8.0f, 8.0f, true, false, false, true);
        g.fillPath (number);

        g.setColour (looks.getUIColour (1));
        // The badges read 1 to 4, one more than the band index.
        g.drawText (juce::String (band + 1), square, juce::Justification::centred, false);
    }
}
