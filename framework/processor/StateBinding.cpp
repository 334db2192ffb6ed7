#include "StateBinding.h"

#include "SavedState.h"

namespace Velmaren
{

const juce::Identifier StateSettingSource::valueProperty ("value");

StateSettingSource::StateSettingSource (StateBindings& owner, juce::ValueTree& stateTree,
                                        const juce::Identifier& settingKey, const juce::var& initialValue,
                                        SettingCheck check)
    : bindings (owner), state (stateTree), key (settingKey), fallback (initialValue), isUsable (std::move (check))
{
    attach (initialValue);
    bindings.sources.add (this);
}

StateSettingSource::~StateSettingSource()
{
    const juce::ScopedLock lock (bindings.lock);
    bindings.sources.removeFirstMatchingValue (this);
}

juce::var StateSettingSource::checked (const juce::var& stored) const
{
    return isUsable == nullptr || isUsable (stored) ? stored : fallback;
}

void StateSettingSource::attach (const juce::var& replacement)
{
    auto node = state.getChildWithName (key);

    if (! node.isValid())
    {
        node = juce::ValueTree (key);
        state.appendChild (node, nullptr);
    }

    if (! node.hasProperty (valueProperty))
        node.setProperty (valueProperty, replacement, nullptr);
    else if (isUsable != nullptr && ! isUsable (node[valueProperty]))
        node.setProperty (valueProperty, fallback, nullptr);

    setting = node;
}

juce::var StateSettingSource::getValue() const
{
    const juce::ScopedLock lock (bindings.lock);
    return checked (setting[valueProperty]);
}

void StateSettingSource::setValue (const juce::var& newValue)
{
    {
        const juce::ScopedLock lock (bindings.lock);
        const auto value = checked (newValue);

        if (setting[valueProperty].equalsWithSameType (value))
            return;

        setting.setProperty (valueProperty, value, nullptr);
    }

    bindings.notifyChanged (key);
}

bool StateSettingSource::followRestoredState()
{
    const auto previous = checked (setting[valueProperty]);
    attach (previous);
    return checked (setting[valueProperty]) != previous;
}

//==============================================================================
juce::Value StateBindings::bind (juce::ValueTree& state, const juce::Identifier& key, const juce::var& initialValue,
                                 SettingCheck check)
{
    const juce::ScopedLock turn (lock);
    return juce::Value (new StateSettingSource (*this, state, key, initialValue, std::move (check)));
}

juce::ReferenceCountedArray<StateSettingSource> StateBindings::announce (const juce::Array<StateSettingSource*>& changed)
{
    // The listeners may well read the settings again, so on the message thread they are
    // called once the lock is released, as a Value's own listeners would be: at once.
    // Sources only go away on the message thread or with the processor, so holding a
    // reference until then is enough. Other threads post the news.
    juce::ReferenceCountedArray<StateSettingSource> toTellNow;
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    for (auto* source : changed)
    {
        if (onMessageThread)
            toTellNow.add (source);
        else
            source->sendChangeMessage (false);
    }

    return toTellNow;
}

void StateBindings::notifyChanged (const juce::Identifier& key)
{
    juce::ReferenceCountedArray<StateSettingSource> toTellNow;

    {
        const juce::ScopedLock turn (lock);
        juce::Array<StateSettingSource*> bound;

        for (auto* source : sources)
            if (source->getKey() == key)
                bound.add (source);

        toTellNow = announce (bound);
    }

    for (auto* source : toTellNow)
        source->sendChangeMessage (true);
}

void StateBindings::replaceState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree restored)
{
    juce::ReferenceCountedArray<StateSettingSource> toTellNow;

    {
        const juce::ScopedLock turn (lock);
        SavedState::holdLiveValues (restored, parameters);
        parameters.replaceState (restored);
        juce::Array<StateSettingSource*> changed;

        for (auto* source : sources)
            if (source->followRestoredState())
                changed.add (source);

        toTellNow = announce (changed);
    }

    for (auto* source : toTellNow)
        source->sendChangeMessage (true);
}

juce::ValueTree StateBindings::copyState (juce::AudioProcessorValueTreeState& parameters)
{
    const juce::ScopedLock turn (lock);
    return parameters.copyState();
}

juce::var StateBindings::getRootProperty (juce::AudioProcessorValueTreeState& parameters, const juce::Identifier& key)
{
    const juce::ScopedLock turn (lock);
    return parameters.state.getProperty (key);
}

void StateBindings::setRootProperty (juce::AudioProcessorValueTreeState& parameters, const juce::Identifier& key,
                                     const juce::var& value)
{
    const juce::ScopedLock turn (lock);
    parameters.state.setProperty (key, value, nullptr);
}

} // namespace Velmaren
