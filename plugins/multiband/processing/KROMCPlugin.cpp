/*
 * The plug-in wrapper calls this entry point to create a new KROMC processor.
 */
#include "KROMC.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KROMC();
}
