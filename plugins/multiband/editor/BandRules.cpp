/*
 * Implements the band strip's solo test and the push that keeps crossovers apart.
 */
#include "BandRules.h"

#include <algorithm>

bool BandRules::anySolo() const noexcept
{
    return std::any_of (s.solo.begin(), s.solo.end(), [] (bool on) { return on; });
}

// Example with minimum 0.05: {0.30, 0.32, 0.50} with moved = 0 becomes {0.30, 0.35, 0.50}. Only
// the clamp ever changes the moved proportion itself.
std::array<float, 3> CrossoverSpacing::spread (std::array<float, 3> p, int moved)
{
    for (auto& proportion : p)
        proportion = std::clamp (proportion, 0.0f, 1.0f);

    // Upwards from the moved crossover, then downwards.
    for (int k = moved + 1; k < 3; ++k)
        if (p[(size_t) k - 1] > p[(size_t) k] - minimum)
            p[(size_t) k] = p[(size_t) k - 1] + minimum;

    for (int k = moved - 1; k >= 0; --k)
        if (p[(size_t) k] + minimum > p[(size_t) k + 1])
            p[(size_t) k] = p[(size_t) k + 1] - minimum;

    return p;
}
