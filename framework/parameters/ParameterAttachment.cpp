#include "ParameterAttachment.h"

#include "../client/EditIdleBudget.h"

#include "AudioParameter.h"
#include "../editor/AudioProcessorEditor.h"

namespace Velmaren
{

ParameterAttachment::ParameterAttachment (AudioProcessorEditor& owner, const juce::StringArray& parameterIDs,
                                          juce::Component& widget)
    : editor (owner), listenedIDs (parameterIDs), component (&widget)
{
    auto& tree = editor.processor.parameters;

    for (const auto& id : listenedIDs)
    {
        if (id.isEmpty())
            continue;

        if (auto* parameter = tree.getParameter (id))
            entries.push_back (std::make_unique<Entry> (id, *parameter));
    }

    // Listeners last: a callback from another thread may come at once and must find the
    // entries complete. It reaches only the entries and the handover, never a
    // virtual member of an attachment still being built.
    for (const auto& id : listenedIDs)
        if (id.isNotEmpty())
            tree.addParameterListener (id, &changeListener);

    widget.addComponentListener (this);
    widget.addKeyListener (this);
}

ParameterAttachment::~ParameterAttachment()
{
    detachFromParameters();

    if (auto* widget = component.get())
    {
        widget->removeKeyListener (this);
        widget->removeComponentListener (this);
    }
}

void ParameterAttachment::detachFromParameters()
{
    // Removing a listener waits for a callback running on another thread, so once they
    // are gone nothing can touch the entries any more.
    for (const auto& id : listenedIDs)
        if (id.isNotEmpty())
            editor.processor.parameters.removeParameterListener (id, &changeListener);

    changes.cancel();
    entries.clear();
}

bool ParameterAttachment::isBoundTo (const juce::String& parameterID) const
{
    for (const auto& entry : entries)
        if (entry->parameterID == parameterID)
            return true;

    return false;
}

juce::RangedAudioParameter* ParameterAttachment::findParameter (const juce::String& parameterID) const
{
    for (const auto& entry : entries)
        if (entry->parameterID == parameterID)
            return &entry->parameter;

    return nullptr;
}

std::optional<float> ParameterAttachment::valueForTypedText (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    if (const auto* own = dynamic_cast<const AudioParameter*> (&parameter))
        return own->valueForText (text);

    return parameter.getValueForText (text);
}

void ParameterAttachment::setParameterValue (const juce::String& parameterID, bool isNormalised, float value,
                                             WhenNoGestureIsOn whenNoGestureIsOn)
{
    if (updating)
        return;

    auto* parameter = findParameter (parameterID);

    if (parameter == nullptr)
        return;

    const auto normalised = isNormalised ? value : parameter->convertTo0to1 (value);

    if (! changesHeldValue (*parameter, normalised))
        return;

    const juce::ScopedValueSetter<bool> pushing (updating, true);
    std::optional<AudioProcessorEditor::OneOffGesture> ownGesture;

    if (whenNoGestureIsOn == WhenNoGestureIsOn::ownGesture)
        ownGesture.emplace (editor);

    editor.beginGestureIfWanted (*parameter);
    parameter->setValueNotifyingHost (normalised);
}

bool ParameterAttachment::changesHeldValue (const juce::RangedAudioParameter& parameter, float normalisedValue)
{
    if (! std::isfinite (normalisedValue))
        return false;

    // As the parameter would hold it, and as the processing reads that: a plain value that
    // went through the float mapping and back, or one between two steps, is no change.
    const auto* own = dynamic_cast<const AudioParameter*> (&parameter);
    const auto held = own != nullptr ? own->heldValueFor (normalisedValue) : normalisedValue;
    const auto current = parameter.getValue();

    return held != current && parameter.convertFrom0to1 (held) != parameter.convertFrom0to1 (current);
}

void ParameterAttachment::beginKeyGesture()
{
    if (! updating)
        editor.startGestureTimer();
}

bool ParameterAttachment::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Heard before the widget takes the key, which it then handles as ever.
    beginKeyGesture();
    return false;
}

void ParameterAttachment::ChangeListener::parameterChanged (const juce::String& parameterID, float newValue)
{
    attachment.storeChange (parameterID, newValue);
}

void ParameterAttachment::storeChange (const juce::String& parameterID, float newValue)
{
    // Any thread, the audio thread included: store and hand over, nothing more.
    for (const auto& entry : entries)
    {
        if (entry->parameterID == parameterID)
        {
            entry->latestValue.store (newValue, std::memory_order_relaxed);
            entry->changed.store (true, std::memory_order_release);
            changes.handOver();
            return;
        }
    }
}

void ParameterAttachment::showChanges()
{
    if (updating)
        return;

    for (const auto& entry : entries)
    {
        if (! entry->changed.exchange (false, std::memory_order_acquire))
            continue;

        if (EditIdleBudget::isSpentOnThisThread())
        {
            entry->changed.store (true, std::memory_order_relaxed);
            IdleDeferredUpdates::defer (*this);
            return;
        }

        const juce::ScopedValueSetter<bool> pushing (updating, true);
        setComponentValue (entry->parameterID, entry->latestValue.load (std::memory_order_relaxed));
    }

    IdleDeferredUpdates::withdraw (*this);
}

void ParameterAttachment::componentBeingDeleted (juce::Component&)
{
    updating = true;
    detachFromParameters();
}

} // namespace Velmaren
