/*
 * Implements a set of host-facing parameters on JUCE's RangedAudioParameter: a shared base that
 * keeps a range and an atomic normalised value, plus switch, float, choice, integer and meter
 * kinds. Every incoming value passes through setValue. It drops non-finite input, clamps to 0..1
 * and stores the normalised form that a round trip through the plain value gives, so the host
 * reads the same value before and after a save and restore. Each kind supplies its own default,
 * step count and text conversion. Text is parsed through plainValueForText, using either an
 * optional UnitTextConverter or a number reader, and the kinds then normalise the plain result.
 * Constructors write their default straight into the value, not through setValue.
 */
#include "AudioParameter.h"

#include <cmath>

namespace Velmaren
{
namespace
{
    /** The normalised value a parameter holds for a value set: that of its plain value, as
        a restore brings it back. A continuous value takes that form only where the form
        maps back to the same plain value (always, but for the last bit of some skewed
        mappings); so a whole stretch of values that one plain value stands for, such as
        the bottom of a strongly skewed range, reads back as that plain value at once. */
    float heldForm (const juce::RangedAudioParameter& parameter, float normalised, bool stepped)
    {
        // Both conversions go through RangedAudioParameter, which clamps and snaps to the range's
        // legal values. With a choice range 1..3 step 1, normalised 0.6 gives plain 2.2, which
        // snaps to 2 and has the form 0.5.
        const auto plain = parameter.convertFrom0to1 (normalised);
        const auto form = parameter.convertTo0to1 (plain);
        // A stepped range keeps the snapped form outright. A continuous one keeps the form only if
        // it maps back to the same plain value; otherwise it keeps the caller's value, so float
        // rounding never shifts it to a different plain value.
        return stepped || parameter.convertFrom0to1 (form) == plain ? form : normalised;
    }
} // namespace

// stepped is worked out once here from the range member, so it relies on range being declared
// before stepped in the class.
AudioParameter::AudioParameter (const juce::String& parameterID,
                                const juce::String& parameterName,
                                const juce::String& parameterLabel,
                                juce::NormalisableRange<float> normalisableRange,
                                Category parameterCategory,
                                bool isAutomatableParameter)
    : juce::RangedAudioParameter (juce::ParameterID { parameterID },
                                  parameterName,
                                  juce::AudioProcessorParameterWithIDAttributes()
                                      .withLabel (parameterLabel)
                                      .withCategory (parameterCategory)
                                      .withAutomatable (isAutomatableParameter)),
      range (std::move (normalisableRange)),
      automatable (isAutomatableParameter),
      stepped (hasSteps (range))
{
}

bool AudioParameter::hasSteps (const juce::NormalisableRange<float>& range)
{
    // A positive interval means explicit steps.
    if (range.interval > 0.0f)
        return true;

    // A range that maps through functions of its own (a table) has its entries as steps.
    const juce::NormalisableRange<float> formula (range.start, range.end, range.interval, range.skew, range.symmetricSkew);

    // Otherwise a range with the same start, end, interval and skew but the built-in formula is
    // compared at five sample proportions. Any difference shows that the range uses mapping
    // functions of its own. A range whose functions agree with the formula at all five points
    // counts as continuous.
    for (auto proportion : { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f })
        if (formula.convertFrom0to1 (proportion) != range.convertFrom0to1 (proportion))
            return true;

    return false;
}

float AudioParameter::getValue() const
{
    // Relaxed loads and stores keep the value itself atomic between threads, but they order
    // nothing else around it.
    return value.load (std::memory_order_relaxed);
}

void AudioParameter::setValue (float newValue)
{
    // A NaN or an infinity leaves the held value unchanged.
    if (! std::isfinite (newValue))
        return;

    value.store (heldValueFor (newValue), std::memory_order_relaxed);
}

// isDiscrete is virtual, so a kind that reports itself discrete is snapped even when hasSteps
// found its range continuous.
float AudioParameter::heldValueFor (float normalisedValue) const
{
    // A non-finite input returns the current value, which matches what setValue would keep.
    if (! std::isfinite (normalisedValue))
        return getValue();

    // The value is held as a restore of its plain value brings it back: a switch, a choice
    // or a value with steps as exactly one of its steps. So the host reads at once what it
    // reads after any save and restore. The processing takes the plain value either way.
    return heldForm (*this, juce::jlimit (0.0f, 1.0f, normalisedValue), stepped || isDiscrete());
}

juce::String AudioParameter::cutToLength (const juce::String& text, int maximumStringLength)
{
    // A length of zero or less falls back to 1024 characters; substring clamps a limit that runs
    // past the end of the text.
    return text.substring (0, maximumStringLength > 0 ? maximumStringLength : 1024);
}

juce::String AudioParameter::getName (int maximumStringLength) const
{
    return cutToLength (name, maximumStringLength);
}

juce::String AudioParameter::getLabel() const
{
    return label;
}

juce::String AudioParameter::labelBeside (const UnitTextConverter* converter) const
{
    // The label is left empty when a converter carries a non-empty unit; otherwise the parameter's
    // own label is returned.
    return converter != nullptr && converter->unit.isNotEmpty() ? juce::String() : label;
}

std::optional<float> AudioParameter::plainValueForText (const UnitTextConverter* converter, const juce::String& text) const
{
    // Without a converter, the text is read as a number, with the parameter's label passed along
    // to the reader.
    if (converter == nullptr)
        return readNumber (text, { label });

    // A converter reads a text that is no number, "nan" and "inf" as values that are not finite.
    const auto plain = converter->valueFromText (text);
    // A non-finite result becomes nullopt, so callers see unreadable text instead of a NaN.
    return std::isfinite (plain) ? std::optional<float> (plain) : std::nullopt;
}

std::optional<float> AudioParameter::valueForText (const juce::String& text) const
{
    return plainValueForText (nullptr, text);
}

float AudioParameter::getValueForText (const juce::String& text) const
{
    // Unreadable text gives back the current normalised value, so a failed parse leaves the
    // parameter where it is.
    return valueForText (text).value_or (getValue());
}

bool AudioParameter::isAutomatable() const
{
    return automatable;
}

bool AudioParameter::isMetaParameter() const
{
    return false;
}

const juce::NormalisableRange<float>& AudioParameter::getNormalisableRange() const
{
    return range;
}

//==============================================================================
AudioParameterBool::AudioParameterBool (const juce::String& parameterID,
                                        const juce::String& parameterName,
                                        bool defaultOn,
                                        juce::String textWhenOn,
                                        juce::String textWhenOff,
                                        bool isAutomatableParameter)
    : AudioParameter (parameterID, parameterName, {}, { 0.0f, 1.0f, 1.0f }, genericParameter, isAutomatableParameter),
      defaultState (defaultOn),
      onText (std::move (textWhenOn)),
      offText (std::move (textWhenOff))
{
    // With range 0..1 and step 1, the normalised value equals the state: 1 for on, 0 for off.
    value = convertTo0to1 (defaultOn ? 1.0f : 0.0f);
}

float AudioParameterBool::getDefaultValue() const
{
    // This agrees with the value the constructor stores, because the range is 0..1.
    return defaultState ? 1.0f : 0.0f;
}

int AudioParameterBool::getNumSteps() const
{
    return 2;
}

bool AudioParameterBool::isDiscrete() const
{
    return true;
}

bool AudioParameterBool::isBoolean() const
{
    return true;
}

juce::String AudioParameterBool::getText (float normalisedValue, int maximumStringLength) const
{
    // Any value below 0.5 shows the off text; 0.5 and above shows the on text.
    return cutToLength (normalisedValue < 0.5f ? offText : onText, maximumStringLength);
}

std::optional<float> AudioParameterBool::valueForText (const juce::String& text) const
{
    // Only an exact match with the on text gives 1. The off text and any other text give 0, so
    // this kind never reports unreadable text.
    return text == onText ? 1.0f : 0.0f;
}

//==============================================================================
AudioParameterFloat::AudioParameterFloat (const juce::String& parameterID,
                                          const juce::String& parameterName,
                                          const juce::String& parameterLabel,
                                          juce::NormalisableRange<float> normalisableRange,
                                          float defaultPlainValue,
                                          std::unique_ptr<UnitTextConverter> textConverter,
                                          bool isAutomatableParameter,
                                          bool isDiscreteParameter)
    : AudioParameter (parameterID, parameterName, parameterLabel, std::move (normalisableRange),
                      genericParameter, isAutomatableParameter),
      defaultValue (defaultPlainValue),
      discrete (isDiscreteParameter),
      converter (std::move (textConverter))
{
    // The qualified call names this class's version and stores the default's held form directly.
    value = AudioParameterFloat::getDefaultValue();
}

// The default goes through the same round trip as setValue, with stepped passed as false, so the
// form is used only when it maps back to the same plain value.
float AudioParameterFloat::getDefaultValue() const
{
    // The form the parameter holds, so that a reset to the default is seen as one.
    return heldForm (*this, convertTo0to1 (defaultValue), false);
}

bool AudioParameterFloat::isDiscrete() const
{
    return discrete;
}

juce::String AudioParameterFloat::getLabel() const
{
    return labelBeside (converter.get());
}

juce::String AudioParameterFloat::getText (float normalisedValue, int maximumStringLength) const
{
    const auto plain = convertFrom0to1 (normalisedValue);
    // Without a converter, the plain value shows with two decimals, so 3.14159 reads as 3.14. The
    // length cut applies after the converter's text as well.
    return cutToLength (converter != nullptr ? converter->textFromValue (plain) : juce::String (plain, 2),
                        maximumStringLength);
}

std::optional<float> AudioParameterFloat::valueForText (const juce::String& text) const
{
    // A parsed plain value is normalised by convertTo0to1, which snaps it to the range. Unreadable
    // text stays nullopt, so getValueForText can fall back to the current value.
    if (const auto plain = plainValueForText (converter.get(), text))
        return convertTo0to1 (*plain);

    return std::nullopt;
}

//==============================================================================
AudioParameterChoice::AudioParameterChoice (const juce::String& parameterID,
                                            const juce::String& parameterName,
                                            juce::StringArray itemTexts,
                                            int defaultItem,
                                            bool isAutomatableParameter)
    : AudioParameter (parameterID, parameterName, {},
                      { 1.0f, (float) itemTexts.size(), 1.0f }, genericParameter, isAutomatableParameter),
      items (std::move (itemTexts)),
      defaultIndex (defaultItem)
{
    value = convertTo0to1 ((float) defaultItem);
}

float AudioParameterChoice::getDefaultValue() const
{
    return convertTo0to1 ((float) defaultIndex);
}

int AudioParameterChoice::getNumSteps() const
{
    // There is one step per item.
    return items.size();
}

bool AudioParameterChoice::isDiscrete() const
{
    return true;
}

bool AudioParameterChoice::isBoolean() const
{
    // Exactly two items count as a switch.
    return items.size() == 2;
}

juce::String AudioParameterChoice::getText (float normalisedValue, int maximumStringLength) const
{
    // Items sit at plain values 1..N with step 1, so snapping and subtracting one gives the index.
    // With three items, normalised 0.6 gives plain 2.2, which snaps to 2 and gives index 1. An
    // index outside the list shows the first item.
    const auto index = (int) range.snapToLegalValue (convertFrom0to1 (normalisedValue)) - 1;
    return cutToLength (juce::isPositiveAndBelow (index, items.size()) ? items[index] : items[0], maximumStringLength);
}

std::optional<float> AudioParameterChoice::valueForText (const juce::String& text) const
{
    const auto index = items.indexOf (text);
    // The item found at index i is normalised from plain i+1. With three items, the third (index
    // 2) gives plain 3 and normalised 1. Text that names no item gives 0, the first item, and
    // never nullopt.
    return index >= 0 ? convertTo0to1 ((float) (index + 1)) : 0.0f;
}

juce::StringArray AudioParameterChoice::getAllValueStrings() const
{
    return items;
}

//==============================================================================
namespace
{
    // The range's own arithmetic is replaced, so that every value maps linearly and
    // snaps to the nearest whole number (a tie goes to the even one).
    juce::NormalisableRange<float> makeIntegerRange (juce::Range<int> integers)
    {
        const auto start = (float) integers.getStart();
        const auto end = (float) integers.getEnd();

        // The three functions convert from 0..1, convert to 0..1 and snap, and each one clamps
        // first. For 0..10, proportion 0.37 gives 3.7, which snaps to 4 and normalises to 0.4.
        return { start, end,
                 [] (float low, float high, float proportion) { return juce::jlimit (low, high, low + (high - low) * proportion); },
                 [] (float low, float high, float plain) { return juce::jlimit (0.0f, 1.0f, (plain - low) / (high - low)); },
                 [] (float low, float high, float plain) { return std::nearbyint (juce::jlimit (low, high, plain)); } };
    }
} // namespace

AudioParameterInt::AudioParameterInt (const juce::String& parameterID,
                                      const juce::String& parameterName,
                                      const juce::String& parameterLabel,
                                      juce::Range<int> integerRange,
                                      int defaultPlainValue,
                                      std::unique_ptr<UnitTextConverter> textConverter,
                                      bool isAutomatableParameter)
    : AudioParameter (parameterID, parameterName, parameterLabel, makeIntegerRange (integerRange),
                      genericParameter, isAutomatableParameter),
      defaultValue (defaultPlainValue),
      converter (std::move (textConverter))
{
    // convertTo0to1 passes the default through the range's clamp and nearbyint snap before
    // normalising it.
    value = convertTo0to1 ((float) defaultPlainValue);
}

float AudioParameterInt::getDefaultValue() const
{
    return convertTo0to1 ((float) defaultValue);
}

int AudioParameterInt::getNumSteps() const
{
    // This counts the whole numbers from start to end inclusive, so 0..10 gives 11. The max makes
    // an end below the start count as 1 instead of a negative number.
    return (int) (std::max (range.end, range.start) - range.start) + 1;
}

bool AudioParameterInt::isDiscrete() const
{
    return true;
}

bool AudioParameterInt::isBoolean() const
{
    // A range that holds exactly two whole numbers, such as 0..1, counts as a switch.
    return getNumSteps() == 2;
}

juce::String AudioParameterInt::getLabel() const
{
    return labelBeside (converter.get());
}

juce::String AudioParameterInt::getText (float normalisedValue, int maximumStringLength) const
{
    // The plain value is rounded again, so the text never shows a fraction. Without a converter it
    // prints as an integer.
    const auto whole = std::nearbyint (convertFrom0to1 (normalisedValue));
    return cutToLength (converter != nullptr ? converter->textFromValue (whole) : juce::String ((int) whole),
                        maximumStringLength);
}

std::optional<float> AudioParameterInt::valueForText (const juce::String& text) const
{
    // Parsed text is rounded to a whole number before normalising: plain 3.6 in 0..10 becomes 4
    // and normalises to 0.4.
    if (const auto plain = plainValueForText (converter.get(), text))
        return convertTo0to1 (std::nearbyint (*plain));

    return std::nullopt;
}

//==============================================================================
AudioParameterMeter::AudioParameterMeter (const juce::String& parameterID,
                                          const juce::String& parameterName,
                                          Category parameterCategory)
    : AudioParameter (parameterID, parameterName, {}, { 0.0f, 1.0f, 0.0f }, parameterCategory, false)
{
}

float AudioParameterMeter::getDefaultValue() const
{
    // A meter starts at 0 on its continuous 0..1 range and is never automatable.
    return 0.0f;
}

AudioParameterMeter* AudioParameterMeter::find (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID)
{
    // dynamic_cast gives nullptr when the ID is unknown or names another kind of parameter, so
    // callers must check the result.
    return dynamic_cast<AudioParameterMeter*> (parameters.getParameter (parameterID));
}

} // namespace Velmaren
