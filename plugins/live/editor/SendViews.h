#pragma once

#include "PanelStyle.h"

#include <framework/widgets/Slider.h>

class KROLVProcessor;

/** The layout the delay and the reverb share: a knob on each side of a frame, the
    low-pass and high-pass sliders stacked between them, and the send's level fader
    outside the frame at the right. The right knob carries the theme's accent. */
class SendView : public juce::Component
{
public:
    Velmaren::Slider leftKnob, lowPassSlider, highPassSlider, rightKnob, levelFader;
    juce::GroupComponent group;

    PanelStyle::Captions getCaptions() const;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

protected:
    SendView (KROLVProcessor& processor, const juce::String& leftCaption, const juce::String& rightCaption);

private:
    KROLVProcessor& processor;
    const juce::String leftCaption, rightCaption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SendView)
};

/** The delay send: Delay Time and Feedback. */
class DelayView : public SendView
{
public:
    explicit DelayView (KROLVProcessor& processor);

    Velmaren::Slider& timeKnob = leftKnob;
    Velmaren::Slider& feedbackKnob = rightKnob;
};

/** The reverb send: Room Size and Damping. */
class ReverbView : public SendView
{
public:
    explicit ReverbView (KROLVProcessor& processor);

    Velmaren::Slider& roomSizeKnob = leftKnob;
    Velmaren::Slider& dampingKnob = rightKnob;
};
