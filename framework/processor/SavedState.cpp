#include "SavedState.h"

#include "TemporaryValues.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace Velmaren::SavedState
{

const juce::Identifier pluginSize ("plugin_size");
const juce::Identifier pluginTheme ("plugin_theme");
const juce::Identifier version ("version");

namespace
{
    const juce::Identifier parameterType ("PARAM"), idProperty ("id"), valueProperty ("value");
    const juce::String bypassID ("bypass");

    // A real state is a few kilobytes and three elements deep at most (root, PARAMS,
    // PARAM in the older layouts); these leave a wide margin.
    constexpr int largestText = 1 << 20;
    constexpr int deepestNesting = 8;
    constexpr int mostAttributes = 256;

    /** Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF. */
    bool isValidUtf8 (const unsigned char* text, int length)
    {
        for (int i = 0; i < length;)
        {
            const unsigned c = text[i];
            int extra = 0;
            unsigned lowest = 0, codePoint = 0;

            if (c < 0x80)          { ++i; continue; }
            else if ((c & 0xe0) == 0xc0) { extra = 1; lowest = 0x80;    codePoint = c & 0x1f; }
            else if ((c & 0xf0) == 0xe0) { extra = 2; lowest = 0x800;   codePoint = c & 0x0f; }
            else if ((c & 0xf8) == 0xf0) { extra = 3; lowest = 0x10000; codePoint = c & 0x07; }
            else return false;

            if (i + extra >= length)
                return false;

            for (int k = 1; k <= extra; ++k)
            {
                if ((text[i + k] & 0xc0) != 0x80)
                    return false;

                codePoint = (codePoint << 6) | (text[i + k] & 0x3fu);
            }

            if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;

            i += extra + 1;
        }

        return true;
    }

    /** An upper bound of how deep the parser would nest, or false for markup that is
        none of ours (comments, CDATA, document types, processing instructions after the
        declaration). */
    bool nestsShallowly (const char* text, int length)
    {
        int depth = 0;

        for (int i = 0; i < length; ++i)
        {
            if (text[i] != '<')
                continue;

            const char next = i + 1 < length ? text[i + 1] : 0;

            if (next == '!' || (next == '?' && i > 0))
                return false;

            bool quoted = false;
            char quote = 0;
            int end = i + 1;

            for (; end < length; ++end)
            {
                if (quoted)
                    quoted = text[end] != quote;
                else if (text[end] == '"' || text[end] == '\'')
                    quoted = true, quote = text[end];
                else if (text[end] == '>' || text[end] == '<')
                    break;
            }

            if (end >= length || text[end] == '<')
                return false;

            if (next == '/')
                --depth;
            else if (next != '?' && text[end - 1] != '/' && ++depth > deepestNesting)
                return false;

            i = end;
        }

        return true;
    }

    /** An attribute written twice counts once, with its first value: the one the parameter
        tree and every setting run with. Left twice, the restored tree would run with
        the first and a save would write the last. */
    void keepFirstOfEachAttribute (juce::XmlElement& element)
    {
        juce::StringArray names, values;

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (! names.contains (element.getAttributeName (i)))
            {
                names.add (element.getAttributeName (i));
                values.add (element.getAttributeValue (i));
            }
        }

        if (names.size() < element.getNumAttributes())
        {
            element.removeAllAttributes();

            for (int i = 0; i < names.size(); ++i)
                element.setAttribute (names[i], values[i]);
        }

        for (auto* child : element.getChildIterator())
            keepFirstOfEachAttribute (*child);
    }

    bool hasOurShape (const juce::XmlElement& element, int depth)
    {
        if (depth > deepestNesting || element.getNumAttributes() > mostAttributes)
            return false;

        for (auto* child : element.getChildIterator())
            if (! hasOurShape (*child, depth + 1))
                return false;

        return true;
    }
} // namespace

std::unique_ptr<juce::XmlElement> readChunk (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (data == nullptr || sizeInBytes <= headerSize
        || juce::ByteOrder::littleEndianInt (bytes) != juce::ByteOrder::littleEndianInt ("VC2!"))
        return {};

    const auto declared = juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto* text = reinterpret_cast<const char*> (bytes + headerSize);
    const int present = sizeInBytes - headerSize;

    if (declared == 0 || juce::jmin ((juce::int64) declared, (juce::int64) present) > largestText)
        return {};

    // JUCE's container ends the text at its zero byte.
    int length = (int) juce::jmin ((juce::int64) declared, (juce::int64) present);

    for (int i = 0; i < length; ++i)
        if (text[i] == 0)
            length = i;

    if (! isValidUtf8 (bytes + headerSize, length) || ! nestsShallowly (text, length))
        return {};

    auto xml = juce::parseXML (juce::String::fromUTF8 (text, length));

    if (xml == nullptr || ! hasOurShape (*xml, 1))
        return {};

    keepFirstOfEachAttribute (*xml);
    return xml;
}

std::optional<double> windowScale (const juce::var& stored)
{
    const auto scale = exactNumber (stored);

    if (scale && *scale > 0.0 && *scale <= largestScale)
        return scale;

    return std::nullopt;
}

void keepRootReadable (juce::ValueTree& state, const juce::StringArray& themes, const juce::String& themeInForce)
{
    if (state.hasProperty (pluginSize) && ! windowScale (state[pluginSize]))
        state.setProperty (pluginSize, 1.0, nullptr);

    if (state.hasProperty (pluginTheme) && ! themes.contains (state[pluginTheme].toString()))
        state.setProperty (pluginTheme, themeInForce, nullptr);
}

void writeBypass (juce::ValueTree& state, bool bypassed)
{
    juce::ValueTree child (parameterType);
    child.setProperty (idProperty, bypassID, nullptr);
    child.setProperty (valueProperty, bypassed ? 1.0 : 0.0, nullptr);
    state.appendChild (child, nullptr);
}

void writeParameterValue (juce::ValueTree& state, const juce::String& parameterID, float plainValue)
{
    for (auto child : state)
        if (child.hasType (parameterType) && child[idProperty].toString() == parameterID)
            child.setProperty (valueProperty, plainValue, nullptr);
}

bool takeBypass (juce::ValueTree& state)
{
    bool bypassed = false;

    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);

        if (child.hasType (parameterType) && child[idProperty].toString() == bypassID)
        {
            // Like any other value, a text that is no finite number ("inf", "1e309")
            // does not count: the bypass reads off.
            const auto value = finiteNumber (child[valueProperty].toString());
            bypassed = value.has_value() && *value > 0.5f;
            state.removeChild (i, nullptr);
        }
    }

    return bypassed;
}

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
    auto* temporaryValues = temporaryValuesOf (parameters.processor);
    auto currentValue = [temporaryValues] (const juce::RangedAudioParameter& parameter) {
        return parameter.convertFrom0to1 (temporaryValues != nullptr ? temporaryValues->lastingValue (parameter) : parameter.getValue());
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
    /** Before a state's value lands: it lasts, also where a hold holds the parameter now. */
    void noteStateValue (const juce::RangedAudioParameter& parameter, float value, juce::AudioProcessorValueTreeState& parameters)
    {
        if (auto* temporaryValues = temporaryValuesOf (parameters.processor))
            temporaryValues->statePuts (parameter, parameter.convertTo0to1 (value));
    }

    /** Sets a parameter to a plain value as the tree's restore would, but exactly where the
        range allows it. */
    void takeValue (juce::RangedAudioParameter& parameter, float value, juce::AudioProcessorValueTreeState& parameters)
    {
        noteStateValue (parameter, value, parameters);
        const auto& range = parameter.getNormalisableRange();
        const auto stored = range.snapToLegalValue (value);
        auto& raw = *parameters.getRawParameterValue (parameter.paramID);

        // A value it holds already stays as it is: the round trip through the range can
        // move the normalised value by a step, which the host would hear as a change.
        if (raw.load() == stored)
            return;

        const auto normalised = parameter.convertTo0to1 (stored);

        // Ranges with a mapping of their own (such as a table) decide their values
        // themselves: the parameter takes the value as the tree would set it.
        if (std::abs (parameter.convertFrom0to1 (normalised) - stored) > 1.0e-6f * (range.end - range.start))
        {
            const auto asTheTreeSetsIt = parameter.convertTo0to1 (value);

            if (parameter.getValue() != asTheTreeSetsIt)
                parameter.setValueNotifyingHost (asTheTreeSetsIt);

            return;
        }

        if (parameter.getValue() != normalised)
            parameter.setValueNotifyingHost (normalised);

        raw.store (stored);
    }

    /** The value the tree's restore reads from a PARAM child: the parameter's default
        where the child has none. */
    float restoredValue (const juce::ValueTree& child, const juce::RangedAudioParameter& parameter)
    {
        return (float) child.getProperty (valueProperty, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    }
} // namespace

std::optional<double> exactNumber (const juce::var& stored)
{
    const auto digits = stored.toString().trim().toStdString();
    double number = 0.0;
    const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), number);

    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || ! std::isfinite (number))
        return std::nullopt;

    return number;
}

std::optional<float> finiteNumber (const juce::String& text)
{
    const auto number = exactNumber (text);

    if (! number || ! std::isfinite ((float) *number))
        return std::nullopt;

    return (float) *number;
}

void takeRestoredValues (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    // The tree connects a parameter to the last child that names it.
    std::vector<juce::ValueTree> counted;
    juce::StringArray named;

    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);

        if (child.hasType (parameterType) && ! named.contains (child[idProperty].toString()))
        {
            named.add (child[idProperty].toString());
            counted.push_back (child);
        }
    }

    for (auto child = counted.rbegin(); child != counted.rend(); ++child)
        if (auto* parameter = parameters.getParameter ((*child)[idProperty].toString()))
            takeValue (*parameter, restoredValue (*child, *parameter), parameters);
}

void holdLiveValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        if (! child.hasType (parameterType))
            continue;

        if (auto* parameter = parameters.getParameter (child[idProperty].toString()))
        {
            const auto live = parameters.getRawParameterValue (parameter->paramID)->load();

            if (restoredValue (child, *parameter) != live)
                child.setProperty (valueProperty, live, nullptr);
        }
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
            noteStateValue (*parameter, *value, parameters);

            if (parameter->getValue() != normalised)
                parameter->setValueNotifyingHost (normalised);

            takeValue (*parameter, *value, parameters);
        }
    }
}

} // namespace Velmaren::SavedState
