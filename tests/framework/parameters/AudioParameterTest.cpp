/*
 * Checks the parameter classes a processor exposes to a host. The tests cover how each kind stores
 * a normalised value, snaps discrete values to their steps, refuses non-finite input, and turns
 * values into text and back. makeTrim builds a ±24 dB float parameter, with a one-decimal unit
 * converter or, when given an empty pointer, with none, so the same range can be tested both ways.
 * Several tests depend on call order: a value set first is what a refused text or a refused
 * non-finite set must leave in place.
 */
#include <framework/parameters/AudioParameter.h>
#include <framework/parameters/QScale.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Velmaren;

namespace
{
    // The default argument gives a converter that writes one decimal plus the unit; passing {}
    // gives a null converter, which the tests expect to fall back to two decimals and keep the
    // label.
    AudioParameterFloat makeTrim (std::unique_ptr<UnitTextConverter> converter = std::make_unique<UnitTextConverter> ("dB", 1))
    {
        // The range runs from -24 to 24 in steps of 0.1 with a default of 0, so the normalised
        // default is 24 / 48 = 0.5.
        return { "trim", "Master Input Trim", "dB", { -24.0f, 24.0f, 0.1f }, 0.0f, std::move (converter) };
    }

    // Quiet NaN and both infinities are the non-finite inputs that setValue must ignore.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST (AudioParameter, ClampsAndRefusesNonFiniteValues)
{
    auto trim = makeTrim();

    // These are (set, stored) pairs: normalised values outside 0 to 1 clamp to the nearer end, and
    // in-range ones are kept. The last pair leaves 0.25 held for the loop that follows.
    const std::pair<float, float> cases[] = { { 1.7f, 1.0f }, { -0.2f, 0.0f }, { 0.25f, 0.25f } };

    for (auto [in, stored] : cases)
    {
        trim.setValue (in);
        EXPECT_FLOAT_EQ (trim.getValue(), stored) << in;
    }

    // Each non-finite set must be dropped, so the 0.25 from the last case above stays held.
    for (auto bad : { notANumber, infinity, -infinity })
    {
        trim.setValue (bad);
        EXPECT_FLOAT_EQ (trim.getValue(), 0.25f) << bad;
    }
}

TEST (AudioParameter, CutsNamesAndTexts)
{
    // The on and off texts are given here as Engaged and Off, which getText returns in place of
    // the defaults.
    AudioParameterBool bypass ("bypass", "Momentary Bypass", false, "Engaged", "Off");

    EXPECT_EQ (bypass.getName (0), "Momentary Bypass");
    // A positive maximum length cuts the name to that many characters, while 0 leaves it whole;
    // getText follows the same rule.
    EXPECT_EQ (bypass.getName (4), "Mome");
    EXPECT_EQ (bypass.getText (1.0f, 3), "Eng");
    EXPECT_EQ (bypass.getText (1.0f, 0), "Engaged");
}

TEST (AudioParameterBool, TextsAndValues)
{
    AudioParameterBool on ("polarity", "Polarity", true);

    EXPECT_FLOAT_EQ (on.getValue(), 1.0f);
    EXPECT_FLOAT_EQ (on.getDefaultValue(), 1.0f);
    // The switch reads on from 0.5 upward: 0.5 gives On and 0.49 gives Off.
    EXPECT_EQ (on.getText (0.5f, 0), "On");
    EXPECT_EQ (on.getText (0.49f, 0), "Off");
    // Text matching is exact, so the lower-case on matches neither text and reads as 0.
    EXPECT_FLOAT_EQ (on.getValueForText ("On"), 1.0f);
    EXPECT_FLOAT_EQ (on.getValueForText ("on"), 0.0f);
    EXPECT_EQ (on.getNumSteps(), 2);
    EXPECT_TRUE (on.isBoolean() && on.isDiscrete() && on.isAutomatable());

    // The last argument false makes this switch not automatable; its texts On and Off are passed
    // explicitly.
    AudioParameterBool listen ("routing_listen_1", "Router Listen 1", false, "On", "Off", false);
    EXPECT_FLOAT_EQ (listen.getValue(), 0.0f);
    EXPECT_FALSE (listen.isAutomatable());
}

TEST (AudioParameterFloat, TextThroughConverterOrTwoDecimals)
{
    auto trim = makeTrim();
    // -3.5 is normalised (-3.5 + 24) / 48, and the converter writes it back with one decimal and
    // the unit.
    EXPECT_EQ (trim.getText (trim.convertTo0to1 (-3.5f), 0), "-3.5 dB");
    EXPECT_EQ (trim.getText (trim.getDefaultValue(), 0), "0.0 dB");
    EXPECT_FLOAT_EQ (trim.convertFrom0to1 (trim.getValueForText ("-6.5 dB")), -6.5f);
    // A host shows the label after the text: a text that carries the unit has none beside
    // it, a bare number keeps its label.
    EXPECT_EQ (trim.getLabel(), "");

    // {} passes a null converter, so text falls back to two decimals with no unit, and the label
    // stays dB for the host to show.
    auto bare = makeTrim ({});
    EXPECT_EQ (bare.getText (bare.convertTo0to1 (12.5f), 0), "12.50");
    EXPECT_FLOAT_EQ (bare.convertFrom0to1 (bare.getValueForText ("12.5")), 12.5f);
    EXPECT_EQ (bare.getLabel(), "dB");
}

// A text that reads as no number is refused by every kind of number: valueForText gives
// nothing, and JUCE's getValueForText the value held now. Its unit may be left out.
TEST (AudioParameter, TextsThatReadAsNoNumberAreRefused)
{
    auto trim = makeTrim();
    auto bare = makeTrim ({});
    // An integer parameter from 0 to 100 with label x, default 10 and no converter.
    AudioParameterInt count ("count", "Count", "x", { 0, 100 }, 10);
    AudioParameterMeter meter ("meter", "Meter", juce::AudioProcessorParameter::otherMeter);
    // The held values are moved away from their defaults, so the getValueForText check below can
    // tell the held value apart from a reset to the default.
    trim.setValue (trim.convertTo0to1 (6.0f));
    bare.setValue (bare.convertTo0to1 (6.0f));
    meter.setValue (0.4f);

    // In the accepted forms, the unit may be written, left out, or given in another case, with or
    // without a blank. Text for a parameter with a null converter may still carry its label.
    const std::pair<AudioParameter*, const char*> numbers[] = {
        { &trim, "-3 dB" }, { &trim, "-3" }, { &trim, "-3DB" }, { &bare, "-3 dB" }, { &bare, "-3" },
        { &count, "3" },    { &count, "3 x" }, { &meter, "0.3" },
    };

    for (const auto& [parameter, text] : numbers)
        EXPECT_TRUE (parameter->valueForText (text).has_value()) << parameter->getParameterID() << " " << text;

    for (auto* parameter : std::initializer_list<AudioParameter*> { &trim, &bare, &count, &meter })
    {
        // The refused texts are words, blanks, doubled signs, hex, commas, two numbers, a unit
        // alone, a wrong unit, the words nan and inf, and numbers past float range.
        for (const char* text : { "abc", "", "   ", "--3", "x-12", "0x10", "1,5", "3 4", "dB", "3 Hz", "nan", "inf",
                                  "1e999 dB", "-1e999" })
        {
            EXPECT_FALSE (parameter->valueForText (text).has_value()) << parameter->getParameterID() << " " << text;
            // On refusal, getValueForText returns the value held now, for example 0.625 for both
            // trims (plain 6) and 0.4 for the meter.
            EXPECT_EQ (parameter->getValueForText (text), parameter->getValue()) << parameter->getParameterID() << " " << text;
        }
    }
}

TEST (AudioParameterFloat, DefaultSnapsToTheRange)
{
    // The range is stepped from 0 to 719, and the two trailing flags are true. The test expects
    // the parameter to report as discrete and to hold 152 exactly, both as default and as current
    // value.
    AudioParameterFloat routing ("routing", "Routing", "", { 0.0f, 719.0f, 1.0f }, 152.0f, {}, true, true);

    EXPECT_TRUE (routing.isDiscrete());
    EXPECT_FLOAT_EQ (routing.convertFrom0to1 (routing.getDefaultValue()), 152.0f);
    EXPECT_FLOAT_EQ (routing.convertFrom0to1 (routing.getValue()), 152.0f);
}

TEST (AudioParameterMeter, IsANonAutomatableLevel)
{
    // A meter is built with a JUCE meter category and, as read below, takes text as the normalised
    // value itself.
    AudioParameterMeter meter ("gate_input_meter", "Gate Input", juce::AudioProcessorParameter::inputMeter);

    EXPECT_FALSE (meter.isAutomatable());
    EXPECT_FLOAT_EQ (meter.getDefaultValue(), 0.0f);
    EXPECT_EQ (meter.getCategory(), juce::AudioProcessorParameter::inputMeter);
    meter.setValue (0.42f);
    EXPECT_FLOAT_EQ (meter.getValue(), 0.42f);
    EXPECT_FLOAT_EQ (meter.getValueForText ("0.3"), 0.3f);
}

TEST (AudioParameterChoice, ItemsValuesAndTexts)
{
    const juce::StringArray shapes { "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine" };
    // The default 7 names the seventh item, Seven, which is index 6 of 0 to 8, so it normalises to
    // 6 / 8 = 0.75. The slope below, given default 2 of two items, likewise reads 1.
    AudioParameterChoice shape ("shape", "Shape", shapes, 7);

    EXPECT_FLOAT_EQ (shape.getDefaultValue(), 0.75f);
    EXPECT_FLOAT_EQ (shape.getValue(), 0.75f);
    // getNumSteps counts the items, nine, even though only eight gaps lie between them.
    EXPECT_EQ (shape.getNumSteps(), 9);
    EXPECT_TRUE (shape.isDiscrete());
    EXPECT_FALSE (shape.isBoolean());
    EXPECT_EQ (shape.getAllValueStrings(), shapes);

    // (normalised value, maximum length, text): the plain value snaps to the nearest item.
    const std::tuple<float, int, const char*> texts[] = {
        { 0.75f, 0, "Seven" }, { 1.0f, 0, "Nine" }, { 0.0f, 3, "One" }, { 0.7f, 0, "Seven" }, { 0.06f, 0, "One" },
    };
    // 0.7 is plain 5.6, which snaps to index 6, Seven; 0.06 is 0.48, which snaps to index 0, One.
    // A length of 3 leaves One whole.
    for (auto [normalised, length, text] : texts)
        EXPECT_EQ (shape.getText (normalised, length), text) << normalised;

    // Three is index 2, so it normalises to 2 / 8 = 0.25. A text that matches no item exactly,
    // whether in another case or not listed, gives 0.
    EXPECT_FLOAT_EQ (shape.getValueForText ("Three"), 0.25f);
    EXPECT_FLOAT_EQ (shape.getValueForText ("three"), 0.0f);
    EXPECT_FLOAT_EQ (shape.getValueForText ("Ten"), 0.0f);

    AudioParameterChoice slope ("slope", "Slope", { "6 dB", "12 dB" }, 2);
    // With two items the choice counts as a boolean, has two steps, and selects the second item at
    // 1.
    EXPECT_TRUE (slope.isBoolean());
    EXPECT_EQ (slope.getNumSteps(), 2);
    EXPECT_FLOAT_EQ (slope.getValue(), 1.0f);
    EXPECT_EQ (slope.getLabel(), "");
}

TEST (AudioParameterInt, RangeSnappingAndTexts)
{
    // The default of 6 is the top of the range 1 to 6, so it normalises to 1.
    AudioParameterInt range ("range", "Range", {}, { 1, 6 }, 6);

    EXPECT_FLOAT_EQ (range.getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 6.0f);
    // There are six steps, one for each integer from 1 to 6.
    EXPECT_EQ (range.getNumSteps(), 6);
    EXPECT_FALSE (range.isBoolean());
    EXPECT_TRUE (range.isDiscrete());

    // Ties go to the even integer: 0.5 is 3.5 and reads 4, 0.1 is 1.5 and reads 2.
    const std::pair<float, const char*> texts[] = { { 0.0f, "1" }, { 1.0f, "6" }, { 0.5f, "4" }, { 0.1f, "2" }, { 0.3f, "2" } };
    // 0.3 is plain 2.5, another tie, so it reads 2 rather than 3.
    for (auto [normalised, text] : texts)
        EXPECT_EQ (range.getText (normalised, 0), text) << normalised;

    // 4.6 rounds to 5, and (5 - 1) / 5 = 0.8. 99 lies past the top, clamps to 6 and normalises to
    // 1. The texts none and inf are refused and give the held value.
    EXPECT_FLOAT_EQ (range.getValueForText ("4.6"), 0.8f);
    EXPECT_FLOAT_EQ (range.getValueForText ("none"), range.getValue());
    EXPECT_FLOAT_EQ (range.getValueForText ("99"), 1.0f);
    EXPECT_FLOAT_EQ (range.getValueForText ("inf"), range.getValue());

    // A range holding only 0 and 1 counts as a boolean.
    AudioParameterInt onOff ("pair", "Pair", {}, { 0, 1 }, 0);
    EXPECT_TRUE (onOff.isBoolean());

    // With a converter of no decimals and unit x, 0.5 is plain 50 and reads 50 x.
    AudioParameterInt withUnit ("count", "Count", "x", { 0, 100 }, 10, std::make_unique<UnitTextConverter> ("x", 0));
    EXPECT_EQ (withUnit.getText (0.5f, 0), "50 x");
}

TEST (AudioParameter, SwitchesAndChoicesHoldOneOfTheirSteps)
{
    // Mixed kinds are driven through the base pointer: discrete kinds store the snapped step, and
    // the continuous one keeps what was set.
    AudioParameterBool onOff ("switch", "Switch", false);
    AudioParameterChoice shape ("shape", "Shape", { "One", "Two", "Three", "Four", "Five" }, 1);
    AudioParameterInt range ("range", "Range", {}, { 1, 6 }, 1);
    AudioParameterFloat stepped ("stepped", "Stepped", {}, { 0.0f, 2.0f, 1.0f }, 0.0f, {}, true, true);
    AudioParameterFloat continuous ("gain", "Gain", "dB", { -24.0f, 24.0f, 0.1f }, 0.0f);

    // (parameter, value set, value read back): a discrete parameter reads back the step
    // its plain value snaps to, the value a saved state brings back.
    const std::tuple<AudioParameter*, float, float> cases[] = {
        { &onOff, 0.78f, 1.0f }, { &onOff, 0.22f, 0.0f }, { &onOff, 0.5f, 1.0f },
        { &shape, 0.3f, 0.25f }, { &shape, 0.9f, 1.0f },
        { &range, 0.5f, 0.6f }, { &range, 0.33f, 0.4f },
        { &stepped, 0.3f, 0.5f },
        { &continuous, 0.3f, 0.3f },
    };

    // Worked steps: shape 0.3 is index 1.2, which snaps to 1, giving 0.25. Range 0.5 is 3.5, which
    // ties to 4, giving (4 - 1) / 5 = 0.6. Range 0.33 is 2.65, which snaps to 3, giving 0.4.
    // Stepped 0.3 is 0.6, which snaps to 1, giving 0.5.
    for (auto [parameter, set, expected] : cases)
    {
        parameter->setValue (set);
        EXPECT_FLOAT_EQ (parameter->getValue(), expected) << parameter->getName (0) << " " << set;
    }
}

TEST (AudioParameter, HoldsTheValueARestoreOfItsPlainValueGives)
{
    // These are whole-number steps from 1000 to 8000 with a strong skew, so both step rounding and
    // the skew curve act on every set.
    juce::NormalisableRange<float> strongSkew (1000.0f, 8000.0f, 1.0f);
    strongSkew.skew = 0.19495901f;

    AudioParameterFloat frequency ("frequency", "Frequency", "Hz", strongSkew, 4000.0f);
    AudioParameterFloat threshold ("threshold", "Threshold", "dB", { -60.0f, 0.0f, 0.1f }, 0.0f);
    // Q takes its range from the table-based scale that generateQScale returns.
    AudioParameterFloat q ("q", "Q", "", generateQScale(), 1.0f);
    // A fixed seed makes the 2000 random sets per parameter the same on every run.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> anyValue (0.0f, 1.0f);

    // This range is continuous and strongly skewed with no interval; the check below compares it
    // only when both normalised forms give one plain value.
    juce::NormalisableRange<float> strongContinuousSkew (20.0f, 20000.0f);
    strongContinuousSkew.skew = 0.2f;
    AudioParameterFloat crossover ("crossover", "Crossover", "Hz", strongContinuousSkew, 1000.0f);

    for (auto* parameter : { &frequency, &threshold, &q, &crossover })
    {
        for (int i = 0; i < 2000; ++i)
        {
            const auto set = anyValue (random);
            parameter->setValue (set);

            // The parameter tree keeps, and a state saves, the plain value of what the host
            // set; a restore sets that value's normalised form again.
            const auto restored = parameter->convertTo0to1 (parameter->convertFrom0to1 (set));
            // The other three parameters are always compared with the restored form, while
            // crossover is compared only where its restored and set values map to the same plain
            // value.
            if (parameter != &crossover || parameter->convertFrom0to1 (restored) == parameter->convertFrom0to1 (set))
                ASSERT_EQ (parameter->getValue(), restored) << parameter->getName (0) << " " << set;

            // Setting the held value again must change nothing, so the held value is a fixed point
            // of setValue.
            const auto held = parameter->getValue();
            parameter->setValue (held);
            ASSERT_EQ (parameter->getValue(), held) << parameter->getName (0) << " " << set;
        }
    }
}
