/*
 * Sets up the compressor's switch and four knobs, with the knobs as rotaries without text boxes.
 * It places them at fixed positions and, in paintOverChildren, writes each control's getName
 * beneath it, so renaming a control changes its caption.
 */
#include "CompressorGroup.h"

#include <framework/lookandfeel/Fonts.h>

CompressorGroup::CompressorGroup (Velmaren::LookAndFeel& looksToFollow)
    : looks (looksToFollow)
{
    expandSwitch.setName ("Expand");
    expandSwitch.setTooltip ("Expand Mode");
    expandSwitch.setOrientation (Velmaren::Switch::horizontal);
    addAndMakeVisible (expandSwitch);

    for (auto* knob : { &attackKnob, &releaseKnob, &kneeKnob, &makeupKnob })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        addAndMakeVisible (knob);
    }
}

void CompressorGroup::setColours (const MultibandColours::Palette& palette)
{
    attackKnob.setColour (juce::Slider::rotarySliderFillColourId, palette.blue);
    releaseKnob.setColour (juce::Slider::rotarySliderFillColourId, palette.blue);
    kneeKnob.setColour (juce::Slider::rotarySliderFillColourId, palette.amber);
    makeupKnob.setColour (juce::Slider::rotarySliderFillColourId, palette.green);
}

void CompressorGroup::resized()
{
    expandSwitch.setBounds (8, 25, 45, 25);
    // Knobs start at x = 83 and repeat every 90 px: 83, 173, 263, 353.
    int knobX = 83;

    for (auto* knob : { &attackKnob, &releaseKnob, &kneeKnob, &makeupKnob })
    {
        knob->setBounds (knobX, 4, 60, 60);
        knobX += 90;
    }
}

void CompressorGroup::paintOverChildren (juce::Graphics& g)
{
    g.setColour (looks.getUIColour (4));
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f));

    for (auto* control : std::initializer_list<juce::Component*> { &attackKnob, &releaseKnob, &kneeKnob, &makeupKnob, &expandSwitch })
    {
        const auto area = control->getBounds();
        // The switch's bottom (50) plus 17 and a knob's bottom (64) plus 3 both come to y = 67, so
        // all the captions share one baseline row.
        const auto gap = control == &expandSwitch ? 17 : 3;
        // The text overhangs the control by 5 px on each side, so names wider than the control
        // still fit.
        g.drawText (control->getName(), area.getX() - 5, area.getBottom() + gap, area.getWidth() + 10, 12, juce::Justification::centred, true);
    }
}
