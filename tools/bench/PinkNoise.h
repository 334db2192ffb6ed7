#pragma once

#include <vector>

namespace kro::bench
{

/** Seeded pink noise (a sum of first-order filtered white noise, about -3 dB per
    octave from 10 Hz to 20 kHz at 48 kHz), scaled to the RMS level asked for. The
    same seed gives the same samples on every run. */
std::vector<float> makePinkNoise (int numSamples, float rmsDecibels, unsigned seed);

} // namespace kro::bench
