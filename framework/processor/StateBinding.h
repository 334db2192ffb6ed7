#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace Velmaren
{

/** The source behind a setting bound into a plug-in's state tree: the property "value"
    of the tree's child named after the setting. It follows the tree when a restore
    replaces it, so a bound setting keeps being saved and shows the restored value. */
class StateSettingSource : public juce::Value::ValueSource,
                           private juce::ValueTree::Listener
{
public:
    /** The state tree must outlive this source (it is the processor's). */
    StateSettingSource (juce::ValueTree& stateTree, const juce::Identifier& settingKey, const juce::var& initialValue);
    ~StateSettingSource() override;

    juce::var getValue() const override;
    void setValue (const juce::var& newValue) override;

private:
    static const juce::Identifier valueProperty;

    /** Finds or creates the setting's child; a new child (or one without a value)
        takes the given value. */
    void attach (const juce::var& valueIfMissing);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    /** The setting's node; a restore on the host's thread may swap it while the editor
        reads it on the message thread. */
    juce::ValueTree currentSetting() const;

    juce::ValueTree& state;
    const juce::Identifier key;
    mutable juce::SpinLock settingLock;
    juce::ValueTree setting;
};

} // namespace Velmaren
