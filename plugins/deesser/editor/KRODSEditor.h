#pragma once

#include <framework/editor/AnalyserControls.h>
#include <framework/editor/AudioProcessorEditor.h>
#include <framework/editor/DeesserBands.h>
#include <framework/editor/EditorSettings.h>
#include <framework/editor/MeterTimer.h>
#include <framework/editor/SpectrumTrim.h>
#include <framework/editor/TemporaryHold.h>
#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/DeesserCurve.h>
#include <framework/gl/Grid.h>
#include <framework/gl/RenderView.h>
#include <framework/gl/SpinLock.h>
#include <framework/gl/TOVICurve.h>
#include <framework/widgets/BandControl.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Dial.h>
#include <framework/widgets/Meter.h>
#include <framework/widgets/MeterThumb.h>
#include <framework/widgets/Ruler.h>
#include <framework/widgets/Slider.h>

#include <tuple>

class KRODS;

/** KRO De-Esser's own editor, under the framework's header: the input and ess-band meter
    with the threshold thumb, a display of the shelves' response over the input spectrum
    with the band handles "S" and "H", the Ess, Hi and Attack knobs, the Center and Width
    dials that move the ess band's edges together, the solos with Auto Solo, and the
    analyser's controls. */
class KRODSEditor : public Velmaren::AudioProcessorEditor,
                    private juce::Value::Listener
{
public:
    static constexpr int width = 600, height = 475;

    explicit KRODSEditor (KRODS& processor);
    ~KRODSEditor() override;

    /** The display: rulers round an OpenGL view that draws grid, spectrum and curve, with
        the two band handles on top. */
    struct DisplayPanel : public juce::Component
    {
        Velmaren::Grid grid;
        Velmaren::TOVICurve responseCurve;
        Velmaren::DFTMeterDisplay spectrum;
        Velmaren::RenderView renderView;
        Velmaren::Ruler depthRuler, spectrumRuler, frequencyRuler;
        Velmaren::BandControl essHandle, hiHandle;
    };

    juce::GroupComponent rtaGroup, essGroup, hiGroup, attackGroup;
    Velmaren::Button autoSoloButton;
    Velmaren::Meter meter;
    Velmaren::MeterThumb thresholdThumb;
    DisplayPanel display;
    /** The handles without a value bubble. */
    Velmaren::DeesserBands bands { display.renderView, display.frequencyRuler, display.depthRuler, display.essHandle, display.hiHandle, false };
    Velmaren::Slider attackKnob, essFrequencyKnob, essDepthKnob, hiFrequencyKnob, hiDepthKnob;
    Velmaren::Dial centerDial, widthDial;
    Velmaren::Button essSoloButton, hiSoloButton, hiInButton, rtaInButton;
    Velmaren::Slider rtaLengthSlider, rtaDecaySlider;
    Velmaren::ComboBox rtaTypeBox;

    /** The display's axis, 100 Hz to 20 kHz on a log scale. */
    static float frequencyTo0To1 (float start, float end, float hertz);
    static float frequencyFrom0To1 (float start, float end, float proportion);
    static float frequencySnapToLegalValue (float start, float end, float hertz);

    /** The shelves at the handles' settings, blended with 0 dB by the amount (1 is the
        full depth); render thread. */
    void computeShelfCurve (double amount, Velmaren::CurveShapeData data) const;

    /** Filled, what is heard now (the live reduction, or the band a solo lets through);
        as a line, the full depth. Render thread. */
    void liveCurveShape (Velmaren::CurveShapeData data) const;
    void fullDepthCurveShape (Velmaren::CurveShapeData data) const;

    void onAutoSoloClicked();
    void onHiInClicked();

    void paintGradientBackground (juce::Graphics& g);

    /** Press (solo on) or release (the solo back as it was) of the band the event's
        control belongs to, while Auto Solo is on and alt is not held. */
    void applyAutoSolo (const juce::MouseEvent& e, bool pressed);

    static constexpr int meterIntervalMs = 17;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    enum class Band { none, ess, hi };

    /** What the curves read on the render thread, published at every change. */
    struct CurveState
    {
        float essFrequency = 0.0f, essDepth = 0.0f, hiFrequency = 0.0f, hiDepth = 0.0f;
        bool enabled = true;
    };

    void valueChanged (juce::Value& value) override;

    void setUpMeter();
    void setUpDisplay();
    void setUpRulers();
    void bindHandle (Velmaren::BandControl& handle, const char* frequencyID, const char* depthID);
    void setUpAnalyserControls();
    Velmaren::AnalyserControls::Setup analyserSetup();
    void setUpKnob (Velmaren::Slider& knob, juce::Component& group, const juce::String& name, const juce::String& tooltip,
                    const char* parameterID);
    void setUpButton (Velmaren::Button& button, const juce::String& name, const juce::String& text);
    void setUpDial (Velmaren::Dial& dial, const juce::String& name, const juce::String& tooltip);

    Band bandOf (const juce::Component* component) const;
    Velmaren::TemporaryHold* holdOf (Band band);
    void publishCurveState();
    void followCurveInputs();
    void showLevels();

    KRODS& deesser;
    juce::AudioProcessorParameter &hiInParameter, &essSoloParameter, &hiSoloParameter, &reductionMeter;
    Velmaren::SpinGuarded<CurveState> curveState;
    std::tuple<float, float, float, float> lastCurveInputs; // reduction, solos and Hi In as the live curve last drew them

    /** Within -120..120 dB, from 0. */
    Velmaren::SpectrumTrim spectrumTrim { display.spectrum, display.spectrumRuler, { 0.0f, 120.0f } };
    /** Bars; the decay bar starts at 0, a fall of 60 dB per second. */
    Velmaren::AnalyserControls analyserControls { *this, display.spectrum, display.spectrumRuler, spectrumTrim,
                                                  { rtaInButton, nullptr, rtaDecaySlider, rtaLengthSlider, rtaTypeBox, nullptr },
                                                  analyserSetup() };

    // Gone before the controls they act on; the holds end any solo the editor holds, so
    // that none outlives it in the host or the saved project.
    Velmaren::EditorSettings settings;
    Velmaren::TemporaryHold essSoloHold, hiSoloHold;

    Velmaren::MeterTimer meterTimer { *this, Velmaren::AudioProcessorEditor::processor, meterIntervalMs,
                                      { [this] { showLevels(); }, [this] { meter.reset(); }, [this] { followCurveInputs(); } } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KRODSEditor)
};
