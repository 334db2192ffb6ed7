/*
 * Checks the spectral compressor's saved state and its bus layouts without a host.
 * getStateInformation writes an XML chunk of PARAM children under its own root tag with a version
 * attribute. setStateInformation takes a chunk back whenever the root tag matches, whatever the
 * version, and leaves the defaults in place otherwise. isBusesLayoutSupported accepts only
 * matching mono or stereo on the input and output. The helpers wrap edited XML in the binary form
 * the processor reads, and set or read parameters in their plain units.
 */
#include "KROSCProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // copyXmlToBinary produces the same binary form that getStateInformation writes, so XML edited
    // by a test can be handed straight to setStateInformation.
    juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (xml, chunk);
        return chunk;
    }

    // Reads the raw atomic value in plain units, for example -30 for a threshold of -30 dB, not
    // the normalised 0..1 value.
    float plainValue (KROSCProcessor& processor, const juce::String& id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    void setPlain (KROSCProcessor& processor, const juce::String& id, float plain)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
} // namespace

// A default processor's chunk must decode to XML with twelve PARAM children, one per id in the
// expected list.
TEST (KROSCProcessor, SavesItsParametersUnderItsOwnTagAndVersion)
{
    KROSCProcessor processor;
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KROSpectralCompressor");
    EXPECT_EQ (xml->getIntAttribute ("version"), 131072);
    // Every layout parameter, the meter included, and the host's bypass; no editor settings.
    juce::StringArray ids;

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.add (child->getStringAttribute ("id"));
    }

    // A case-sensitive sort gives a fixed order, so the joined string can be compared regardless
    // of the order in which the chunk lists the ids.
    ids.sort (false);
    EXPECT_EQ (ids.joinIntoString (" "), juce::String ("bypass krosc_bandDepth1 krosc_bandDepth2 krosc_bandDepth3 krosc_bandDepth4 "
                                                       "krosc_bandDepth5 krosc_bandDepth6 krosc_in_meter krosc_knee krosc_range "
                                                       "krosc_threshold krosc_trim"));
}

// The source changes three parameters away from their defaults, so each case shows whether the
// chunk was taken or ignored.
TEST (KROSCProcessor, TakesAnyVersionOfItsOwnStateAndIgnoresOthers)
{
    KROSCProcessor source;
    setPlain (source, "krosc_threshold", -30.0f);
    setPlain (source, "krosc_range", 3.0f);
    setPlain (source, "krosc_bandDepth4", -18.5f);
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);
    const auto saved = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());

    // Root tag, version attribute (empty: none), whether the values are taken.
    const std::tuple<const char*, const char*, bool> cases[] = {
        { "KROSpectralCompressor", "131072", true },
        { "KROSpectralCompressor", "1", true },
        { "KROSpectralCompressor", "", true },
        { "KROSpectralCompressor", "2.0.0", true },
        { "KROMasteringEQ", "131072", false },
    };

    for (const auto& [tag, version, taken] : cases)
    {
        // Each case edits its own copy of the saved XML, so tag and version changes never carry
        // over from one case to the next.
        auto xml = *saved;
        xml.setTagName (tag);
        xml.removeAttribute ("version");

        // An empty version string means the case leaves the attribute out altogether.
        if (*version != 0)
            xml.setAttribute ("version", version);

        KROSCProcessor restored;
        const auto restoredChunk = chunkOf (xml);
        restored.setStateInformation (restoredChunk.getData(), (int) restoredChunk.getSize());

        // A refused chunk leaves the defaults in place: threshold 0, range 6 and band depth 4 at
        // -6.
        EXPECT_EQ (plainValue (restored, "krosc_threshold"), taken ? -30.0f : 0.0f) << tag << " " << version;
        EXPECT_EQ (plainValue (restored, "krosc_range"), taken ? 3.0f : 6.0f) << tag << " " << version;
        EXPECT_EQ (plainValue (restored, "krosc_bandDepth4"), taken ? -18.5f : -6.0f) << tag << " " << version;
    }
}

// Only mono to mono and stereo to stereo pass; mixed widths and 5.1 are turned down.
TEST (KROSCProcessor, BusLayouts)
{
    KROSCProcessor processor;
    using Set = juce::AudioChannelSet;

    const std::tuple<Set, Set, bool> cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& [in, out, supported] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), supported) << in.getDescription() << " to " << out.getDescription();
    }
}
