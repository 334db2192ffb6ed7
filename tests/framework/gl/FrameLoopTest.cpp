#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/FrameLoop.h>
#include <framework/gl/Grid.h>
#include <framework/gl/RenderView.h>
#include <framework/gl/TOVICurve.h>

#include <gtest/gtest.h>

#include <limits>

namespace Velmaren
{
namespace
{

TEST (FramePacer, WaitsOnlyForTheRestOfOneInterval)
{
    const struct { std::int64_t elapsedMs; int expectedWait; } cases[] = {
        { 0, 16 },
        { 5, 11 },
        { 16, 0 },
        { 40, 0 },
        { -1, 16 },                                          // a clock stepped back
        { -3'600'000, 16 },                                  // by an hour
        { std::numeric_limits<std::int64_t>::min() / 2, 16 },
        { std::numeric_limits<std::int64_t>::max(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FramePacer::waitBefore (c.elapsedMs), c.expectedWait) << c.elapsedMs << " ms";
}

TEST (FramePacer, KnowsTheRenderersThatDrawInSoftware)
{
    const struct { const char* name; bool software; } cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "softpipe", true },
        { "Software Rasterizer", true },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
        { "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false },
        { "", false },
        { nullptr, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FramePacer::isSoftwareRenderer (c.name), c.software) << (c.name != nullptr ? c.name : "none");
}

// The frame loop ticks on the message thread a frame interval apart, or later on a busy one;
// the ticks that ask for frames come about 20 a second on a software renderer, and every tick
// may ask on a hardware one.
TEST (FrameAskPace, ASoftwareRendererAsksForAboutTwentyFramesASecond)
{
    const struct { int tickMs; bool software; double expectedAskMs; } cases[] = {
        { 16, true, 48.0 },
        { 17, true, 51.0 },
        { 25, true, 50.0 },
        { 16, false, 16.0 },
        { 40, false, 40.0 },
    };

    for (const auto& c : cases)
    {
        FrameAskPace pace;
        pace.setSoftwareRenderer (c.software);
        const std::int64_t start = 1'000'000, end = start + 10'000;
        std::int64_t firstAsk = -1, lastAsk = -1;
        int asks = 0;

        for (auto now = start; now <= end; now += c.tickMs)
        {
            if (! pace.mayAskAt (now))
                continue;

            pace.askedAt (now);
            firstAsk = firstAsk < 0 ? now : firstAsk;
            lastAsk = now;
            ++asks;
        }

        ASSERT_GT (asks, 1);
        EXPECT_DOUBLE_EQ ((double) (lastAsk - firstAsk) / (asks - 1), c.expectedAskMs)
            << c.tickMs << " ms ticks, " << (c.software ? "software" : "hardware");
    }
}

TEST (FrameSource, EachRequestBringsOneFrameAndAViewAsksEveryRenderer)
{
    RenderView view;
    Grid grid;
    DFTMeterDisplay spectrum;
    TOVICurve curve;
    view.addRenderer (&grid);
    view.addRenderer (&spectrum);
    view.addRenderer (&curve);
    view.takeWantedLayers();  // what setting them up asked for

    EXPECT_EQ (view.takeWantedLayers(), 0);

    grid.setColour (juce::Colours::red);
    EXPECT_EQ (view.takeWantedLayers(), RenderView::pictures);
    EXPECT_EQ (view.takeWantedLayers(), 0) << "a request is taken once";

    // The spectrum is drawn into the window, not into the view's pictures.
    spectrum.setTrim (3.0f);
    EXPECT_EQ (view.takeWantedLayers(), RenderView::live);

    // The curve reports where it changes: its request draws the pictures only there.
    curve.setLineWidth (3);
    EXPECT_EQ (view.takeWantedLayers(), RenderView::picturesInPart);

    // One call takes every renderer's request, so that none lingers into the next frame.
    grid.setColour (juce::Colours::blue);
    curve.setLineWidth (2);
    spectrum.setTrim (6.0f);
    EXPECT_EQ (view.takeWantedLayers(), RenderView::allLayers | RenderView::picturesInPart);
    EXPECT_EQ (view.takeWantedLayers(), 0);

    view.requestFrame();
    EXPECT_EQ (view.takeWantedLayers(), RenderView::pictures);
    EXPECT_FALSE (curve.wantsFrame());
}

TEST (Viewport, AreaInRenderPixelsCountedFromTheBottom)
{
    const struct
    {
        juce::Rectangle<float> area;
        double scale;
        int windowHeight;
        Viewport expected;
    } cases[] = {
        // Content (10, 20, 100, 50) at window scale 1.5 under the 40-unit header is
        // (15, 90, 150, 75) in the window; at rendering scale 2 its top is 180 pixels down.
        { { 15.0f, 90.0f, 150.0f, 75.0f }, 2.0, 1000, { 30, 1000 - 330, 300, 150 } },
        { { 0.0f, 40.0f, 980.0f, 780.0f }, 1.0, 820, { 0, 0, 980, 780 } },
        // Edges round outwards.
        { { 10.25f, 20.75f, 5.5f, 5.0f }, 1.0, 100, { 10, 100 - 26, 6, 6 } },
        // Far beyond any window: saturates instead of wrapping.
        { { 0.0f, 0.0f, 3.0e9f, 3.0e9f }, 1.0, 100, { 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                       std::numeric_limits<int>::max() } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Viewport::forArea (c.area, c.scale, c.windowHeight), c.expected) << c.area.toString();
}

} // namespace
} // namespace Velmaren
