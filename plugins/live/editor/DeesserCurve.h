#pragma once

#include <framework/gl/CurveModel.h>

/** The de-esser's attenuation drawn over its display: 0 dB below the ess band, the ess
    depth between the bands and the hi depth above, each step a twelfth-order shelf. */
namespace DeesserCurve
{
    struct Bands
    {
        float essFrequency, essDepth, hiFrequency, hiDepth; // Hz and dB
    };

    /** Adds the power response blended with 0 dB by the fraction (1 is the full depth) to
        the curve; nothing while the ess band is not below the hi band. */
    void addShape (double fraction, const Bands& bands, Velmaren::CurveShapeData data);
}
