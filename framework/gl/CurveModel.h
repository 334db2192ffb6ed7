#pragma once

#include <juce_core/juce_core.h>

namespace Velmaren
{

/** The points of a response curve: each band adds its magnitude in dB to the gains,
    so the gains end as the response of all bands in series. The gains decide how
    many points there are; a point past the end of the frequencies is taken at 0 Hz,
    one past the end of the widths has no width. */
struct CurveShapeData
{
    juce::Array<float>& gains;              // dB
    const juce::Array<float>& frequencies;  // Hz
    const juce::Array<float>& widths;       // Hz to the previous point
};

/** Band types of curves, band handles and their attachments; 0 is no band. */
struct CurveBandType
{
    enum : int
    {
        lowPass1 = 1,
        lowPass2 = 2,
        lowPass3 = 3,
        lowPass4 = 4,
        lowPass6 = 5,
        lowPass8 = 6,
        highPass1 = 7,
        highPass2 = 8,
        highPass3 = 9,
        highPass4 = 10,
        highPass6 = 11,
        highPass8 = 12,
        peak = 13,
        peakProportionalQ = 14,
        lowShelf2 = 15,
        lowShelf4 = 16,
        lowShelf6 = 17,
        lowShelf8 = 18,
        highShelf2 = 19,
        highShelf4 = 20,
        highShelf6 = 21,
        highShelf8 = 22,
        notch = 23,
        bandPass = 24
    };
};

/** Adds one band's analogue magnitude response to the curve; a type outside 1 to 24
    adds nothing and parameters the type does not use are ignored. */
void applyCurveShape (int type, float frequency, float gain, float q, CurveShapeData data);

/** Butterworth low- and high-passes. */
void curveShapeLowPass2 (float frequency, CurveShapeData data);
void curveShapeLowPass3 (float frequency, CurveShapeData data);
void curveShapeLowPass4 (float frequency, CurveShapeData data);
void curveShapeLowPass6 (float frequency, CurveShapeData data);
void curveShapeLowPass8 (float frequency, CurveShapeData data);
void curveShapeHighPass2 (float frequency, CurveShapeData data);
void curveShapeHighPass3 (float frequency, CurveShapeData data);
void curveShapeHighPass4 (float frequency, CurveShapeData data);
void curveShapeHighPass6 (float frequency, CurveShapeData data);
void curveShapeHighPass8 (float frequency, CurveShapeData data);

/** Bell reaching exactly the gain at its frequency; a point within its width of the
    frequency is drawn at the full gain, so the drawn peak never falls short. */
void curveShapePeak (float frequency, float gain, float q, CurveShapeData data);

/** Bell whose Q grows with its gain (about 0.448 at 0 dB, 0.894 at ±6 dB). */
void curveShapePeakProportionalQ (float frequency, float gain, CurveShapeData data);

/** Shelves made of second-order sections sharing the gain. */
void curveShapeLowShelf2 (float frequency, float gain, CurveShapeData data);
void curveShapeLowShelf4 (float frequency, float gain, CurveShapeData data);
void curveShapeLowShelf6 (float frequency, float gain, CurveShapeData data);
void curveShapeLowShelf8 (float frequency, float gain, CurveShapeData data);
void curveShapeHighShelf2 (float frequency, float gain, CurveShapeData data);
void curveShapeHighShelf4 (float frequency, float gain, CurveShapeData data);
void curveShapeHighShelf6 (float frequency, float gain, CurveShapeData data);
void curveShapeHighShelf8 (float frequency, float gain, CurveShapeData data);

/** Notch; a point within its width of the frequency goes a further 24 dB down, so
    the notch is drawn deep even between points. */
void curveShapeNotch (float frequency, float q, CurveShapeData data);

/** Band-pass whose peak sits at the gain. */
void curveShapeBandPass (float frequency, float gain, float q, CurveShapeData data);

/** The exact digital response of the double-precision filter section's centred low
    shelf (section type 11) at a sample rate: the shelf's gain at 0 Hz, 0 dB at half the rate, the frequency
    held at 0.45 × the rate. Four of them with a quarter of the gain each and the four
    eighth-order Butterworth dampings make one eighth-order shelf. Without a sample rate
    (not positive) the shelf adds nothing. */
void curveShapeDigitalLowShelf (float frequency, float gain, float damping, double sampleRate, CurveShapeData data);

/** |b²s² + c·s + d²|² at s = jw, that is w²c² + (d² − w²b²)². */
double biquadMagnitudeTerm (double w, double b, double c, double d);

} // namespace Velmaren
