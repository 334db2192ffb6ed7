/*
 * Turns one band's gain step into curve shapes: each of MasteringEqChain's shelf dampings adds a
 * digital low shelf at the two frequencies' arithmetic midpoint, carrying a quarter of the gain
 * difference.
 */
#include "MasteringEqCurve.h"

#include "MasteringEqChain.h"

namespace MasteringEqCurve
{

void addBandShape (float frequency, float upperFrequency, float gain, float upperGain, double sampleRate,
                   Velmaren::CurveShapeData data)
{
    const auto edge = (frequency + upperFrequency) * 0.5f;
    const auto sectionGain = 0.25f * (gain - upperGain);

    // Equal gains add nothing to the curve.
    if (sectionGain == 0.0f)
        return;

    for (auto damping : MasteringEqChain::shelfDampings)
        Velmaren::curveShapeDigitalLowShelf (edge, sectionGain, damping, sampleRate, data);
}

} // namespace MasteringEqCurve
