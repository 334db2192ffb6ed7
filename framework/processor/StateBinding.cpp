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
    setting = state.getChildWithName (key);

    if (! setting.isValid())
    {
        setting = juce::ValueTree (key);
        state.appendChild (setting, nullptr);
    }

    if (! setting.hasProperty (valueProperty))
        setting.setProperty (valueProperty, valueIfMissing, nullptr);
}

juce::var StateSettingSource::getValue() const
{
    return setting[valueProperty];
}

void StateSettingSource::setValue (const juce::var& newValue)
{
    setting.setProperty (valueProperty, newValue, nullptr);
}

void StateSettingSource::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == setting && property == valueProperty)
        sendChangeMessage (false);
}

void StateSettingSource::valueTreeRedirected (juce::ValueTree&)
{
    // A restore swapped the whole tree: a setting the restored state lacks keeps the
    // value it had.
    const auto previous = getValue();
    attach (previous);

    if (getValue() != previous)
        sendChangeMessage (false);
}

} // namespace Velmaren
