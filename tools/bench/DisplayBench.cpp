// The frame cost of each OpenGL display in a channel-strip-sized window (980 x 780 under
// the 40-pixel header): the time from the display's first GL call to the GPU having
// finished its drawing (glFinish on both sides), for a view covering the whole editor, for
// the channel strip's de-esser display, the multiband compressor's, the de-esser's and the
// mastering equaliser's curves; JUCE's own 2D renderer drawing the same pictures in the same
// run is the peer. The spectral compressor's band display (two grids and three curves in its
// render view) is timed at each size too. Run it under an X server
// (tests/support/with-xvfb.sh); with Mesa's software renderer the figures show scale, not
// what a GPU takes.
#include "BandDisplay.h"
#include "PinkNoise.h"

#include <framework/editor/TopLevelEditor.h>
#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/DeesserCurve.h>
#include <framework/gl/Grid.h>
#include <framework/gl/RenderView.h>
#include <framework/gl/TOVICurve.h>

#include <MultibandCurve.h>
#include <BandPainting.h>
#include <MasteringEqCurve.h>

#include <kro/vsthost/DesktopAtoms.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>

namespace
{

using namespace juce::gl;

class BenchProcessor : public Velmaren::AudioProcessor
{
public:
    BenchProcessor()
        : Velmaren::AudioProcessor ("KRO Display Bench", 1, BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                    new Velmaren::ToviLookAndFeel(), {})
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void resetProcessingState() override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
};

/** Draws one display at a time and times it; the others only take part in the context.
    It wants every frame, so that frames come one after the other. */
class TimedStage : public juce::OpenGLRenderer,
                   public Velmaren::FrameSource
{
public:
    explicit TimedStage (std::vector<juce::OpenGLRenderer*> all) : displays (std::move (all)) {}

    bool wantsFrame() override  { return true; }

    void newOpenGLContextCreated() override
    {
        for (auto* d : displays)
            d->newOpenGLContextCreated();
    }

    void openGLContextClosing() override
    {
        for (auto* d : displays)
            d->openGLContextClosing();
    }

    void renderOpenGL() override
    {
        if (auto* display = active.load())
        {
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            display->renderOpenGL();
            glFinish();
            const auto elapsed = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();

            const std::lock_guard<std::mutex> lock (mutex);
            times.push_back (elapsed);
        }

        ++frames;
    }

    /** Times the display over the given number of frames, after up to five to settle; returns
        the median in microseconds. */
    double measure (juce::OpenGLRenderer* display, int count)
    {
        active = display;
        waitFrames (juce::jmin (5, count));

        {
            const std::lock_guard<std::mutex> lock (mutex);
            times.clear();
        }

        waitFrames (count);
        active = nullptr;

        const std::lock_guard<std::mutex> lock (mutex);
        std::sort (times.begin(), times.end());
        return times.empty() ? 0.0 : times[times.size() / 2];
    }

    void waitFrames (int count)
    {
        const auto target = frames + count;

        while (frames < target)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

private:
    const std::vector<juce::OpenGLRenderer*> displays;
    std::atomic<juce::OpenGLRenderer*> active { nullptr };
    std::atomic<int> frames { 0 };
    std::mutex mutex;
    std::vector<double> times;
};

/** The peers: the same pictures drawn with JUCE's own OpenGL 2D renderer, as an editor
    would paint them without these displays: grid lines as rectangles, the curve as a
    filled and a stroked 768-point path, the spectrum as a filled path over its bins. */
class JucePeer : public juce::OpenGLRenderer
{
public:
    explicit JucePeer (std::function<void (juce::Graphics&, juce::Rectangle<float>)> paintFunction)
        : paint (std::move (paintFunction)) {}

    // JUCE's renderer draws through whatever vertex array is bound, and the render view
    // leaves none bound.
    void newOpenGLContextCreated() override  { glGenVertexArrays (1, &vertexArray); }
    void openGLContextClosing() override     { glDeleteVertexArrays (1, &vertexArray); }

    void renderOpenGL() override
    {
        GLint viewport[4] = {}, framebuffer = 0;
        glGetIntegerv (GL_VIEWPORT, viewport);
        glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        glBindVertexArray (vertexArray);

        {
            // Into the view's own picture, which the window draws into.
            auto context = juce::createOpenGLGraphicsContext (*juce::OpenGLContext::getCurrentContext(), (unsigned int) framebuffer,
                                                              viewport[2], viewport[3]);
            juce::Graphics g (*context);
            paint (g, juce::Rectangle<int> (viewport[2], viewport[3]).toFloat());
        }

        glBindVertexArray (0);
        glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
    }

private:
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> paint;
    GLuint vertexArray = 0;
};

/** 768 gains log-spaced over 1 to 20 kHz, from a curve callback. */
std::vector<float> curveGains (const std::function<void (Velmaren::CurveShapeData)>& shape)
{
    juce::Array<float> gains, frequencies, widths;

    for (int i = 0; i < Velmaren::TOVICurve::resolution; ++i)
    {
        frequencies.add (1000.0f * std::pow (20.0f, (float) i / Velmaren::TOVICurve::resolution));
        widths.add (i == 0 ? 0.0f : frequencies[i] - frequencies[i - 1]);
        gains.add (0.0f);
    }

    shape ({ gains, frequencies, widths });
    return { gains.begin(), gains.end() };
}

/** A path through values spread evenly over the area's width, on a level scale of low to high. */
juce::Path pathThrough (const float* values, int count, juce::Rectangle<float> area, float low, float high)
{
    juce::Path path;

    for (int i = 0; i < count; ++i)
    {
        const auto x = area.getX() + area.getWidth() * (float) i / (float) count;
        const auto y = juce::jmap (juce::jlimit (low, high, values[i]), low, high, area.getBottom(), area.getY());

        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    return path;
}

class BenchContent : public Velmaren::AudioProcessorEditor
{
public:
    explicit BenchContent (BenchProcessor& p, TimedStage& stage) : Velmaren::AudioProcessorEditor (p)
    {
        addAndMakeVisible (view);
        addChildComponent (frequencyRuler);
        addChildComponent (levelRuler);
        addChildComponent (analyserRuler);
        renderViews.add (&view);
        view.addRenderer (&stage);
        setSize (980, 780);
        // A view with no area is not drawn, and the stage counts frames as it is drawn.
        view.setBounds (getLocalBounds());
    }

    Velmaren::RenderView view;
    Velmaren::Ruler frequencyRuler, levelRuler, analyserRuler;
};

juce::NormalisableRange<float> logarithmic (float low, float high)
{
    return { low, high,
             [] (float start, float end, float p) { return start * std::pow (end / start, p); },
             [] (float start, float end, float f) { return std::log (f / start) / std::log (end / start); },
             [] (float start, float end, float f) { return juce::jlimit (start, end, f); } };
}

} // namespace

int main (int argc, char** argv)
{
    auto frames = 60;

    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--frames")
            frames = juce::jmax (1, juce::String (argv[i + 1]).getIntValue());

    const kro::vsthost::DesktopAtoms atoms;
    const juce::ScopedJuceInitialiser_GUI juce;

    // The channel strip's analyser, fed with pink noise at about -18 dBFS.
    Velmaren::DFTAnalyser analyser (9, 1000.0, 20000.0);
    analyser.prepare (48000.0);
    const auto noise = kro::bench::makePinkNoise (96000, -18.0f, 1);
    juce::AudioBuffer<float> block (1, 512);

    for (size_t start = 0; start + 512 <= noise.size(); start += 512)
    {
        block.copyFrom (0, 0, noise.data() + start, 512);
        analyser.process (block);
    }

    // The spectrum's own level scale, where the noise's bins lie.
    constexpr float analyserFloor = -90.0f;

    // The de-esser display's grid: three frequency and seven level lines.
    Velmaren::Grid grid;

    // An equaliser's four bands, summed again only when one changes.
    Velmaren::TOVICurve bandCurve;
    std::vector<std::unique_ptr<Velmaren::BandControl>> bands;

    for (const auto& [type, frequency, gain] : { std::tuple { 16, 100.0f, 4.0f }, { 13, 800.0f, -3.0f }, { 13, 3000.0f, 2.0f }, { 20, 10000.0f, 5.0f } })
    {
        bands.push_back (std::make_unique<Velmaren::BandControl>());
        bands.back()->type = type;
        bands.back()->frequency = frequency;
        bands.back()->gain = gain;
        bands.back()->q = 1.0f;
        bandCurve.addBandControl (bands.back().get());
    }

    // A de-esser's two curves, recomputed every frame.
    Velmaren::TOVICurve callbackCurve;

    for (auto* curve : { &bandCurve, &callbackCurve })
    {
        curve->setFillColour (juce::Colour (0x80ffa000));
        curve->setLineColour (juce::Colours::white);
    }

    // KRO De-Esser's display: its twelve-shelf curves, live at half the reduction and at
    // full depth, recomputed every frame.
    Velmaren::TOVICurve shelfCurve;
    const Velmaren::DeesserCurve::Bands shelfBands { 4000.0f, -10.0f, 9000.0f, -3.0f };
    shelfCurve.fillCurveShape = [&] (Velmaren::CurveShapeData d) { Velmaren::DeesserCurve::addShape (0.5, shelfBands, d); };
    shelfCurve.lineCurveShape = [&] (Velmaren::CurveShapeData d) { Velmaren::DeesserCurve::addShape (1.0, shelfBands, d); };
    shelfCurve.setFillColour (juce::Colour (0xffba0707));
    shelfCurve.setLineColour (juce::Colours::white);

    Velmaren::DFTMeterDisplay spectrum;
    juce::ColourGradient gradient;
    gradient.addColour (0.0, juce::Colour (0x600000a0));
    gradient.addColour (0.7, juce::Colour (0xff40c0ff));
    gradient.addColour (1.0, juce::Colours::white);
    spectrum.setColourGradient (gradient);
    spectrum.setSource (&analyser);
    spectrum.setHistoryLength (5000);

    const auto deesserFill = [] (Velmaren::CurveShapeData d) { Velmaren::curveShapeHighShelf8 (6000.0f, -6.0f, d); };
    const auto deesserLine = [] (Velmaren::CurveShapeData d) { Velmaren::curveShapeHighShelf8 (6000.0f, -10.0f, d); };
    callbackCurve.fillCurveShape = deesserFill;
    callbackCurve.lineCurveShape = deesserLine;

    // KRO Multiband Compressor's display: four bands reducing by half their depth (filled)
    // over the settings line, both recomputed every frame in double.
    Velmaren::TOVICurve multibandCurve;
    MultibandCurve::Bands multibandBands;
    multibandBands.frequency = { 20.0f, 150.0f, 1200.0f, 6000.0f };
    multibandBands.depth = { -6.0f, -9.0f, -4.0f, -12.0f };
    multibandBands.in = { true, true, true, true };
    multibandCurve.fillCurveShape = [&] (Velmaren::CurveShapeData d) { MultibandCurve::addLiveReduction (multibandBands, { 0.5f, 0.5f, 0.5f, 0.5f }, d); };
    multibandCurve.lineCurveShape = [&] (Velmaren::CurveShapeData d) { MultibandCurve::addSettings (multibandBands, d); };
    multibandCurve.setFillColour (juce::Colour (0x59ba0707));
    multibandCurve.setLineColour (juce::Colours::white);

    // KRO-ME's display: its 31 bands' eighth-order digital shelves summed again every
    // frame, as while a stroke paints the bands (at rest the sum waits for a change).
    Velmaren::TOVICurve masteringEqCurve;
    masteringEqCurve.setFillColour (juce::Colour (0x6678a518));
    masteringEqCurve.fillCurveShape = [] (Velmaren::CurveShapeData d)
    {
        const auto gain = [] (size_t band) { return band < BandPainting::numBands ? 6.0f * std::sin ((float) band * 0.7f) : 0.0f; };

        for (size_t band = 0; band < BandPainting::numBands; ++band)
            MasteringEqCurve::addBandShape (BandPainting::handleFrequencies[band], BandPainting::handleFrequencies[band + 1], gain (band),
                                            gain (band + 1), 48000.0, d);
    };

    JucePeer peerGrid ([] (juce::Graphics& g, juce::Rectangle<float> area)
    {
        g.setColour (juce::Colours::white.withAlpha (0.25f));

        for (const auto f : { 1125.0f, 4000.0f, 12000.0f })
            g.fillRect (area.getX() + area.getWidth() * std::log (f / 1000.0f) / std::log (20.0f) - 1.0f, area.getY(), 2.0f, area.getHeight());

        for (int level = 0; level >= -12; level -= 2)
            g.fillRect (area.getX(), juce::jmap ((float) level, -14.0f, 1.0f, area.getBottom(), area.getY()) - 1.0f, area.getWidth(), 2.0f);
    });

    JucePeer peerCurve ([&] (juce::Graphics& g, juce::Rectangle<float> area)
    {
        const auto fillGains = curveGains (deesserFill), lineGains = curveGains (deesserLine);
        const auto zeroLevel = juce::jmap (0.0f, -14.0f, 1.0f, area.getBottom(), area.getY());

        auto fill = pathThrough (fillGains.data(), (int) fillGains.size(), area, -14.0f, 1.0f);
        fill.lineTo (area.getRight(), zeroLevel);
        fill.lineTo (area.getX(), zeroLevel);
        fill.closeSubPath();
        g.setGradientFill ({ juce::Colour (0x80ffa000), 0.0f, zeroLevel, juce::Colour (0x80a06400), 0.0f, area.getBottom(), false });
        g.fillPath (fill);

        g.setColour (juce::Colours::white);
        g.strokePath (pathThrough (lineGains.data(), (int) lineGains.size(), area, -14.0f, 1.0f), juce::PathStrokeType (4.0f));
    });

    JucePeer peerSpectrum ([&] (juce::Graphics& g, juce::Rectangle<float> area)
    {
        const auto row = analyser.getLatestRow();

        if (row.getNumSamples() == 0)
            return;

        auto path = pathThrough (row.getReadPointer (0), row.getNumSamples(), area, analyserFloor, 0.0f);
        path.lineTo (area.getRight(), area.getBottom());
        path.lineTo (area.getX(), area.getBottom());
        path.closeSubPath();
        g.setColour (juce::Colour (0xff40c0ff));
        g.fillPath (path);
    });

    // The spectral compressor's band display, every band busy: two grids and three curves
    // that resample the 18 published bands each frame.
    BandCurves::Published bandLevels, bandReductions;

    for (size_t band = 0; band < bandLevels.size(); ++band)
    {
        bandLevels[band] = 0.001f * (float) (1 + band % 5);
        bandReductions[band] = 0.1f * (float) (band % 7);
    }

    BandDisplay bandDisplay (bandLevels, bandReductions);
    bandDisplay.levelGrid.setColour (juce::Colours::white.withAlpha (0.25f));
    bandDisplay.reductionGrid.setColour (juce::Colours::white.withAlpha (0.25f));
    bandDisplay.reducedLevelCurve.setLineColour (juce::Colour (0xffba0707));
    bandDisplay.levelCurve.setFillColour (juce::Colour (0x0ffcbf08));
    bandDisplay.levelCurve.setLineColour (juce::Colour (0xfffcbf08));
    bandDisplay.reductionCurve.setFillColour (juce::Colour (0x4cba0707));

    BenchProcessor processor;
    TimedStage stage ({ &grid, &bandCurve, &callbackCurve, &multibandCurve, &shelfCurve, &masteringEqCurve, &spectrum, &bandDisplay.renderView, &peerGrid, &peerCurve, &peerSpectrum });
    auto* content = new BenchContent (processor, stage);
    Velmaren::TopLevelEditor editor (content, false);

    content->frequencyRuler.setNormalisableRange (logarithmic (1000.0f, 20000.0f));
    content->levelRuler.setRange ({ -14.0f, 1.0f });
    content->levelRuler.setOrientation (Velmaren::Ruler::vertical, true);
    content->analyserRuler.setRange ({ analyserFloor, 0.0f });
    content->analyserRuler.setOrientation (Velmaren::Ruler::vertical, true);

    for (const auto f : { 1125.0f, 4000.0f, 12000.0f })
        content->frequencyRuler.getMarkers (true)->setMarker (juce::String (f), juce::RelativeCoordinate (f));

    for (int level = 0; level >= -12; level -= 2)
        content->levelRuler.getMarkers (true)->setMarker (juce::String (level), juce::RelativeCoordinate (level));

    grid.setRulers (&content->frequencyRuler, &content->levelRuler);

    for (auto* curve : { &bandCurve, &callbackCurve, &multibandCurve, &shelfCurve, &masteringEqCurve })
        curve->setRulers (&content->frequencyRuler, &content->levelRuler);

    spectrum.setRulers (&content->frequencyRuler, &content->analyserRuler);

    editor.addToDesktop (0);
    editor.setVisible (true);
    stage.waitFrames (5);

    // The channel strip's de-esser display: its render view inside the de-esser panel.
    const std::pair<const char*, juce::Rectangle<int>> sizes[] { { "whole editor 980 x 780", { 0, 0, 980, 780 } },
                                                                  { "de-esser display 132 x 226", { 253, 236, 132, 226 } },
                                                                  { "spectral display 398 x 226", { 202, 50, 398, 226 } },
                                                                  { "multiband display 570 x 322", { 104, 10, 570, 322 } },
                                                                  { "KRO-DS display 476 x 250", { 86, 8, 476, 250 } } };
    std::printf ("Display frame cost, median of %d frames, microseconds (GL calls to glFinish)\n", frames);
    std::printf ("%-28s %-26s %10s\n", "view", "display", "us/frame");

    for (const auto& [name, bounds] : sizes)
    {
        content->view.setBounds (bounds);

        const std::pair<const char*, std::function<juce::OpenGLRenderer*()>> cases[] {
            { "grid", [&] { return &grid; } },
            { "curve, 4 bands", [&] { return &bandCurve; } },
            { "curve, 2 callbacks", [&] { return &callbackCurve; } },
            { "curve, multiband", [&] { return &multibandCurve; } },
            { "curve, de-esser shelves", [&] { return &shelfCurve; } },
            { "KRO-ME curve, 31 bands", [&] { return &masteringEqCurve; } },
            { "spectrum, level strip", [&] { spectrum.setDisplayMode (1); return &spectrum; } },
            { "spectrum, filled", [&] { spectrum.setDisplayMode (2); return &spectrum; } },
            { "spectrum, spectrogram", [&] { spectrum.setDisplayMode (3); return &spectrum; } },
            { "spectrum, averaged line", [&] { spectrum.setDisplayMode (4); return &spectrum; } },
            { "spectral band display", [&] { return &bandDisplay.renderView; } },
            { "peer: JUCE 2D grid", [&] { return &peerGrid; } },
            { "peer: JUCE 2D curve paths", [&] { return &peerCurve; } },
            { "peer: JUCE 2D spectrum path", [&] { return &peerSpectrum; } },
        };

        for (const auto& [display, select] : cases)
            std::printf ("%-28s %-26s %10.0f\n", name, display, stage.measure (select(), frames));
    }

    editor.removeFromDesktop();
    return 0;
}
