#include "KROME.h"

// Host entry point: builds a new processor for the plugin wrapper.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KROME();
}
