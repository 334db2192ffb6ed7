#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Velmaren
{

class StateBindings;

/** The source behind a setting bound into a plug-in's state tree: the property "value"
    of the tree's child named after the setting. It follows the tree when a restore
    replaces it, so a bound setting keeps being saved and shows the restored value.
    It listens on the setting's own node only: the root's listener list is walked by
    whichever thread saves the state, and must not change under it when an editor
    opens. */
class StateSettingSource : public juce::Value::ValueSource,
                           private juce::ValueTree::Listener
{
public:
    /** The bindings and the state tree must outlive this source (both are the
        processor's, and editors go before it). */
    StateSettingSource (StateBindings& owner, juce::ValueTree& stateTree,
                        const juce::Identifier& settingKey, const juce::var& initialValue);
    ~StateSettingSource() override;

    juce::var getValue() const override;
    void setValue (const juce::var& newValue) override;

    /** After a restore replaced the tree: moves to the restored node. A setting the
        restored state lacks keeps the value it had. */
    void followRestoredState();

private:
    static const juce::Identifier valueProperty;

    /** Finds or creates the setting's child; a new child (or one without a value)
        takes the given value. */
    void attach (const juce::var& valueIfMissing);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The setting's node; a restore on the host's thread may swap it while the editor
        reads it on the message thread. */
    juce::ValueTree currentSetting() const;

    StateBindings& bindings;
    juce::ValueTree& state;
    const juce::Identifier key;
    mutable juce::SpinLock settingLock;
    juce::ValueTree setting;
};

/** Every setting bound into one processor's state tree. Binding and restoring take
    turns, so that a setting is never bound to a tree that a restore is replacing. */
class StateBindings
{
public:
    /** Message thread: a value that refers to the setting's node from now on. */
    juce::Value bind (juce::ValueTree& state, const juce::Identifier& key, const juce::var& initialValue);

    /** Host's thread: replaces the parameter tree's state and moves every bound setting
        to the restored tree. */
    void replaceState (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& restored);

private:
    friend class StateSettingSource;

    juce::CriticalSection lock;
    juce::Array<StateSettingSource*> sources;
};

} // namespace Velmaren
