#pragma once

#include "CurveModel.h"

namespace Velmaren
{

/** A split-band de-esser's attenuation drawn over its display: 0 dB below the ess band,
    the ess depth between the bands and the hi depth above, each step a twelfth-order
    shelf. KRO Live's de-esser panel and KRO De-Esser's editor draw the same shelves over
    axes of their own. */
namespace DeesserCurve
{
    struct Bands
    {
        float essFrequency, essDepth, hiFrequency, hiDepth; // Hz and dB; a hi depth of 0 leaves the top at 0 dB
    };

    /** Adds the power response blended with 0 dB by the fraction (1 is the full depth) to
        the curve; nothing while the ess band is not below the hi band. */
    void addShape (double fraction, const Bands& bands, CurveShapeData data);
}

} // namespace Velmaren
