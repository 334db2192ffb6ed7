/*
 * Generates pink noise by passing seeded white noise through a bank of one-pole filters and
 * summing their outputs. It then scales the whole buffer so its RMS matches the requested level in
 * dB, converting to float only after scaling.
 */
#include "PinkNoise.h"

#include <cmath>
#include <random>

namespace kro::bench
{

std::vector<float> makePinkNoise (int numSamples, float rmsDecibels, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> white (-1.0, 1.0);

    // Seven one-pole stages whose corners are spread over the audio band; their sum
    // falls by about 3 dB per octave.
    constexpr double poles[] = { 0.99886, 0.99332, 0.96900, 0.86650, 0.55000, -0.7616, 0.0 };
    constexpr double gains[] = { 0.0555179, 0.0750759, 0.1538520, 0.3104856, 0.5329522, -0.0168980, 0.5362 };
    // Filter state starts at zero and persists from sample to sample.
    double stages[7] {};

    std::vector<double> pink ((size_t) numSamples);
    double sumOfSquares = 0.0;

    for (auto& sample : pink)
    {
        const auto input = white (random);
        sample = 0.0;

        for (size_t i = 0; i < 7; ++i)
        {
            stages[i] = poles[i] * stages[i] + gains[i] * input;
            sample += stages[i];
        }

        sumOfSquares += sample * sample;
    }

    const auto rms = std::sqrt (sumOfSquares / std::max (1, numSamples));
    // For -18 dB the target RMS is 10^(-18/20), about 0.126. An empty request divides by 1, and a
    // zero RMS leaves the scale at the level alone.
    const auto scale = std::pow (10.0, rmsDecibels / 20.0) / (rms > 0.0 ? rms : 1.0);

    std::vector<float> scaled;
    scaled.reserve (pink.size());

    for (auto sample : pink)
        scaled.push_back ((float) (sample * scale));

    return scaled;
}

} // namespace kro::bench
