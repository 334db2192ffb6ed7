#pragma once

#include "MultibandCurve.h"

#include <framework/gl/FrameLoop.h>
#include <framework/gl/SpinLock.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** What the compressor display's two curves are drawn from, on the render thread: the
    bands' settings, which the message thread hands over whole whenever one changes, and
    the bands' reduction meters, which the render thread reads itself. The message thread
    watches the meters and asks the curve for a frame when one has moved, so the live curve
    never shows a reduction that has passed; the curve, not its view, since only it reads
    them and it draws anew only the band it moved in. */
class CompressorCurves
{
public:
    static constexpr int numBands = MultibandCurve::numBands;

    struct Inputs
    {
        MultibandCurve::Bands bands;
        bool expand = false, enabled = true;
    };

    /** A meter may be missing: the live curve then stays empty. */
    CompressorCurves (std::array<juce::AudioProcessorParameter*, numBands> reductionMeters, Velmaren::FrameSource& curve);

    /** New settings, and a frame to show them. */
    void publish (const Inputs& inputs);

    /** A frame when a reduction meter moved since the curve was last asked to draw it. */
    void followReductions();

    /** Render thread: what the bands cut now (or what a solo lets through), filled. */
    void fillShape (Velmaren::CurveShapeData data) const;

    /** Render thread: the bands' settings as a line. */
    void lineShape (Velmaren::CurveShapeData data) const;

private:
    const std::array<juce::AudioProcessorParameter*, numBands> reductionMeters;
    Velmaren::FrameSource& curve;
    Velmaren::SpinGuarded<Inputs> inputs;
    std::array<float, numBands> drawnReductions {};
};
