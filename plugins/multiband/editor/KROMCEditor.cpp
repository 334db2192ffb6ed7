#include "KROMCEditor.h"

#include "KROMC.h"
#include "SideEqIcons.h"

#include <framework/lookandfeel/Drawing.h>
#include <framework/lookandfeel/Fonts.h>
#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/parameters/BandControlAttachment.h>
#include <framework/parameters/ButtonAttachment.h>
#include <framework/parameters/ComboBoxAttachment.h>
#include <framework/parameters/LabelAttachment.h>
#include <framework/parameters/SliderAttachment.h>
#include <framework/widgets/Showing.h>

#include <cmath>

namespace
{
using IDs = KROMC::ParameterIDs;
using Settings = KROMC::EditorSettings;

// A zone drag or wheel step deepens the band by this much per display height (or per step of 1).
constexpr float depthPerStep = 13.0f;

// The band strip's columns are this far apart.
constexpr int bandPitch = 160;

// Shape items 1..9 as the handle's band types (the curve model's numbering).
constexpr int shapeBandTypes[] = { 1, 2, 7, 8, 15, 19, 13, 23, 24 };

struct Palette
{
    juce::Colour green, blue, amber, red, rulerText, buttonOff, soloTextOff;
};

Palette paletteFor (bool modern)
{
    if (modern)
        return { juce::Colour (0xff78a518), juce::Colour (0xff3b87c6), juce::Colour (0xfffcbf08), juce::Colour (0xffba0707),
                 juce::Colour (0xffdedede), juce::Colour (0xff323133), juce::Colour (0xff888888) };

    return { juce::Colour (0xff73b46e), juce::Colour (0xff8bdaef), juce::Colour (0xffddc721), juce::Colour (0xffe04141),
             juce::Colour (0xff73b46e), juce::Colour (0xff000000), juce::Colour (0xffddc721) };
}

juce::Point<int> centreOf (const juce::Component& handle, const juce::Component& relativeTo)
{
    const auto local = juce::Point<int> (handle.getWidth() / 2, handle.getHeight() / 2);
    return relativeTo.getLocalPoint (&handle, local);
}

float wheelDelta (const juce::MouseWheelDetails& wheel)
{
    return wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
}
} // namespace

const juce::Identifier KROMCEditor::keepOnMark ("keepOn");

//==============================================================================
KROMCEditor::KROMCEditor (KROMC& processorToShow)
    : Velmaren::AudioProcessorEditor (processorToShow),
      processor (processorToShow)
{
    if (auto* bus = processor.getBus (true, 0))
        inputChannelCount = bus->getNumberOfChannels();

    for (int band = 0; band < numBands; ++band)
    {
        reductionMeters[(size_t) band] = processor.parameters.getParameter (IDs::reductionMeter (band));
        soloHolds[(size_t) band] = std::make_unique<Velmaren::TemporaryHold> (*processor.parameters.getParameter (IDs::bandSolo (band)),
                                                                                   processor.temporaryValues, *this);
    }

    listenHold = std::make_unique<Velmaren::TemporaryHold> (*processor.parameters.getParameter (IDs::sideListen),
                                                              processor.temporaryValues, *this);

    inputMeter.setScaleLabels (true);
    inputMeter.buildScaleMarkers (false);
    addAndMakeVisible (inputMeter);
    thresholdThumb.setThumbSize (18);
    thresholdThumb.setPlacementFlags (Velmaren::MeterThumb::rightOfMeter);
    thresholdThumb.setMeter (&inputMeter);
    addAndMakeVisible (thresholdThumb);
    attachments.add (new Velmaren::SliderAttachment (*this, IDs::threshold, thresholdThumb));

    setUpCompressorPanel();
    setUpAnalyserRow();

    for (int band = 0; band < numBands; ++band)
        setUpBand (band);

    addAndMakeVisible (bandStripGroup);

    autoSoloButton.setName ("Auto Solo");
    autoSoloButton.setTooltip ("Auto Solo");
    autoSoloButton.setButtonText ("Auto Solo");
    autoSoloButton.setClickingTogglesState (true);
    addAndMakeVisible (autoSoloButton);

    setUpCompressorGroup();
    setUpSideChain();
    setUpSideEqPanel();
    bindEditorSettings();

    // The attachments set the controls without click notifications: the rules run once here.
    settings.applyAll();
    onSideEqInClicked();
    onSideEqShapeChanged();
    updateBandButtons();
    publishCurveInputs();

    startTimer (meterTimer, meterIntervalMs);
    setSize (width, height);
}

KROMCEditor::~KROMCEditor()
{
    // The holds put their solos back as they go, before the attachments do.
    for (auto& hold : soloHolds)
        hold.reset();

    listenHold.reset();

    if (isTimerRunning (wheelGestureTimer))
        endAllGestures();

    stopTimer (meterTimer);
}

void KROMCEditor::shownChanged (bool isShown)
{
    if (isShown)
        startTimer (meterTimer, meterIntervalMs);
    else
        stopTimer (meterTimer);
}

void KROMCEditor::setUpCompressorPanel()
{
    auto& panel = compressorPanel;
    panel.curve.fillCurveShape = [this] (Velmaren::CurveShapeData data) { compressorCurveShape (data); };
    panel.curve.lineCurveShape = [this] (Velmaren::CurveShapeData data) { bandCurveShape (data); };
    panel.renderView.addMouseListener (this, false);

    for (int k = 0; k < CompressorDisplayPanel::numHandles; ++k)
    {
        auto& handle = panel.handles[(size_t) k];
        handle.addListener (this);
        handle.addMouseListener (this, true);
        attachments.add (new Velmaren::BandControlAttachment (*this, { {}, {}, k > 0 ? IDs::crossover (k - 1) : juce::String(), IDs::bandDepth (k), {} },
                                                              handle));
    }

    addAndMakeVisible (panel);
    renderViews.add (&panel.renderView);
}

void KROMCEditor::setUpAnalyserRow()
{
    rtaInButton.setName ("RTA In");
    rtaInButton.setButtonText ("RTA");
    rtaPostButton.setName ("RTA Post");
    rtaPostButton.setButtonText ("POST");
    rtaPostButton.setTooltip ("RTA Post Compressor");
    rtaDecayKnob.setName ("RTA Decay");
    rtaTypeBox.setName ("RTA Type");
    rtaTypeBox.setAlwaysShowItemImage (false);
    rtaChannelBox.setAlwaysShowItemImage (false);
    rtaChannelBox.setJustificationType (juce::Justification::centred);

    for (auto* control : std::initializer_list<juce::Component*> { &rtaInButton, &rtaPostButton, &rtaDecayKnob, &rtaLengthKnob,
                                                                   &rtaTypeBox, &rtaChannelBox })
        bandStripGroup.addAndMakeVisible (control);
}

Velmaren::AnalyserControls::Setup KROMCEditor::analyserSetup()
{
    Velmaren::AnalyserControls::Setup setup {
        { Settings::rtaInKey, Settings::rtaPostKey, Settings::rtaDecayKey, Settings::rtaLengthKey, Settings::rtaTypeKey,
          Settings::rtaChannelKey },
        { { "Lightning", Velmaren::DFTMeterDisplay::averagedLine }, { "Scroll", Velmaren::DFTMeterDisplay::spectrogram } },
        juce::Slider::RotaryHorizontalVerticalDrag, Settings::defaultDecay, Settings::defaultLength, [this] { return &processor.analyser; }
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

void KROMCEditor::setUpBand (int band)
{
    const auto b = (size_t) band;
    auto& meter = bandMeters[b];
    meter.setRange ({ -20.0f, 20.0f });
    meter.setScaleLabels (true);

    for (const auto mark : { -15, -10, -5, 0, 5, 10, 15 })
        meter.getMarkers (true)->setMarker (juce::String (mark), juce::RelativeCoordinate ((double) mark));

    bandStripGroup.addAndMakeVisible (meter);

    bandThresholdThumbs[b].setMeter (&meter);
    bandStripGroup.addAndMakeVisible (bandThresholdThumbs[b]);
    attachments.add (new Velmaren::SliderAttachment (*this, IDs::bandThreshold (band), bandThresholdThumbs[b]));

    for (auto [button, text, id] : { std::tuple { &inButtons[b], "In", IDs::bandIn (band) }, std::tuple { &soloButtons[b], "S", IDs::bandSolo (band) } })
    {
        button->setButtonText (text);
        button->setClickingTogglesState (true);
        button->addListener (this);
        bandStripGroup.addAndMakeVisible (button);
        attachments.add (new Velmaren::ButtonAttachment (*this, id, *button));
    }

    if (band > 0)
    {
        auto& box = crossoverBoxes[b - 1];
        box.setJustificationType (juce::Justification::centredRight);
        box.addMouseListener (this, true);
        bandStripGroup.addAndMakeVisible (box);
        attachments.add (new Velmaren::LabelAttachment (*this, IDs::crossover (band - 1), box));
    }

    depthBoxes[b].setJustificationType (juce::Justification::centredRight);
    bandStripGroup.addAndMakeVisible (depthBoxes[b]);
    attachments.add (new Velmaren::LabelAttachment (*this, IDs::bandDepth (band), depthBoxes[b]));
}

void KROMCEditor::setUpCompressorGroup()
{
    expandSwitch.setName ("Expand");
    expandSwitch.setTooltip ("Expand Mode");
    expandSwitch.setOrientation (Velmaren::Switch::horizontal);
    expandSwitch.addListener (this);
    compressorGroup.addAndMakeVisible (expandSwitch);
    attachments.add (new Velmaren::ButtonAttachment (*this, IDs::mode, expandSwitch));

    for (auto [knob, id] : { std::pair { &attackKnob, IDs::attack }, std::pair { &releaseKnob, IDs::release },
                             std::pair { &kneeKnob, IDs::knee }, std::pair { &makeupKnob, IDs::makeup } })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        compressorGroup.addAndMakeVisible (knob);
        attachments.add (new Velmaren::SliderAttachment (*this, id, *knob));
    }

    addAndMakeVisible (compressorGroup);
}

void KROMCEditor::setUpSideChain()
{
    externalKeyButton.setName ("Ext. Key");
    externalKeyButton.setButtonText ("Ext. Key");
    externalKeyButton.setTooltip ("External Key Input");
    externalKeyButton.onClick = [this] { onExternalKeyClicked(); };
    sideEqInButton.setButtonText ("EQ");
    sideEqInButton.onClick = [this] { onSideEqInClicked(); };
    listenButton.setButtonText ("S");
    listenButton.onClick = [this] { onSidechainListenClicked(); };

    for (auto [button, id] : { std::pair { &externalKeyButton, IDs::sideExt }, std::pair { &sideEqInButton, IDs::eqIn },
                               std::pair { &listenButton, IDs::sideListen } })
    {
        button->setClickingTogglesState (true);
        sideChainGroup.addAndMakeVisible (button);
        attachments.add (new Velmaren::ButtonAttachment (*this, id, *button));
    }

    auto& menu = *shapeBox.getRootMenu();
    const auto addPasses = [&menu] (const char* name, SideEqIcons::Icon icon, int firstId)
    {
        juce::PopupMenu slopes;
        slopes.addItem (firstId, "6dB");
        slopes.addItem (firstId + 1, "12dB");
        menu.addSubMenu (name, slopes, true, SideEqIcons::create (icon));
    };

    addPasses ("Low Pass", SideEqIcons::lowPass, 1);
    addPasses ("High Pass", SideEqIcons::highPass, 3);
    menu.addItem (5, "Low Shelf", true, false, SideEqIcons::create (SideEqIcons::lowShelf));
    menu.addItem (6, "High Shelf", true, false, SideEqIcons::create (SideEqIcons::highShelf));
    menu.addItem (7, "Bell", true, false, SideEqIcons::create (SideEqIcons::bell));
    menu.addItem (8, "Notch", true, false, SideEqIcons::create (SideEqIcons::notch));
    menu.addItem (9, "Search", true, false, SideEqIcons::create (SideEqIcons::bandPass));
    shapeBox.setAlwaysShowItemImage (true);
    shapeBox.onChange = [this] { onSideEqShapeChanged(); };
    sideChainGroup.addAndMakeVisible (shapeBox);
    attachments.add (new Velmaren::ComboBoxAttachment (*this, IDs::eqShape, shapeBox));

    addAndMakeVisible (sideChainGroup);
}

void KROMCEditor::setUpSideEqPanel()
{
    sideEqPanel.handle.addListener (this);
    sideEqPanel.renderView.addMouseListener (this, false);
    attachments.add (new Velmaren::BandControlAttachment (*this, { {}, {}, IDs::eqFreq, IDs::eqGain, IDs::eqQ }, sideEqPanel.handle));
    addAndMakeVisible (sideEqPanel);
    renderViews.add (&sideEqPanel.renderView);
}

void KROMCEditor::bindEditorSettings()
{
    // Each takes effect at once, also when the host restores it while the editor is open.
    analyserControls.bind (settings);
    settings.bind (autoSoloButton, Settings::autoSoloKey, [this] { onAutoSoloClicked(); });
}

//==============================================================================
void KROMCEditor::resized()
{
    inputMeter.setBounds (16, 8, 30, 510);
    compressorPanel.setBounds (74, 10, CompressorDisplayPanel::width, CompressorDisplayPanel::height);
    bandStripGroup.setBounds (72, 338, 634, 180);
    compressorGroup.setBounds (72, 522, 424, 85);
    sideChainGroup.setBounds (500, 522, 103, 85);
    sideEqPanel.setBounds (609, 524, SideEqDisplayPanel::width, SideEqDisplayPanel::height);
    autoSoloButton.setBounds (8, 544, 50, 37);

    // The knobs leave room for their captions beside them.
    const auto caption = Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f);
    rtaInButton.setBounds (78, 8, 44, 30);
    rtaPostButton.setBounds (130, 8, 44, 30);
    rtaDecayKnob.setBounds (182, 8, 30, 30);
    rtaLengthKnob.setBounds (rtaDecayKnob.getRight() + caption.getStringWidth ("DECAY") + 12, 8, 30, 30);
    rtaTypeBox.setBounds (rtaLengthKnob.getRight() + caption.getStringWidth ("LENGTH") + 16, 8, 92, 30);
    rtaChannelBox.setBounds (rtaTypeBox.getRight() + 8, 8, 92, 30);

    for (int band = 0; band < numBands; ++band)
    {
        const auto b = (size_t) band;
        const auto x = bandPitch * band;
        bandMeters[b].setBounds (33 + x, 60, 20, 110);
        inButtons[b].setBounds (55 + x, 60, 31, 30);
        soloButtons[b].setBounds (88 + x, 60, 31, 30);
        depthBoxes[b].setBounds (55 + x, 94, 64, 20);

        if (band > 0)
            crossoverBoxes[b - 1].setBounds (55 + x, 118, 64, 20);

        badges[b] = { 74 + x, 390, 148, 126 };
    }

    expandSwitch.setBounds (8, 25, 45, 25);
    int knobX = 83;

    for (auto* knob : { &attackKnob, &releaseKnob, &kneeKnob, &makeupKnob })
    {
        knob->setBounds (knobX, 4, 60, 60);
        knobX += 90;
    }

    externalKeyButton.setBounds (4, 19, 47, 30);
    sideEqInButton.setBounds (53, 19, 44, 30);
    listenButton.setBounds (4, 51, 47, 30);
    shapeBox.setBounds (53, 51, 44, 30);
}

//==============================================================================
BandRules KROMCEditor::rules() const
{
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

void KROMCEditor::publishCurveInputs()
{
    CurveInputs inputs;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        inputs.bands.frequency[b] = compressorPanel.handles[b].getFrequency();
        inputs.bands.depth[b] = compressorPanel.handles[b].getGain();
        inputs.bands.in[b] = inButtons[b].getToggleState();
        inputs.bands.solo[b] = soloButtons[b].getToggleState();
    }

    inputs.expand = expandSwitch.getToggleState();
    inputs.enabled = isEnabled();
    curveInputs.set (inputs);
    compressorPanel.renderView.requestFrame();
}

void KROMCEditor::compressorCurveShape (Velmaren::CurveShapeData data) const
{
    const auto inputs = curveInputs.get();

    if (MultibandCurve::anySolo (inputs.bands))
    {
        MultibandCurve::addSoloMask (inputs.bands, data);
        return;
    }

    if (! inputs.enabled)
        return;

    std::array<float, numBands> amounts {};

    for (size_t band = 0; band < (size_t) numBands; ++band)
    {
        auto* meter = reductionMeters[band];

        if (meter == nullptr)
            return;

        amounts[band] = inputs.expand ? 1.0f - meter->getValue() : meter->getValue();
    }

    MultibandCurve::addLiveReduction (inputs.bands, amounts, data);
}

void KROMCEditor::bandCurveShape (Velmaren::CurveShapeData data) const
{
    MultibandCurve::addSettings (curveInputs.get().bands, data);
}

//==============================================================================
void KROMCEditor::buttonClicked (juce::Button* button)
{
    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        auto& solo = soloButtons[b];

        if (button == &inButtons[b])
        {
            const auto on = inButtons[b].getToggleState();
            bandThresholdThumbs[b].setEnabled (on);
            bandThresholdThumbs[b].repaint();
            depthBoxes[b].setEnabled (on);

            if (b > 0)
                crossoverBoxes[b - 1].setEnabled (on);

            if (on)
            {
                solo.setEnabled (! listenButton.getToggleState());

                if (solo.getProperties().contains (keepOnMark))
                {
                    solo.getProperties().remove (keepOnMark);
                    solo.setToggleState (true, juce::sendNotification);
                }
            }
            else
            {
                solo.setEnabled (false);

                // Switching the band in again brings its solo back, as it was before any hold.
                if (solo.getToggleState())
                {
                    if (soloHolds[b]->getLastingValue() > 0.5f)
                        solo.getProperties().set (keepOnMark, 1);

                    solo.setToggleState (false, juce::sendNotification);
                }
            }
        }
        else if (button == &solo)
        {
            if (solo.getToggleState())
            {
                listenButton.setToggleState (false, juce::sendNotification);
                listenButton.setEnabled (false);
            }
            else if (! rules().anySolo())
            {
                listenButton.setEnabled (externalKeyButton.getToggleState());
            }
        }
    }

    publishCurveInputs();
    repaint (compressorPanel.getBounds());
}

void KROMCEditor::updateBandButtons()
{
    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto in = inButtons[b].getToggleState();
        soloButtons[b].setEnabled (in);

        if (! in)
            soloButtons[b].setToggleState (false, juce::sendNotification);

        depthBoxes[b].setEnabled (in);

        if (b > 0)
            crossoverBoxes[b - 1].setEnabled (in);
    }

    if (! externalKeyButton.getToggleState() || rules().anySolo())
    {
        listenButton.setToggleState (false, juce::sendNotification);
        listenButton.setEnabled (false);
    }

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
        listenButton.setEnabled (! rules().anySolo());
    }
    else
    {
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
    sideEqPanel.setInterceptsMouseClicks (on, on);
    shapeBox.setEnabled (on);
    lookAndFeelChanged();
    sideChainGroup.repaint();
    sideEqPanel.repaint();
}

int KROMCEditor::bandTypeOfShape (int shapeItem)
{
    return shapeItem >= 1 && shapeItem <= 9 ? shapeBandTypes[shapeItem - 1] : 0;
}

void KROMCEditor::onSideEqShapeChanged()
{
    sideEqPanel.handle.setType (bandTypeOfShape (shapeBox.getSelectedId()), juce::sendNotification);
}

//==============================================================================
void KROMCEditor::onAutoSoloClicked()
{
    // The pending releases are called off: their solos stay as they are now.
    for (auto& hold : soloHolds)
        hold->cancelPendingRelease();
}

void KROMCEditor::timerCallback (int timerID)
{
    if (timerID == wheelGestureTimer)
    {
        stopTimer (wheelGestureTimer);
        endAllGestures();
    }
    else if (timerID == meterTimer && Velmaren::isShowingInWindow (*this))
    {
        // A hidden window shows nothing: the window takes the spectrum's input away and the
        // holds let go by themselves, and the saved analyser setting stays as the user left it.
        refreshMeters();
    }
}

void KROMCEditor::refreshMeters()
{
    // The live curve follows the reduction meters: a frame when one of them moved.
    std::array<float, numBands> reductions {};

    for (size_t band = 0; band < (size_t) numBands; ++band)
        reductions[band] = reductionMeters[band] != nullptr ? reductionMeters[band]->getValue() : 0.0f;

    if (reductions != drawnReductions)
    {
        drawnReductions = reductions;
        compressorPanel.renderView.requestFrame();
    }

    if (processor.isInputSilent())
    {
        inputMeter.reset();

        for (auto& meter : bandMeters)
            meter.reset();

        return;
    }

    if (auto* input = processor.parameters.getParameter (IDs::inMeter))
        inputMeter.setLevel (0, input->getValue());

    // Each band's level relative to the master threshold, on its threshold thumb's scale.
    const auto threshold = (float) thresholdThumb.getValue();

    for (size_t b = 0; b < (size_t) numBands; ++b)
        bandMeters[b].setLevelDb (0, 20.0f * std::log10 (1e-20f + processor.bandLevels[b].load (std::memory_order_relaxed)) - threshold);
}

//==============================================================================
bool KROMCEditor::isUserMovingCrossovers() const
{
    if (zoneDragBand >= 0 || wheelingZone)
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

    publishCurveInputs();
    repaint (compressorPanel.getBounds());
}

void KROMCEditor::spaceCrossovers (Velmaren::BandControl& moved)
{
    const auto& handles = compressorPanel.handles;
    const auto movedIndex = (int) (&moved - handles.data()) - 1;

    if (movedIndex < 0 || movedIndex > 2)
        return;

    const auto range = compressorPanel.frequencyRuler.getNormalisableRange();
    std::array<float, 3> proportions {};

    for (size_t k = 0; k < 3; ++k)
        proportions[k] = range.convertTo0to1 (handles[k + 1].getFrequency());

    const auto clamped = proportions;
    const auto spread = CrossoverSpacing::spread (proportions, movedIndex);
    const juce::ScopedValueSetter<bool> guard (spacingCrossovers, true);

    for (size_t k = 0; k < 3; ++k)
        if ((int) k != movedIndex && spread[k] != juce::jlimit (0.0f, 1.0f, clamped[k]))
            compressorPanel.handles[k + 1].setFrequency (juce::sendNotification, range.convertFrom0to1 (spread[k]));
}

//==============================================================================
void KROMCEditor::setHoveredBand (int band)
{
    if (band != hoveredBand)
    {
        hoveredBand = band;
        repaint (compressorPanel.getBounds());
    }
}

void KROMCEditor::mouseEnter (const juce::MouseEvent& e)
{
    auto& view = compressorPanel.renderView;

    if (e.eventComponent == &view)
        setHoveredBand (view.isEnabled() ? compressorPanel.bandAt (e.getEventRelativeTo (&view).x) : -1);
}

void KROMCEditor::mouseMove (const juce::MouseEvent& e)
{
    auto& view = compressorPanel.renderView;

    if (e.eventComponent != &view || ! view.isEnabled())
    {
        setHoveredBand (-1);
        return;
    }

    setHoveredBand (compressorPanel.bandAt (e.getEventRelativeTo (&view).x));
    const auto draggable = hoveredBand >= 0 && inButtons[(size_t) hoveredBand].getToggleState();
    view.setMouseCursor (draggable ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void KROMCEditor::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == &compressorPanel.renderView && compressorPanel.renderView.isEnabled())
        setHoveredBand (-1);
}

void KROMCEditor::zoneMouseDown (const juce::MouseEvent& e)
{
    const auto band = hoveredBand;

    if (band < 0 || ! inButtons[(size_t) band].getToggleState() || ! e.eventComponent->isEnabled())
        return;

    for (size_t k = 0; k < (size_t) numBands; ++k)
    {
        dragStartFrequencies[k] = compressorPanel.handles[k].getFrequency();
        dragStartDepths[k] = compressorPanel.handles[k].getGain();
    }

    // The whole drag is one host gesture for each parameter it moves.
    stopGestureTimer();
    zoneDragBand = band;

    if (autoSoloButton.getToggleState())
    {
        for (auto& hold : soloHolds)
            if (hold->isReleasePending())
                hold->release();

        if (! listenButton.getToggleState())
            soloHolds[(size_t) band]->press();
    }

    repaint (compressorPanel.getBounds());
}

void KROMCEditor::zoneMouseDrag (const juce::MouseEvent& e)
{
    if (zoneDragBand < 0 || ! e.mouseWasDraggedSinceMouseDown())
        return;

    const auto& view = compressorPanel.renderView;
    const auto moved = e.position - e.mouseDownPosition;
    const auto dx = (double) moved.x / juce::jmax (1, view.getWidth());
    const auto dy = moved.y / (float) juce::jmax (1, view.getHeight());
    const auto shifted = [dx] (float start)
    {
        if (dx == 0.0)
            return start;  // not moved sideways: exactly as pressed, no float round trip

        const auto k = FrequencyAxis::logSpanPrecise;
        return (float) (FrequencyAxis::lowest * std::exp ((std::log (start / FrequencyAxis::lowest) / k + dx) * k));
    };

    const auto own = (size_t) zoneDragBand;
    auto& handles = compressorPanel.handles;

    if (! handles[own].frequencyFixed)
        handles[own].setFrequency (juce::sendNotification, shifted (dragStartFrequencies[own]));

    if (own + 1 < (size_t) numBands)
        handles[own + 1].setFrequency (juce::sendNotification, shifted (dragStartFrequencies[own + 1]));

    handles[own].setGain (juce::sendNotification, -depthPerStep * (std::abs (dragStartDepths[own]) / depthPerStep + dy));
}

void KROMCEditor::zoneWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto band = hoveredBand;

    if (band < 0 || e.mods.isAnyMouseButtonDown() || ! inButtons[(size_t) band].getToggleState())
        return;

    // A burst of steps, each less than a release time after the last, is one host gesture.
    stopGestureTimer();
    startTimer (wheelGestureTimer, wheelGestureMs);
    const juce::ScopedValueSetter<bool> wheeling (wheelingZone, true);
    auto& handle = compressorPanel.handles[(size_t) band];

    for (size_t k = 0; k < (size_t) numBands; ++k)
        dragStartDepths[k] = compressorPanel.handles[k].getGain();

    const auto step = -wheelDelta (wheel) / 5.0f;
    handle.setGain (juce::sendNotification, -depthPerStep * (std::abs (dragStartDepths[(size_t) band]) / depthPerStep + step));

    if (autoSoloButton.getToggleState() && ! listenButton.getToggleState())
        soloHolds[(size_t) band]->wheelStep (wheel.isSmooth);
}

void KROMCEditor::sideEqMouseEvent (const juce::MouseEvent& e, bool down)
{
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
    if (autoSoloButton.getToggleState() && rules().canAutoListen() && listenButton.isEnabled())
        listenHold->wheelStep (wheel.isSmooth);
}

void KROMCEditor::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &compressorPanel.renderView)
        zoneMouseDown (e);
    else if (e.eventComponent == &sideEqPanel.renderView)
        sideEqMouseEvent (e, true);
}

void KROMCEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == &compressorPanel.renderView)
        zoneMouseDrag (e);
}

void KROMCEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == &compressorPanel.renderView)
    {
        const auto band = zoneDragBand;

        if (band < 0)
            return;

        zoneDragBand = -1;
        endAllGestures();

        soloHolds[(size_t) band]->release();

        repaint (compressorPanel.getBounds());
    }
    else if (e.eventComponent == &sideEqPanel.renderView)
    {
        sideEqMouseEvent (e, false);
    }
}

void KROMCEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event a child leaves unused comes up to the editor a second time: only the
    // listener's call counts, so one notch is one step.
    if (e.eventComponent != e.originalComponent)
        return;

    if (e.eventComponent == &compressorPanel.renderView)
        zoneWheel (e, wheel);
    else if (e.eventComponent == &sideEqPanel.renderView && ! e.mods.isAnyMouseButtonDown())
        sideEqWheel (wheel);
}

//==============================================================================
bool KROMCEditor::isModern() const
{
    return processor.lookAndFeel->getTheme() == "Modern";
}

juce::Colour KROMCEditor::dimmed (juce::Colour colour, float brightness) const
{
    return colour.withSaturation (0.0f).withMultipliedBrightness (brightness);
}

void KROMCEditor::enablementChanged()
{
    publishCurveInputs();
    lookAndFeelChanged();
}

void KROMCEditor::lookAndFeelChanged()
{
    const auto modern = isModern();
    const auto colours = paletteFor (modern);
    const auto enabled = isEnabled();
    const auto whenEnabled = [this, enabled] (juce::Colour c, float brightness) { return enabled ? c : dimmed (c, brightness); };

    inputMeter.setChannelColour (0, whenEnabled (colours.green, 0.4f));

    for (auto& meter : bandMeters)
        meter.setChannelColour (0, whenEnabled (colours.green, 0.4f));

    auto& panel = compressorPanel;
    panel.curve.setFillColour (whenEnabled (colours.red.withAlpha (0.35f), 0.25f));
    panel.curve.setLineColour (whenEnabled (juce::Colours::white, 0.25f));

    for (auto& handle : panel.handles)
        handle.setColour (Velmaren::BandControl::fillColourId, juce::Colours::white);

    const auto rtaOn = rtaInButton.getToggleState();
    const auto scrolling = panel.spectrum.getDisplayMode() == Velmaren::DFTMeterDisplay::spectrogram;
    panel.analyserRuler.setColour (Velmaren::Ruler::textColourId,
                                   ! rtaOn ? dimmed (colours.rulerText) : scrolling ? juce::Colours::black : colours.rulerText);

    attackKnob.setColour (juce::Slider::rotarySliderFillColourId, colours.blue);
    releaseKnob.setColour (juce::Slider::rotarySliderFillColourId, colours.blue);
    kneeKnob.setColour (juce::Slider::rotarySliderFillColourId, colours.amber);
    makeupKnob.setColour (juce::Slider::rotarySliderFillColourId, colours.green);

    const auto colourButton = [&colours] (Velmaren::Button& button, juce::Colour on, juce::Colour textOff)
    {
        button.setColour (Velmaren::Button::backgroundOffColourId, colours.buttonOff);
        button.setColour (Velmaren::Button::textOnColourId, juce::Colours::black);
        button.setColour (Velmaren::Button::backgroundOnColourId, on);
        button.setColour (Velmaren::Button::textOffColourId, textOff);
    };

    const juce::Colour greyText (0xff888888);
    colourButton (autoSoloButton, colours.amber, colours.soloTextOff);
    colourButton (externalKeyButton, colours.green, greyText);
    colourButton (listenButton, colours.amber, colours.soloTextOff);
    colourButton (sideEqInButton, colours.green, greyText);

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        colourButton (soloButtons[b], colours.amber, colours.soloTextOff);
        colourButton (inButtons[b], colours.green, greyText);
    }

    const auto sideEqOn = enabled && sideEqPanel.isEnabled();
    sideEqPanel.curve.setFillColour (sideEqOn ? colours.green : dimmed (colours.green));
    sideEqPanel.curve.setLineColour (sideEqOn ? juce::Colours::white : dimmed (juce::Colours::white));
    sideEqPanel.handle.setColour (Velmaren::BandControl::fillColourId, juce::Colours::white);

    // Quiet bins fade out in a hue turned away from green; the loudest go white.
    const auto hueShift = modern ? -0.3f : -0.9f;
    juce::ColourGradient levels;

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
        const auto frame = panel->getBounds().expanded (2).toFloat();
        juce::Path path;
        path.addRoundedRectangle (frame.withWidth (juce::jmax (0.0f, frame.getWidth())).withHeight (juce::jmax (0.0f, frame.getHeight())), 8.0f);
        Velmaren::drawGradientPanelVariant (g, path, view->findColour (Velmaren::RenderView::backgroundColourId), 2.0f);
    }
}

void KROMCEditor::paintOverChildren (juce::Graphics& g)
{
    const auto panel = compressorPanel.getBounds();
    const auto white = juce::Colours::white;
    g.setColour (compressorPanel.isEnabled() ? white : dimmed (white));

    for (size_t k = 1; k < (size_t) numBands; ++k)
    {
        const auto centre = centreOf (compressorPanel.handles[k], *this);
        g.drawLine ((float) centre.x, (float) panel.getY(), (float) centre.x, (float) centre.y, 2.0f);
    }

    paintBandNumbers (g);
    paintBadges (g);
    paintCaptions (g);
    paintSideEqScale (g);
    Velmaren::AudioProcessorEditor::paintOverChildren (g);
}

void KROMCEditor::paintBandNumbers (juce::Graphics& g)
{
    const auto panel = compressorPanel.getBounds();
    const auto enabled = isEnabled();
    const auto white = enabled ? juce::Colours::white : dimmed (juce::Colours::white);
    const auto amber = enabled ? paletteFor (isModern()).amber : dimmed (paletteFor (isModern()).amber);
    const auto soloing = rules().anySolo();
    const auto dragging = compressorPanel.renderView.isMouseButtonDown();
    auto& handles = compressorPanel.handles;
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 20.0f));

    for (int band = 0; band < numBands; ++band)
    {
        const auto b = (size_t) band;

        if (! inButtons[b].getToggleState())
            continue;

        if (band + 1 < numBands && ! (handles[b].getFrequency() < handles[b + 1].getFrequency()))
            continue;

        const auto zone = compressorPanel.zoneOf (band) + panel.getX();

        if (! dragging && hoveredBand == band)
        {
            g.setColour (juce::Colour (0x26ffffff));
            g.fillRect (zone.getStart(), panel.getY(), zone.getLength(), panel.getHeight());
        }

        g.setColour (! soloing ? white : soloButtons[b].getToggleState() ? amber : dimmed (white));
        const auto bottom = centreOf (handles[b], *this).y;
        g.drawText (juce::String (band + 1), juce::Rectangle<int>::leftTopRightBottom (zone.getStart(), panel.getY(), zone.getEnd(), bottom),
                    juce::Justification::centred, true);
    }
}

void KROMCEditor::paintBadges (juce::Graphics& g)
{
    auto& looks = *processor.lookAndFeel;
    const auto side = inButtons[0].getHeight();
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 16.0f));

    for (int band = 0; band < numBands; ++band)
    {
        const auto badge = badges[(size_t) band].toFloat();
        g.setColour (looks.getUIColour (4));
        g.drawRoundedRectangle (badge, 8.0f, 2.0f);

        const auto s = juce::jmin (badge.getWidth(), (float) side), t = juce::jmin (badge.getHeight(), (float) side);
        const juce::Rectangle<float> square (badge.getRight() - s - 1.0f, badge.getBottom() - t - 1.0f, s + 2.0f, t + 2.0f);
        juce::Path number;
        number.addRoundedRectangle (square.getX(), square.getY(), square.getWidth(), square.getHeight(), 8.0f, 8.0f, true, false, false, true);
        g.fillPath (number);

        g.setColour (looks.getUIColour (1));
        g.drawText (juce::String (band + 1), square, juce::Justification::centred, false);
    }
}

void KROMCEditor::paintCaptions (juce::Graphics& g)
{
    g.setColour (processor.lookAndFeel->getUIColour (4));
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f));

    for (auto* knob : std::initializer_list<juce::Component*> { &attackKnob, &releaseKnob, &kneeKnob, &makeupKnob, &expandSwitch })
    {
        const auto area = getLocalArea (knob->getParentComponent(), knob->getBounds());
        const auto gap = knob == &expandSwitch ? 17 : 3;
        g.drawText (knob->getName(), area.getX() - 5, area.getBottom() + gap, area.getWidth() + 10, 12, juce::Justification::centred, true);
    }

    const auto between = [this, &g] (const char* text, juce::Component& left, juce::Component& right)
    {
        const auto a = getLocalArea (&bandStripGroup, left.getBounds()), b = getLocalArea (&bandStripGroup, right.getBounds());
        auto area = juce::Rectangle<int>::leftTopRightBottom (a.getRight(), a.getY(), b.getX(), b.getBottom());

        if (area.getWidth() > 3)
            area.removeFromLeft (4);

        g.drawText (text, area, juce::Justification::centredLeft, true);
    };

    between ("DECAY", rtaDecayKnob, rtaLengthKnob);
    between ("LENGTH", rtaLengthKnob, rtaTypeBox);

    const auto group = sideChainGroup.getBounds();
    g.drawText ("Sidechain Input", group.getX() + 7, group.getY() + 5, group.getWidth() - 12, group.getHeight() - 12, juce::Justification::topLeft, true);
}

void KROMCEditor::paintSideEqScale (juce::Graphics& g)
{
    const auto r = sideEqPanel.getBounds();
    const auto rulerWidth = sideEqPanel.gainRuler.getWidth(), h = r.getHeight();
    const auto on = sideEqPanel.isEnabled();
    const auto lineBase = (isModern() ? juce::Colours::white : juce::Colour (0xff808080)).withAlpha (0.15f);
    const auto line = on ? lineBase : dimmed (lineBase);
    const auto text = on ? juce::Colours::white.withAlpha (0.5f) : dimmed (juce::Colours::white.withAlpha (0.5f));
    const auto labelWidth = juce::jmin (r.getWidth(), rulerWidth);

    g.setColour (line);
    g.drawVerticalLine (r.getX() + rulerWidth, (float) (r.getY() + h / 10), (float) (r.getY() + h - h / 10));

    const auto rowHeight = h / 5;
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, (float) rowHeight * 0.5f));
    juce::Rectangle<int> row;

    for (int i = 0; i < 5; ++i)
    {
        row = { r.getX(), r.getY() + i * rowHeight, r.getWidth(), rowHeight };
        g.setColour (text);
        g.drawText (juce::StringArray { "+12", "+6", "0", "-6", "-12" }[i], row.getX() + 1, row.getY(), labelWidth - 1, rowHeight,
                    juce::Justification::centredLeft, false);
        g.setColour (line);
        g.drawHorizontalLine (row.getCentreY(), (float) (r.getX() + labelWidth), (float) r.getRight());
    }

    const auto last = row.withTrimmedLeft (labelWidth);
    g.setColour (text);
    g.drawText ("20", last, juce::Justification::bottomLeft, false);
    g.drawText ("20k", last.withTrimmedRight (1), juce::Justification::bottomRight, false);
}
