/*
 * Makes a label act as a number box for one parameter. The constructor binds the parameter through
 * the base class, shows its text, and hears the label's text changes and the mouse events of the
 * label and its children. A typed value goes through valueForTypedText inside a key gesture. A
 * press starts the drag state from the current value; each drag step sets the parameter, and the
 * release ends the editor's gestures. An alt-click resets the parameter to its default and clears
 * dragEnabled until the release, so that press neither drags nor ends gestures. The wheel moves
 * the value by at least one interval per turn.
 */
#include "LabelAttachment.h"

#include "WidgetNaming.h"
#include "../editor/AudioProcessorEditor.h"
#include "../widgets/Label.h"

namespace Velmaren
{

namespace
{
    // Pixels of drag per full range, in label heights.
    constexpr float dragLengthInHeights = 15.0f;
    // Wheel deltaY over this is the normalised step; a deltaY of 0.1 moves by 0.02.
    constexpr float wheelStepDivisor = 5.0f;
}

LabelAttachment::LabelAttachment (AudioProcessorEditor& owner, const juce::String& id, Label& label)
    : ParameterAttachment (owner, juce::StringArray (id), label),
      parameterID (id),
      parameter (*findParameter (id))
{
    nameAfterParameter (label, parameter);
    // Without notification, the first text does not reach labelTextChanged and is not sent back as
    // a typed value.
    label.setText (textFor (parameter.getValue()), juce::dontSendNotification);
    label.addListener (this);
    // True takes events from the label's children too, such as its text editor while editing.
    label.addMouseListener (this, true);
}

LabelAttachment::~LabelAttachment()
{
    // The weak reference is null once the label is gone, and its listener lists go with it.
    if (auto* label = dynamic_cast<Label*> (getComponent()))
    {
        label->removeMouseListener (this);
        label->removeListener (this);
    }
}

juce::String LabelAttachment::textFor (float normalisedValue) const
{
    return parameter.getText (normalisedValue, 1024);
}

void LabelAttachment::setComponentValue (const juce::String&, float plainValue)
{
    if (auto* label = dynamic_cast<Label*> (getComponent()))
        label->setText (textFor (parameter.convertTo0to1 (plainValue)), juce::sendNotification);
}

void LabelAttachment::labelTextChanged (juce::Label* label)
{
    const auto value = valueForTypedText (parameter, label->getText());

    // The parameter's own text for what was typed, or its text again for a refused one.
    label->setText (textFor (value.value_or (parameter.getValue())), juce::dontSendNotification);

    if (! value)
        return;

    // The gesture timer starts before the value is sent, so the change lands inside a host gesture
    // that the timer closes.
    beginKeyGesture();
    setParameterValue (parameterID, true, *value);
}

void LabelAttachment::mouseDown (const juce::MouseEvent& e)
{
    if (isReservedClick (e.mods))
        return;

    if (e.mods.isAltDown())
    {
        // The default goes out in its own one-off gesture. Clearing dragEnabled makes the rest of
        // this press ignore drags, and its release end no gestures.
        dragEnabled = false;
        setParameterValue (parameterID, true, parameter.getDefaultValue());
        return;
    }

    editor.stopGestureTimer();

    if (auto* label = getComponent())
        drag.begin (parameter.getValue(), e.getEventRelativeTo (label).position);
}

void LabelAttachment::mouseDrag (const juce::MouseEvent& e)
{
    auto* label = dynamic_cast<Label*> (getComponent());

    if (label == nullptr || isReservedClick (e.mods) || ! e.mouseWasDraggedSinceMouseDown() || ! dragEnabled)
        return;

    // Alt held during a drag pins the value to the default.
    float value = parameter.getDefaultValue();

    if (! e.mods.isAltDown())
    {
        // This is recomputed on each step from the current height: a label 20 px tall needs 300 px
        // of drag for the full range.
        drag.length = dragLengthInHeights * (float) label->getHeight();
        drag.alwaysVelocity = label->velocityDrag;
        // Whatever the step returns is clamped to the normalised range.
        value = juce::jlimit (0.0f, 1.0f, drag.step (e.getEventRelativeTo (label), false, label->dragSensitivity));
    }

    setParameterValue (parameterID, true, value);
}

void LabelAttachment::mouseUp (const juce::MouseEvent& e)
{
    if (isReservedClick (e.mods))
        return;

    if (dragEnabled)
        editor.endAllGestures();

    // Re-arms dragging for the next press, including after an alt-click.
    dragEnabled = true;
}

// Range 0 to 10 with interval 1, current 0.5 (plain 5) and delta 0.02: the target 0.52 is plain
// 5.2, which snaps back to 5. So the next value is 6, and 0.6 is returned.
float LabelAttachment::wheelTarget (float current, float delta) const
{
    const auto& range = parameter.getNormalisableRange();
    const auto target = juce::jlimit (0.0f, 1.0f, current + delta);
    const auto currentPlain = range.snapToLegalValue (range.convertFrom0to1 (current));

    if (range.snapToLegalValue (range.convertFrom0to1 (target)) != currentPlain)
        return target;

    // A step smaller than one interval would snap back: move by one interval instead.
    const auto next = currentPlain + (delta > 0.0f ? range.interval : -range.interval);
    // At an end, the clamp keeps the plain value, the result equals current, and the caller sends
    // nothing.
    return range.convertTo0to1 (juce::jlimit (range.start, range.end, next));
}

void LabelAttachment::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A turn during a press is ignored, so it cannot fight a drag.
    if (e.mods.isAnyMouseButtonDown())
        return;

    editor.startGestureTimer();

    // Honouring isReversed keeps the same physical direction raising the value on every system
    // setting.
    const auto delta = (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) / wheelStepDivisor;

    if (delta == 0.0f)
        return;

    const auto current = parameter.getValue();
    const auto target = wheelTarget (current, delta);

    // A turn that cannot move the value, as at either end, sends nothing.
    if (target != current)
        setParameterValue (parameterID, true, target);
}

} // namespace Velmaren
