#pragma once

#include "MultibandColours.h"

#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>
#include <framework/widgets/Label.h>
#include <framework/widgets/Meter.h>
#include <framework/widgets/MeterThumb.h>
#include <framework/widgets/Slider.h>

#include <array>

/** The band strip under the compressor display: the analyser's row of controls along its
    top (with the captions between its knobs) and a column per band: the band's level
    meter with its threshold thumb, In and S, the depth box, and for bands 2 to 4 the box
    of the band's lower crossover. It builds and places its controls; the editor binds
    them and keeps the rules between them. */
class BandStripGroup : public juce::GroupComponent
{
public:
    static constexpr int numBands = 4;

    /** The bands' columns are this far apart. */
    static constexpr int bandPitch = 160;

    explicit BandStripGroup (Velmaren::LookAndFeel& looks);

    Velmaren::Button rtaInButton, rtaPostButton;
    Velmaren::Slider rtaDecayKnob, rtaLengthKnob;
    Velmaren::ComboBox rtaTypeBox, rtaChannelBox;

    std::array<Velmaren::Meter, numBands> bandMeters;
    std::array<Velmaren::MeterThumb, numBands> bandThresholdThumbs;
    std::array<Velmaren::Button, numBands> inButtons, soloButtons;
    std::array<Velmaren::Label, numBands - 1> crossoverBoxes;  // box k - 1 begins band k (bands from 0)
    std::array<Velmaren::Label, numBands> depthBoxes;

    /** The bands' meters dimmed while the editor is off. */
    void setColours (const MultibandColours::Palette& palette, bool enabled);

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    void setUpAnalyserRow();
    void setUpBand (int band);

    Velmaren::LookAndFeel& looks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandStripGroup)
};
