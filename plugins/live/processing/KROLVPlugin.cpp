/*
 * JUCE calls this to create each new plugin instance.
 */
#include "KROLVProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KROLVProcessor();
}
