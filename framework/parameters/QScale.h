#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Velmaren
{

/** The Q range 0.09 to 100, mapped through a fixed 1024-step table: fine steps at
    the low end, coarse ones towards 100. */
juce::NormalisableRange<float> generateQScale();

} // namespace Velmaren
