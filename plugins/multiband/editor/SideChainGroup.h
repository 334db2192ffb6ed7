#pragma once

#include "MultibandColours.h"

#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/widgets/Button.h>
#include <framework/widgets/ComboBox.h>

/** The side chain's switches under the caption "Sidechain Input": the external key, the
    side EQ and listening to the key, and the side EQ's shape box, whose menu shows each
    shape's icon. */
class SideChainGroup : public juce::GroupComponent
{
public:
    explicit SideChainGroup (Velmaren::LookAndFeel& looks);

    Velmaren::Button externalKeyButton, sideEqInButton, listenButton;
    Velmaren::ComboBox shapeBox;

    /** The side EQ's band type of a shape item (1..9); 0 for anything else. */
    static int bandTypeOfShape (int shapeItem);

    void setColours (const MultibandColours::Palette& palette);

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    void fillShapeMenu();

    Velmaren::LookAndFeel& looks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideChainGroup)
};
