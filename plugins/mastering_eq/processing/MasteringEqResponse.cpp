/*
 * Computes the plug-in's response in dB at one frequency by passing one-point arrays through the
 * curve shape functions. It applies every band's shelf sections first, then whichever filters are
 * switched in. The gain entry starts at 0 dB, and the function returns what the shape calls leave
 * there.
 */
#include "MasteringEqResponse.h"

#include "MasteringEqChain.h"

#include <framework/gl/CurveModel.h>

namespace
{
    // One shelf frequency per band, in band order; all of band k's sections sit at its entry.
    constexpr float shelfFrequencies[MasteringEqParameters::numBands] = {
        20,   25,   32,   40,   50,   63,   80,   100,  125,  160,   200,   250,   315,   400,   500,  630,
        800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 18000,
    };
} // namespace

float masteringEqResponse (const MasteringEqParameters::Values& values, double sampleRate, float frequency)
{
    juce::Array<float> gains { 0.0f }, frequencies { frequency }, widths { 0.0f };
    const Velmaren::CurveShapeData point { gains, frequencies, widths };

    for (int band = 0; band < MasteringEqParameters::numBands; ++band)
    {
        const auto sectionGain = values.edgeSectionGain (band);

        // Each band gets one shelf per entry of MasteringEqChain::shelfDampings, all with the same
        // frequency and section gain.
        for (auto damping : MasteringEqChain::shelfDampings)
            Velmaren::curveShapeDigitalLowShelf (shelfFrequencies[band], sectionGain, damping, sampleRate, point);
    }

    if (values.lowPassIn())
    {
        if (values.lowPassSecondOrder())
            Velmaren::curveShapeLowPass2 (values.lowPassFrequency(), point);
        else
            Velmaren::applyCurveShape (Velmaren::CurveBandType::lowPass1, values.lowPassFrequency(), 0.0f, 1.0f, point);
    }

    if (values.highPassIn())
    {
        if (values.highPassSecondOrder())
            Velmaren::curveShapeHighPass2 (values.highPassFrequency(), point);
        else
            Velmaren::applyCurveShape (Velmaren::CurveBandType::highPass1, values.highPassFrequency(), 0.0f, 1.0f, point);
    }

    return gains[0];
}
