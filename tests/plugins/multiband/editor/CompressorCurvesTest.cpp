// The compressor display's curve inputs alone: the live curve must never show a reduction
// that has passed, so a moved reduction meter, and only a moved one, asks for a frame: the
// curve's, so that its view draws anew only the band the curve moved in.

#include "CompressorCurves.h"

#include <framework/gl/RenderView.h>
#include <framework/gl/TOVICurve.h>

#include <gtest/gtest.h>

TEST (CompressorCurves, AFrameWheneverAReductionMovedOrTheSettingsChanged)
{
    std::array<juce::AudioParameterFloat, 4> meters { { { "r1", "R1", 0.0f, 1.0f, 0.0f }, { "r2", "R2", 0.0f, 1.0f, 0.0f },
                                                        { "r3", "R3", 0.0f, 1.0f, 0.0f }, { "r4", "R4", 0.0f, 1.0f, 0.0f } } };
    Velmaren::TOVICurve curve;
    Velmaren::RenderView view;
    view.addRenderer (&curve);
    CompressorCurves curves ({ &meters[0], &meters[1], &meters[2], &meters[3] }, curve);
    view.takeWantedLayers();

    curves.followReductions();
    EXPECT_EQ (view.takeWantedLayers(), 0) << "nothing moved";

    meters[2] = 0.4f;
    curves.followReductions();
    EXPECT_EQ (view.takeWantedLayers(), Velmaren::RenderView::picturesInPart) << "band 3's reduction moved";
    curves.followReductions();
    EXPECT_EQ (view.takeWantedLayers(), 0) << "and stayed";

    curves.publish ({});
    EXPECT_EQ (view.takeWantedLayers(), Velmaren::RenderView::picturesInPart) << "new settings";
}
