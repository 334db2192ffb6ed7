/*
 * Lays out and paints the panel that the delay and reverb sends share. Two rotary knobs sit inside
 * a group frame with the low-pass and high-pass sliders between them, and a vertical level fader
 * sits outside the frame at its right. The subclasses pass in only the two knob captions. Painting
 * fills the processor's panel background first. It then draws the captions after the children, so
 * they sit on top of the controls.
 */
#include "SendViews.h"

#include "KROLVProcessor.h"

namespace
{

constexpr int popupHoverTimeoutMs = 2000;
constexpr int sliderHeight = 20;

// The two filter sliders and the fader show their value in a popup, not a text box. The popup
// appears while a slider is dragged or hovered and hides again after 2000 ms.
void showValueWithoutTextBox (juce::Slider& slider)
{
    slider.setPopupDisplayEnabled (true, true, nullptr, popupHoverTimeoutMs);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

} // namespace

SendView::SendView (KROLVProcessor& processorToShow, const juce::String& left, const juce::String& right)
    : processor (processorToShow), leftCaption (left), rightCaption (right)
{
    leftKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    group.addAndMakeVisible (leftKnob);

    lowPassSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    lowPassSlider.setFillMode (Velmaren::Slider::fromEnd);
    showValueWithoutTextBox (lowPassSlider);
    group.addAndMakeVisible (lowPassSlider);

    highPassSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    showValueWithoutTextBox (highPassSlider);
    group.addAndMakeVisible (highPassSlider);

    rightKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    group.addAndMakeVisible (rightKnob);

    levelFader.setSliderStyle (juce::Slider::LinearVertical);
    showValueWithoutTextBox (levelFader);
    addAndMakeVisible (levelFader);

    addAndMakeVisible (group);
    setWantsKeyboardFocus (true);
    setSize (200, 200);
}

DelayView::DelayView (KROLVProcessor& processorToShow)
    : SendView (processorToShow, "Delay Time", "Feedback")
{
}

ReverbView::ReverbView (KROLVProcessor& processorToShow)
    : SendView (processorToShow, "Room Size", "Damping")
{
}

void SendView::resized()
{
    // At the default 200 by 200 the area inside the margin is 184 by 184. The fader takes 20
    // pixels and the gap 8 more, so the frame gets 156 by 184.
    auto area = getLocalBounds().reduced (8);
    levelFader.setBounds (area.removeFromRight (20));

    if (area.getWidth() >= 8)
        area.removeFromRight (8);

    group.setBounds (area);

    // The row of controls ends 4 pixels above the frame's bottom.
    const auto rowHeight = juce::jlimit (0, PanelLayout::knobSize, group.getHeight() - 4);
    // The row is at most knobSize high and never negative. It is inset 8 pixels on each side, and
    // its bottom is 4 pixels above the frame's.
    auto row = juce::Rectangle<int> (8, group.getHeight() - 4 - rowHeight, juce::jmax (group.getWidth() - 16, 0), rowHeight);
    leftKnob.setBounds (row.removeFromLeft (PanelLayout::knobSize));
    rightKnob.setBounds (row.removeFromRight (PanelLayout::knobSize));

    auto middle = row.reduced (4, 0);
    lowPassSlider.setBounds (middle.removeFromTop (sliderHeight));
    highPassSlider.setBounds (middle.removeFromBottom (sliderHeight));
}

PanelStyle::Captions SendView::getCaptions() const
{
    return PanelStyle::captionsAbove (*this, { { &leftKnob, leftCaption }, { &lowPassSlider, "LPF" }, { &highPassSlider, "HPF" },
                                               { &rightKnob, rightCaption } });
}

void SendView::paint (juce::Graphics& g)
{
    PanelStyle::looksOf (processor).drawBackground (g, getLocalBounds(), false);
}

void SendView::paintOverChildren (juce::Graphics& g)
{
    PanelStyle::drawCaptions (g, getCaptions(), PanelStyle::textColour (processor));
}

void SendView::lookAndFeelChanged()
{
    rightKnob.setColour (juce::Slider::rotarySliderFillColourId, PanelStyle::accentArc (processor));
}
