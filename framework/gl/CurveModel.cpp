/*
 * Adds each band type's magnitude response, in decibels, to a set of display points: every shape
 * walks data's gains and adds 10·log10 of a power ratio taken at x, a point's frequency over the
 * band's. Butterworth passes multiply an optional first-order factor with second-order terms from
 * the c tables; shelves give each section a share of the gain and move one corner by √A; bells and
 * the notch add a fixed amount to points within their width. applyCurveShape picks the shape by
 * type number, and the digital low shelf evaluates a real section's coefficients instead of a
 * prototype.
 */
#include "CurveModel.h"

#include "../processor/SmoothedFilter.h"

#include <cmath>
#include <complex>

namespace Velmaren
{
namespace
{
    // The curves are analogue prototypes in which only the ratio x of a point's
    // frequency to the band's matters. A second-order term with its corner at a (in
    // the same units) and coefficient c = 1/Q² is |s² + √c·a·s + a²|² at s = jx.
    double secondOrderTerm (double a, double c, double x)
    {
        const auto a2 = a * a, x2 = x * x;
        // Real part a² − x², imaginary √c·a·x, squared and summed: at a = 1, c = 2, x = 1 this is
        // 2, so a low pass's 1/term there is 1/2, about −3.01 dB.
        return (a2 - x2) * (a2 - x2) + c * a2 * x2;
    }

    // c = 4ζ² of each Butterworth pole pair. The high-passes of orders 3 and 6 keep
    // coefficients rounded through single precision.
    constexpr double order2[] = { 4 * 0.4999999999999999 };
    // 4 × about 0.25 gives c ≈ 1; the first-order factor supplies the third order's remaining
    // pole.
    constexpr double lowOrder3[] = { 4 * 0.24999999999999978 };
    constexpr double highOrder3[] = { 4 * 0.2500000504735673 };
    // Two pole pairs and no first-order factor: each entry multiplies the power by one section.
    constexpr double order4[] = { 4 * 0.1464466094067262, 4 * 0.8535533905932737 };
    constexpr double lowOrder6[] = { 4 * 0.06698729810778072, 4 * 0.4999999999999999, 4 * 0.9330127018922192 };
    constexpr double highOrder6[] = { 4 * 0.06698732360609375, 4 * 0.500000065567085, 4 * 0.9330127419609879 };
    constexpr double order8[] = { 4 * 0.038060233744356506, 4 * 0.3086582838174552,
                                  4 * 0.691341716182545, 4 * 0.9619397662556434 };

    // c of the shelves' sections.
    constexpr double shelf2[] = { 1.9999999125772199 };
    constexpr double shelf4[] = { 3.414213562373095, 0.5857864376269049 };
    // One c per section; each shelf table pairs with the share that divides its gain among that
    // many sections.
    constexpr double shelf6[] = { 3.7320508075688767, 1.9999999999999996, 0.26794919243112286 };
    constexpr double shelf8[] = { 3.847759190479734, 2.7653671272265523, 1.234633357382148, 0.15224101025174686 };

    // Share of the gain each shelf section carries. The sixth orders are not exactly
    // a third, and the low and the high one differ; the drawn plateaus show it.
    constexpr double share2 = 1.0, share4 = 0.5, share8 = 0.25;
    // Three sections at 0.3333 carry 0.9999 of the gain: a 12 dB low shelf plateaus at 11.9988 dB.
    constexpr double lowShare6 = 0.3333, highShare6 = 0.333;

    constexpr double sqrt3Single = 1.7320507764816284;
    constexpr double proportionalQPerGain = 0.4482100009918213;
    // Added on top of the notch's own curve, and only at points within their width of the centre.
    constexpr float notchDepthWithinWidth = -24.0f;

    // A point below the band gives x < 1: 500 Hz against a 1 kHz band is 0.5.
    double ratioAt (const CurveShapeData& data, int point, float frequency)
    {
        // Array's operator[] gives 0 past the end: such a point sits at 0 Hz.
        return (double) data.frequencies[point] / (double) frequency;
    }

    // A point needs a width entry to count; the test is in Hz, so a width of 20 at a 1 kHz band
    // takes points strictly between 980 and 1020.
    bool isWithinWidth (const CurveShapeData& data, int point, float frequency)
    {
        return point < data.widths.size()
            && std::abs (data.frequencies[point] - frequency) < data.widths.getUnchecked (point);
    }

    template <typename Power>
    void addDecibels (CurveShapeData data, float frequency, Power power, double offsetDecibels = 0.0)
    {
        // Gains are changed in place through the raw pointer, while frequencies are read at the
        // same index, so the two arrays are walked in step.
        auto* gains = data.gains.getRawDataPointer();

        for (int point = 0; point < data.gains.size(); ++point)
            gains[point] += (float) (10.0 * std::log10 (power (ratioAt (data, point, frequency))) + offsetDecibels);
    }

    enum class Pass { low, high };

    template <size_t numSections>
    void addButterworth (Pass pass, bool firstOrderSection, const double (&sections)[numSections], float frequency, CurveShapeData data)
    {
        addDecibels (data, frequency, [&] (double x) {
            const auto x2 = x * x;
            auto power = 1.0;

            // Odd orders carry one first-order factor: 1/(1 + x²) for a low pass, and for a high
            // pass the same with 1/x², which falls towards 0 Hz.
            if (firstOrderSection)
                power = pass == Pass::low ? 1.0 / (1.0 + x2) : 1.0 / (1.0 + 1.0 / x2);

            for (auto c : sections)
                power *= (pass == Pass::low ? 1.0 : x2 * x2) / secondOrderTerm (1.0, c, x);

            return power;
        });
    }

    template <size_t numSections>
    void addShelf (Pass pass, double share, const double (&sections)[numSections], float frequency, float gain, CurveShapeData data)
    {
        const auto sectionGain = share * gain;
        // A 12 dB fourth-order shelf gives two sections of 6 dB each, A = 10^(6/20) ≈ 1.995.
        const auto amplitude = std::pow (10.0, std::abs (sectionGain) / 20.0);
        // A cut inverts each section's ratio, so it mirrors a boost of the same size.
        const bool boost = sectionGain >= 0;

        // Low shelf: corners at the frequency and √A above it; high shelf: at the
        // frequency and √A below it, each term scaled to 1 at 0 Hz.
        const auto moved = pass == Pass::low ? std::sqrt (amplitude) : 1.0 / std::sqrt (amplitude);
        // At 0 Hz a term with corner a is a⁴: the low shelf's ratio there is A², its full gain in
        // power, while the high shelf is scaled to 1 there and reaches A² only as x grows, where
        // the ratio tends to scale.
        const auto scale = pass == Pass::low ? 1.0 : 1.0 / (moved * moved * moved * moved);

        addDecibels (data, frequency, [&] (double x) {
            auto power = 1.0;

            for (auto c : sections)
            {
                const auto ratio = scale * secondOrderTerm (moved, c, x) / secondOrderTerm (1.0, c, x);
                power *= boost ? ratio : 1.0 / ratio;
            }

            return power;
        });
    }

    void addBell (float frequency, float gain, double q, CurveShapeData data)
    {
        const auto amplitude = std::pow (10.0, std::abs (gain) / 20.0);
        // Above √3 the bell widens with its gain.
        const auto width = amplitude <= sqrt3Single ? 1.0 : std::sqrt (amplitude * amplitude - 2.0);
        // width 1 and q 0.707 give a damping of about 0.707.
        const auto damping = width / (2.0 * q);
        const bool boost = gain >= 0;
        // A boost puts the larger damping in the zeros and a cut in the poles; at x = 1 the
        // distance is 0, so power is (zero/pole)², A² or 1/A², exactly the gain in dB at the
        // centre.
        const auto zeroDamping = boost ? damping : damping / amplitude;
        const auto poleDamping = boost ? damping / amplitude : damping;

        auto* gains = data.gains.getRawDataPointer();

        for (int point = 0; point < data.gains.size(); ++point)
        {
            // Points within their width of the centre take the full gain outright instead of the
            // formula.
            if (isWithinWidth (data, point, frequency))
            {
                gains[point] += gain;
                continue;
            }

            const auto x = ratioAt (data, point, frequency);
            const auto x2 = x * x;
            const auto distance = (1.0 - x2) * (1.0 - x2);
            const auto power = (distance + 4.0 * zeroDamping * zeroDamping * x2)
                             / (distance + 4.0 * poleDamping * poleDamping * x2);
            gains[point] += (float) (10.0 * std::log10 (power));
        }
    }
} // namespace

void curveShapeLowPass2 (float frequency, CurveShapeData data)  { addButterworth (Pass::low, false, order2, frequency, data); }
void curveShapeLowPass3 (float frequency, CurveShapeData data)  { addButterworth (Pass::low, true, lowOrder3, frequency, data); }
void curveShapeLowPass4 (float frequency, CurveShapeData data)  { addButterworth (Pass::low, false, order4, frequency, data); }
void curveShapeLowPass6 (float frequency, CurveShapeData data)  { addButterworth (Pass::low, false, lowOrder6, frequency, data); }
void curveShapeLowPass8 (float frequency, CurveShapeData data)  { addButterworth (Pass::low, false, order8, frequency, data); }
void curveShapeHighPass2 (float frequency, CurveShapeData data) { addButterworth (Pass::high, false, order2, frequency, data); }
void curveShapeHighPass3 (float frequency, CurveShapeData data) { addButterworth (Pass::high, true, highOrder3, frequency, data); }
void curveShapeHighPass4 (float frequency, CurveShapeData data) { addButterworth (Pass::high, false, order4, frequency, data); }
void curveShapeHighPass6 (float frequency, CurveShapeData data) { addButterworth (Pass::high, false, highOrder6, frequency, data); }
void curveShapeHighPass8 (float frequency, CurveShapeData data) { addButterworth (Pass::high, false, order8, frequency, data); }

void curveShapePeak (float frequency, float gain, float q, CurveShapeData data)
{
    addBell (frequency, gain, q, data);
}

void curveShapePeakProportionalQ (float frequency, float gain, CurveShapeData data)
{
    // q grows with the linear gain: at 0 dB it is proportionalQPerGain itself, at 20 dB ten times
    // that.
    addBell (frequency, gain, proportionalQPerGain * std::pow (10.0, std::abs (gain) / 20.0), data);
}

void curveShapeLowShelf2 (float frequency, float gain, CurveShapeData data)  { addShelf (Pass::low, share2, shelf2, frequency, gain, data); }
void curveShapeLowShelf4 (float frequency, float gain, CurveShapeData data)  { addShelf (Pass::low, share4, shelf4, frequency, gain, data); }
void curveShapeLowShelf6 (float frequency, float gain, CurveShapeData data)  { addShelf (Pass::low, lowShare6, shelf6, frequency, gain, data); }
void curveShapeLowShelf8 (float frequency, float gain, CurveShapeData data)  { addShelf (Pass::low, share8, shelf8, frequency, gain, data); }
void curveShapeHighShelf2 (float frequency, float gain, CurveShapeData data) { addShelf (Pass::high, share2, shelf2, frequency, gain, data); }
void curveShapeHighShelf4 (float frequency, float gain, CurveShapeData data) { addShelf (Pass::high, share4, shelf4, frequency, gain, data); }
void curveShapeHighShelf6 (float frequency, float gain, CurveShapeData data) { addShelf (Pass::high, highShare6, shelf6, frequency, gain, data); }
void curveShapeHighShelf8 (float frequency, float gain, CurveShapeData data) { addShelf (Pass::high, share8, shelf8, frequency, gain, data); }

void curveShapeNotch (float frequency, float q, CurveShapeData data)
{
    // q 2 gives bandwidth 0.5; at x = 2 the distance is 9 and the power 9/(9 + 1) = 0.9, about
    // −0.46 dB.
    const auto bandwidth = 1.0 / (double) q;

    addDecibels (data, frequency, [bandwidth] (double x) {
        const auto distance = (1.0 - x * x) * (1.0 - x * x);
        return distance / (distance + x * x * bandwidth * bandwidth);
    });

    auto* gains = data.gains.getRawDataPointer();

    for (int point = 0; point < data.gains.size(); ++point)
        if (isWithinWidth (data, point, frequency))
            gains[point] += notchDepthWithinWidth;
}

void curveShapeBandPass (float frequency, float gain, float q, CurveShapeData data)
{
    const auto bandwidth = 1.0 / (double) q;

    addDecibels (data, frequency, [bandwidth] (double x) {
        const auto distance = (1.0 - x * x) * (1.0 - x * x);
        const auto band = x * bandwidth * x * bandwidth;
        // band/(distance + band) is 1 at x = 1, so the centre reads exactly gain, which is passed
        // as the offset for every point.
        return band / (distance + band);
    }, gain);
}

void applyCurveShape (int type, float frequency, float gain, float q, CurveShapeData data)
{
    using Type = CurveBandType;

    // type is a plain int matched against CurveBandType's values; any other number leaves the
    // gains untouched.
    switch (type)
    {
        // First orders need no table: 1/(1 + x²) is −3 dB at x = 1.
        case Type::lowPass1:          addDecibels (data, frequency, [] (double x) { return 1.0 / (1.0 + x * x); }); break;
        case Type::lowPass2:          curveShapeLowPass2 (frequency, data); break;
        case Type::lowPass3:          curveShapeLowPass3 (frequency, data); break;
        case Type::lowPass4:          curveShapeLowPass4 (frequency, data); break;
        case Type::lowPass6:          curveShapeLowPass6 (frequency, data); break;
        case Type::lowPass8:          curveShapeLowPass8 (frequency, data); break;
        case Type::highPass1:         addDecibels (data, frequency, [] (double x) { return 1.0 / (1.0 + 1.0 / (x * x)); }); break;
        case Type::highPass2:         curveShapeHighPass2 (frequency, data); break;
        case Type::highPass3:         curveShapeHighPass3 (frequency, data); break;
        case Type::highPass4:         curveShapeHighPass4 (frequency, data); break;
        case Type::highPass6:         curveShapeHighPass6 (frequency, data); break;
        case Type::highPass8:         curveShapeHighPass8 (frequency, data); break;
        case Type::peak:              curveShapePeak (frequency, gain, q, data); break;
        case Type::peakProportionalQ: curveShapePeakProportionalQ (frequency, gain, data); break;
        case Type::lowShelf2:         curveShapeLowShelf2 (frequency, gain, data); break;
        case Type::lowShelf4:         curveShapeLowShelf4 (frequency, gain, data); break;
        case Type::lowShelf6:         curveShapeLowShelf6 (frequency, gain, data); break;
        case Type::lowShelf8:         curveShapeLowShelf8 (frequency, gain, data); break;
        case Type::highShelf2:        curveShapeHighShelf2 (frequency, gain, data); break;
        case Type::highShelf4:        curveShapeHighShelf4 (frequency, gain, data); break;
        case Type::highShelf6:        curveShapeHighShelf6 (frequency, gain, data); break;
        case Type::highShelf8:        curveShapeHighShelf8 (frequency, gain, data); break;
        case Type::notch:             curveShapeNotch (frequency, q, data); break;
        case Type::bandPass:          curveShapeBandPass (frequency, gain, q, data); break;
        default:                      break;
    }
}

void curveShapeDigitalLowShelf (float frequency, float gain, float damping, double sampleRate, CurveShapeData data)
{
    // The negated test turns away NaN as well as zero and negative rates.
    if (! (sampleRate > 0.0))
        return;

    // Designed by the section itself, so that the curve carries the very coefficients the
    // audio runs with. With every target on its value, the glide that comes with the
    // design moves each by about 1e-8 of itself, far below anything a curve shows.
    SmoothedFilterDouble shelf;
    shelf.type = SmoothedFilterType::centredLowShelf;
    shelf.frequencyTarget = shelf.frequency = frequency;
    shelf.gainTarget = shelf.gain = gain;
    shelf.damping = damping;
    shelf.samplePeriod = 1.0 / sampleRate;
    shelf.updateCoefficients();

    // Hz to radians per sample: at 48 kHz, 12 kHz maps to π/2.
    const auto radiansPerHz = 2.0 * juce::MathConstants<double>::pi / sampleRate;
    auto* gains = data.gains.getRawDataPointer();

    for (int point = 0; point < data.gains.size(); ++point)
    {
        // Array's operator[] gives 0 past the end: such a point sits at 0 Hz.
        const auto z = std::polar (1.0, radiansPerHz * data.frequencies[point]);
        // The transfer function times z²: b0·z² + b1·z + b2 over z² − c1·z − c2, so the feedback
        // coefficients enter with a minus sign.
        const auto numerator = (shelf.b0 * z + shelf.b1) * z + shelf.b2;
        const auto denominator = (z - shelf.c1) * z - shelf.c2;
        // norm is the squared magnitude, so 10·log10 of the ratio gives decibels directly.
        gains[point] += (float) (10.0 * std::log10 (std::norm (numerator) / std::norm (denominator)));
    }
}

double biquadMagnitudeTerm (double w, double b, double c, double d)
{
    // w²c² + (d² − w²b²)² has secondOrderTerm's shape, with b scaling w in the real part and c in
    // the imaginary; at w = 0 it is d⁴.
    const auto bend = d * d - w * w * b * b;
    return w * w * c * c + bend * bend;
}

} // namespace Velmaren
