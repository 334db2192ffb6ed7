#pragma once

#include "BandRules.h"
#include "DisplayPanels.h"
#include "MultibandCurve.h"

#include <framework/editor/AnalyserControls.h>
#include <framework/editor/AudioProcessorEditor.h>
#include <framework/editor/EditorSettings.h>
#include <framework/editor/SpectrumTrim.h>
#include <framework/editor/TemporaryHold.h>
#include <framework/gl/SpinLock.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Label.h>
#include <framework/widgets/Meter.h>
#include <framework/widgets/MeterThumb.h>
#include <framework/widgets/Slider.h>
#include <framework/widgets/Switch.h>

#include <array>
#include <memory>

class KROMC;

/** The multiband compressor's editor: the input meter with the master threshold, the
    compressor display with its band handles and spectrum, the band strip (meters,
    thresholds, In and S, depth and crossover boxes) under the analyser's controls, the
    compressor's switch and knobs, the side-chain controls with the side EQ's display,
    and Auto Solo, which solos the band (or listens to the key) while the mouse works on
    a display. */
class KROMCEditor : public Velmaren::AudioProcessorEditor,
                    public juce::Button::Listener,
                    private Velmaren::BandControl::Listener,
                    private juce::MultiTimer
{
public:
    static constexpr int width = 714, height = 615;
    static constexpr int numBands = 4;

    using CompressorDisplayPanel = ::CompressorDisplayPanel;
    using SideEqDisplayPanel = ::SideEqDisplayPanel;

    // The multi-timer's ids: the meters, and the end of a wheel burst's host gesture.
    static constexpr int meterTimer = 4, wheelGestureTimer = 5;
    static constexpr int meterIntervalMs = 17, wheelGestureMs = 750;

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

    /** The curves, on the render thread: what the bands cut now (or what a solo lets
        through), filled; the bands' settings as a line. */
    void compressorCurveShape (Velmaren::CurveShapeData data) const;
    void bandCurveShape (Velmaren::CurveShapeData data) const;

    /** The side EQ's band type of a shape item (1..9); 0 for anything else. */
    static int bandTypeOfShape (int shapeItem);

    int getHoveredBand() const noexcept       { return hoveredBand; }
    int getInputChannelCount() const noexcept { return inputChannelCount; }

    /** The automatic solo of a band (0..3) and the automatic listen of Auto Solo. */
    Velmaren::TemporaryHold& getSoloHold (int band) { return *soloHolds[(size_t) band]; }
    Velmaren::TemporaryHold& getListenHold()        { return *listenHold; }

    /** The meters' tick: levels, or empty meters while the input is silent. */
    void refreshMeters();

    KROMC& processor;

    juce::GroupComponent bandStripGroup, compressorGroup, sideChainGroup;
    Velmaren::Meter inputMeter;
    Velmaren::MeterThumb thresholdThumb;
    CompressorDisplayPanel compressorPanel;
    SideEqDisplayPanel sideEqPanel;
    std::array<Velmaren::Button, numBands> inButtons, soloButtons;
    Velmaren::Button externalKeyButton, listenButton;
    std::array<Velmaren::Meter, numBands> bandMeters;
    std::array<Velmaren::MeterThumb, numBands> bandThresholdThumbs;
    std::array<Velmaren::Label, numBands - 1> crossoverBoxes;  // box k - 1 begins band k (bands from 0)
    std::array<Velmaren::Label, numBands> depthBoxes;
    Velmaren::Slider attackKnob, releaseKnob, kneeKnob, makeupKnob;
    Velmaren::Button autoSoloButton, sideEqInButton;
    Velmaren::Switch expandSwitch;
    Velmaren::ComboBox shapeBox;
    Velmaren::Button rtaInButton, rtaPostButton;
    Velmaren::Slider rtaDecayKnob, rtaLengthKnob;
    Velmaren::ComboBox rtaTypeBox, rtaChannelBox;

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
    /** What the curves read on the render thread, copied whole by the message thread. */
    struct CurveInputs
    {
        MultibandCurve::Bands bands;
        bool expand = false, enabled = true;
    };

    void timerCallback (int timerID) override;
    void shownChanged (bool isShown) override;
    void bandChanged (Velmaren::BandControl* band) override;

    void setUpCompressorPanel();
    void setUpAnalyserRow();
    Velmaren::AnalyserControls::Setup analyserSetup();
    void setUpBand (int band);
    void setUpCompressorGroup();
    void setUpSideChain();
    void setUpSideEqPanel();
    void bindEditorSettings();

    BandRules rules() const;
    void publishCurveInputs();
    bool isUserMovingCrossovers() const;
    void spaceCrossovers (Velmaren::BandControl& moved);
    void setHoveredBand (int band);
    void zoneMouseDown (const juce::MouseEvent& e);
    void zoneMouseDrag (const juce::MouseEvent& e);
    void zoneWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
    void sideEqMouseEvent (const juce::MouseEvent& e, bool down);
    void sideEqWheel (const juce::MouseWheelDetails& wheel);
    void paintBandNumbers (juce::Graphics& g);
    void paintBadges (juce::Graphics& g);
    void paintCaptions (juce::Graphics& g);
    void paintSideEqScale (juce::Graphics& g);
    bool isModern() const;
    juce::Colour dimmed (juce::Colour colour, float brightness = 0.25f) const;

    int hoveredBand = -1, zoneDragBand = -1;
    bool wheelingZone = false, spacingCrossovers = false;
    std::array<float, numBands> dragStartFrequencies {}, dragStartDepths {};
    int inputChannelCount = 0;
    Velmaren::SpinGuarded<CurveInputs> curveInputs;
    std::array<juce::AudioProcessorParameter*, numBands> reductionMeters {};  // looked up once: the render thread reads them
    std::array<float, numBands> drawnReductions {};  // as the live curve was last asked to draw them
    std::array<std::unique_ptr<Velmaren::TemporaryHold>, numBands> soloHolds;
    std::unique_ptr<Velmaren::TemporaryHold> listenHold;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROMCEditor)
};
