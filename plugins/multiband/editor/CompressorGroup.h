#pragma once

#include "MultibandColours.h"

#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/widgets/Slider.h>
#include <framework/widgets/Switch.h>

/** The compressor's own settings below the band strip: the Expand switch and the Attack,
    Release, Knee and Makeup knobs, each with its name written under it. */
class CompressorGroup : public juce::GroupComponent
{
public:
    explicit CompressorGroup (Velmaren::LookAndFeel& looks);

    Velmaren::Switch expandSwitch;
    Velmaren::Slider attackKnob, releaseKnob, kneeKnob, makeupKnob;

    void setColours (const MultibandColours::Palette& palette);

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    Velmaren::LookAndFeel& looks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorGroup)
};
