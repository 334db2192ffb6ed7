/*
 * Connects juce::Value objects to child nodes of a processor's state tree and serialises every
 * access to that tree under one lock. Each source registers with its StateBindings and keeps its
 * node's "value" property readable, replacing refused values with the default. Changes reach
 * listeners through announce: on the message thread they are sent right after the lock is
 * released, and from other threads the sources are marked and told later by an async update. A
 * restore fixes the parameter values in the restored tree first, then swaps the tree in, then
 * moves every source to its new node.
 */
#include "StateBinding.h"

#include "SavedState.h"

namespace Velmaren
{

const juce::Identifier StateSettingSource::valueProperty ("value");

// Attaching with the default means a setting missing from the tree starts at its default. The
// source registers without taking the lock itself because bind already holds it.
StateSettingSource::StateSettingSource (StateBindings& owner, juce::ValueTree& stateTree, StoredSetting storedSetting)
    : bindings (owner), state (stateTree), stored (std::move (storedSetting))
{
    attach (stored.defaultValue);
    bindings.sources.add (this);
}

// Removing the source from both lists under the lock means no later notification or async update
// reaches it.
StateSettingSource::~StateSettingSource()
{
    const juce::ScopedLock lock (bindings.lock);
    bindings.sources.removeFirstMatchingValue (this);
    bindings.marked.removeFirstMatchingValue (this);
}

bool StateSettingSource::reads (const juce::var& value) const
{
    // A setting without a reading accepts every value.
    return stored.read == nullptr || stored.read (value).has_value();
}

void StateSettingSource::attach (const juce::var& replacement)
{
    auto node = state.getChildWithName (stored.key);

    if (! node.isValid())
    {
        node = juce::ValueTree (stored.key);
        state.appendChild (node, nullptr);
    }

    // A stored value the reading accepts is kept as written, and only a refused one is overwritten
    // with the default.
    if (! node.hasProperty (valueProperty))
        node.setProperty (valueProperty, replacement, nullptr);
    else if (! reads (node[valueProperty]))
        node.setProperty (valueProperty, stored.defaultValue, nullptr);

    setting = node;
}

juce::var StateSettingSource::getValue() const
{
    const juce::ScopedLock lock (bindings.lock);
    return stored.valueOf (setting[valueProperty]);
}

void StateSettingSource::setValue (const juce::var& newValue)
{
    {
        const juce::ScopedLock lock (bindings.lock);
        // Values the reading refuses are stored as the default. The comparison happens after
        // reading, so two stored forms that read the same count as equal.
        const auto value = reads (newValue) ? newValue : stored.defaultValue;

        // A control writing back the value it was given leaves the stored text alone.
        if (stored.valueOf (setting[valueProperty]).equalsWithSameType (stored.valueOf (value)))
            return;

        setting.setProperty (valueProperty, value, nullptr);
    }

    // Notifying after the lock is released lets listeners read the setting again without blocking.
    bindings.notifyChanged (stored.key);
}

bool StateSettingSource::followRestoredState()
{
    // The value is read before attach so that, if the restored tree lacks this setting, the node
    // is created with the old value rather than the default.
    const auto previous = stored.valueOf (setting[valueProperty]);
    attach (previous);
    return stored.valueOf (setting[valueProperty]) != previous;
}

//==============================================================================
juce::Value StateBindings::bind (juce::AudioProcessorValueTreeState& parameters, const StoredSetting& setting)
{
    const juce::ScopedLock turn (lock);
    // The Value takes the reference-counted source, which stays alive as long as any Value refers
    // to it.
    return juce::Value (new StateSettingSource (*this, parameters.state, setting));
}

StateBindings::~StateBindings()
{
    // Cancelling the pending update means handleAsyncUpdate never runs on a destroyed object.
    cancelPendingUpdate();
}

juce::ReferenceCountedArray<StateSettingSource> StateBindings::announce (const juce::Array<StateSettingSource*>& changed)
{
    // The listeners may well read the settings again, so they are called once the lock is
    // released, as a Value's own listeners would be. Sources only go away on the message
    // thread or with the processor, so holding a reference until then is enough. A source's
    // listener list is the message thread's: another thread only marks the source.
    juce::ReferenceCountedArray<StateSettingSource> toTellNow;

    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        for (auto* source : changed)
            marked.addIfNotAlreadyThere (source);

        // Repeated triggers before the message is handled merge into one update, which tells every
        // marked source.
        if (! changed.isEmpty())
            triggerAsyncUpdate();

        return toTellNow;
    }

    // The reference-counted array keeps each source alive until its change message is sent, after
    // the lock is released.
    for (auto* source : changed)
        toTellNow.add (source);

    return toTellNow;
}

void StateBindings::handleAsyncUpdate()
{
    juce::ReferenceCountedArray<StateSettingSource> toTell;

    {
        const juce::ScopedLock turn (lock);

        // A source whose last Value went on another thread is being destroyed: left out.
        for (auto* source : marked)
            if (source->getReferenceCount() > 0)
                toTell.add (source);

        // The list is cleared under the lock so that marks added after this point trigger a new
        // update.
        marked.clearQuick();
    }

    // With the synchronous flag, listeners are called on the message thread at once rather than
    // being queued again.
    for (auto* source : toTell)
        source->sendChangeMessage (true);
}

void StateBindings::notifyChanged (const juce::Identifier& key)
{
    juce::ReferenceCountedArray<StateSettingSource> toTellNow;

    {
        const juce::ScopedLock turn (lock);
        juce::Array<StateSettingSource*> bound;

        // Several Values may be bound to one key, and every one of them is told.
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
        // Overwriting the restored PARAM children with the live values first makes the tree
        // replacement change no parameter value.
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
    // The copy is taken under the lock, so no restore or write can change the tree while it is
    // being copied.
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
