#pragma once

#include "PanelStyle.h"

#include <framework/widgets/Button.h>
#include <framework/widgets/Slider.h>
#include <framework/widgets/VUMeter.h>

class KROLVProcessor;

/** The strip's master section: a needle meter of the output level above the input trim,
    the polarity switch and the output trim. It paints its own title. */
class MasterView : public juce::Component
{
public:
    explicit MasterView (KROLVProcessor& processor);

    Velmaren::VUMeter outputMeter;
    Velmaren::Slider inputTrimKnob, outputTrimKnob;
    Velmaren::Button polarityButton;
    juce::GroupComponent controlGroup;

    /** Shows the strip's output level; restMeters lays the needle to rest while the input is silent. */
    void showLevels();
    void restMeters();

    PanelStyle::Captions getCaptions() const;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    KROLVProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterView)
};
