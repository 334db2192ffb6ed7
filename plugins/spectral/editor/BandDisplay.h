#pragma once

#include "BandCurves.h"

#include <framework/gl/Grid.h>
#include <framework/gl/RenderView.h>
#include <framework/gl/TOVICurve.h>
#include <framework/widgets/Ruler.h>

/** The spectral compressor's band display: over the band axis, each band's input level
    as a filled curve rising from the bottom, its level after the reduction as a line and
    the reduction as a fill hanging from the top, with grids at the level and reduction
    marks and at the boundaries of the six depth groups. The curves follow the bands the
    processor publishes, read on the render thread every frame. */
class BandDisplay : public juce::Component
{
public:
    static constexpr int width = 458, height = 226;

    BandDisplay (const BandCurves::Published& bandLevels, const BandCurves::Published& bandGainReductions);

    /** The band axis marks the group boundaries of the range (index 0 to 5). */
    void showRange (int rangeIndex);

    /** Asks for a frame when the published bands moved since the last call: the curves
        draw what the processor publishes, which nothing else announces (the rule of
        what asks for a frame: Velmaren::FrameSource). */
    void refresh();

    void resized() override;

    Velmaren::Grid levelGrid, reductionGrid;
    Velmaren::TOVICurve reducedLevelCurve, levelCurve, reductionCurve;
    Velmaren::RenderView renderView;
    Velmaren::Ruler levelRuler, reductionRuler, bandRuler;

private:
    void setUpCurve (Velmaren::TOVICurve& curve, Velmaren::Ruler& yRuler);
    void setUpScale (Velmaren::Ruler& ruler, const char* name, int connectedEdge, juce::Range<float> range,
                     std::initializer_list<std::pair<const char*, float>> markers);
    void paintGradientBackground (juce::Graphics& g);

    static void copyInto (Velmaren::CurveShapeData data, const BandCurves::Points& points);

    const BandCurves::Published& levels;
    const BandCurves::Published& reductions;

    // The bands as the last frame asked for showed them; message thread only.
    std::array<float, 2 * BandCurves::numBands> shownBands {};

    // Render thread only.
    BandCurves curves;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandDisplay)
};
