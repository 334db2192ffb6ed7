#pragma once

#include "BandRules.h"
#include "BandStripGroup.h"
#include "CompressorCurves.h"
#include "CompressorGroup.h"
#include "DisplayPanels.h"
#include "SideChainGroup.h"
#include "ZoneGestures.h"

#include <framework/editor/AnalyserControls.h>
#include <framework/editor/AudioProcessorEditor.h>
#include <framework/editor/EditorSettings.h>
#include <framework/editor/MeterTimer.h>
#include <framework/editor/SpectrumTrim.h>
#include <framework/editor/TemporaryHold.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/Meter.h>
#include <framework/widgets/MeterThumb.h>

#include <array>
#include <memory>

class KROMC;

/** The multiband compressor's editor: the input meter with the master threshold, the
    compressor display with its band handles and spectrum, the band strip (meters,
    thresholds, In and S, depth and crossover boxes) under the analyser's controls, the
    compressor's switch and knobs, the side-chain controls with the side EQ's display,
    and Auto Solo, which solos the band (or listens to the key) while the mouse works on
    a display. Each panel builds and places its own controls; the editor binds them to
    the parameters and keeps the rules between them: the band and side-chain lock-outs,
    the crossovers' spacing, and the badges that frame the band strip's columns. */
class KROMCEditor : public Velmaren::AudioProcessorEditor,
                    public juce::Button::Listener,
                    private Velmaren::BandControl::Listener
{
public:
    static constexpr int width = 714, height = 615;
    static constexpr int numBands = 4;

    static constexpr int meterIntervalMs = 17;

    /** What a solo button carries while its band is out: switching the band in brings the
        solo back. */
    static const juce::Identifier keepOnMark;

    explicit KROMCEditor (KROMC& processor);
    ~KROMCEditor() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    // The actions of the controls; each also runs once when the editor is built.
    void onAutoSoloClicked();
    void onExternalKeyClicked();
    void onSidechainListenClicked();
    void onSideEqInClicked();
    void onSideEqShapeChanged();
    void updateBandButtons();

    int getHoveredBand() const noexcept       { return zones.getHoveredBand(); }
    int getInputChannelCount() const noexcept { return inputChannelCount; }

    /** The automatic solo of a band (0..3) and the automatic listen of Auto Solo. */
    Velmaren::TemporaryHold& getSoloHold (int band) { return *soloHolds[(size_t) band]; }
    Velmaren::TemporaryHold& getListenHold()        { return *listenHold; }

    KROMC& processor;

    Velmaren::Meter inputMeter;
    Velmaren::MeterThumb thresholdThumb;
    CompressorDisplayPanel compressorPanel;
    BandStripGroup bandStripGroup;
    CompressorGroup compressorGroup;
    SideChainGroup sideChainGroup;
    SideEqDisplayPanel sideEqPanel;
    Velmaren::Button autoSoloButton;

    // The panels' controls, under the names the editor's rules use.
    Velmaren::Button &rtaInButton = bandStripGroup.rtaInButton, &rtaPostButton = bandStripGroup.rtaPostButton;
    Velmaren::Slider &rtaDecayKnob = bandStripGroup.rtaDecayKnob, &rtaLengthKnob = bandStripGroup.rtaLengthKnob;
    Velmaren::ComboBox &rtaTypeBox = bandStripGroup.rtaTypeBox, &rtaChannelBox = bandStripGroup.rtaChannelBox;
    std::array<Velmaren::Meter, numBands>& bandMeters = bandStripGroup.bandMeters;
    std::array<Velmaren::MeterThumb, numBands>& bandThresholdThumbs = bandStripGroup.bandThresholdThumbs;
    std::array<Velmaren::Button, numBands>& inButtons = bandStripGroup.inButtons;
    std::array<Velmaren::Button, numBands>& soloButtons = bandStripGroup.soloButtons;
    std::array<Velmaren::Label, numBands - 1>& crossoverBoxes = bandStripGroup.crossoverBoxes;
    std::array<Velmaren::Label, numBands>& depthBoxes = bandStripGroup.depthBoxes;
    Velmaren::Switch& expandSwitch = compressorGroup.expandSwitch;
    Velmaren::Slider &attackKnob = compressorGroup.attackKnob, &releaseKnob = compressorGroup.releaseKnob,
                     &kneeKnob = compressorGroup.kneeKnob, &makeupKnob = compressorGroup.makeupKnob;
    Velmaren::Button &externalKeyButton = sideChainGroup.externalKeyButton, &sideEqInButton = sideChainGroup.sideEqInButton,
                     &listenButton = sideChainGroup.listenButton;
    Velmaren::ComboBox& shapeBox = sideChainGroup.shapeBox;

    /** Within -100..100 dB, from 0. */
    Velmaren::SpectrumTrim spectrumTrim { compressorPanel.spectrum, compressorPanel.analyserRuler, { 0.0f, 100.0f } };
    Velmaren::AnalyserControls analyserControls { *this, compressorPanel.spectrum, compressorPanel.analyserRuler, spectrumTrim,
                                                  { rtaInButton, &rtaPostButton, rtaDecayKnob, rtaLengthKnob, rtaTypeBox, &rtaChannelBox },
                                                  analyserSetup() };

    /** The analyser's settings and Auto Solo, saved with the plug-in; after the controls. */
    Velmaren::EditorSettings settings { Velmaren::AudioProcessorEditor::processor };

    /** The badges that frame each band's column, in editor coordinates. */
    std::array<juce::Rectangle<int>, numBands> badges;

private:
    void bandChanged (Velmaren::BandControl* band) override;

    void setUpInputMeter();
    void showLevels();
    void restMeters();
    void setUpCompressorPanel();
    Velmaren::AnalyserControls::Setup analyserSetup();
    void bindBandStrip();
    void bindCompressorGroup();
    void bindSideChain();
    void setUpSideEqPanel();
    void bindEditorSettings();

    BandRules rules() const;
    CompressorCurves::Inputs curveInputs() const;
    void publishCurveInputs();
    CompressorDisplayPanel::BandMarks bandMarks() const;
    ZoneGestures::Switches zoneSwitches();
    bool isUserMovingCrossovers() const;
    void spaceCrossovers (Velmaren::BandControl& moved);
    void sideEqMouseEvent (const juce::MouseEvent& e, bool down);
    void sideEqWheel (const juce::MouseWheelDetails& wheel);
    void paintBadges (juce::Graphics& g);
    bool isModern() const;

    bool spacingCrossovers = false;
    int inputChannelCount = 0;
    std::array<std::unique_ptr<Velmaren::TemporaryHold>, numBands> soloHolds;
    std::unique_ptr<Velmaren::TemporaryHold> listenHold;
    CompressorCurves curves;
    ZoneGestures zones { compressorPanel, *this, soloHolds, zoneSwitches() };

    // Hidden, the window shows nothing: the spectrum's input is taken away by the window,
    // the holds let go by themselves, and the saved analyser setting stays as it was.
    Velmaren::MeterTimer meterTimer { *this, Velmaren::AudioProcessorEditor::processor, meterIntervalMs,
                                      { [this] { showLevels(); }, [this] { restMeters(); }, [this] { curves.followReductions(); } } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROMCEditor)
};
