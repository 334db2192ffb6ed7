/*
 * Turns each filter section's type, frequency, gain, Q and damping into five normalised biquad
 * coefficients, using the bilinear transform with the prewarped corner k = tan(π·f·T).
 * updateCoefficients first moves the section's values one glide step towards their targets. It
 * then redesigns only when the design inputs differ bit for bit from the last design's. The
 * section is explicitly instantiated for float and double, matching the header's extern templates.
 */
#include "SmoothedFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Velmaren
{
namespace
{
    /** The design constants are single-precision values; the double section takes them
        widened, so both precisions describe the same filter. Only the decibel factor of
        the peak and the band-pass is the exact 0.05 in each precision. */
    template <typename Sample>
    struct Constants
    {
        static constexpr Sample pi = Sample (3.14159265358979323846);
        // The glide step and the kept share add up to 1, which makes the glide a one-pole smoother
        // towards the target.
        static constexpr Sample glideStep = Sample (0.05f);
        static constexpr Sample glideKeep = Sample (0.95f);
        // Because this term is added on every glide step, a gain settling on 0 dB comes to rest
        // slightly above zero instead of exactly on it.
        static constexpr Sample antiDenormal = Sample (1e-20f);
        static constexpr Sample shelfExponent = Sample (0.025f);
        static constexpr Sample centredShelfExponent = Sample (0.0125f);
        static constexpr Sample centredShelfMaxFrequency = Sample (0.45f); // × sample rate
        static constexpr Sample peakDecibelFactor = Sample (0.05);
        static constexpr Sample peakWideningThreshold = Sample (1.7320508f); // √3
        static constexpr Sample shelfCornerMin = Sample (0.000981748f);
        static constexpr Sample shelfCornerMax = Sample (2.414f);
        // This is a share of the sample rate; design divides it by the sample period to get a cap
        // in Hz.
        static constexpr Sample maxDesignFrequency = Sample (maxDesignFrequencyRatio); // × sample rate
    };

    template <typename Sample>
    struct Coefficients
    {
        // c1 and c2 are already sign-inverted and divided by a0, ready for the transposed direct
        // form II.
        Sample b0, b1, b2, c1, c2;
    };

    template <typename Sample>
    Coefficients<Sample> lowPass1 (Sample k)
    {
        // DC gain works out to 1: (b + b) / (1 − c1) = (2k/(1+k)) / (2k/(1+k)).
        const auto b = k / (1 + k);
        return { b, b, 0, (1 - k) / (1 + k), 0 };
    }

    template <typename Sample>
    Coefficients<Sample> highPass1 (Sample k)
    {
        // b0 + b1 = 0 gives zero gain at DC. At half the sample rate the gain is (b0 − b1) / (1 +
        // c1) = 1.
        return { 1 / (1 + k), -1 / (1 + k), 0, (1 - k) / (1 + k), 0 };
    }

    template <typename Sample>
    Coefficients<Sample> lowPass2 (Sample k, Sample damping)
    {
        // With the negative damping −1/Q, a0 = 1 + k/Q + k². Summing the feedforward and feedback
        // terms gives 4k²/a0 on both sides, so the DC gain is 1.
        const auto k2 = k * k;
        const auto a0 = 1 - damping * k + k2;
        return { k2 / a0, 2 * k2 / a0, k2 / a0, -2 * (k2 - 1) / a0, -(1 + damping * k + k2) / a0 };
    }

    template <typename Sample>
    Coefficients<Sample> highPass2 (Sample k, Sample damping)
    {
        const auto k2 = k * k;
        const auto a0 = 1 - damping * k + k2;
        // The feedforward coefficients sum to zero, which blocks DC; the denominator matches
        // lowPass2.
        return { 1 / a0, -2 / a0, 1 / a0, -2 * (k2 - 1) / a0, -(1 + damping * k + k2) / a0 };
    }

    template <typename Sample>
    struct ShelfCorners
    {
        Sample pole, zero;

        // Clamping can change the ratio between the corners, so a shelf pushed past either bound
        // gives less than the full factor.
        ShelfCorners clamped() const
        {
            const auto clamp = [] (Sample corner) {
                return std::clamp (corner, Constants<Sample>::shelfCornerMin, Constants<Sample>::shelfCornerMax);
            };
            return { clamp (pole), clamp (zero) };
        }
    };

    /** Gain zero² / pole² below the corners and 1 above; a high shelf is scaled to gain
        1 below and pole² / zero² above. */
    template <typename Sample>
    Coefficients<Sample> shelf (ShelfCorners<Sample> corners, Sample damping, bool high)
    {
        // Shelves take a positive damping +1/Q. The DC gain is r·z²/p², so for example z = 2p
        // gives a low-shelf gain of 4.
        const auto p = corners.pole, z = corners.zero;
        const auto p2 = p * p, z2 = z * z;
        const auto a0 = 1 + damping * p + p2;
        const auto r = high ? p2 / z2 : Sample (1);

        return { r * (1 + damping * z + z2) / a0,
                 r * 2 * (z2 - 1) / a0,
                 r * (1 - damping * z + z2) / a0,
                 -2 * (p2 - 1) / a0,
                 -(1 - damping * p + p2) / a0 };
    }

    /** One of a shelf's two corners sits on the prewarped frequency, the other is
        moved from it by the shelf's factor: the zero when zeroMoves, else the pole. */
    template <typename Sample>
    ShelfCorners<Sample> shelfCorners (Sample k, Sample factor, bool zeroMoves)
    {
        // The squared factor sets the shelf level: for +6 dB, factor = 10^0.15 ≈ 1.41 and factor²
        // ≈ 2.
        if (zeroMoves)
            return { k, factor * k };

        return { factor * k, k };
    }

    template <typename Sample>
    Coefficients<Sample> peak (Sample k, Sample gain, Sample q)
    {
        using C = Constants<Sample>;
        // a is the linear gain of |gain| dB. The response at the centre is alphaZero/alphaPole,
        // which is a for a boost and 1/a for a cut.
        const auto a = std::pow (Sample (10), C::peakDecibelFactor * std::abs (gain));
        // Above √3 the width grows by b = √(a² − 2); this equals 1 at √3, so the two branches meet
        // there. Example: +12 dB gives a ≈ 3.98 and b ≈ 3.72.
        const auto b = a > C::peakWideningThreshold ? std::sqrt (a * a - 2) : Sample (1);
        const auto alpha = b / (2 * q);
        const bool boost = gain >= 0;
        const auto alphaZero = boost ? alpha : alpha / a;
        const auto alphaPole = boost ? alpha / a : alpha;

        const auto k2 = k * k;
        const auto a0 = 1 + 2 * alphaPole * k + k2;

        return { (1 + 2 * alphaZero * k + k2) / a0,
                 2 * (k2 - 1) / a0,
                 (1 - 2 * alphaZero * k + k2) / a0,
                 -2 * (k2 - 1) / a0,
                 -(1 - 2 * alphaPole * k + k2) / a0 };
    }

    template <typename Sample>
    Coefficients<Sample> bandPass (Sample k, Sample gain, Sample q)
    {
        // A cut leaves the peak at 0 dB: the band-pass never attenuates its own band.
        const auto g = std::max (Sample (1), std::pow (Sample (10), Constants<Sample>::peakDecibelFactor * gain));
        // w = k/Q sets the bandwidth. The centre gain is g, so +6 dB gives g ≈ 2.
        const auto w = k / q;
        const auto k2 = k * k;
        const auto a0 = k2 + w + 1;
        return { g * w / a0, 0, -g * w / a0, -2 * (k2 - 1) / a0, -(k2 - w + 1) / a0 };
    }

    template <typename Sample>
    Coefficients<Sample> notch (Sample k, Sample q)
    {
        // Setting b0 = b2 and b1 = −c1 puts the zeros on the unit circle at the prewarped
        // frequency; the DC gain works out to 4k²/4k² = 1.
        const auto w = k / q;
        const auto k2 = k * k;
        const auto a0 = k2 + w + 1;
        const auto b = (1 + k2) / a0;
        return { b, 2 * (k2 - 1) / a0, b, -2 * (k2 - 1) / a0, -(k2 - w + 1) / a0 };
    }

    template <typename Sample>
    Coefficients<Sample> design (const SmoothedFilterSection<Sample>& section)
    {
        using C = Constants<Sample>;
        using Type = SmoothedFilterType;

        // The period is 1/sample rate, so the cap is 0.49 × the rate: 23520 Hz at 48 kHz, where
        // tan stays finite.
        const auto period = section.samplePeriod;
        const auto prewarp = [period] (Sample frequency) {
            return std::tan (C::pi * std::min (frequency, C::maxDesignFrequency / period) * period);
        };

        const auto k = prewarp (section.frequency);
        const auto gain = section.gain;
        const auto damping = section.damping;
        const bool boost = gain >= 0; // a settled 0 dB sits just above zero
        // Shelf factors above and below 1; only the shelves pay for the pow.
        const auto rising = [gain] { return std::pow (Sample (10), C::shelfExponent * std::abs (gain)); };
        const auto falling = [gain] { return std::pow (Sample (10), -C::shelfExponent * std::abs (gain)); };

        switch (section.type)
        {
            case Type::lowPass1:       return lowPass1 (k);
            case Type::lowPass2:       return lowPass2 (k, damping);
            case Type::highPass1:      return highPass1 (k);
            case Type::highPass2:      return highPass2 (k, damping);
            // Each shelf moves one corner by its factor, up for "Above" and down for "Below".
            // Which corner moves is chosen from the sign of the gain, so the level always moves in
            // the direction the gain says.
            case Type::lowShelfAbove:  return shelf (shelfCorners (k, rising(), boost).clamped(), damping, false);
            case Type::lowShelfBelow:  return shelf (shelfCorners (k, falling(), ! boost).clamped(), damping, false);
            case Type::highShelfBelow: return shelf (shelfCorners (k, falling(), boost).clamped(), damping, true);
            case Type::highShelfAbove: return shelf (shelfCorners (k, rising(), ! boost).clamped(), damping, true);
            case Type::peak:           return peak (k, gain, section.q);
            case Type::bandPass:       return bandPass (k, gain, section.q);
            case Type::notch:          return notch (k, section.q);

            case Type::centredLowShelf:
            {
                // Corners at centre/spread and centre·spread give z²/p² = spread⁴ =
                // 10^(|gain|/20), the full linear gain. These corners are not passed through
                // clamped.
                const auto centre = prewarp (std::min (section.frequency, C::centredShelfMaxFrequency / period));
                const auto spread = std::pow (Sample (10), C::centredShelfExponent * std::abs (gain));
                const ShelfCorners<Sample> corners { boost ? centre / spread : spread * centre,
                                                     boost ? spread * centre : centre / spread };
                return shelf (corners, damping, false);
            }

            default:
                // Unit b0 with all other coefficients zero passes the input through unchanged;
                // identity and any unknown type land here.
                return { 1, 0, 0, 0, 0 };
        }
    }
} // namespace

template <typename Sample>
bool SmoothedFilterSection<Sample>::DesignInputs::isSameAs (const DesignInputs& other) const noexcept
{
    // Bits, not values: +0 and -0 compare equal but may design apart.
    const auto same = [] (Sample a, Sample b) { return std::memcmp (&a, &b, sizeof (Sample)) == 0; };
    // Damping and sample period are compared too, so when the owner writes either one the next
    // tick redesigns even if the glides are at rest.
    return type == other.type && same (frequency, other.frequency) && same (gain, other.gain) && same (q, other.q)
           && same (damping, other.damping) && same (samplePeriod, other.samplePeriod);
}

template <typename Sample>
void SmoothedFilterSection<Sample>::updateCoefficients() noexcept
{
    using C = Constants<Sample>;
    // The distance left to the target shrinks by 0.95 per tick, so about 45 ticks cover 90% of a
    // step (0.95^45 ≈ 0.1).
    frequency = (C::glideStep * frequencyTarget + C::glideKeep * frequency) + C::antiDenormal;
    q = (C::glideStep * qTarget + C::glideKeep * q) + C::antiDenormal;
    gain = (C::glideStep * gainTarget + C::glideKeep * gain) + C::antiDenormal;

    const DesignInputs inputs { type, frequency, gain, q, damping, samplePeriod };

    // The hasDesign flag forces the first design, since designedFrom starts zeroed and could
    // match.
    if (hasDesign && inputs.isSameAs (designedFrom))
        return;

    // design reads the section's members, which now hold the glided values just captured in
    // inputs.
    const auto c = design (*this);
    b0 = c.b0;
    b1 = c.b1;
    b2 = c.b2;
    c1 = c.c1;
    c2 = c.c2;
    designedFrom = inputs;
    hasDesign = true;
}

// These compile the member definitions once for each precision, and the header's extern templates
// refer to them.
template struct SmoothedFilterSection<float>;
template struct SmoothedFilterSection<double>;

} // namespace Velmaren
