/*
 * Supplies the plugin wrapper with a newly allocated KRODS processor.
 */
#include "KRODS.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KRODS();
}
