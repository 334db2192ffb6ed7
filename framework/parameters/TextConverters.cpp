/*
 * Parses numbers by one rule and turns plain values into unit text and back. skipNumber scans a
 * sign, digits, one point and an optional exponent by hand. splitNumber lets JUCE read only that
 * checked span, refuses non-finite values and those beyond a float's range, and keeps the trimmed
 * remainder as the unit. readNumber accepts a bare number or one of the given units. The
 * converters accept their own unit or the alternate one, which scales by the threshold, and give
 * NaN for anything else. Formatting switches to the alternate unit near the threshold, trims zeros
 * on request and drops the sign of a zero.
 */
#include "TextConverters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Velmaren
{
namespace
{
    bool isDigit (juce::juce_wchar c)
    {
        return c >= '0' && c <= '9';
    }

    /** Steps over the number at the start of the text; its end, or the start when there is none. */
    juce::String::CharPointerType skipNumber (juce::String::CharPointerType start)
    {
        auto p = start;

        // Only one sign: "+-3" reads as no number.
        if (*p == '+' || *p == '-')
            ++p;

        int digits = 0;

        for (; isDigit (*p); ++p)
            ++digits;

        if (*p == '.')
            for (++p; isDigit (*p); ++p)
                ++digits;

        // Digits on either side of the point count, so "3." and ".5" are numbers, while "." and
        // "-" alone are not.
        if (digits == 0)
            return start;

        // The exponent is taken only when digits follow. "1e3" ends after the 3, while "2e" stops
        // before the e, which is then left as a unit.
        if (*p == 'e' || *p == 'E')
        {
            auto exponent = p + 1;

            if (*exponent == '+' || *exponent == '-')
                ++exponent;

            if (isDigit (*exponent))
            {
                while (isDigit (*exponent))
                    ++exponent;

                p = exponent;
            }
        }

        return p;
    }

    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

    struct NumberAndUnit
    {
        float number;
        juce::String unit;  // what follows the number, without its blanks; may be empty
    };

    std::optional<NumberAndUnit> splitNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        const auto start = trimmed.getCharPointer();
        const auto end = skipNumber (start);

        if (end == start)
            return std::nullopt;

        // JUCE's reading, which takes a point whatever the locale, of what was checked above.
        const auto number = juce::String (start, end).getDoubleValue();

        // "1e39" parses as a double beyond a float's range and is refused, as is anything that
        // overflows to infinity.
        if (! std::isfinite (number) || std::abs (number) > (double) std::numeric_limits<float>::max())
            return std::nullopt;

        // Trailing blanks went with the first trim, so "3 kHz" gives 3 and "kHz".
        return NumberAndUnit { (float) number, juce::String (end).trimStart() };
    }

    bool isUnit (const juce::String& text, const juce::String& unit)
    {
        // A unit that is empty or only blanks never matches. The match ignores case, so "db"
        // matches "dB".
        return unit.trim().isNotEmpty() && text.equalsIgnoreCase (unit.trim());
    }
} // namespace

std::optional<float> readNumber (const juce::String& text, const juce::StringArray& units)
{
    const auto read = splitNumber (text);

    if (! read)
        return std::nullopt;

    // With no units given, the default, only a bare number is read.
    if (read->unit.isNotEmpty() && std::none_of (units.begin(), units.end(), [&read] (const auto& unit) { return isUnit (read->unit, unit); }))
        return std::nullopt;

    return read->number;
}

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
        // Small values are kept in the base unit: with threshold 1000, 999.95 already switches and
        // shows as about 1 kHz, not 1000 Hz.
        if (divide && value + 0.1f >= threshold)
        {
            value /= threshold;
            suffix = alternateUnit;
        }
        else if (! divide && value - 0.1f <= threshold)
        {
            // The multiplying direction scales small values up into the alternate unit: with
            // threshold 1000, 0.5 becomes 500.
            value *= threshold;
            suffix = alternateUnit;
        }
    }

    suffix += unit;

    // Zero decimals rounds to an integer. Otherwise the number gets exactly that many decimals.
    auto number = decimalsToShow == 0 ? juce::String (juce::roundToInt (value))
                                      : juce::String (value, decimalsToShow);

    // Only a fraction loses its trailing zeros: "100" must stay "100".
    if (trimZeros && number.containsChar ('.'))
    {
        // "2.50" becomes "2.5", and "3.00" becomes "3." and then "3".
        number = number.trimCharactersAtEnd ("0");

        if (number.endsWithChar ('.'))
            number = number.dropLastCharacters (1);
    }

    // A small negative value that rounds to zero shows without its sign.
    if (number == "-0.0")
        number = "0.0";
    else if (number == "-0")
        number = "0";

    return number + (spaceBeforeUnit ? " " : "") + suffix;
}

float UnitTextConverter::valueFromText (const juce::String& text) const
{
    const auto read = splitNumber (text);

    if (! read)
        return notANumber;

    // "3k", "3 kHz" and "3KHZ" all match. When dividing, 3 times a threshold of 1000 gives 3000;
    // otherwise the number is divided.
    if (alternateUnit.isNotEmpty() && (isUnit (read->unit, alternateUnit + unit) || isUnit (read->unit, alternateUnit)))
        return divide ? read->number * threshold : read->number / threshold;

    // A bare number counts as the base unit. Any other unit gives NaN.
    return read->unit.isEmpty() || isUnit (read->unit, unit) ? read->number : notANumber;
}

LambdaTextConverter::LambdaTextConverter (ToText toTextFunction, FromText fromTextFunction)
    : toText (std::move (toTextFunction)), fromText (std::move (fromTextFunction))
{
}

juce::String LambdaTextConverter::textFromValue (float value) const
{
    // Without a function of its own, text shows the number with two decimals.
    return toText ? toText (value) : juce::String (value, 2);
}

float LambdaTextConverter::valueFromText (const juce::String& text) const
{
    // No units are passed, so any unit after the number gives NaN.
    return fromText ? fromText (text) : readNumber (text).value_or (notANumber);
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
