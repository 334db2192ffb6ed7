/*
 * Binds a slider to one parameter. The constructor copies the parameter's range onto the slider,
 * installs text functions from the parameter, sets the alt-click default and shows the current
 * value, and only then starts listening. A user's move reaches the parameter as a plain value
 * through setParameterValue. A change from elsewhere comes back through setComponentValue with a
 * synchronous notification, which the base class's updating flag stops from going out again.
 */
#include "SliderAttachment.h"

#include "WidgetNaming.h"
#include "../editor/AudioProcessorEditor.h"
#include "../widgets/Slider.h"

namespace Velmaren
{

namespace
{
    // The parameter's range with the ends the slider passes in.
    struct ForwardedRange
    {
        juce::NormalisableRange<float> range;

        // Overwrites the copy's ends with the ones the slider passes, so the mapping always uses
        // the slider's current ends. This needs a mutable lambda.
        juce::NormalisableRange<float>& withEnds (double start, double end)
        {
            range.start = (float) start;
            range.end = (float) end;
            return range;
        }
    };
}

SliderAttachment::SliderAttachment (AudioProcessorEditor& owner, const juce::String& id, Slider& slider)
    : ParameterAttachment (owner, juce::StringArray (id), slider),
      GesturePeriodListener (owner, slider, slider),
      parameterID (id)
{
    // The ID must name a parameter of the tree, or there is nothing to bind to.
    auto& parameter = *findParameter (id);
    const auto range = parameter.getNormalisableRange();

    // An interval or a skew is reproduced by the slider's own skew mapping. Otherwise the
    // parameter's functions, whether custom or linear, are forwarded as they are.
    if (range.interval != 0.0f || range.skew != 1.0f)
    {
        slider.setRange (range.start, range.end, range.interval);
        slider.setSkewFactor (range.skew, range.symmetricSkew);
    }
    else
    {
        // Custom mappings (the Q scale, logarithmic frequencies) drive the slider as they
        // are; each function keeps its own copy, so the slider never points back here.
        slider.setNormalisableRange (juce::NormalisableRange<double> (
            range.start, range.end,
            [forward = ForwardedRange { range }] (double start, double end, double proportion) mutable
            {
                // The slider works in doubles and the parameter's range in floats, so each call
                // converts both ways.
                return (double) forward.withEnds (start, end).convertFrom0to1 ((float) proportion);
            },
            [forward = ForwardedRange { range }] (double start, double end, double value) mutable
            {
                return (double) forward.withEnds (start, end).convertTo0to1 ((float) value);
            },
            [forward = ForwardedRange { range }] (double start, double end, double value) mutable
            {
                return (double) forward.withEnds (start, end).snapToLegalValue ((float) value);
            }));
    }

    slider.textFromValueFunction = [&parameter] (double value)
    {
        // The slider's plain value goes through the parameter's normalised text, capped at 1024
        // characters.
        return parameter.getText (parameter.convertTo0to1 ((float) value), 1024);
    };

    slider.valueFromTextFunction = [&parameter, &slider] (const juce::String& text)
    {
        // A refused text stands for the value the slider holds: nothing changes, and the
        // slider shows that value's text again.
        if (const auto value = valueForTypedText (parameter, text))
            return (double) parameter.convertFrom0to1 (*value);

        return slider.getValue();
    };

    // The third argument makes an alt-click reset to the default too. The default is stored
    // normalised, so it is turned into a plain value.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()), juce::ModifierKeys::altModifier);

    nameAfterParameter (slider, parameter);

    // Without notification, showing the starting value does not push it back to the parameter.
    // updateText then refreshes the box with the text function set above.
    slider.setValue (parameter.convertFrom0to1 (parameter.getValue()), juce::dontSendNotification);
    slider.updateText();

    // Listening starts last, so nothing done above can reach sliderValueChanged.
    slider.addListener (this);
}

SliderAttachment::~SliderAttachment()
{
    if (auto* slider = dynamic_cast<Slider*> (getComponent()))
        slider->removeListener (this);
}

void SliderAttachment::setComponentValue (const juce::String&, float plainValue)
{
    if (auto* slider = dynamic_cast<Slider*> (getComponent()))
        slider->setValue (plainValue, juce::sendNotificationSync);
}

void SliderAttachment::sliderValueChanged (juce::Slider* slider)
{
    // False marks the value as plain; the base class normalises it.
    setParameterValue (parameterID, false, (float) slider->getValue());
}

} // namespace Velmaren
