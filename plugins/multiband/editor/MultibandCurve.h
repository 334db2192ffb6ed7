#pragma once

#include <framework/gl/CurveModel.h>

#include <array>

/** The gain curves of the multiband compressor's display. Each band acts as sixth-order
    Butterworth shelves at its crossovers; a band's shape is the product of the shelf at
    its lower edge and the one at its upper edge. Everything is worked out in double,
    section by section, so that no point is ever infinite or not a number. */
namespace MultibandCurve
{
    constexpr int numBands = 4;

    /** What the curves are drawn from: a copy the render thread owns for one frame. */
    struct Bands
    {
        std::array<float, numBands> frequency {};  // handle k's frequency: band k's lower edge (band 1's is fixed)
        std::array<float, numBands> depth {};      // dB, 0 or below
        std::array<bool, numBands> in {};
        std::array<bool, numBands> solo {};
    };

    /** |L|², |H|² and |B|² of a point at f: the low shelf gives the gain below the corner,
        the high shelf above it, the band shape the product of two low shelves. */
    double lowShelfPower (double f, double corner, double gain);
    double highShelfPower (double f, double corner, double gain);
    double bandPower (double f, double lowerCorner, double lowerGain, double upperCorner, double upperGain);

    /** The shape's power blended with 0 dB by the amount (0 nothing, 1 the full shape), in dB. */
    double blendedDecibels (double power, double amount);

    /** What the bands cut now: each band that is in, by its reduction amount (0 to 1). */
    void addLiveReduction (const Bands& bands, const std::array<float, numBands>& amounts, Velmaren::CurveShapeData data);

    /** What a solo lets through: 0 dB over the soloed bands, about -16 dB over the others. */
    void addSoloMask (const Bands& bands, Velmaren::CurveShapeData data);

    /** The settings: every band that is in at its full depth. */
    void addSettings (const Bands& bands, Velmaren::CurveShapeData data);

    bool anySolo (const Bands& bands);
}
