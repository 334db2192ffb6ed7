#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace Velmaren
{

/** A setting kept in the saved state beside the parameters (a child named by its key,
    holding one property "value"), and the one way its stored value is read.

    A saved state is outside input: a stored value may be anything. The reading turns it
    into the value the instance runs with, or into nothing when it is none the setting
    can take; then the setting has its default, and the default is what the state holds
    from then on. The state's binding, the control that shows the setting and the
    processing that uses it all go through this reading, so none of them can take a
    stored text differently from the others (a text that reads as 0 while a button shows
    it on), and a state saved after a restore reads back what the instance runs with.
    A stored value that reads well is kept as it was written.

    A reading runs on whichever thread reads or restores the setting: it looks only at
    what it holds itself, never at a widget. */
struct StoredSetting
{
    using Reading = std::function<std::optional<juce::var> (const juce::var& stored)>;

    juce::Identifier key;
    juce::var defaultValue;
    Reading read;

    /** On or off: the numbers 0 and 1 exactly, nothing else ("true", "0.5", "1e-50"). */
    static StoredSetting toggle (const juce::Identifier& key, bool defaultValue);

    /** A finite number within the range, both ends included. */
    static StoredSetting number (const juce::Identifier& key, juce::Range<double> range, double defaultValue);

    /** A whole number from firstID to lastID, both included: the ID of a box's item. */
    static StoredSetting item (const juce::Identifier& key, int firstID, int lastID, int defaultID);

    /** The reading of item, for a range of IDs that may change. */
    static std::optional<juce::var> readItem (const juce::var& stored, int firstID, int lastID);

    /** The value the instance runs with for a stored value: its reading, or the default. */
    juce::var valueOf (const juce::var& stored) const;
};

} // namespace Velmaren
