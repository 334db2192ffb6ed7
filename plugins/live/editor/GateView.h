#pragma once

#include "PanelStyle.h"

#include <framework/widgets/Button.h>
#include <framework/widgets/MeterThumb.h>

class KROLVProcessor;

/** The gate/expander's controls: its input level with the threshold thumb on it, its
    gain reduction, the EXPAND switch that swaps Hold and Hysteresis (gate) for Ratio and
    Knee (expander), and Depth, Attack and Release. The editor binds the controls and
    feeds the meters; the panel lays them out, labels them and colours them. */
class GateView : public juce::Component
{
public:
    explicit GateView (KROLVProcessor& processor);

    Velmaren::Meter inputMeter, reductionMeter;
    Velmaren::MeterThumb thresholdThumb;
    Velmaren::Button modeButton;
    Velmaren::Slider holdKnob, hysteresisKnob, ratioKnob, kneeKnob, depthKnob, attackKnob, releaseKnob;
    juce::GroupComponent modeGroup, dynamicsGroup;

    /** Shows the block's current levels; restMeters empties them while the input is silent. */
    void showLevels();
    void restMeters();

    /** Shows the two knobs of the mode the EXPAND switch is in. It runs on every state
        change of the switch, so a change from the host swaps them too. */
    void onExpandClicked();

    /** The knob captions where they are drawn, for the knobs on show. */
    PanelStyle::Captions getCaptions() const;

    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    KROLVProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateView)
};
