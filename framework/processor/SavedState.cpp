#include "SavedState.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace Velmaren::SavedState
{

const juce::Identifier pluginSize ("plugin_size");
const juce::Identifier pluginTheme ("plugin_theme");
const juce::Identifier version ("version");

juce::Identifier stateTypeFor (const juce::String& productName)
{
    return productName.removeCharacters (" ");
}

bool isCurrentVersion (const juce::ValueTree& state, juce::int64 ownVersion)
{
    if (! state.hasProperty (version))
        return false;

    const auto digits = state[version].toString();

    if (! digits.containsOnly ("0123456789"))
        return false;

    // Beyond 18 significant digits the number no longer fits an int64, and it is
    // certainly newer than any version of ours.
    const auto significant = digits.trimCharactersAtStart ("0");
    return significant.length() > 18 || significant.getLargeIntValue() >= ownVersion;
}

void keepCurrentValuesWhereMissing (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier parameterType ("PARAM"), idProperty ("id"), valueProperty ("value");

    auto currentValue = [] (const juce::RangedAudioParameter& parameter) {
        return parameter.convertFrom0to1 (parameter.getValue());
    };

    for (auto child : state)
    {
        if (! child.hasType (parameterType) || ! child.hasProperty (valueProperty))
            continue;

        auto* parameter = parameters.getParameter (child[idProperty].toString());

        if (parameter != nullptr && ! std::isfinite ((double) child[valueProperty]))
            child.setProperty (valueProperty, currentValue (*parameter), nullptr);
    }

    for (auto* processorParameter : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);

        if (parameter == nullptr || parameters.getParameter (parameter->paramID) != parameter
            || state.getChildWithProperty (idProperty, parameter->paramID).isValid())
            continue;

        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, parameter->paramID, nullptr);
        child.setProperty (valueProperty, currentValue (*parameter), nullptr);
        state.appendChild (child, nullptr);
    }
}

namespace
{
    /** Sets a parameter to a plain value, exactly where the range allows it. */
    void takeExactValue (juce::RangedAudioParameter& parameter, float value, juce::AudioProcessorValueTreeState& parameters)
    {
        const auto& range = parameter.getNormalisableRange();
        const auto stored = range.snapToLegalValue (value);
        const auto normalised = parameter.convertTo0to1 (stored);

        // Only a rounding step apart: ranges with a mapping of their own (such as a table)
        // decide their values themselves.
        if (std::abs (parameter.convertFrom0to1 (normalised) - stored) > 1.0e-6f * (range.end - range.start))
            return;

        if (parameter.getValue() != normalised)
            parameter.setValueNotifyingHost (normalised);

        // The tree's restore then finds its value already in place and leaves it.
        parameters.getRawParameterValue (parameter.paramID)->store (stored);
    }

    /** The whole text as a number, when it is one and finite as a float. */
    std::optional<float> finiteNumber (const juce::String& text)
    {
        const auto digits = text.trim().toStdString();
        double number = 0.0;
        const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), number);

        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()
            || ! std::isfinite ((float) number))
            return std::nullopt;

        return (float) number;
    }
} // namespace

void takeExactValues (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier parameterType ("PARAM"), idProperty ("id"), valueProperty ("value");

    for (const auto& child : state)
    {
        if (! child.hasType (parameterType) || ! child.hasProperty (valueProperty))
            continue;

        if (auto* parameter = parameters.getParameter (child[idProperty].toString()))
            takeExactValue (*parameter, (float) child[valueProperty], parameters);
    }
}

void importLegacyParameters (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier legacyType ("PARAMS"), idProperty ("id"), valueProperty ("value");
    const auto legacy = state.getChildWithName (legacyType);

    if (! legacy.isValid())
        return;

    for (auto* processorParameter : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);

        if (parameter == nullptr || parameters.getParameter (parameter->paramID) != parameter)
            continue;

        const auto entry = legacy.getChildWithProperty (idProperty, parameter->paramID);

        if (! entry.isValid())
            continue;

        if (const auto value = finiteNumber (entry[valueProperty].toString()))
        {
            // A value between the legal steps still counts: it snaps to the nearest.
            const auto normalised = parameter->convertTo0to1 (*value);

            if (parameter->getValue() != normalised)
                parameter->setValueNotifyingHost (normalised);

            takeExactValue (*parameter, *value, parameters);
        }
    }
}

} // namespace Velmaren::SavedState
