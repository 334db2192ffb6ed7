#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace Velmaren
{

/** The one rule for what reads as a number, which every text typed into a value box and
    every text a host hands in goes through (the converters below, and the parameters
    without one). Blanks at either end are dropped; then comes a decimal number, signed or
    not, with digits before or after its one point and an optional exponent ("-6", "+3",
    "3.", ".5", "-0", "1e3"); then nothing, or blanks and one of the units given, in any
    case ("3 kHz", "3kHz", "-6dB"). Anything else reads as no number, and the value it was
    typed for stays where it is: letters, a unit alone or another one, two numbers, a comma
    for the point ("1,5": "1,500" could mean either), hexadecimal ("0x10"), "nan", "inf",
    an empty text, and a number beyond a float's range. The point is always a point,
    whatever the host's locale. */
std::optional<float> readNumber (const juce::String& text, const juce::StringArray& units = {});

/** Turns a parameter's plain value into the text hosts and widgets show, and back.
    Conversions are const so that one converter can serve the host's thread and the
    editor's thread at the same time.

    valueFromText reads the number with or without the converter's unit, or with its
    alternate unit, alone ("3k") or before the unit ("3 kHz"), which scales it
    (readNumber); a text that reads as no number gives NaN, which a parameter refuses. */
class UnitTextConverter
{
public:
    /** Member defaults: two decimals, no trimming, no blank before the unit. */
    UnitTextConverter() = default;

    UnitTextConverter (juce::String unit,
                       int decimals,
                       bool trimZeros = false,
                       bool spaceBeforeUnit = true,
                       juce::String alternateUnit = {},
                       float threshold = 0.0f,
                       bool divide = true);

    virtual ~UnitTextConverter() = default;

    virtual juce::String textFromValue (float value) const;
    virtual float valueFromText (const juce::String& text) const;

    int decimals = 2;
    bool trimZeros = false;
    bool spaceBeforeUnit = false;
    juce::String unit;
    juce::String alternateUnit;
    float threshold = 0.0f;
    bool divide = true;

protected:
    juce::String format (float value, int decimalsToShow) const;
};

/** Texts by functions of the plug-in's own. Without fromText a text reads as a bare number
    (readNumber), or as NaN; a fromText of its own follows the same rule. */
class LambdaTextConverter : public UnitTextConverter
{
public:
    using ToText = std::function<juce::String (float)>;
    using FromText = std::function<float (const juce::String&)>;

    LambdaTextConverter (ToText toText, FromText fromText);

    juce::String textFromValue (float value) const override;
    float valueFromText (const juce::String& text) const override;

    ToText toText;
    FromText fromText;
};

/** Hz below 1 kHz without decimals, kHz from there up with one or two. */
class FrequencyTextConverter : public UnitTextConverter
{
public:
    explicit FrequencyTextConverter (bool twoDecimalsAboveThreshold);

    juce::String textFromValue (float value) const override;

    const bool twoDecimalsAboveThreshold;
};

} // namespace Velmaren
