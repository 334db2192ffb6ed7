#pragma once

#include "StoredSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Velmaren
{

class StateBindings;

/** The source behind a setting bound into a plug-in's state tree: the property "value"
    of the tree's child named after the setting. It follows the tree when a restore
    replaces it, so a bound setting keeps being saved and shows the restored value.
    It reads as the setting's reading says (StoredSetting): a stored value the reading
    refuses reads as the default and is replaced by it in the tree, at once, also when a
    restore brings it; one it takes is left as it was written. The tree and the setting
    are only touched under the bindings' lock, which the host's saves and restores take
    too. */
class StateSettingSource : public juce::Value::ValueSource
{
public:
    /** The bindings and the state tree must outlive this source (both are the
        processor's, and editors go before it). Called under the bindings' lock. */
    StateSettingSource (StateBindings& owner, juce::ValueTree& stateTree, StoredSetting storedSetting);
    ~StateSettingSource() override;

    juce::var getValue() const override;
    void setValue (const juce::var& newValue) override;

    const juce::Identifier& getKey() const noexcept  { return stored.key; }

    /** Under the bindings' lock, after a restore replaced the tree: moves to the
        restored node. A setting the restored state lacks keeps the value it had.
        True when the value changed. */
    bool followRestoredState();

private:
    static const juce::Identifier valueProperty;

    /** Finds or creates the setting's child; a new child or one without a value takes the
        given value, one whose value does not read takes the default. */
    void attach (const juce::var& replacement);
    bool reads (const juce::var& value) const;

    StateBindings& bindings;
    juce::ValueTree& state;
    const StoredSetting stored;
    juce::ValueTree setting;
};

/** Every setting bound into one processor's state tree, and the state tree's one lock.

    The host saves and restores the state on any of its threads, two at once too, while
    the message thread reads and writes it (the window's scale and theme, the editors'
    settings, presets), and a restore puts a new tree in place of the old and frees it.
    So every reader and writer of the tree, on any thread, goes through the calls below,
    which take the lock, or works on a copy taken under it; even a glance at the tree's
    type may meet a tree being freed. This file is the only one that reaches the
    parameters' tree (AudioProcessorValueTreeState::state and the calls that read or
    replace it), and a CTest check (state_tree_access) keeps it so. The one exception is
    JUCE's own flush of parameter values into their PARAM children, which holds the
    parameter tree's lock; every copy and restore here holds that one too.

    Nothing calls the host while holding the lock: a host may take a lock of its own in
    its callbacks while another of its threads waits on us. A restore therefore brings
    the parameters to their new values before it takes the lock (see replaceState).

    A bound setting's Value, its listeners and its source's listener list belong to the
    message thread: a setting changed on another thread (a restore) is announced to its
    listeners there, by a message, once however many changes come before it is served;
    an open editor shows it as soon as the message thread runs, and one that opens later
    reads it when it binds. */
class StateBindings : private juce::AsyncUpdater
{
public:
    ~StateBindings() override;

    /** Message thread: a value that refers to the setting's node from now on. */
    juce::Value bind (juce::AudioProcessorValueTreeState& parameters, const StoredSetting& setting);

    /** Any thread: replaces the parameter tree's state and moves every bound setting to
        the restored tree. The parameters must already hold the values the restored state
        gives them, each announced to the host: under the lock the restored PARAM children
        are made to read as the parameters' live values (a host's automation may have come
        in between), so that the tree's restore changes no value and calls no one. */
    void replaceState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree restored);

    /** Any thread: a copy of the parameter tree that nothing changes meanwhile. */
    juce::ValueTree copyState (juce::AudioProcessorValueTreeState& parameters);

    /** Any thread: one property of the tree's root. */
    juce::var getRootProperty (juce::AudioProcessorValueTreeState& parameters, const juce::Identifier& key);
    void setRootProperty (juce::AudioProcessorValueTreeState& parameters, const juce::Identifier& key, const juce::var& value);

private:
    friend class StateSettingSource;

    /** Tells every setting bound to the key that its value changed. */
    void notifyChanged (const juce::Identifier& key);

    /** Under the lock: the sources to tell once the lock is released, on the message
        thread; from another thread they are marked, and told by a message. */
    juce::ReferenceCountedArray<StateSettingSource> announce (const juce::Array<StateSettingSource*>& changed);

    /** Message thread: tells the marked sources. */
    void handleAsyncUpdate() override;

    juce::CriticalSection lock;
    juce::Array<StateSettingSource*> sources;
    juce::Array<StateSettingSource*> marked;   // changed on another thread, not yet told
};

} // namespace Velmaren
