/*
 * Builds the master section: an output needle meter above a control group that holds the input
 * trim, the polarity button and the output trim. The meter's value comes from the processor's
 * `outputLevel` atomic through `showLevels`, and `restMeters` resets it. `paint` draws the themed
 * background and the title band. `paintOverChildren` writes the knob captions over the children,
 * so they are not hidden by them.
 */
#include "MasterView.h"

#include "KROLVProcessor.h"

MasterView::MasterView (KROLVProcessor& processorToShow)
    : processor (processorToShow)
{
    // Each marker is named by its own text, and its position is parsed from that text, so "-12"
    // sits at -12.0.
    for (const auto* mark : { "-48", "-24", "-12", "-6", "0" })
        outputMeter.getMarkers (true)->setMarker (mark, juce::RelativeCoordinate (juce::String (mark).getDoubleValue()));

    outputMeter.showLogo = true;

    for (auto* knob : { &inputTrimKnob, &outputTrimKnob })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setFillMode (Velmaren::Slider::fromCentre);
    }

    polarityButton.setButtonText (juce::String::fromUTF8 ("\xc3\xb8"));
    polarityButton.setTooltip ("Invert Polarity");

    addAndMakeVisible (outputMeter);
    controlGroup.addAndMakeVisible (inputTrimKnob);
    controlGroup.addAndMakeVisible (polarityButton);
    controlGroup.addAndMakeVisible (outputTrimKnob);
    addAndMakeVisible (controlGroup);

    setWantsKeyboardFocus (true);
    setSize (200, 250);
}

void MasterView::showLevels()
{
    // A relaxed load is enough here because only the latest level is shown and nothing else is
    // read in step with it.
    outputMeter.setValue (processor.outputLevel.load (std::memory_order_relaxed));
}

void MasterView::restMeters()
{
    outputMeter.reset();
}

void MasterView::resized()
{
    // Leaves an 8 px margin on each side and a 30 px title band on top; `jmax` keeps the sizes
    // non-negative when the view is smaller than that. At 200x250 the content is (8, 30, 184,
    // 212), the group takes the bottom 84 px from y 158, and the meter gets the remaining 128 px
    // less 8, which is 120.
    auto content = juce::Rectangle<int> (8, 30, juce::jmax (getWidth() - 16, 0), juce::jmax (getHeight() - 38, 0));
    controlGroup.setBounds (content.removeFromBottom (84));
    outputMeter.setBounds (content.withTrimmedBottom (8));

    auto group = controlGroup.getLocalBounds();
    group.removeFromBottom (4);
    // In a 184x84 group this row is y 20 to 80, inset to x 18 to 166. The knobs take 18 to 78 and
    // 106 to 166, and the button is centred on the 28 px gap between them.
    auto row = group.removeFromBottom (60).reduced (18, 0);
    inputTrimKnob.setBounds (row.removeFromLeft (60));
    outputTrimKnob.setBounds (row.removeFromRight (60));
    polarityButton.setBounds (row.withSizeKeepingCentre (30, 30));
}

void MasterView::paint (juce::Graphics& g)
{
    PanelStyle::looksOf (processor).drawBackground (g, getLocalBounds(), false);

    g.setColour (PanelStyle::textColour (processor));
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisSemiBold, 12.0f));
    // The title is capped to the 30 px band that `resized` leaves free of children.
    g.drawText ("MASTER CONTROLS", getLocalBounds().withHeight (juce::jmin (getHeight(), 30)), juce::Justification::centred, true);
}

PanelStyle::Captions MasterView::getCaptions() const
{
    return PanelStyle::captionsAbove (*this, { { &inputTrimKnob, "Input" }, { &outputTrimKnob, "Output" } });
}

void MasterView::paintOverChildren (juce::Graphics& g)
{
    PanelStyle::drawCaptions (g, getCaptions(), PanelStyle::textColour (processor));
}
