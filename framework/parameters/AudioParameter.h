#pragma once

#include "TextConverters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>

namespace Velmaren
{

/** Common base of the framework's parameters: a lock-free normalised value, a range
    and an automatable flag. A value that is not a finite number never gets in, and a
    discrete parameter (a switch, a choice, a whole number) or one whose range has steps
    (an interval, or the entries of a table it maps through) holds exactly one of its
    steps.

    A host shows a parameter's text followed by its label ("50 ms" and "ms"), so the
    label is reported only where the text does not carry the unit itself: a parameter
    whose converter writes a unit reports none. The label it was made with stays its own.

    A text becomes a value through valueForText alone, whether a user typed it into a
    value box or a host handed it in: a number, with or without the parameter's unit, as
    its converter (or, without one, readNumber with the label as unit) reads it. A text
    that reads as no number is refused: valueForText gives nothing, so a value box keeps
    its value and sends the host nothing, and getValueForText gives the value held now.
    A switch and a choice read their own texts instead. */
class AudioParameter : public juce::RangedAudioParameter
{
public:
    AudioParameter (const juce::String& parameterID,
                    const juce::String& parameterName,
                    const juce::String& parameterLabel,
                    juce::NormalisableRange<float> normalisableRange,
                    Category parameterCategory,
                    bool isAutomatableParameter);

    float getValue() const override;
    void setValue (float newValue) override;

    /** What setValue would hold for this normalised value; the value held now when it
        would hold nothing (a value that is not a finite number). */
    float heldValueFor (float normalisedValue) const;

    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;

    /** The normalised value the text stands for; nothing when the text is refused. */
    virtual std::optional<float> valueForText (const juce::String& text) const;
    float getValueForText (const juce::String& text) const final;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

protected:
    /** A maximum length of 0 stands for 1024 characters. */
    static juce::String cutToLength (const juce::String& text, int maximumStringLength);

    /** The label to report beside texts written by the converter (none: a bare number). */
    juce::String labelBeside (const UnitTextConverter* converter) const;

    /** The plain value a text stands for: the converter's reading, or without a converter
        a number with or without the label as its unit; nothing when it reads as none. */
    std::optional<float> plainValueForText (const UnitTextConverter* converter, const juce::String& text) const;

    std::atomic<float> value { 0.0f };
    const juce::NormalisableRange<float> range;
    const bool automatable;

private:
    static bool hasSteps (const juce::NormalisableRange<float>& range);

    const bool stepped;
};

class AudioParameterBool : public AudioParameter
{
public:
    AudioParameterBool (const juce::String& parameterID,
                        const juce::String& parameterName,
                        bool defaultState,
                        juce::String onText = "On",
                        juce::String offText = "Off",
                        bool isAutomatableParameter = true);

    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    std::optional<float> valueForText (const juce::String& text) const override;

    const bool defaultState;
    const juce::String onText;
    const juce::String offText;
};

class AudioParameterFloat : public AudioParameter
{
public:
    AudioParameterFloat (const juce::String& parameterID,
                         const juce::String& parameterName,
                         const juce::String& parameterLabel,
                         juce::NormalisableRange<float> normalisableRange,
                         float defaultPlainValue,
                         std::unique_ptr<UnitTextConverter> textConverter = {},
                         bool isAutomatableParameter = true,
                         bool isDiscreteParameter = false);

    float getDefaultValue() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    std::optional<float> valueForText (const juce::String& text) const override;
    juce::String getLabel() const override;

    const float defaultValue;
    const bool discrete;
    const std::unique_ptr<UnitTextConverter> converter;
};

/** A choice among named items. Plain values are the item numbers counted from 1, so a
    plain value is also the item ID of the combo-box entry that shows it. */
class AudioParameterChoice : public AudioParameter
{
public:
    AudioParameterChoice (const juce::String& parameterID,
                          const juce::String& parameterName,
                          juce::StringArray itemTexts,
                          int defaultItem,
                          bool isAutomatableParameter = true);

    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    std::optional<float> valueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;

    const juce::StringArray items;
    const int defaultIndex;
};

/** A whole number of a closed range, shown bare or through a unit converter. */
class AudioParameterInt : public AudioParameter
{
public:
    AudioParameterInt (const juce::String& parameterID,
                       const juce::String& parameterName,
                       const juce::String& parameterLabel,
                       juce::Range<int> integerRange,
                       int defaultPlainValue,
                       std::unique_ptr<UnitTextConverter> textConverter = {},
                       bool isAutomatableParameter = true);

    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    std::optional<float> valueForText (const juce::String& text) const override;
    juce::String getLabel() const override;

    const int defaultValue;
    const std::unique_ptr<UnitTextConverter> converter;
};

/** A level from 0 to 1 written by the audio thread; hosts show it as a meter and
    cannot automate it. Editors and hosts poll it with getValue.

    A meter is written with setValue only, which tells nobody: the host-notifying setter
    and the gestures are deleted here. From the audio thread a notification reaches the
    host as an edit at every meter tick (the project stays modified while audio flows,
    and a host writing automation records the meter), and it takes the listeners' locks
    there. So audio code holds its meters as this kind (see find), where the compiler
    refuses a notifying write. */
class AudioParameterMeter : public AudioParameter
{
public:
    AudioParameterMeter (const juce::String& parameterID,
                         const juce::String& parameterName,
                         Category parameterCategory);

    float getDefaultValue() const override;

    void setValueNotifyingHost (float) = delete;
    void beginChangeGesture() = delete;
    void endChangeGesture() = delete;

    /** The tree's meter with this ID; null when the ID names no meter. */
    static AudioParameterMeter* find (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID);
};

} // namespace Velmaren
