#include "TextConverters.h"

namespace Velmaren
{

UnitTextConverter::UnitTextConverter (juce::String unitText,
                                      int decimalPlaces,
                                      bool trimTrailingZeros,
                                      bool blankBeforeUnit,
                                      juce::String alternateUnitText,
                                      float switchThreshold,
                                      bool divideAboveThreshold)
    : decimals (decimalPlaces),
      trimZeros (trimTrailingZeros),
      spaceBeforeUnit (blankBeforeUnit),
      unit (std::move (unitText)),
      alternateUnit (std::move (alternateUnitText)),
      threshold (switchThreshold),
      divide (divideAboveThreshold)
{
}

juce::String UnitTextConverter::textFromValue (float value) const
{
    return format (value, decimals);
}

juce::String UnitTextConverter::format (float value, int decimalsToShow) const
{
    juce::String suffix;

    if (alternateUnit.isNotEmpty())
    {
        if (divide && value + 0.1f >= threshold)
        {
            value /= threshold;
            suffix = alternateUnit;
        }
        else if (! divide && value - 0.1f <= threshold)
        {
            value *= threshold;
            suffix = alternateUnit;
        }
    }

    suffix += unit;

    auto number = decimalsToShow == 0 ? juce::String (juce::roundToInt (value))
                                      : juce::String (value, decimalsToShow);

    // Only a fraction loses its trailing zeros: "100" must stay "100".
    if (trimZeros && number.containsChar ('.'))
    {
        number = number.trimCharactersAtEnd ("0");

        if (number.endsWithChar ('.'))
            number = number.dropLastCharacters (1);
    }

    if (number == "-0.0")
        number = "0.0";
    else if (number == "-0")
        number = "0";

    return number + (spaceBeforeUnit ? " " : "") + suffix;
}

float UnitTextConverter::valueFromText (const juce::String& text) const
{
    if (unit.isEmpty() && alternateUnit.isEmpty())
        return text.getFloatValue();

    const auto number = text.upToFirstOccurrenceOf (alternateUnit + unit, false, true).getFloatValue();

    if (alternateUnit.isEmpty() || ! text.containsIgnoreCase (alternateUnit))
        return number;

    return divide ? number * threshold : number / threshold;
}

LambdaTextConverter::LambdaTextConverter (ToText toTextFunction, FromText fromTextFunction)
    : toText (std::move (toTextFunction)), fromText (std::move (fromTextFunction))
{
}

juce::String LambdaTextConverter::textFromValue (float value) const
{
    return toText ? toText (value) : juce::String (value, 2);
}

float LambdaTextConverter::valueFromText (const juce::String& text) const
{
    return fromText ? fromText (text) : text.getFloatValue();
}

FrequencyTextConverter::FrequencyTextConverter (bool twoDecimals)
    : UnitTextConverter ("Hz", 0, false, true, "k", 1000.0f, true),
      twoDecimalsAboveThreshold (twoDecimals)
{
}

juce::String FrequencyTextConverter::textFromValue (float value) const
{
    // The decimals depend on the value; they are worked out per call rather than stored,
    // so concurrent callers never see each other's choice.
    const int decimalsForValue = value < threshold ? 0 : (twoDecimalsAboveThreshold ? 2 : 1);
    return format (value, decimalsForValue);
}

} // namespace Velmaren
