#pragma once

#include "PanelStyle.h"

#include <framework/widgets/Button.h>
#include <framework/widgets/Slider.h>

#include <array>

class KROLVProcessor;

/** The four-band equaliser's controls: one framed row per band, highest band at the
    top, with the frequency knob on the left, the gain knob on the right and an icon of
    the band's shape between them. BELL switches the outer bands between shelf and bell. */
class EqualizerView : public juce::Component
{
public:
    static constexpr int numBands = 4;

    explicit EqualizerView (KROLVProcessor& processor);

    std::array<Velmaren::Slider, numBands> frequencyKnobs, gainKnobs;
    Velmaren::Button hiBellButton, lowBellButton;
    std::array<juce::GroupComponent, numBands> bandGroups;

    /** "Bell", "HighShelf" or "LowShelf": the shape the band's icon shows now (band 0 is the top one). */
    juce::String getIconName (int band) const;

    /** Where the band's icon is drawn, between its knobs. */
    juce::Rectangle<int> getIconArea (int band) const;

    PanelStyle::Captions getCaptions() const;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    void onHiBellClicked();
    void onLowBellClicked();

    KROLVProcessor& processor;
    juce::Path bellIcon, highShelfIcon, lowShelfIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualizerView)
};
