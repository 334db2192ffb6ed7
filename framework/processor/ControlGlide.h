#pragma once

namespace Velmaren
{

/** One control-tick step of a smoothed control value: 5 % of the way to its target, plus
    a guard against denormals. Every plug-in's trims, weights, gains and fades move this
    way, so they all settle alike. */
inline float controlGlide (float current, float target) noexcept
{
    return 0.95f * current + 0.05f * target + 1e-20f;
}

} // namespace Velmaren
