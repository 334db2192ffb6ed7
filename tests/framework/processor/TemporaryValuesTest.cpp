#include "FixtureProcessor.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    std::optional<double> savedValue (juce::AudioProcessor& processor, const juce::String& id)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);

        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
            for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
                if (child->getStringAttribute ("id") == id)
                    return child->getDoubleAttribute ("value");

        return std::nullopt;
    }
} // namespace

// A hold of a continuous parameter from 0 to 1: what the host sets meanwhile is the value
// the hold lasts in, saved while it holds and put in place as it ends, unless it is the
// held value itself, which is the host's echo of the hold.
TEST (TemporaryValues, AHoldEndsInTheValueTheHostSetMeanwhile)
{
    const struct
    {
        const char* name;
        float hostValue, lasting;
    } cases[] = {
        { "a value between", 0.5f, 0.5f },
        { "the value from before", 0.0f, 0.0f },
        { "the held value, an echo", 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FixtureProcessor processor;
        auto& gain = *processor.parameters.getParameter (FixtureProcessor::gainID);
        auto& temporaryValues = processor.temporaryValues;

        gain.setValueNotifyingHost (0.0f);
        temporaryValues.announce (gain, 0.0f, 1.0f);
        gain.setValueNotifyingHost (1.0f);

        // The host marks its value before the value lands.
        temporaryValues.hostSets (gain.getParameterIndex(), c.hostValue);
        gain.setValue (c.hostValue);

        EXPECT_EQ (temporaryValues.lastingValue (gain), c.lasting);
        EXPECT_EQ (savedValue (processor, FixtureProcessor::gainID), (double) gain.convertFrom0to1 (c.lasting)) << "saved while held";

        std::vector<float> put;
        temporaryValues.endInLastingValue (gain, [&] (float value)
        {
            put.push_back (value);
            gain.setValueNotifyingHost (value);
        });

        EXPECT_EQ (put, std::vector<float> { c.lasting });
        EXPECT_EQ (gain.getValue(), c.lasting);
        EXPECT_EQ (savedValue (processor, FixtureProcessor::gainID), (double) gain.convertFrom0to1 (c.lasting)) << "saved after the hold";
    }
}
