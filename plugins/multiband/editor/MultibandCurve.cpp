#include "MultibandCurve.h"

#include <algorithm>
#include <cmath>

namespace MultibandCurve
{
namespace
{

// The three second-order sections of a sixth-order Butterworth shape.
constexpr std::array<double, 3> sectionDampings { 1.4142135, 1.9318516, 0.5176381 };

// Where the solo mask's outer bands end: beyond the display on both sides.
constexpr double maskLowest = 10.0, maskHighest = 26500.0, maskDepth = 4.0;

// Scales the mask's ±4 dB step to about -16 dB, below the display's range.
constexpr double maskScale = -3.981072;

double angular (double hertz)
{
    return juce::MathConstants<double>::twoPi * hertz;
}

/** Each section takes a third of the gain: 10^(-|g| / 120) between zero and pole. */
double cornerRatio (double gain)
{
    return std::pow (10.0, -std::abs (gain) / 120.0);
}

/** |section|² with its corner at u: (u² − w²)² + (d u w)². */
double term (double w, double damping, double u)
{
    return Velmaren::biquadMagnitudeTerm (w, 1.0, damping * u, u);
}

/** The product over the sections of (scale · term (zero) / term (pole)): one ratio at a
    time, so that twelfth powers of the frequency never meet. */
double sectionProduct (double w, double zero, double pole, double scale)
{
    double power = 1.0;

    for (const auto d : sectionDampings)
    {
        const auto below = term (w, d, pole);
        power *= below > 0.0 ? scale * term (w, d, zero) / below : 1.0;
    }

    return std::isfinite (power) ? power : 1.0;
}

double pointFrequency (const Velmaren::CurveShapeData& data, int i)
{
    return i < data.frequencies.size() ? (double) data.frequencies[i] : 0.0;
}

template <typename Power>
void addEachPoint (Velmaren::CurveShapeData& data, double amount, Power&& power)
{
    for (int i = 0; i < data.gains.size(); ++i)
        data.gains.getReference (i) += (float) blendedDecibels (power (pointFrequency (data, i)), amount);
}

double gainOf (const Bands& bands, int band)
{
    return bands.in[(size_t) band] ? (double) bands.depth[(size_t) band] : 0.0;
}

} // namespace

double lowShelfPower (double f, double corner, double gain)
{
    const auto wc = angular (corner), g = cornerRatio (gain);
    const auto zero = gain >= 0.0 ? wc : g * wc, pole = gain >= 0.0 ? g * wc : wc;
    return sectionProduct (angular (f), zero, pole, 1.0);
}

double highShelfPower (double f, double corner, double gain)
{
    const auto wc = angular (corner), g = cornerRatio (gain);
    const auto a = gain >= 0.0 ? g * wc : wc, b = gain >= 0.0 ? wc : g * wc;
    // b^12 / a^12 over three sections: (b / a)^4 each.
    const auto ratio = a > 0.0 ? std::pow (b / a, 4.0) : 1.0;
    return sectionProduct (angular (f), a, b, ratio);
}

double bandPower (double f, double lowerCorner, double lowerGain, double upperCorner, double upperGain)
{
    return lowShelfPower (f, lowerCorner, lowerGain) * lowShelfPower (f, upperCorner, upperGain);
}

double blendedDecibels (double power, double amount)
{
    const auto c = std::isfinite (amount) ? std::clamp (amount, 0.0, 1.0) : 0.0;
    const auto blended = 1.0 + c * (power - 1.0);
    return std::isfinite (blended) && blended > 0.0 ? 10.0 * std::log10 (blended) : 0.0;
}

bool anySolo (const Bands& bands)
{
    return std::any_of (bands.solo.begin(), bands.solo.end(), [] (bool s) { return s; });
}

void addLiveReduction (const Bands& bands, const std::array<float, numBands>& amounts, Velmaren::CurveShapeData data)
{
    const auto& h = bands.frequency;
    const auto& d = bands.depth;

    if (bands.in[0])
        addEachPoint (data, amounts[0], [&] (double f) { return lowShelfPower (f, h[1], d[0]); });

    for (size_t band = 1; band <= 2; ++band)
        if (bands.in[band] && h[band + 1] > h[band])
            addEachPoint (data, amounts[band], [&] (double f) { return bandPower (f, h[band], -d[band], h[band + 1], d[band]); });

    if (bands.in[3])
        addEachPoint (data, amounts[3], [&] (double f) { return highShelfPower (f, h[3], d[3]); });
}

void addSoloMask (const Bands& bands, Velmaren::CurveShapeData data)
{
    for (size_t band = 0; band < (size_t) numBands; ++band)
    {
        if (bands.solo[band])
            continue;

        const double lower = band == 0 ? maskLowest : bands.frequency[band];
        const double upper = band == numBands - 1 ? maskHighest : bands.frequency[band + 1];
        addEachPoint (data, 1.0, [&] (double f) { return bandPower (f, lower, -maskDepth, upper, maskDepth); });
    }

    for (auto& gain : data.gains)
        gain = std::min (0.0f, (float) maskScale * gain);
}

void addSettings (const Bands& bands, Velmaren::CurveShapeData data)
{
    const auto& h = bands.frequency;
    addEachPoint (data, 1.0, [&] (double f) { return lowShelfPower (f, h[1], gainOf (bands, 0)); });

    for (size_t band = 1; band <= 2; ++band)
        addEachPoint (data, 1.0, [&] (double f) { return bandPower (f, h[band], -gainOf (bands, (int) band), h[band + 1], gainOf (bands, (int) band)); });

    addEachPoint (data, 1.0, [&] (double f) { return highShelfPower (f, h[3], gainOf (bands, 3)); });
}

} // namespace MultibandCurve
