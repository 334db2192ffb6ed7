/*
 * Checks the text converters that parameters use to write values as text and read text back.
 * UnitTextConverter is built from a unit, a number of decimals, optional flags and an optional
 * alternate prefix with a threshold; FrequencyTextConverter switches from Hz to kHz, and
 * LambdaTextConverter wraps two functions. The tests cover rounding and layout, every text form
 * accepted or refused, round trips of each written text, and formatting from two threads at once.
 */
#include <framework/parameters/TextConverters.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace Velmaren;

namespace
{
    // A named formatting case pairs a converter and an input value with the exact text expected.
    struct TextCase
    {
        const char* what;
        UnitTextConverter converter;
        float value;
        const char* text;
    };

    // Takes the converter by value, sets trimZeros on the copy and returns it, so a case can still
    // be written inline from a braced converter.
    UnitTextConverter withTrim (UnitTextConverter c)
    {
        c.trimZeros = true;
        return c;
    }
} // namespace

TEST (UnitTextConverter, FormatsValues)
{
    // Rounding notes: -0.04 at one decimal is written 0.0 without a sign, while -0.001 at two
    // decimals keeps -0.00. 999.95 rounds to 1000.0 and is therefore written in kHz. The last case
    // multiplies 0.25 s by 1000 to write 250 ms.
    const TextCase cases[] = {
        { "one decimal with blank", { "dB", 1 }, -3.5f, "-3.5 dB" },
        { "negative zero shown as zero", { "dB", 1 }, -0.04f, "0.0 dB" },
        { "small negative rounds away", { "dB", 1 }, -0.06f, "-0.1 dB" },
        { "no decimals rounds halves to even", { "ms", 0 }, 2.5f, "2 ms" },
        { "no decimals negative zero", { "ms", 0 }, -0.3f, "0 ms" },
        { "two decimals keep their negative zero", { "dB", 2 }, -0.001f, "-0.00 dB" },
        { "empty unit still gets its blank", { "", 1 }, 1.25f, "1.2 " },
        { "no blank", { "%", 1, false, false }, 50.0f, "50.0%" },
        { "trimmed fraction", withTrim ({ "s", 3 }), 1.5f, "1.5 s" },
        { "trimmed to integer", withTrim ({ "s", 2 }), 2.0f, "2 s" },
        { "trimming leaves integer zeros alone", withTrim ({ "Hz", 0 }), 100.0f, "100 Hz" },
        { "alternate unit from threshold", { "Hz", 1, false, true, "k", 1000.0f }, 2500.0f, "2.5 kHz" },
        { "alternate unit just below threshold", { "Hz", 1, false, true, "k", 1000.0f }, 999.95f, "1.0 kHz" },
        { "multiplied alternate unit", { "s", 0, false, true, "m", 1000.0f, false }, 0.25f, "250 ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.converter.textFromValue (c.value), juce::String (c.text)) << c.what;
}

TEST (UnitTextConverter, ReadsText)
{
    // A default-constructed converter has no unit, so text is a bare number, and blanks around it
    // are skipped.
    const UnitTextConverter plain;
    const UnitTextConverter decibels ("dB", 1);
    const UnitTextConverter hertz ("Hz", 1, false, true, "k", 1000.0f);
    const UnitTextConverter seconds ("s", 0, false, true, "m", 1000.0f, false);
    // A write followed by a read must survive a unit that carries its own trailing blank.
    const UnitTextConverter milliseconds ("ms ", 0); // a unit written with a blank after it

    EXPECT_FLOAT_EQ (plain.valueFromText ("  12.5 "), 12.5f);
    EXPECT_FLOAT_EQ (decibels.valueFromText ("-6.5 dB"), -6.5f);
    EXPECT_FLOAT_EQ (hertz.valueFromText ("2.5 kHz"), 2500.0f);
    EXPECT_FLOAT_EQ (hertz.valueFromText ("2.5k"), 2500.0f);
    // Unit and prefix match in any case, and the prefix k alone is enough.
    EXPECT_FLOAT_EQ (hertz.valueFromText ("2.5 KHZ"), 2500.0f);
    EXPECT_FLOAT_EQ (hertz.valueFromText ("800 Hz"), 800.0f);
    // For seconds the m prefix divides by 1000, so 250 ms reads back as 0.25.
    EXPECT_FLOAT_EQ (seconds.valueFromText ("250 ms"), 0.25f);
    EXPECT_FLOAT_EQ (milliseconds.valueFromText (milliseconds.textFromValue (200.0f)), 200.0f);

    // What reads as no number gives NaN, which a parameter refuses.
    for (const auto* converter : { &plain, &decibels, &hertz, &seconds })
        for (const char* text : { "abc", "12.5xyz", "" })
            EXPECT_TRUE (std::isnan (converter->valueFromText (text))) << text;
}

// Every form a user may type for a value with a unit, and what is not a number at all.
TEST (UnitTextConverter, NumbersWithOrWithoutTheUnitAndNothingElse)
{
    // false selects one decimal in kHz, as the SwitchesToKiloHertz cases show.
    const FrequencyTextConverter hertz (false);
    const UnitTextConverter decibels ("dB", 1);

    // Accepted forms include a prefix with or without the unit and blank, any case, exponents, a
    // leading plus, surrounding blanks or tabs, and a dot at either end of the digits. 2.5e-1k is
    // 0.25 × 1000 = 250.
    const std::pair<const char*, float> numbers[] = {
        { "3 kHz", 3000.0f }, { "3k", 3000.0f },     { "3kHz", 3000.0f },  { "3 K", 3000.0f },  { "3 KHZ", 3000.0f },
        { "3000Hz", 3000.0f }, { "3000 hz", 3000.0f }, { "3000", 3000.0f }, { "1e3", 1000.0f },  { "1E3 Hz", 1000.0f },
        { "2.5e-1k", 250.0f }, { "+3", 3.0f },        { " 3 ", 3.0f },      { "3.", 3.0f },      { ".5", 0.5f },
        { "-0", 0.0f },        { "-.5k", -500.0f },   { "\t440\n", 440.0f },
    };

    for (const auto& [text, value] : numbers)
        EXPECT_FLOAT_EQ (hertz.valueFromText (text), value) << text;

    // Refused forms include a prefix split from its unit (3 k Hz), a lone sign or dot, an exponent
    // missing digits on either side, doubled dots, and values past float range such as 1e39.
    const char* notNumbers[] = {
        "abc", "   ", "", "--3", "-+3", "x-12", "0x10", "1,5", "1,500", "3 4", "3 kHz 4", "3 dB", "kHz", "Hz", "k",
        "3 k Hz", "3e", "e3", ".", "-", "+", "nan", "NaN", "inf", "-inf", "infinity", "1e39", "1e999", "3..5", "3.5.",
        "\xe2\x88\x92" "3",
    };

    for (const char* text : notNumbers)
        EXPECT_TRUE (std::isnan (hertz.valueFromText (juce::String::fromUTF8 (text)))) << text;

    const std::pair<const char*, float> levels[] = { { "-6 dB", -6.0f }, { "-6dB", -6.0f }, { "-6 DB", -6.0f }, { "-6", -6.0f } };

    for (const auto& [text, value] : levels)
        EXPECT_FLOAT_EQ (decibels.valueFromText (text), value) << text;

    // A decibel converter has no prefix, so 6k is refused, as are a wrong unit, a partial unit,
    // and dBFS.
    for (const char* text : { "dB", "-6 Hz", "-6 d", "-6 dBFS", "6k" })
        EXPECT_TRUE (std::isnan (decibels.valueFromText (text))) << text;
}

TEST (UnitTextConverter, ReadsBackEveryTextItWrites)
{
    // Seven converters cover the shapes tested above, including a trimming one and both
    // alternate-unit kinds.
    const UnitTextConverter converters[] = {
        { "dB", 1 }, { "ms ", 0 }, { "", 1 }, { "%", 1, false, false }, { "s", 3, true }, { "Hz", 2, false, true, "k", 1000.0f },
        { "s", 0, false, true, "m", 1000.0f, false },
    };

    for (const auto& converter : converters)
    {
        for (const float value : { -24.0f, -0.04f, 0.0f, 0.5f, 3.0f, 999.0f, 1000.0f, 18476.0f })
        {
            const auto text = converter.textFromValue (value);
            // The texts are compared, not the values: reading a rounded text and writing it again
            // must give the same text, even for -0.04, whose sign the text drops.
            EXPECT_EQ (converter.textFromValue (converter.valueFromText (text)), text);
        }
    }
}

TEST (FrequencyTextConverter, SwitchesToKiloHertz)
{
    const FrequencyTextConverter twoDecimals (true), oneDecimal (false);

    const std::tuple<float, const char*, const char*> cases[] = {
        { 440.0f, "440 Hz", "440 Hz" },
        { 999.0f, "999 Hz", "999 Hz" },
        { 999.95f, "1 kHz", "1 kHz" }, // kilo switch and decimals disagree just below 1 kHz
        { 1000.0f, "1.00 kHz", "1.0 kHz" },
        { 12000.0f, "12.00 kHz", "12.0 kHz" },
    };

    for (const auto& [value, two, one] : cases)
    {
        EXPECT_EQ (twoDecimals.textFromValue (value), juce::String (two)) << value;
        EXPECT_EQ (oneDecimal.textFromValue (value), juce::String (one)) << value;
    }

    EXPECT_FLOAT_EQ (twoDecimals.valueFromText ("2.5k"), 2500.0f);
    EXPECT_FLOAT_EQ (twoDecimals.valueFromText ("800"), 800.0f);
}

TEST (FrequencyTextConverter, ConvertsFromSeveralThreadsAtOnce)
{
    const FrequencyTextConverter converter (true);
    std::atomic<int> wrongTexts { 0 };

    // Each thread formats its own value 20000 times, and every text that differs from the expected
    // one is counted.
    auto convertRepeatedly = [&] (float value, const juce::String& expected) {
        for (int i = 0; i < 20000; ++i)
            if (converter.textFromValue (value) != expected)
                ++wrongTexts;
    };

    std::thread low (convertRepeatedly, 440.0f, "440 Hz");
    std::thread high (convertRepeatedly, 12000.0f, "12.00 kHz");
    low.join();
    high.join();

    EXPECT_EQ (wrongTexts.load(), 0);
}

TEST (LambdaTextConverter, FallsBackWithoutFunctions)
{
    // With both functions empty, the converter writes two decimals and reads only a bare number,
    // giving NaN once a word follows it.
    const LambdaTextConverter empty ({}, {});
    EXPECT_EQ (empty.textFromValue (3.14159f), "3.14");
    EXPECT_FLOAT_EQ (empty.valueFromText ("7.5"), 7.5f);
    EXPECT_TRUE (std::isnan (empty.valueFromText ("7.5 units")));

    const LambdaTextConverter custom ([] (float v) { return v > 0.5f ? juce::String ("yes") : juce::String ("no"); },
                                      [] (const juce::String& t) { return t == "yes" ? 1.0f : 0.0f; });
    EXPECT_EQ (custom.textFromValue (1.0f), "yes");
    EXPECT_FLOAT_EQ (custom.valueFromText ("yes"), 1.0f);
}
