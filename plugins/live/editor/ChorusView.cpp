/*
 * Lays out the chorus's three rotary knobs inside one group frame, paints the panel background,
 * and draws the captions above the knobs. When the look changes, it recolours the Detune and Delay
 * arcs but leaves Mix alone.
 */
#include "ChorusView.h"

#include "KROLVProcessor.h"

ChorusView::ChorusView (KROLVProcessor& processorToShow)
    : processor (processorToShow)
{
    for (auto* knob : { &detuneKnob, &delayKnob, &mixKnob })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        group.addAndMakeVisible (knob);
    }

    addAndMakeVisible (group);
    setWantsKeyboardFocus (true);
    setSize (200, 200);
}

void ChorusView::resized()
{
    group.setBounds (getLocalBounds().reduced (8));

    const auto column = group.getWidth() / 3;
    const auto row = group.getLocalBounds().withTrimmedBottom (4);
    // Half of the width left over after dividing by three goes on the left, which centres the
    // columns: a width of 184 gives columns of 61 starting at 0, and a width of 185 gives columns
    // of 61 starting at 1.
    auto x = (group.getWidth() % 3) / 2;

    for (auto* knob : { &detuneKnob, &delayKnob, &mixKnob })
    {
        knob->setBounds (PanelLayout::knobInColumn (x, column, row));
        x += column;
    }
}

PanelStyle::Captions ChorusView::getCaptions() const
{
    return PanelStyle::captionsAbove (*this, { { &detuneKnob, "Detune" }, { &delayKnob, "Delay" }, { &mixKnob, "Mix" } });
}

void ChorusView::paint (juce::Graphics& g)
{
    PanelStyle::looksOf (processor).drawBackground (g, getLocalBounds(), false);
}

void ChorusView::paintOverChildren (juce::Graphics& g)
{
    // Captions are drawn after the children, so the knobs cannot paint over them.
    PanelStyle::drawCaptions (g, getCaptions(), PanelStyle::textColour (processor));
}

void ChorusView::lookAndFeelChanged()
{
    // Only Detune and Delay get the accent arc here; Mix's fill colour is not set.
    for (auto* knob : { &detuneKnob, &delayKnob })
        knob->setColour (juce::Slider::rotarySliderFillColourId, PanelStyle::accentArc (processor));
}
