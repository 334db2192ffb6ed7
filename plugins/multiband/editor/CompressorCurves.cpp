/*
 * Hands the settings from the message thread to the render thread through a spin-guarded copy. It
 * asks the curve for a frame whenever the settings change or a reduction meter moves. The render
 * thread's fill and line shapes then read that copy and the meters.
 */
#include "CompressorCurves.h"

CompressorCurves::CompressorCurves (std::array<juce::AudioProcessorParameter*, numBands> meters, Velmaren::FrameSource& curveToDraw)
    : reductionMeters (meters), curve (curveToDraw)
{
}

void CompressorCurves::publish (const Inputs& newInputs)
{
    // The settings are stored before the frame is requested, so that frame reads the new settings.
    inputs.set (newInputs);
    curve.requestFrame();
}

void CompressorCurves::followReductions()
{
    std::array<float, numBands> reductions {};

    for (size_t band = 0; band < (size_t) numBands; ++band)
        reductions[band] = reductionMeters[band] != nullptr ? reductionMeters[band]->getValue() : 0.0f;

    if (reductions != drawnReductions)
    {
        drawnReductions = reductions;
        curve.requestFrame();
    }
}

void CompressorCurves::fillShape (Velmaren::CurveShapeData data) const
{
    const auto now = inputs.get();

    // A solo outranks everything, even a disabled editor.
    if (MultibandCurve::anySolo (now.bands))
    {
        MultibandCurve::addSoloMask (now.bands, data);
        return;
    }

    if (! now.enabled)
        return;

    std::array<float, numBands> amounts {};

    for (size_t band = 0; band < (size_t) numBands; ++band)
    {
        auto* meter = reductionMeters[band];

        if (meter == nullptr)
            return;

        // In expand mode the meter's value is inverted as 1 minus the value.
        amounts[band] = now.expand ? 1.0f - meter->getValue() : meter->getValue();
    }

    MultibandCurve::addLiveReduction (now.bands, amounts, data);
}

void CompressorCurves::lineShape (Velmaren::CurveShapeData data) const
{
    MultibandCurve::addSettings (inputs.get().bands, data);
}
