#include "StateBinding.h"

namespace Velmaren
{

const juce::Identifier StateSettingSource::valueProperty ("value");

StateSettingSource::StateSettingSource (juce::ValueTree& stateTree,
                                        const juce::Identifier& settingKey,
                                        const juce::var& initialValue)
    : state (stateTree), key (settingKey)
{
    attach (initialValue);
    state.addListener (this);
}

StateSettingSource::~StateSettingSource()
{
    state.removeListener (this);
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

void StateSettingSource::valueTreeRedirected (juce::ValueTree&)
{
    // A restore swapped the whole tree: a setting the restored state lacks keeps the
    // value it had.
    const auto previous = getValue();
    attach (previous);

    if (getValue() != previous)
        sendChangeMessage (juce::MessageManager::existsAndIsCurrentThread());
}

} // namespace Velmaren
