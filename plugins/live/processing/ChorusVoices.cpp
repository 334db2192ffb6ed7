#include "ChorusVoices.h"

#include <algorithm>

namespace
{
    constexpr std::array<float, 1024> makeWindow()
    {
        std::array<float, 1024> w {};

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

void ChorusVoices::advance (float detune, int targetFrames) noexcept
{
    constexpr int sweepStep = 16;
    // Above about 109 kHz the longest delay would sweep the reads round into newer frames.
    targetFrames = std::min (targetFrames, maximumSweepFrames);

    if (targetFrames > sweepFrames + sweepStep)
        sweepFrames += sweepStep;

    if (targetFrames < sweepFrames - sweepStep)
        sweepFrames -= sweepStep;

    const float step = detune * 32.0f / (float) sweepFrames;

    phases[0] += step;

    if (phases[0] > 1.0f)
        phases[0] -= 1.0f;

    // A wrapping voice restarts from voice 0, so rounding never lets the quarter
    // spacing drift.
    for (int v = 1; v < numVoices; ++v)
    {
        phases[(std::size_t) v] += step;

        if (phases[(std::size_t) v] > 1.0f)
            phases[(std::size_t) v] = phases[0] - 0.25f * (float) v;
    }
}
