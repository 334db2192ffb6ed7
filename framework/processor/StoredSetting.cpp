/*
 * Builds StoredSetting readings that accept a stored var only when it is an exact number in the
 * allowed set and turn it into the setting's value. Each reading returns nullopt for anything
 * else. valueOf applies the reading and falls back to the default, or passes the stored value
 * through when there is no reading.
 */
#include "StoredSetting.h"

#include "SavedState.h"

namespace Velmaren
{

StoredSetting StoredSetting::toggle (const juce::Identifier& key, bool defaultValue)
{
    return { key, defaultValue, [] (const juce::var& stored) -> std::optional<juce::var>
    {
        const auto number = SavedState::exactNumber (stored);

        // Only exactly 0 or 1 is accepted, so for example 0.5 and 2 are refused.
        if (number && (*number == 0.0 || *number == 1.0))
            return juce::var (*number == 1.0);

        return std::nullopt;
    } };
}

StoredSetting StoredSetting::number (const juce::Identifier& key, juce::Range<double> range, double defaultValue)
{
    return { key, defaultValue, [range] (const juce::var& stored) -> std::optional<juce::var>
    {
        const auto number = SavedState::exactNumber (stored);

        // Both ends of the range are included.
        if (number && *number >= range.getStart() && *number <= range.getEnd())
            return juce::var (*number);

        return std::nullopt;
    } };
}

StoredSetting StoredSetting::item (const juce::Identifier& key, int firstID, int lastID, int defaultID)
{
    return { key, defaultID, [firstID, lastID] (const juce::var& stored) { return readItem (stored, firstID, lastID); } };
}

std::optional<juce::var> StoredSetting::readItem (const juce::var& stored, int firstID, int lastID)
{
    const auto number = SavedState::exactNumber (stored);

    // A whole number in the inclusive ID range passes, so 3 with IDs 1 to 4 is accepted while 2.5
    // and 5 are refused.
    if (number && *number == std::floor (*number) && *number >= firstID && *number <= lastID)
        return juce::var ((int) *number);

    return std::nullopt;
}

juce::var StoredSetting::valueOf (const juce::var& stored) const
{
    if (read == nullptr)
        return stored;

    // A refused stored value reads as the default, and no stored value is changed here.
    return read (stored).value_or (defaultValue);
}

} // namespace Velmaren
