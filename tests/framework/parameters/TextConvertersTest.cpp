#include <framework/parameters/TextConverters.h>

#include <gtest/gtest.h>

#include <thread>

using namespace Velmaren;

namespace
{
    struct TextCase
    {
        const char* what;
        UnitTextConverter converter;
        float value;
        const char* text;
    };

    UnitTextConverter withTrim (UnitTextConverter c)
    {
        c.trimZeros = true;
        return c;
    }
} // namespace

TEST (UnitTextConverter, FormatsValues)
{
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
    const UnitTextConverter plain;
    const UnitTextConverter decibels ("dB", 1);
    const UnitTextConverter hertz ("Hz", 1, false, true, "k", 1000.0f);
    const UnitTextConverter seconds ("s", 0, false, true, "m", 1000.0f, false);

    EXPECT_FLOAT_EQ (plain.valueFromText ("  12.5xyz"), 12.5f);
    EXPECT_FLOAT_EQ (plain.valueFromText ("abc"), 0.0f);
    EXPECT_FLOAT_EQ (decibels.valueFromText ("-6.5 dB"), -6.5f);
    EXPECT_FLOAT_EQ (hertz.valueFromText ("2.5 kHz"), 2500.0f);
    EXPECT_FLOAT_EQ (hertz.valueFromText ("2.5k"), 2500.0f);
    EXPECT_FLOAT_EQ (hertz.valueFromText ("2.5 KHZ"), 2500.0f);
    EXPECT_FLOAT_EQ (hertz.valueFromText ("800 Hz"), 800.0f);
    EXPECT_FLOAT_EQ (seconds.valueFromText ("250 ms"), 0.25f);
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
    const LambdaTextConverter empty ({}, {});
    EXPECT_EQ (empty.textFromValue (3.14159f), "3.14");
    EXPECT_FLOAT_EQ (empty.valueFromText ("7.5 units"), 7.5f);

    const LambdaTextConverter custom ([] (float v) { return v > 0.5f ? juce::String ("yes") : juce::String ("no"); },
                                      [] (const juce::String& t) { return t == "yes" ? 1.0f : 0.0f; });
    EXPECT_EQ (custom.textFromValue (1.0f), "yes");
    EXPECT_FLOAT_EQ (custom.valueFromText ("yes"), 1.0f);
}
