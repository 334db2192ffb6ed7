/*
 * Builds the voices' fixed 1024-point window once and sets their starting phases on reset.
 */
#include "ChorusVoices.h"

#include <algorithm>

namespace
{
    constexpr std::array<float, 1024> makeWindow()
    {
        std::array<float, 1024> w {};

        // The window is zero outside 64 to 959. It ramps from about 0 at 64 to about 1 at the
        // middle, and the other half mirrors it.
        for (int i = 64; i < 512; ++i)
        {
            w[(std::size_t) i] = (float) i * 0.002232143f - 0.14285715f;
            w[(std::size_t) (1023 - i)] = w[(std::size_t) i];
        }

        return w;
    }
} // namespace

const std::array<float, 1024> ChorusVoices::window = makeWindow();

void ChorusVoices::reset() noexcept
{
    phases = { 0.0f, 0.75f, 0.5f, 0.25f };
    sweepFrames = 1000;
}
