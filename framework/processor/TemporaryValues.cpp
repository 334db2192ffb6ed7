#include "TemporaryValues.h"

#include "SavedState.h"

namespace Velmaren
{

void TemporaryValues::prepare (const juce::Array<juce::AudioProcessorParameter*>& processorParameters)
{
    parameters = processorParameters;
    slots = std::make_unique<Slot[]> ((size_t) parameters.size());
}

TemporaryValues::Slot* TemporaryValues::slotOf (int parameterIndex) const noexcept
{
    return juce::isPositiveAndBelow (parameterIndex, parameters.size()) ? &slots[(size_t) parameterIndex] : nullptr;
}

void TemporaryValues::announce (const juce::AudioProcessorParameter& parameter, float lastingValue, float temporaryValue)
{
    if (auto* slot = slotOf (parameter.getParameterIndex()))
    {
        slot->lasting = lastingValue;
        slot->temporary = temporaryValue;
        ++changes;
    }
}

void TemporaryValues::withdraw (const juce::AudioProcessorParameter& parameter)
{
    if (auto* slot = slotOf (parameter.getParameterIndex()); slot != nullptr && isHeld (*slot))
    {
        // Counted first: a save that finds the hold gone finds the count moved too.
        ++changes;
        slot->temporary = notHeld;
    }
}

void TemporaryValues::endInLastingValue (const juce::AudioProcessorParameter& parameter, const std::function<void (float)>& put)
{
    auto* slot = slotOf (parameter.getParameterIndex());

    if (slot == nullptr || ! isHeld (*slot))
        return;

    // The host marks its value before the value lands: a mark seen after putting ours in
    // place may have landed before it, so the host's is put in place again.
    for (auto value = slot->lasting.load();; )
    {
        put (value);
        const auto now = slot->lasting.load();

        if (now == value)
            break;

        value = now;
    }

    withdraw (parameter);
}

float TemporaryValues::lastingValue (const juce::AudioProcessorParameter& parameter) const
{
    if (auto* slot = slotOf (parameter.getParameterIndex()); slot != nullptr && isHeld (*slot))
        return slot->lasting;

    return parameter.getValue();
}

void TemporaryValues::hostSets (int parameterIndex, float normalisedValue) noexcept
{
    auto* slot = slotOf (parameterIndex);

    if (slot == nullptr)
        return;

    const auto value = juce::jlimit (0.0f, 1.0f, normalisedValue);
    const auto temporary = slot->temporary.load();

    // The very value the hold set is the host's echo of it.
    if (! std::isnan (temporary) && value != temporary)
        slot->lasting = value;
}

void TemporaryValues::statePuts (const juce::AudioProcessorParameter& parameter, float normalisedValue) noexcept
{
    if (auto* slot = slotOf (parameter.getParameterIndex()); slot != nullptr && isHeld (*slot))
        slot->lasting = normalisedValue;
}

juce::ValueTree TemporaryValues::copyWithLastingValues (const std::function<juce::ValueTree()>& takeCopy) const
{
    // Holds come and go at the pace of a hand, so a second copy is rare and a third rarer.
    for (;;)
    {
        const auto changesBefore = changes.load();
        auto copy = takeCopy();

        // Read after the copy: a value the host set meanwhile is the newer one.
        for (int i = 0; i < parameters.size(); ++i)
            if (auto* held = dynamic_cast<const juce::RangedAudioParameter*> (parameters[i]); held != nullptr && isHeld (slots[(size_t) i]))
                SavedState::writeParameterValue (copy, held->getParameterID(), held->convertFrom0to1 (slots[(size_t) i].lasting));

        if (changes.load() == changesBefore)
            return copy;
    }
}

} // namespace Velmaren
