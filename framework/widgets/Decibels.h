#pragma once

#include <cmath>

namespace Velmaren
{

/** The level meters' floor: silence, negative and non-numeric levels all read this. */
constexpr float meterFloorDb = -100.0f;

inline float levelToMeterDecibels (float linearLevel) noexcept
{
    const auto decibels = linearLevel > 0.0f ? 20.0f * std::log10 (linearLevel) : meterFloorDb;
    return decibels > meterFloorDb ? decibels : meterFloorDb;
}

} // namespace Velmaren
