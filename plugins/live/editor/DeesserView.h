#pragma once

#include "DeesserCurve.h"
#include "PanelStyle.h"

#include <framework/gl/RenderView.h>
#include <framework/widgets/BandControl.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/MeterThumb.h>
#include <framework/widgets/Ruler.h>

class KROLVProcessor;

/** The two-band de-esser's controls: its input and ess-band levels with the threshold
    thumb, a display of its attenuation over the strip's spectrum with the two band
    handles "S" and "H", AUTO SOLO, Attack and the analyser's controls. While the mouse
    works on the display with AUTO SOLO on (or with Ctrl over a handle) the band being
    edited is heard alone. The editor binds the controls and the analyser settings. */
class DeesserView : public juce::Component,
                    private juce::MultiTimer,
                    private Velmaren::BandControl::Listener
{
public:
    explicit DeesserView (KROLVProcessor& processor);

    /** Ends any solo the panel itself started: it must not outlive the editor in the
        saved project. */
    ~DeesserView() override;

    /** The display's frame: lets clicks through to the rulers and the render view. */
    struct DisplayPanel : public juce::Component
    {
        DisplayPanel() { setInterceptsMouseClicks (false, true); }
    };

    Velmaren::Meter meter;
    Velmaren::MeterThumb thresholdThumb;
    DisplayPanel displayPanel;
    Velmaren::RenderView renderView;
    Velmaren::Ruler depthRuler, rangeRuler, frequencyRuler;
    Velmaren::BandControl essHandle, hiHandle;
    Velmaren::Button autoSoloButton;
    Velmaren::Slider attackKnob;
    Velmaren::Button rtaInButton;
    Velmaren::ComboBox rtaTypeBox;
    Velmaren::Slider rtaDecaySlider, rtaLengthSlider;
    juce::GroupComponent knobGroup, analyserGroup;

    /** Shows the de-esser's current input and ess-band levels; empty while the input is silent. */
    void refreshMeters();

    /** What the editor runs once the analyser settings are bound. */
    void onRtaInClicked();
    void onRtaTypeChanged();
    void onAutoSoloClicked();

    /** The decay bar shows the fall rate mirrored, so that a fuller bar holds longer. */
    juce::String rtaDecayToText (double value) const;
    double rtaDecayFromText (const juce::String& text) const;

    /** The attenuation at the handles' settings, blended with 0 dB by the fraction. */
    void computeBandShape (double fraction, Velmaren::CurveShapeData data) const;

    /** The solos the panel wrote last. */
    bool isEssSoloActive() const noexcept { return essSoloActive; }
    bool isHiSoloActive() const noexcept { return hiSoloActive; }

    PanelStyle::Captions getCaptions() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void resized() override;

    static constexpr int soloReleaseTimer = 1;
    static constexpr int soloReleaseMs = 750;

private:
    void bandChanged (Velmaren::BandControl* band) override;
    void timerCallback (int timerID) override;

    void setUpRulers();
    void setUpHandle (Velmaren::BandControl& handle, const juce::String& name);
    void setUpAnalyserControls();
    void setSolos (bool ess, bool hi);
    void releaseSolos();
    void updateAnalyserWanted();
    void setParameter (const char* id, float value);
    void showPopup (juce::Slider& slider, bool show);

    KROLVProcessor& processor;
    bool bandChangeGuard = false, bandDragActive = false;
    bool essSoloActive = false, hiSoloActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeesserView)
};
