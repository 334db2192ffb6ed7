// The factory presets compiled into the plug-in: complete, legal, carrying the values
// they are known by, and safe to play through.

#include "KROLVProcessor.h"
#include "PinkNoise.h"

#include <VelmarenResources.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    // The number of child elements expected in the document; it also sizes the name and value
    // tables below.
    constexpr int numPresets = 14;

    // The names in document order; preset i must carry presetNames[i].
    const char* const presetNames[numPresets] = {
        "Male Vocal", "Female Vocal", "Kick Drum", "Snare Drum", "Toms", "Overheads", "Bass", "Brass", "Male Voiceover",
        "Female Voiceover", "Covered Mic", "Dull Sat Feed", "Futz Filter", "Stop Yelling",
    };

    juce::String documentText()
    {
        // The embedded XML bytes are decoded as UTF-8, using the size the resource gives.
        return juce::String::fromUTF8 (VelmarenResources::factory_presets_xml, VelmarenResources::factory_presets_xmlSize);
    }

    std::unique_ptr<juce::XmlElement> parseDocument()
    {
        // A null result means the text did not parse, which the tests assert against.
        return juce::parseXML (documentText());
    }

    // Collects the id of every PARAM child of the processor's state tree and sorts them, so they
    // can be compared with a preset's list, which is expected in alphabetical order.
    juce::StringArray sortedLayoutIds (KROLVProcessor& processor)
    {
        juce::StringArray ids;

        for (const auto& child : processor.parameters.state)
            if (child.hasType ("PARAM"))
                ids.add (child["id"].toString());

        std::sort (ids.begin(), ids.end());
        return ids;
    }

    /** The text as a number, or NaN when it is anything else. */
    double parseNumber (const juce::String& text)
    {
        const auto utf8 = text.toStdString();
        char* end = nullptr;
        // `end` is left on the first character strtod could not use: "60" parses fully, while
        // "12abc" stops at 'a' and gives NaN.
        const double value = std::strtod (utf8.c_str(), &end);
        // Empty text is also NaN, so a blank attribute can never pass as zero.
        return utf8.empty() || *end != '\0' ? std::nan ("") : value;
    }

    double valueOf (const juce::XmlElement& preset, const juce::String& id)
    {
        // Returns the first PARAM with a matching id.
        for (const auto* param : preset.getChildIterator())
            if (param->getStringAttribute ("id") == id)
                return parseNumber (param->getStringAttribute ("value"));

        // A missing id is recorded as a failure, and the NaN returned then also fails any
        // EXPECT_EQ against it, since NaN never compares equal.
        ADD_FAILURE() << preset.getStringAttribute ("name") << " has no " << id;
        return std::nan ("");
    }

    /** Values are floats written as decimals, so "on the step" allows for float rounding. */
    bool isOnStep (const juce::NormalisableRange<float>& range, double value)
    {
        // An interval of zero means a continuous range, where every value counts as on a step.
        if (range.interval <= 0.0f)
            return true;

        const double steps = (value - range.start) / range.interval;
        const double snapped = range.start + std::round (steps) * range.interval;
        // The tolerance is a thousandth of a step plus a millionth of the value. For example,
        // start 20, interval 1 and value 60.0000001 snap to 60, which is off by 1e-7, well within
        // 1e-3 + 6e-5.
        return std::abs (value - snapped) <= 1e-3 * range.interval + 1e-6 * std::abs (value);
    }
} // namespace

TEST (FactoryPresets, EveryPresetListsEveryParameterWithALegalValue)
{
    // The exact declaration text is checked on the raw string, since parsing would not keep it.
    EXPECT_TRUE (documentText().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const auto document = parseDocument();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "Presets");
    ASSERT_EQ (document->getNumChildElements(), numPresets);

    KROLVProcessor processor;
    const auto layoutIds = sortedLayoutIds (processor);
    // The number of PARAM children in the layout that every preset must match.
    ASSERT_EQ (layoutIds.size(), 83);

    for (int i = 0; i < numPresets; ++i)
    {
        const auto& preset = *document->getChildElement (i);
        EXPECT_EQ (preset.getTagName(), "Preset");
        EXPECT_EQ (preset.getStringAttribute ("name"), presetNames[i]);

        juce::StringArray ids;

        for (const auto* param : preset.getChildIterator())
        {
            const auto id = param->getStringAttribute ("id");
            // The plug-in holds its values as floats.
            const auto value = (double) (float) parseNumber (param->getStringAttribute ("value"));
            ids.add (id);
            EXPECT_EQ (param->getTagName(), "PARAM") << presetNames[i] << ' ' << id;
            // ASSERT stops the test on a non-number, before any range check runs on NaN.
            ASSERT_TRUE (std::isfinite (value)) << presetNames[i] << ' ' << id;

            // An id the parameter tree does not know skips the range checks, but it still shows up
            // in the id comparison below.
            if (auto* parameter = processor.parameters.getParameter (id))
            {
                const auto& range = parameter->getNormalisableRange();
                EXPECT_GE (value, range.start) << presetNames[i] << ' ' << id;
                EXPECT_LE (value, range.end) << presetNames[i] << ' ' << id;
                EXPECT_TRUE (isOnStep (range, value)) << presetNames[i] << ' ' << id << " = " << value;
            }
        }

        // The joined strings differ whenever an id is missing, extra, duplicated or out of
        // alphabetical order, and the failure output shows the full lists.
        EXPECT_EQ (ids.joinIntoString ("\n").toStdString(), layoutIds.joinIntoString ("\n").toStdString())
            << presetNames[i] << ": the layout's IDs, alphabetically";
    }
}

TEST (FactoryPresets, SharedAndCharacteristicValues)
{
    const char* const columns[] = { "routing", "gate_in", "gate_expander_mode", "deesser_in", "highpass_filter_freq",
                                    "highpass_filter_bump", "lowpass_filter_freq", "compressor_ratio", "equalizer_lo_bell",
                                    "equalizer_hi_bell", "output_trim", "delay_level", "reverb_level" };

    // Each row holds the expected values of the columns, in column order, for presetNames in the
    // same order. The texts go through parseNumber just as the file's values do, so the
    // comparisons are exact.
    const char* const rows[numPresets][std::size (columns)] = {
        { "198", "0", "0", "1", "60", "1", "18475.900390625", "4.010000228881836", "0", "0", "0", "0", "0.1975830048322678" },
        { "192", "0", "0", "1", "69", "1", "14439.900390625", "3.149999856948853", "0", "0", "0", "0", "0.1975830048322678" },
        { "156", "0", "0", "0", "29", "1", "18475.900390625", "5.269999980926514", "0", "0", "0", "0.3024309873580933", "0.1409319937229156" },
        { "152", "1", "0", "0", "102", "1", "18475.900390625", "4.510000228881836", "1", "0", "0", "0.169733002781868", "0.09526000171899796" },
        { "156", "1", "0", "0", "30", "1", "18475.900390625", "4.720000267028809", "0", "0", "0", "0.3024309873580933", "0.2246679961681366" },
        { "156", "0", "0", "0", "51", "1", "18475.900390625", "3", "0", "0", "0", "0", "0.1975840032100677" },
        { "156", "0", "0", "0", "26", "1", "18475.900390625", "2.319999933242798", "0", "0", "0", "0.169733002781868", "0.09526000171899796" },
        { "152", "0", "0", "0", "34", "1", "15128.900390625", "4.019999980926514", "0", "0", "0", "0", "0.1975840032100677" },
        { "198", "0", "1", "1", "51", "1", "12931.900390625", "3", "1", "0", "0", "0", "0" },
        { "156", "0", "1", "1", "60", "1", "18475.900390625", "2.929999828338623", "0", "0", "0", "0", "0" },
        { "152", "1", "1", "1", "38", "1", "16579.900390625", "4.109999656677246", "1", "1", "3.700000762939453", "0", "0" },
        { "198", "0", "0", "1", "63", "0", "18475.900390625", "3", "0", "0", "0", "0", "0.1945170015096664" },
        { "198", "0", "1", "1", "681", "1", "3822.89990234375", "10", "0", "0", "-0.6999988555908203", "0.3873850107192993", "0" },
        { "78", "0", "1", "1", "44", "1", "18475.900390625", "4.639999866485596", "1", "0", "0", "0", "0.1820989996194839" },
    };

    // The same in every preset; the Solo and listen switches and the meters are all 0 too.
    std::vector<std::pair<juce::String, double>> shared {
        { "compressor_in", 1.0 }, { "equalizer_in", 1.0 }, { "filters_in", 1.0 }, { "chorus_in", 0.0 },
        { "delay_in", 0.0 },      { "reverb_in", 0.0 },    { "delay_pre", 0.0 },  { "reverb_pre", 0.0 },
        { "polarity", 0.0 },      { "input_trim", 0.0 },   { "delay_feedback", 0.0 }, { "delay_hp_freq", 100.0 },
    };

    const auto document = parseDocument();
    ASSERT_NE (document, nullptr);
    ASSERT_EQ (document->getNumChildElements(), numPresets);

    // The solo, listen and meter ids are taken from the first preset and then required to be 0 in
    // every preset.
    for (const auto* param : document->getChildElement (0)->getChildIterator())
    {
        const auto id = param->getStringAttribute ("id");

        if (id.endsWith ("_solo") || id.startsWith ("routing_listen_") || id.endsWith ("_meter"))
            shared.emplace_back (id, 0.0);
    }

    // Twelve fixed pairs plus the collected ids; the count guards against the name patterns
    // matching too few or too many parameters.
    ASSERT_EQ (shared.size(), 12u + 10u + 6u + 7u) << "eight block and two de-esser band solos, six listens, seven meters";

    for (int i = 0; i < numPresets; ++i)
    {
        const auto& preset = *document->getChildElement (i);

        for (size_t column = 0; column < std::size (columns); ++column)
            EXPECT_EQ (valueOf (preset, columns[column]), parseNumber (rows[i][column])) << presetNames[i] << ' ' << columns[column];

        for (const auto& [id, value] : shared)
            EXPECT_EQ (valueOf (preset, id), value) << presetNames[i] << ' ' << id;
    }
}

// One instance runs on while the presets change under it, as when a user clicks through
// them during playback. Each plays three seconds of pink noise at -18 dBFS; over its
// last second the output must stay finite and between -20 and +6 dB of the input.
TEST (FactoryPresets, EveryPresetPlaysPinkNoiseAtASaneLevel)
{
    constexpr double sampleRate = 48000.0;
    // With these values, numSamples is 144000 and measurement starts at 96000.
    constexpr int blockSize = 512, numSamples = 3 * (int) sampleRate, measuredFrom = numSamples - (int) sampleRate;
    // A different seed for each channel gives two distinct noise signals at the same level.
    const std::vector<float> noise[] = { kro::bench::makePinkNoise (numSamples, -18.0f, 1),
                                         kro::bench::makePinkNoise (numSamples, -18.0f, 2) };

    const auto document = parseDocument();
    ASSERT_NE (document, nullptr);

    KROLVProcessor processor;
    // The stereo layout is set before prepareToPlay so that the processor prepares for two
    // channels.
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (const auto* preset : document->getChildIterator())
    {
        const auto name = preset->getStringAttribute ("name");
        // The current state is copied and overwritten value by value, then swapped in whole, so
        // the processor receives one complete preset.
        auto state = processor.parameters.copyState();

        for (const auto* param : preset->getChildIterator())
            state.getChildWithProperty ("id", param->getStringAttribute ("id"))
                .setProperty ("value", param->getDoubleAttribute ("value"), nullptr);

        processor.parameters.replaceState (state);
        // Confirms that replaceState has reached the raw values the audio code reads.
        EXPECT_EQ (processor.parameters.getRawParameterValue ("routing")->load(), (float) valueOf (*preset, "routing")) << name;

        double inputSquares = 0.0, outputSquares = 0.0;
        bool finite = true;

        // Only whole blocks run: 144000 / 512 leaves the last 128 samples unprocessed. Because
        // blocks start at multiples of 512, measurement begins at the first block starting at or
        // after 96000, which is 96256.
        for (int start = 0; start + blockSize <= numSamples; start += blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, noise[channel].data() + start, blockSize);

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const float in = noise[channel][(size_t) (start + i)], out = buffer.getSample (channel, i);
                    // Finiteness is tracked over all three seconds and both channels, not just the
                    // measured second.
                    finite = finite && std::isfinite (out);

                    if (start >= measuredFrom)
                    {
                        inputSquares += (double) in * in;
                        outputSquares += (double) out * out;
                    }
                }
            }
        }

        // Energy ratio over both channels in the measured window, in decibels: ten times the log10
        // of the ratio of summed squares.
        const double gainDecibels = 10.0 * std::log10 (outputSquares / inputSquares);
        EXPECT_TRUE (finite) << name;
        EXPECT_GT (gainDecibels, -20.0) << name << " all but silences its input";
        EXPECT_LT (gainDecibels, 6.0) << name << " blows its input up";
    }
}
