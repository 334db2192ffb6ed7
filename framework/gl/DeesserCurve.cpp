#include "DeesserCurve.h"

#include <array>
#include <cmath>

namespace Velmaren::DeesserCurve
{
namespace
{

// 2 sin ((2i - 1) pi / 24), i = 1 to 6: the dampings of a twelfth-order Butterworth shelf.
constexpr std::array<double, 6> sectionDampings { 0.26105237, 0.76536685, 1.21752286, 1.58670664, 1.84775901, 1.98288977 };

/** One shelf step at a band frequency: the corners of its zeros and of its poles, a
    step's depth apart (10^(|depth| / 240)). */
struct Shelf
{
    Shelf (float frequency, float depth)
    {
        const auto w = juce::MathConstants<double>::twoPi * frequency;
        const auto k = std::pow (10.0, (double) (std::abs (depth * (1.0f / 6.0f)) * 0.025f));
        zero = depth < 0.0f ? w * k : w;
        pole = depth < 0.0f ? w : w * k;
    }

    /** |section (v)|² of one of the six sections at the corner. */
    static double term (double v, double damping, double corner)
    {
        return biquadMagnitudeTerm (v, 1.0, damping * corner, corner);
    }

    double zero, pole;
};

} // namespace

void addShape (double fraction, const Bands& bands, CurveShapeData data)
{
    if (bands.essFrequency >= bands.hiFrequency)
        return;

    const Shelf ess (bands.essFrequency, bands.essDepth), hi (bands.hiFrequency, bands.hiDepth - bands.essDepth);
    const auto scale = std::pow (ess.pole / ess.zero, 24.0) * std::pow (hi.pole / hi.zero, 24.0);

    for (int i = 0; i < data.gains.size(); ++i)
    {
        const auto v = i < data.frequencies.size() ? juce::MathConstants<double>::twoPi * data.frequencies[i] : 0.0;
        auto power = scale;

        // Section by section, so that the products of twelve terms of order v^4 never overflow.
        for (const auto c : sectionDampings)
            power *= Shelf::term (v, c, ess.zero) * Shelf::term (v, c, hi.zero) / (Shelf::term (v, c, ess.pole) * Shelf::term (v, c, hi.pole));

        data.gains.getReference (i) += (float) (10.0 * std::log10 (fraction * power + (1.0 - fraction)));
    }
}

} // namespace Velmaren::DeesserCurve
