#pragma once

#include "BandDisplay.h"
#include "FrequencyRanges.h"

#include <framework/editor/AudioProcessorEditor.h>
#include <framework/editor/MeterTimer.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Label.h>
#include <framework/widgets/MeterThumb.h>
#include <framework/widgets/Slider.h>

#include <array>

class KROSCProcessor;

/** The spectral compressor's editor, shown under the framework's header: the input meter
    with the threshold, six buttons choosing the frequency range, knee and output trim,
    the band display and the six group depths, each with its value box and the band it
    covers in the chosen range. While it is disabled (the momentary bypass held) every
    theme colour it shows, the meter's and the band display's, takes its disabled form
    (grey, darker); only the range buttons keep theirs. */
class KROSCEditor : public Velmaren::AudioProcessorEditor
{
public:
    static constexpr int width = 640, height = 400;
    static constexpr int numGroups = FrequencyRanges::numGroups;
    static constexpr int meterIntervalMs = 17;

    using DisplayPanel = BandDisplay;

    explicit KROSCEditor (KROSCProcessor& processor);

    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Shows the selector's range on the buttons, the captions and the band axis. */
    void onRangeChanged();

    /** A click on button index (0 to 5, range index + 1 in krosc_range): one host gesture,
        nothing sent when the range is already chosen. */
    void onRangeButtonClicked (int index);

    /** The chosen range, 0 to 5. */
    int getRangeIndex() const;

private:
    void showInputLevel();
    void attachSlider (const juce::String& parameterID, Velmaren::Slider& slider);
    bool isModernTheme() const;
    juce::Rectangle<int> groupCaptionArea (int group) const;

    KROSCProcessor& processor;

public:
    juce::GroupComponent rangeGroup, depthGroup;
    Velmaren::Meter inputMeter;
    Velmaren::MeterThumb thresholdThumb;
    Velmaren::ComboBox rangeSelector;
    std::array<Velmaren::Button, FrequencyRanges::count> rangeButtons;
    Velmaren::Slider kneeKnob, trimKnob;
    std::array<Velmaren::Slider, numGroups> depthSliders;
    std::array<Velmaren::Label, numGroups> depthLabels;
    std::array<juce::String, numGroups> groupTexts;
    DisplayPanel displayPanel;

private:
    Velmaren::MeterTimer meterTimer { *this, Velmaren::AudioProcessorEditor::processor, meterIntervalMs,
                                      { [this] { showInputLevel(); }, [this] { inputMeter.reset(); }, [this] { displayPanel.refresh(); } } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROSCEditor)
};
