#pragma once

#include <framework/gl/DeesserCurve.h>
#include "PanelStyle.h"

#include <framework/editor/AnalyserControls.h>
#include <framework/editor/DeesserBands.h>
#include <framework/editor/EditorSettings.h>
#include <framework/editor/SpectrumTrim.h>
#include <framework/editor/TemporaryHold.h>
#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/Grid.h>
#include <framework/gl/RenderView.h>
#include <framework/gl/SpinLock.h>
#include <framework/gl/TOVICurve.h>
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
    edited is heard alone. The panel keeps its analyser settings in the processor's saved
    state; the editor binds the other controls to parameters. */
class DeesserView : public juce::Component
{
    // Before the controls: their analyser settings are the processor's.
    KROLVProcessor& processor;

public:
    explicit DeesserView (KROLVProcessor& processor);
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
    Velmaren::Grid grid;
    Velmaren::TOVICurve responseCurve;
    Velmaren::DFTMeterDisplay spectrum;
    Velmaren::Ruler depthRuler, rangeRuler, frequencyRuler;
    Velmaren::BandControl essHandle, hiHandle;
    /** The handles with their value bubbles. */
    Velmaren::DeesserBands bands { renderView, frequencyRuler, depthRuler, essHandle, hiHandle, true };
    Velmaren::Button autoSoloButton;
    Velmaren::Slider attackKnob;
    Velmaren::Button rtaInButton;
    Velmaren::ComboBox rtaTypeBox;
    Velmaren::Slider rtaDecaySlider, rtaLengthSlider;
    juce::GroupComponent knobGroup, analyserGroup;
    /** Within -100..100 dB, from -10. */
    Velmaren::SpectrumTrim spectrumTrim { spectrum, rangeRuler, { -10.0f, 100.0f } };
    /** Bars; the panel asks the processor for its analyser, made when it is first prepared. */
    Velmaren::AnalyserControls analyserControls { *this, spectrum, rangeRuler, spectrumTrim,
                                                  { rtaInButton, nullptr, rtaDecaySlider, rtaLengthSlider, rtaTypeBox, nullptr },
                                                  analyserSetup() };

    /** The live curve follows the reduction on every meter tick. */
    void followReduction();

    /** Shows the de-esser's current input and ess-band levels; restMeters empties them while the input is silent. */
    void showLevels();
    void restMeters();

    void onAutoSoloClicked();

    /** The attenuation at the handles' settings, blended with 0 dB by the fraction. */
    void computeBandShape (double fraction, Velmaren::CurveShapeData data) const;

    /** The curves, drawn on the render thread from what the panel published: filled,
        what is heard now (the live reduction, or the band a solo lets through); as a
        line, the full depth. */
    void liveCurveShape (Velmaren::CurveShapeData data) const;
    void fullDepthCurveShape (Velmaren::CurveShapeData data) const;

    /** The frequency ruler's background: a fade to black. */
    void paintGradientBackground (juce::Graphics& g);

    /** The solos the panel holds now. */
    bool isEssSoloActive() const noexcept { return essSolo.isHolding(); }
    bool isHiSoloActive() const noexcept { return hiSolo.isHolding(); }

    PanelStyle::Captions getCaptions();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void resized() override;

private:
    /** What the curves need of the message thread's widgets, published whenever a band
        moves or the panel is enabled or disabled. The editor binds the handles after the
        panel is built: their attachments announce the bound values as band moves, so the
        first frame already draws the bands the window opens with. */
    struct CurveState
    {
        Velmaren::DeesserCurve::Bands bands {};
        bool enabled = true;
    };

    void setUpRulers();
    void placeHandle (Velmaren::BandControl& handle);
    void setUpDisplay();
    void setUpAnalyserControls();
    Velmaren::AnalyserControls::Setup analyserSetup();
    void publishCurveState();
    void setSolos (bool ess, bool hi);

    juce::AudioProcessorParameter& reductionMeter;
    Velmaren::SpinGuarded<CurveState> curveState;

    // Gone before the controls they act on, and ending any solo the panel holds: a
    // temporary solo must never outlive the editor in the saved project.
    Velmaren::EditorSettings analyserSettings;
    Velmaren::TemporaryHold essSolo, hiSolo;
    float curveReduction = 0.0f;  // as the live curve last drew it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeesserView)
};
