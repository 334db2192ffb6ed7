#pragma once

#include "PanelStyle.h"

#include <framework/widgets/Slider.h>

class KROLVProcessor;

/** The chorus's three knobs side by side in one frame: Detune, Delay and Mix. */
class ChorusView : public juce::Component
{
public:
    explicit ChorusView (KROLVProcessor& processor);

    Velmaren::Slider detuneKnob, delayKnob, mixKnob;
    juce::GroupComponent group;

    PanelStyle::Captions getCaptions() const;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    KROLVProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChorusView)
};
