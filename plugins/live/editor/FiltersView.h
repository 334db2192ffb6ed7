#pragma once

#include "PanelStyle.h"

#include <framework/widgets/Button.h>
#include <framework/widgets/Slider.h>

class KROLVProcessor;

/** The high- and low-pass filters' controls in one frame: the high-pass knob on the
    left, the low-pass knob on the right, BUMP between them at the top with a line to the
    knob it belongs to, and a small icon of each slope above its knob. */
class FiltersView : public juce::Component
{
public:
    explicit FiltersView (KROLVProcessor& processor);

    Velmaren::Slider highPassKnob, lowPassKnob;
    Velmaren::Button bumpButton;
    juce::GroupComponent group;

    /** The slope icons as open lines, in panel coordinates; the high-pass one shows the
        bump while BUMP is on. */
    juce::Path getHighPassIcon() const;
    juce::Path getLowPassIcon() const;

    /** The line from BUMP down and across to the high-pass knob. */
    juce::Path getConnector() const;

    PanelStyle::Captions getCaptions() const;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    void onBumpClicked();
    juce::Point<float> iconOrigin (const juce::Component& knob) const;

    KROLVProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltersView)
};
