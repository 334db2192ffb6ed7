#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

/** Processes one block of a mono signal in place, however the processor under test
    takes it (every channel fed the same, the first channel's output kept). */
using ProcessMonoBlock = std::function<void (std::vector<float>& block)>;

/** Gain in dB for a sine once glides and transients have died away (after half a second):
    the output's and the input's components at the frequency over whole periods. */
inline double sineGainDb (double sampleRate, double frequency, int blockSize, const ProcessMonoBlock& process)
{
    constexpr double twoPi = 6.283185307179586;
    const auto settle = (int) (0.5 * sampleRate);
    const auto periods = std::max (20.0, std::ceil (0.2 * frequency));
    const auto window = (int) std::lround (periods * sampleRate / frequency);
    std::complex<double> in, out;
    std::vector<float> block ((size_t) blockSize);

    for (int start = 0; start < settle + window; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
            block[(size_t) i] = 0.25f * (float) std::sin (twoPi * frequency * (start + i) / sampleRate);

        const auto input = block;
        process (block);

        for (int i = std::max (0, settle - start); i < blockSize && start + i < settle + window; ++i)
        {
            const auto phasor = std::polar (1.0, -twoPi * frequency * (start + i) / sampleRate);
            in += (double) input[(size_t) i] * phasor;
            out += (double) block[(size_t) i] * phasor;
        }
    }

    return 20.0 * std::log10 (std::abs (out) / std::abs (in));
}
