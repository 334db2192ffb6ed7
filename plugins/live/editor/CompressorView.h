#pragma once

#include "PanelStyle.h"

#include <framework/widgets/MeterThumb.h>

class KROLVProcessor;

/** The compressor's controls: two meters across the top, the input level with the
    threshold thumb on it and the gain reduction growing from the right, with the scale's
    labels between them; below them Ratio, Attack, Release and Makeup. */
class CompressorView : public juce::Component
{
public:
    explicit CompressorView (KROLVProcessor& processor);

    Velmaren::Meter inputMeter, reductionMeter;
    Velmaren::MeterThumb thresholdThumb;
    Velmaren::Slider ratioKnob, attackKnob, releaseKnob, makeupKnob;
    juce::GroupComponent knobGroup;

    /** Shows the block's current levels; restMeters empties them while the input is silent. */
    void showLevels();
    void restMeters();

    PanelStyle::Captions getCaptions() const;

    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    KROLVProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorView)
};
