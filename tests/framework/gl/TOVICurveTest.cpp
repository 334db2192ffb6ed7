#include "DisplayTestSupport.h"

#include <framework/gl/TOVICurve.h>

namespace displaytest
{
namespace
{

using Velmaren::BandControl;
using Velmaren::CurveShapeData;
using Velmaren::TOVICurve;

constexpr float lowest = -24.0f, highest = 24.0f;
constexpr float width = DisplayContent::viewWidth, height = DisplayContent::viewHeight;

/** The curve's own points over 20 Hz to 20 kHz, each band added as the model adds it. */
struct ModelCurve
{
    explicit ModelCurve (std::initializer_list<std::function<void (CurveShapeData)>> bands)
    {
        for (int i = 0; i < TOVICurve::resolution; ++i)
        {
            frequencies.add (20.0f * std::pow (1000.0f, (float) i / TOVICurve::resolution));
            widths.add (i == 0 ? 0.0f : frequencies[i] - frequencies[i - 1]);
            gains.add (0.0f);
        }

        for (const auto& band : bands)
            band ({ gains, frequencies, widths });
    }

    /** The gain where the curve crosses the middle of a pixel column. */
    float gainAtColumn (int column) const
    {
        const auto point = (column + 0.5f) / width * TOVICurve::resolution;
        const auto below = juce::jlimit (0, TOVICurve::resolution - 2, (int) point);
        return juce::jmap (point - (float) below, gains[below], gains[below + 1]);
    }

    juce::Array<float> frequencies, widths, gains;
};

float rowOfGain (float gain, float zoom = 1.0f)
{
    return zoom * (gain - lowest) / (highest - lowest) * height;
}

/** The middle of the line in a column: the brightness-weighted centre of its lit rows. */
float lineRow (const Pixels& frame, int column, int channel)
{
    double weighted = 0, total = 0;

    for (int y = 0; y < frame.height; ++y)
    {
        const auto value = frame.channel (column, y, channel);

        if (value > 64)
        {
            weighted += (y + 0.5) * value;
            total += value;
        }
    }

    return total > 0 ? (float) (weighted / total) : -1.0f;
}

constexpr int red = 0, green = 1;

/** The test scales on the window's rulers, and a red line three pixels wide. */
void showOnTestScales (TOVICurve& curve, DisplayWindow& window)
{
    makeFrequencyScale (window.frequencyRuler(), 20.0f, 20000.0f, {});
    makeLevelScale (window.levelRuler(), lowest, highest, {});
    curve.setLineColour (juce::Colours::red);
    curve.setLineWidth (3);
    curve.setRulers (&window.frequencyRuler(), &window.levelRuler());
}

/** A curve that sums a band. The band is the fixture's, made before the window: the
    window draws the curve until it closes, after the test body has returned. */
class CurveOnRulers : public testing::Test
{
protected:
    CurveOnRulers()  { showOnTestScales (curve, window); }

    BandControl band;
    TestProcessor processor;
    TOVICurve curve;
    DisplayWindow window { processor, { &curve } };
};

TEST_F (CurveOnRulers, BandCurvePassesThroughTheRowsOfItsGainAndFollowsTheBand)
{
    band.type = Velmaren::CurveBandType::peak;
    band.frequency = 1000.0f;
    band.gain = 9.0f;
    band.q = 1.0f;
    curve.addBandControl (&band);
    curve.addBandControl (&band);  // counted once

    const auto bellOf = [] (float gain) { return [gain] (CurveShapeData d) { Velmaren::applyCurveShape (Velmaren::CurveBandType::peak, 1000.0f, gain, 1.0f, d); }; };
    const int columns[] { 60, 180, 215, 226, 240, 300, 380 };  // 1 kHz lies at column 226

    const auto expectCurve = [&] (const ModelCurve& model, float zoom, const char* what)
    {
        const auto frame = window.stage.captureAfter();

        for (const auto column : columns)
            EXPECT_NEAR (lineRow (frame, column, red), rowOfGain (model.gainAtColumn (column), zoom), 1.5f) << what << ", column " << column;
    };

    expectCurve (ModelCurve { bellOf (9.0f) }, 1.0f, "+9 dB");

    band.setGain (juce::sendNotificationSync, -6.0f);
    expectCurve (ModelCurve { bellOf (-6.0f) }, 1.0f, "-6 dB");

    // Zoom stretches the drawing about the level axis's start, without new gains.
    zoomAndPan (window.levelRuler(), 1.25f, 0.0f);
    expectCurve (ModelCurve { bellOf (-6.0f) }, 1.25f, "zoomed");
    zoomAndPan (window.levelRuler(), 1.0f, 0.0f);

    // A switched-off band leaves the sum (its listeners hear of it asynchronously).
    band.setEnabled (false);
    editortest::pumpMessages (30);
    expectCurve (ModelCurve {}, 1.0f, "band off");
}

TEST_F (CurveOnRulers, BandShapeSetAfterTheBandWasAddedIsDrawnFromTheNextFrame)
{
    band.type = Velmaren::CurveBandType::peak;
    band.gain = 9.0f;
    band.q = 1.0f;
    curve.addBandControl (&band);
    window.stage.captureAfter();

    band.shapeFunction = [] (BandControl&, CurveShapeData d)
    {
        for (auto& gain : d.gains)
            gain += 6.0f;
    };
    const auto frame = window.stage.captureAfter();

    for (const auto column : { 60, 226, 380 })
        EXPECT_NEAR (lineRow (frame, column, red), rowOfGain (6.0f), 1.5f) << "column " << column;
}

TEST (CurveFromCallbacks, FillsFromZeroDecibelsAndDrawsTheLineOnItsOwnGains)
{
    // The callbacks and what they note come before the window, which calls them every
    // frame until it closes; they are set before it opens, as an editor sets them.
    std::atomic<float> firstFrequency { 0 }, lastFrequency { 0 }, firstWidth { -1 };
    TOVICurve curve;
    curve.fillCurveShape = [&] (CurveShapeData d)
    {
        firstFrequency = d.frequencies[0];
        lastFrequency = d.frequencies[TOVICurve::resolution - 1];
        firstWidth = d.widths[0];

        for (auto& gain : d.gains)
            gain += 12.0f;
    };
    curve.lineCurveShape = [] (CurveShapeData d)
    {
        for (auto& gain : d.gains)
            gain -= 6.0f;
    };

    TestProcessor processor;
    DisplayWindow window { processor, { &curve } };
    showOnTestScales (curve, window);
    curve.setFillColour (juce::Colours::lime);

    const auto frame = window.stage.captureAfter();
    const auto column = 200;
    const auto zeroRow = (int) rowOfGain (0.0f), fillTop = (int) rowOfGain (12.0f);

    EXPECT_NEAR (lineRow (frame, column, red), rowOfGain (-6.0f), 1.5f);
    EXPECT_EQ (frame.channel (column, zeroRow - 3, green), 0) << "nothing below 0 dB";
    EXPECT_GT (frame.channel (column, zeroRow + 3, green), 120) << "the fill's dark base";
    EXPECT_GT (frame.channel (column, (zeroRow + fillTop) / 2, green), 120);
    EXPECT_LT (frame.channel (column, fillTop - 1, green), 40) << "faded out at the curve";
    EXPECT_EQ (frame.channel (column, fillTop + 3, green), 0);

    // 768 points from 20 Hz, each 1000^(1/768) above the one before, the last one step short of 20 kHz.
    EXPECT_FLOAT_EQ (firstFrequency, 20.0f);
    EXPECT_NEAR (lastFrequency, 20000.0f / std::pow (1000.0f, 1.0f / 768.0f), 0.05f);
    EXPECT_EQ (firstWidth, 0.0f);
}

// The fill's 0 dB edge runs through a row of pixels a quarter of the way up it: the
// samples above the edge take the fill, so that row shows a share of it, as the edge of a
// triangle would give it, neither all nor none.
TEST (CurveFromCallbacks, AFillCoversTheSamplesOfAPixelOnItsSideOfAnEdge)
{
    TOVICurve curve;
    curve.fillCurveShape = [] (CurveShapeData d)
    {
        for (auto& gain : d.gains)
            gain += 12.0f;
    };

    TestProcessor processor;
    DisplayWindow window { processor, { &curve } };
    showOnTestScales (curve, window);
    constexpr float bottom = lowest - 0.08f;   // 0 dB at row 150.25
    makeLevelScale (window.levelRuler(), bottom, highest, {});
    curve.setFillColour (juce::Colours::lime);
    curve.setLineColour (juce::Colours::transparentBlack);   // which would lie along the edge

    const auto frame = window.stage.captureAfter();
    const auto edgeRow = (int) (-bottom / (highest - bottom) * height);
    const auto column = 200;
    const auto inside = frame.channel (column, edgeRow + 1, green), edge = frame.channel (column, edgeRow, green);

    ASSERT_GT (inside, 100);
    EXPECT_EQ (frame.channel (column, edgeRow - 1, green), 0);
    EXPECT_GT (edge, inside / 2) << "three samples of four, as multisampling places them";
    EXPECT_LT (edge, inside * 9 / 10);
}

TEST (CurveFromCallbacks, AsksForAFrameOnASlowTickWhenNoOneElseDoes)
{
    // Ticks over three recheck periods, a request made in the middle of the second, at the
    // frame loop's pace on a hardware renderer, on a software one and on a busy machine:
    // the recheck follows the clock, not the number of ticks.
    constexpr std::int64_t period = TOVICurve::callbackRecheckMs;
    const auto framesWanted = [] (TOVICurve& curve, std::int64_t tickMs)
    {
        const std::int64_t start = 1'000'000;
        curve.wantsFrameAt (start);   // what setting it up asked for
        auto requested = false;
        int frames = 0;

        for (auto now = start + tickMs; now <= start + 3 * period; now += tickMs)
        {
            if (! requested && now >= start + period + period / 2)
            {
                curve.requestFrame();
                requested = true;
            }

            frames += curve.wantsFrameAt (now) ? 1 : 0;
        }

        return frames;
    };

    for (const std::int64_t tickMs : { 16, 48, 60 })
    {
        TOVICurve fromCallback, fromBands;
        fromCallback.fillCurveShape = [] (CurveShapeData) {};

        // One when the first period is over, one for the request, which starts the period
        // anew, and one a period after it; a curve of bands is drawn only when asked.
        EXPECT_EQ (framesWanted (fromCallback, tickMs), 3) << tickMs << " ms ticks";
        EXPECT_EQ (framesWanted (fromBands, tickMs), 1) << tickMs << " ms ticks";
    }
}

TEST_F (CurveOnRulers, NoBandsLieOnZeroDecibelsAndNoRangeDrawsNothing)
{
    curve.setFillColour (juce::Colours::lime);
    auto frame = window.stage.captureAfter();
    EXPECT_NEAR (lineRow (frame, 100, red), rowOfGain (0.0f), 1.5f);
    EXPECT_EQ (frame.channel (100, (int) rowOfGain (0.0f) + 4, green), 0) << "a fill of no height";

    const juce::Range<float> nothingToDraw[] { { 0.0f, 20000.0f }, { 1000.0f, 1000.0f } };

    for (const auto range : nothingToDraw)
    {
        window.frequencyRuler().setRange (range);
        EXPECT_EQ (window.stage.captureAfter().totalBrightness(), 0) << range.getStart() << " to " << range.getEnd();
    }
}

// Level stretches are drawn as one segment; the ends, the stretch's edges and any slope keep
// every point. At 10 pixels a dB, the tolerance is about 1e-4 dB.
TEST (CurvePointSelection, LevelStretchesCollapseAndSlopesAndEndsKeepTheirPoints)
{
    const auto gainsFor = [] (auto function)
    {
        juce::Array<float> gains;

        for (int i = 0; i < TOVICurve::resolution; ++i)
            gains.add (function (i));

        return gains;
    };

    struct Case
    {
        const char* name;
        juce::Array<float> gains;
        std::vector<int> expected;   // empty: every point
    };

    const Case cases[] {
        { "flat", gainsFor ([] (int) { return 0.0f; }), { 0, 1, 2, 765, 766, 767 } },
        { "flat within the tolerance", gainsFor ([] (int i) { return i % 2 == 0 ? 0.0f : 5.0e-5f; }), { 0, 1, 2, 765, 766, 767 } },
        { "step", gainsFor ([] (int i) { return i < 400 ? 0.0f : -6.0f; }), { 0, 1, 2, 399, 400, 765, 766, 767 } },
        { "slope", gainsFor ([] (int i) { return (float) i * 0.01f; }), {} },
        { "not a number", gainsFor ([] (int i) { return i == 300 ? std::numeric_limits<float>::quiet_NaN() : 0.0f; }),
          { 0, 1, 2, 299, 300, 301, 765, 766, 767 } },
    };

    for (const auto& [name, gains, expected] : cases)
    {
        TOVICurve::PointList points {};
        const auto count = TOVICurve::selectDrawnPoints (gains, 10.0f, points);
        std::vector<int> selected (points.begin(), points.begin() + count);
        auto wanted = expected;

        if (wanted.empty())
            for (int i = 0; i < TOVICurve::resolution; ++i)
                wanted.push_back (i);

        EXPECT_EQ (selected, wanted) << name;
    }
}

} // namespace
} // namespace displaytest

namespace displaytest
{
namespace
{

using Velmaren::CurveShapeData;
using Velmaren::TOVICurve;

/** Two curves on the same callbacks: one kept between frames and drawn anew only inside
    the area it reports, as a view's picture is, and one drawn whole every frame. Counts
    the pixels in which the two differ. */
class PartRedrawWatcher : public juce::OpenGLRenderer
{
public:
    enum Shape { shelfFollowingAMeter, bellMovingAlong, bumpInALevelStretch };

    PartRedrawWatcher()
    {
        for (auto* curve : { &kept, &whole })
        {
            curve->fillCurveShape = [this] (CurveShapeData data) { shapeFill (data); };
            curve->lineCurveShape = [this] (CurveShapeData data) { shapeLine (data); };
        }
    }

    void newOpenGLContextCreated() override
    {
        kept.newOpenGLContextCreated();
        whole.newOpenGLContextCreated();
    }

    void openGLContextClosing() override
    {
        using namespace juce::gl;
        kept.openGLContextClosing();
        whole.openGLContextClosing();
        glDeleteFramebuffers (2, framebuffers);
        glDeleteTextures (2, textures);
    }

    void renderOpenGL() override
    {
        using namespace juce::gl;
        const auto viewport = Velmaren::currentViewport();
        const auto wide = viewport.width, high = viewport.height;

        if (textures[0] == 0)
        {
            for (int i = 0; i < 2; ++i)
            {
                textures[i] = Velmaren::createPlainTexture (GL_RGBA8, wide, high, GL_RGBA, GL_UNSIGNED_BYTE);
                framebuffers[i] = Velmaren::createTextureFramebuffer (textures[i]);
            }
        }

        // One shape and one step for both curves in a frame.
        shape = requestedShape.load();
        ++step;

        juce::RectangleList<int> changed;
        kept.findChangedArea (wide, high, changed);
        const auto area = changed.getBounds();

        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport (0, 0, wide, high);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[0]);

        if (area.isEmpty())
        {
            kept.forgetFixedFrame();
        }
        else
        {
            glEnable (GL_SCISSOR_TEST);
            glScissor (area.getX(), area.getY(), area.getWidth(), area.getHeight());
            glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            kept.renderOpenGL();
            glDisable (GL_SCISSOR_TEST);
        }

        const auto keptPixels = editortest::readDrawnPixels (0, 0, wide, high);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffers[1]);
        glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        whole.renderOpenGL();
        const auto wholePixels = editortest::readDrawnPixels (0, 0, wide, high);

        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glViewport (viewport.x, viewport.y, wide, high);
        glDisable (GL_BLEND);

        for (size_t pixel = 0; pixel < keptPixels.size(); pixel += 4)
            for (size_t channel = 0; channel < 4; ++channel)
                if (std::abs ((int) keptPixels[pixel + channel] - (int) wholePixels[pixel + channel]) > 2)
                {
                    ++wrongPixels;
                    break;
                }

        if ((long) area.getWidth() * area.getHeight() < (long) wide * high / 2)
            ++partFrames;
    }

    TOVICurve kept, whole;
    std::atomic<int> requestedShape { shelfFollowingAMeter }, wrongPixels { 0 }, partFrames { 0 };

private:
    // Render thread, in the frame's step.
    void shapeFill (CurveShapeData data) const
    {
        for (int i = 0; i < data.gains.size(); ++i)
        {
            const auto f = data.frequencies[i];

            switch (shape)
            {
                case shelfFollowingAMeter:
                {
                    // A high shelf, its depth following a meter; its tail reaches far down.
                    const auto depth = 3.0f + 3.0f * std::sin ((float) step * 0.7f);
                    data.gains.getReference (i) -= depth / (1.0f + std::pow (4000.0f / f, 2.0f));
                    break;
                }
                case bellMovingAlong:
                {
                    const auto centre = 100.0f * std::pow (1.12f, (float) (step % 40));
                    data.gains.getReference (i) += 9.0f * std::exp (-std::pow (std::log (f / centre) / 0.3f, 2.0f));
                    break;
                }
                case bumpInALevelStretch:
                    data.gains.getReference (i) += i >= 300 && i < 340 ? (float) (step % 5) : 0.0f;
                    break;
            }
        }
    }

    void shapeLine (CurveShapeData data) const
    {
        // The shelf's line stays at full depth while its fill follows the meter.
        if (shape != shelfFollowingAMeter)
            return shapeFill (data);

        for (int i = 0; i < data.gains.size(); ++i)
            data.gains.getReference (i) -= 6.0f / (1.0f + std::pow (4000.0f / data.frequencies[i], 2.0f));
    }

    int shape = shelfFollowingAMeter, step = 0;
    GLuint textures[2] {}, framebuffers[2] {};
};

TEST (CurveRedrawnInPart, LooksAsDrawnWholeAndMostFramesRedrawLittle)
{
    PartRedrawWatcher watcher;
    TestProcessor processor;
    DisplayWindow window { processor, { &watcher } };

    for (auto* curve : { &watcher.kept, &watcher.whole })
        showOnTestScales (*curve, window);

    // A fill under a line, and a line alone over a fill without colour, which is not drawn
    // and so must not be compared.
    for (const auto fill : { juce::Colours::lime.withAlpha (0.5f), juce::Colours::transparentBlack })
    {
        for (auto* curve : { &watcher.kept, &watcher.whole })
        {
            curve->setFillColour (fill);
            curve->setLineColour (juce::Colours::white.withAlpha (0.7f));
        }

        for (const auto shape : { PartRedrawWatcher::shelfFollowingAMeter, PartRedrawWatcher::bellMovingAlong,
                                  PartRedrawWatcher::bumpInALevelStretch })
        {
            watcher.requestedShape = shape;
            // A zoomed and panned gain axis places the curve with an offset.
            zoomAndPan (window.levelRuler(), shape == PartRedrawWatcher::bellMovingAlong ? 1.5f : 1.0f, 0.1f);
            window.stage.waitForFrames (2);
            watcher.partFrames = 0;
            watcher.wrongPixels = 0;
            window.stage.waitForFrames (30);

            EXPECT_EQ (watcher.wrongPixels.load(), 0) << "shape " << shape << ", fill " << fill.toString();
            EXPECT_GT (watcher.partFrames.load(), 20) << "shape " << shape << ", fill " << fill.toString();
        }
    }
}

} // namespace
} // namespace displaytest
