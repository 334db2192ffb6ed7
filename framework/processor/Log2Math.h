#pragma once

#include <cstdint>
#include <cstring>

/** Levels in log2 units of amplitude (one unit is 6.02 dB), converted by reading and
    writing float bit patterns: no library call on the per-sample path. Both conversions
    are exact at powers of two and linear in between, which shapes the dynamics
    curves: log2 reads up to 0.0861 units low, the power up to 6.14 % high. */
namespace Velmaren::Log2Math
{
    /** Log2 units per decibel: 1 / 6.0206. */
    constexpr float unitsPerDecibel = 0.1660964f;

    /** log2 (x) for x > 0: the float's bit pattern read as an integer is the biased
        exponent times 2^23 plus the mantissa. */
    inline float fastLog2 (float x) noexcept
    {
        std::int32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return (float) bits * 1.1920929e-7f - 127.0f;
    }

    /** 2^-a for 0 <= a < 127: builds the bit pattern of the result; exactly 1 at a = 0. */
    inline float fastExp2Neg (float a) noexcept
    {
        const auto bits = (std::int32_t) ((127.0f - a) * 8388608.0f);
        float result;
        std::memcpy (&result, &bits, sizeof (result));
        return result;
    }
} // namespace Velmaren::Log2Math
