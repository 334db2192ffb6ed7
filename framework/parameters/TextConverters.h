#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Velmaren
{

/** Turns a parameter's plain value into the text hosts and widgets show, and back.
    Conversions are const so that one converter can serve the host's thread and the
    editor's thread at the same time. */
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
