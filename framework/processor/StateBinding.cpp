#include "StateBinding.h"

namespace Velmaren
{

const juce::Identifier StateSettingSource::valueProperty ("value");

StateSettingSource::StateSettingSource (StateBindings& owner,
                                        juce::ValueTree& stateTree,
                                        const juce::Identifier& settingKey,
                                        const juce::var& initialValue)
    : bindings (owner), state (stateTree), key (settingKey)
{
    attach (initialValue);
    setting.addListener (this);

    const juce::ScopedLock lock (bindings.lock);
    bindings.sources.add (this);
}

StateSettingSource::~StateSettingSource()
{
    {
        const juce::ScopedLock lock (bindings.lock);
        bindings.sources.removeFirstMatchingValue (this);
    }

    setting.removeListener (this);
}

void StateSettingSource::attach (const juce::var& valueIfMissing)
{
    auto node = state.getChildWithName (key);

    if (! node.isValid())
    {
        node = juce::ValueTree (key);
        state.appendChild (node, nullptr);
    }

    if (! node.hasProperty (valueProperty))
        node.setProperty (valueProperty, valueIfMissing, nullptr);

    // Assigning moves this listener along to the new node.
    const juce::SpinLock::ScopedLockType lock (settingLock);
    setting = node;
}

juce::ValueTree StateSettingSource::currentSetting() const
{
    const juce::SpinLock::ScopedLockType lock (settingLock);
    return setting;
}

juce::var StateSettingSource::getValue() const
{
    return currentSetting()[valueProperty];
}

void StateSettingSource::setValue (const juce::var& newValue)
{
    currentSetting().setProperty (valueProperty, newValue, nullptr);
}

void StateSettingSource::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Listeners hear of a change at once on the message thread, as a property's own
    // Value would tell them; from any other thread the message is posted.
    if (property == valueProperty && tree == currentSetting())
        sendChangeMessage (juce::MessageManager::existsAndIsCurrentThread());
}

void StateSettingSource::followRestoredState()
{
    const auto previous = getValue();
    attach (previous);

    if (getValue() != previous)
        sendChangeMessage (juce::MessageManager::existsAndIsCurrentThread());
}

//==============================================================================
juce::Value StateBindings::bind (juce::ValueTree& state, const juce::Identifier& key, const juce::var& initialValue)
{
    const juce::ScopedLock turn (lock);
    return juce::Value (new StateSettingSource (*this, state, key, initialValue));
}

void StateBindings::replaceState (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& restored)
{
    const juce::ScopedLock turn (lock);
    parameters.replaceState (restored);

    // By index: a listener told of a change may bind or drop a setting meanwhile.
    for (int i = 0; i < sources.size(); ++i)
        sources.getUnchecked (i)->followRestoredState();
}

} // namespace Velmaren
