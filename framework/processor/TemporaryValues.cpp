#include "TemporaryValues.h"

#include "SavedState.h"

#include <algorithm>

namespace Velmaren
{

std::vector<TemporaryValues::Lasting>::iterator TemporaryValues::findAnnounced (const juce::RangedAudioParameter& parameter)
{
    return std::find_if (announced.begin(), announced.end(), [&] (const Lasting& l) { return l.parameter == &parameter; });
}

void TemporaryValues::announce (const juce::RangedAudioParameter& parameter, float lastingNormalisedValue)
{
    const Lasting lasting { &parameter, parameter.getParameterID(), parameter.convertFrom0to1 (lastingNormalisedValue) };
    const juce::ScopedLock turn (lock);
    const auto found = findAnnounced (parameter);

    if (found != announced.end())
        *found = lasting;
    else
        announced.push_back (lasting);

    ++changes;
}

void TemporaryValues::withdraw (const juce::RangedAudioParameter& parameter)
{
    const juce::ScopedLock turn (lock);
    const auto found = findAnnounced (parameter);

    if (found == announced.end())
        return;

    announced.erase (found);
    ++changes;
}

juce::ValueTree TemporaryValues::copyWithLastingValues (const std::function<juce::ValueTree()>& takeCopy) const
{
    // Holds come and go at the pace of a hand, so a second copy is rare and a third rarer.
    for (;;)
    {
        std::vector<Lasting> lastingValues;
        std::uint64_t changesBefore = 0;

        {
            const juce::ScopedLock turn (lock);
            lastingValues = announced;
            changesBefore = changes;
        }

        auto copy = takeCopy();

        if (changes != changesBefore)
            continue;

        for (const auto& lasting : lastingValues)
            SavedState::writeParameterValue (copy, lasting.parameterID, lasting.plainValue);

        return copy;
    }
}

} // namespace Velmaren
