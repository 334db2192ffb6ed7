#pragma once

#include <framework/parameters/AudioParameter.h>

#include <memory>

namespace DynamicsParameters
{
    /** A continuous automatable value whose unit is both its host label and the suffix
        of its text. */
    inline std::unique_ptr<Velmaren::AudioParameterFloat> makeFloat (const char* id, const char* name,
                                                                     juce::NormalisableRange<float> range, float defaultValue,
                                                                     const char* unit, int decimals, bool blankBeforeUnit = true)
    {
        return std::make_unique<Velmaren::AudioParameterFloat> (
            id, name, unit, range, defaultValue,
            std::make_unique<Velmaren::UnitTextConverter> (unit, decimals, false, blankBeforeUnit));
    }
} // namespace DynamicsParameters
