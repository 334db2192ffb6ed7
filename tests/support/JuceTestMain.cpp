#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The test thread is the message thread, as the editor's thread would be in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
