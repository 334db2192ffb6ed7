/*
 * JUCE's plug-in factory: each call returns a new KROSCProcessor, owned by the caller.
 */
#include "KROSCProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KROSCProcessor();
}
