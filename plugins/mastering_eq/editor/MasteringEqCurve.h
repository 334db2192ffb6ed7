#pragma once

#include <framework/gl/CurveModel.h>

/** The display's curve of one band, as the audio path builds it: an eighth-order low
    shelf (four second-order sections, a quarter of the step each) between the band and
    the next one up, at the digital response of the given sample rate. The display sums
    the 31 bands; the step above the last band goes to 0 dB. */
namespace MasteringEqCurve
{
    /** Adds the step from upperGain to gain, at the middle of the two band frequencies. */
    void addBandShape (float frequency, float upperFrequency, float gain, float upperGain, double sampleRate,
                       Velmaren::CurveShapeData data);
}
