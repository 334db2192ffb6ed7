#pragma once

#include "MasteringEqDisplay.h"

#include <framework/editor/AnalyserControls.h>
#include <framework/editor/AudioProcessorEditor.h>
#include <framework/editor/EditorSettings.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Slider.h>

class KROME;

/** KRO Mastering EQ's editor: the trim and the low-pass row on top, the display in the
    middle, the high-pass row and the analyser's controls below. The analyser settings
    live in the processor's state; the editor follows them when a host restores them. */
class KROMEEditor : public Velmaren::AudioProcessorEditor
{
public:
    using DisplayPanel = MasteringEqDisplay;

    static constexpr int editorWidth = 920, editorHeight = 390;

    /** The analyser's display types, as the type box's item ids. */
    enum AnalyserType { graph = 1, scroll = 2, lightning = 3 };

    explicit KROMEEditor (KROME& processor);

    DisplayPanel display;
    Velmaren::Slider lowPassFrequency, highPassFrequency, trim;
    Velmaren::Button lowPassIn, highPassIn;
    Velmaren::ComboBox lowPassShape, highPassShape;
    Velmaren::Button rtaIn, rtaPost;
    Velmaren::Slider rtaDecay, rtaLength;
    Velmaren::ComboBox rtaType;
    juce::GroupComponent trimGroup, lowPassGroup, highPassGroup, rtaGroup;

    void onLpfInClicked();
    void onHpfInClicked();
    void onLpfShapeChanged();
    void onHpfShapeChanged();
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void setControlHighlight (ParameterControlHighlightInfo info) override;

private:
    void setUpTopRow();
    void setUpHighPassRow();
    void setUpAnalyserControls();
    Velmaren::AnalyserControls::Setup analyserSetup();
    void enableFilterRow (bool on, Velmaren::BandControl& handle, juce::Component& shape, juce::Component& frequency,
                          juce::Component& group);
    juce::ColourGradient spectrumColours() const;
    bool isModern() const;

    KROME& meProcessor;
    /** Dials; the ruler zooms and pans itself but in "Scroll", which trims with it. */
    Velmaren::AnalyserControls analyserControls { *this, display.spectrum, display.rtaRuler, display.spectrumTrim,
                                                  { rtaIn, &rtaPost, rtaDecay, rtaLength, rtaType, nullptr }, analyserSetup() };
    /** The analyser's saved settings: declared after the controls it binds, so that it goes first. */
    Velmaren::EditorSettings analyserSettings;
    /** The width of the "TRIM" caption, measured once. */
    const int trimCaptionWidth;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROMEEditor)
};
