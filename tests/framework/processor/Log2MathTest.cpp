/*
 * Checks the two piecewise-linear approximations, fastLog2 and fastExp2Neg. One test pins exact
 * values at powers of two and at points inside an octave. The other sweeps wide ranges against
 * std::log2 and std::exp2 to bound the error from both sides.
 */
#include <framework/processor/Log2Math.h>

#include <gtest/gtest.h>

#include <cmath>

using Velmaren::Log2Math::fastExp2Neg;
using Velmaren::Log2Math::fastLog2;

TEST (Log2Math, ExactAtPowersOfTwoAndStraightInBetween)
{
    // Exponents from -40 to 40 keep every input a normal float, so ldexp gives exact powers and
    // EXPECT_EQ can compare exactly. For example, 1.5 * 2^3 = 12 must give 3.5.
    for (int exponent = -40; exponent <= 40; ++exponent)
    {
        const auto power = std::ldexp (1.0f, exponent);
        EXPECT_EQ (fastLog2 (power), (float) exponent) << exponent;
        EXPECT_EQ (fastLog2 (1.5f * power), (float) exponent + 0.5f) << "midway in the octave " << exponent;
        EXPECT_EQ (fastLog2 (1.25f * power), (float) exponent + 0.25f) << exponent;
    }

    EXPECT_EQ (fastExp2Neg (0.0f), 1.0f);

    // Between powers the result falls on a straight line: 2^-(a+f) is read as 2^-a * (1 - f/2). So
    // f = 0.5 gives 0.75 and f = 0.25 gives 0.875 of the power. Even at a = 100 the value stays a
    // normal float.
    for (int a = 0; a <= 100; ++a)
    {
        const auto power = std::ldexp (1.0f, -a);
        EXPECT_EQ (fastExp2Neg ((float) a), power) << a;
        EXPECT_EQ (fastExp2Neg ((float) a + 0.5f), 0.75f * power) << "midway between powers " << a;
        EXPECT_EQ (fastExp2Neg ((float) a + 0.25f), 0.875f * power) << a;
    }
}

TEST (Log2Math, StaysWithinItsOwnAccuracy)
{
    // log2 (1 + m) >= m on [0, 1], at most 0.0861 above it; the integer read of the
    // bits costs a few 1e-6 on top.
    double lowest = 1.0, highest = -1.0;

    // A multiplicative step of 1.0007 crosses about 30,000 points over eighteen decades, which is
    // dense enough to land near the worst point of each octave.
    for (double x = 1e-9; x < 1e9; x *= 1.0007)
    {
        const auto error = std::log2 (x) - (double) fastLog2 ((float) x);
        lowest = std::min (lowest, error);
        highest = std::max (highest, error);
    }

    EXPECT_GT (lowest, -1e-5);
    EXPECT_LT (highest, 0.0861);
    // The lower bound proves that the sweep reached close to the worst case, so the upper bound is
    // not passing just because the grid was coarse.
    EXPECT_GT (highest, 0.0855) << "the straight-line approximation, not exact math";

    // 2^-f <= 1 - f/2 on [0, 1], at most 6.14 % above it.
    double lowestRatio = 2.0, highestRatio = 0.0;

    // The ratio, not the difference, is bounded here because the values shrink toward 2^-60 and an
    // absolute error would vanish.
    for (double a = 0.0; a < 60.0; a += 0.0007)
    {
        const auto ratio = (double) fastExp2Neg ((float) a) / std::exp2 (-a);
        lowestRatio = std::min (lowestRatio, ratio);
        highestRatio = std::max (highestRatio, ratio);
    }

    EXPECT_GT (lowestRatio, 1.0 - 1e-5);
    EXPECT_LT (highestRatio, 1.0615);
    EXPECT_GT (highestRatio, 1.061) << "the straight-line approximation, not exact math";
}
