#pragma once

// A window with one render view between a frequency ruler (below) and a level ruler (left),
// and a stage in the view that draws the displays under test, reads their frames back and
// keeps account of the GL objects they own.

#include "../editor/EditorTestSupport.h"

#include <framework/gl/RenderView.h>
#include <framework/processor/DFTAnalyser.h>
#include <framework/widgets/Ruler.h>

#include <DispatchUntil.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace displaytest
{

using editortest::TestProcessor;

/** One frame of a viewport, rows counted from the bottom as OpenGL counts them. */
struct Pixels
{
    int width = 0, height = 0;
    std::vector<juce::uint8> rgba;

    int channel (int x, int y, int c) const  { return rgba[(size_t) ((y * width + x) * 4 + c)]; }

    /** The brightest of red, green and blue. */
    int brightness (int x, int y) const
    {
        return std::max ({ channel (x, y, 0), channel (x, y, 1), channel (x, y, 2) });
    }

    /** Centres (pixel centre = index + 0.5) of the runs of pixels brighter than threshold
        along a row (alongRow) or a column, each weighted by brightness. */
    std::vector<float> lineCentres (bool alongRow, int index, int threshold = 24) const
    {
        std::vector<float> centres;
        const auto length = alongRow ? width : height;
        double weighted = 0, total = 0;

        for (int i = 0; i <= length; ++i)
        {
            const auto value = i < length ? (alongRow ? brightness (i, index) : brightness (index, i)) : 0;

            if (value > threshold)
            {
                weighted += (i + 0.5) * value;
                total += value;
            }
            else if (total > 0)
            {
                centres.push_back ((float) (weighted / total));
                weighted = total = 0;
            }
        }

        return centres;
    }

    /** The row (or column) whose pixels add up to the least light: one that no line crosses. */
    int darkest (bool row) const
    {
        int best = 0;
        long bestSum = -1;

        for (int i = 0; i < (row ? height : width); ++i)
        {
            long sum = 0;

            for (int j = 0; j < (row ? width : height); ++j)
                sum += row ? brightness (j, i) : brightness (i, j);

            if (bestSum < 0 || sum < bestSum)
            {
                bestSum = sum;
                best = i;
            }
        }

        return best;
    }

    long totalBrightness() const
    {
        long sum = 0;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                sum += brightness (x, y);

        return sum;
    }
};

/** Takes the place of the displays in the render view: draws them in order, notes GL
    errors, notes every GL object that appears while one of them runs and which of those
    are left when they have closed, and reads a frame back when asked. It wants a frame
    every frame interval, so that the tests can count frames as time passes. */
class Stage : public juce::OpenGLRenderer,
              public Velmaren::FrameSource
{
public:
    explicit Stage (std::vector<juce::OpenGLRenderer*> displaysToDraw) : displays (std::move (displaysToDraw)) {}

    bool wantsFrame() override  { return true; }

    void newOpenGLContextCreated() override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            owned.clear();
        }

        noteErrors();
        tracked ([this] { for (auto* d : displays) d->newOpenGLContextCreated(); });
    }

    void renderOpenGL() override
    {
        const auto tracking = framesInContext++ < trackedFrames;

        for (auto* d : displays)
        {
            if (tracking)
                tracked ([d] { d->renderOpenGL(); });
            else
                d->renderOpenGL();
        }

        noteErrors();

        if (captureRequested.exchange (false))
            readBack();

        ++frameCount;
    }

    void openGLContextClosing() override
    {
        for (auto* d : displays)
            d->openGLContextClosing();

        noteErrors();
        const auto alive = census();
        const std::lock_guard<std::mutex> lock (mutex);
        int left = 0;

        for (const auto& object : owned)
            left += alive.count (object) > 0 ? 1 : 0;

        objectsOwned.push_back ((int) owned.size());
        objectsLeft.push_back (left);
        framesInContext = 0;
        ++closings;
    }

    int frames() const  { return frameCount; }
    int contextsClosed() const  { return closings; }
    int errors() const  { return glErrors; }

    /** Per closed context: the objects the displays made, and how many of them outlived it. */
    std::vector<std::pair<int, int>> objectAccounts() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::vector<std::pair<int, int>> accounts;

        for (size_t i = 0; i < objectsOwned.size(); ++i)
            accounts.emplace_back (objectsOwned[i], objectsLeft[i]);

        return accounts;
    }

    bool waitForFrames (int count)
    {
        const auto target = frameCount + count;
        return dispatchUntil ([&] { return frameCount >= target; });
    }

    /** The frame drawn after count more frames have passed (time for the message thread's
        changes to reach the render thread). */
    Pixels captureAfter (int count = 3)
    {
        EXPECT_TRUE (waitForFrames (count));
        const auto before = captures.load();
        captureRequested = true;
        EXPECT_TRUE (dispatchUntil ([&] { return captures > before; }));
        const std::lock_guard<std::mutex> lock (mutex);
        return captured;
    }

private:
    using Object = std::pair<int, GLuint>;  // kind, name

    static std::set<Object> census()
    {
        using namespace juce::gl;
        std::set<Object> alive;

        for (GLuint name = 1; name <= 512; ++name)
        {
            // Mesa may keep a deleted program (and the shaders attached to it) a while
            // longer; what counts is that its owner let it go.
            const GLboolean kinds[] { glIsBuffer (name), glIsVertexArray (name), glIsTexture (name),
                                      glIsProgram (name) && ! deleted (glGetProgramiv, name),
                                      glIsShader (name) && ! deleted (glGetShaderiv, name), glIsFramebuffer (name) };

            for (int kind = 0; kind < (int) std::size (kinds); ++kind)
                if (kinds[kind] == GL_TRUE)
                    alive.insert ({ kind, name });
        }

        return alive;
    }

    template <typename Query>
    static bool deleted (Query query, GLuint name)
    {
        GLint status = juce::gl::GL_FALSE;
        query (name, juce::gl::GL_DELETE_STATUS, &status);
        return status == juce::gl::GL_TRUE;
    }

    template <typename Call>
    void tracked (Call&& call)
    {
        const auto before = census();
        call();
        const auto after = census();

        const std::lock_guard<std::mutex> lock (mutex);

        for (const auto& object : after)
            if (before.count (object) == 0)
                owned.insert (object);
    }

    void noteErrors()
    {
        while (juce::gl::glGetError() != juce::gl::GL_NO_ERROR)
            ++glErrors;
    }

    void readBack()
    {
        using namespace juce::gl;
        GLint viewport[4] = {};
        glGetIntegerv (GL_VIEWPORT, viewport);

        Pixels pixels;
        pixels.width = viewport[2];
        pixels.height = viewport[3];
        pixels.rgba = editortest::readDrawnPixels (viewport[0], viewport[1], pixels.width, pixels.height);

        const std::lock_guard<std::mutex> lock (mutex);
        captured = std::move (pixels);
        ++captures;
    }

    // Objects made lazily (the spectrum's program) appear in the first frames.
    static constexpr int trackedFrames = 3;

    const std::vector<juce::OpenGLRenderer*> displays;
    mutable std::mutex mutex;
    std::set<Object> owned;
    std::vector<int> objectsOwned, objectsLeft;
    Pixels captured;
    int framesInContext = 0;
    std::atomic<int> frameCount { 0 }, closings { 0 }, glErrors { 0 }, captures { 0 };
    std::atomic<bool> captureRequested { false };
};

/** The plug-in editor of the window: the render view and its two rulers. */
class DisplayContent : public Velmaren::AudioProcessorEditor
{
public:
    static constexpr int viewWidth = 400, viewHeight = 300, rulerSize = 30;

    explicit DisplayContent (TestProcessor& p) : Velmaren::AudioProcessorEditor (p)
    {
        for (auto* child : std::initializer_list<juce::Component*> { &view, &frequencyRuler, &levelRuler })
            addAndMakeVisible (child);

        renderViews.add (&view);
        frequencyRuler.setOrientation (Velmaren::Ruler::horizontal, false);
        levelRuler.setOrientation (Velmaren::Ruler::vertical, true);
        setSize (rulerSize + viewWidth, viewHeight + rulerSize);
    }

    void resized() override
    {
        levelRuler.setBounds (0, 0, rulerSize, viewHeight);
        view.setBounds (rulerSize, 0, viewWidth, viewHeight);
        frequencyRuler.setBounds (rulerSize, viewHeight, viewWidth, rulerSize);
    }

    Velmaren::RenderView view;
    Velmaren::Ruler frequencyRuler, levelRuler;
};

/** The window on the desktop, its stage drawing the given displays from when it is made
    until it is destroyed, which in a fixture is after the test body has returned. So the
    displays, and all they read on the render thread (bands, analysers, what callbacks
    capture), must outlive it: declare them before it, in the fixture or the test body.
    Set callbacks before it is made: the render thread reads them without a lock. */
class DisplayWindow
{
public:
    DisplayWindow (TestProcessor& p, std::vector<juce::OpenGLRenderer*> displays)
        : stage (std::move (displays)), content (withStage (new DisplayContent (p), stage)), editor (&content, false)
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    ~DisplayWindow()  { editor.removeFromDesktop(); }

    Velmaren::Ruler& frequencyRuler()  { return content.frequencyRuler; }
    Velmaren::Ruler& levelRuler()      { return content.levelRuler; }

    Stage stage;
    DisplayContent& content;            // owned by the editor
    Velmaren::TopLevelEditor editor;

private:
    // The stage joins the view before the editor attaches the context.
    static DisplayContent& withStage (DisplayContent* made, Stage& stage)
    {
        made->view.addRenderer (&stage);
        return *made;
    }
};

/** A logarithmic frequency scale from low to high, labelled at the given frequencies. */
inline void makeFrequencyScale (Velmaren::Ruler& ruler, float low, float high, std::initializer_list<float> labels)
{
    ruler.setNormalisableRange ({ low, high,
                                  [] (float start, float end, float p) { return start * std::pow (end / start, p); },
                                  [] (float start, float end, float f) { return std::log (f / start) / std::log (end / start); },
                                  [] (float start, float end, float f) { return juce::jlimit (start, end, f); } });

    for (const auto label : labels)
        ruler.getMarkers (true)->setMarker (juce::String (label), juce::RelativeCoordinate (label));
}

/** A linear level scale, labelled at the given levels. */
inline void makeLevelScale (Velmaren::Ruler& ruler, float low, float high, std::initializer_list<float> labels)
{
    ruler.setRange ({ low, high });

    for (const auto label : labels)
        ruler.getMarkers (true)->setMarker (juce::String (label), juce::RelativeCoordinate (label));
}

/** Prepares the analyser at 48 kHz and lets it measure the given number of samples of a
    signal (sample index to value). */
inline void measure (Velmaren::DFTAnalyser& analyser, int samples, const std::function<float (int)>& signal)
{
    analyser.prepare (48000.0);
    juce::AudioBuffer<float> block (1, samples);

    for (int i = 0; i < samples; ++i)
        block.setSample (0, i, signal (i));

    analyser.process (block);
}

/** Sets zoom and offset and lets the rulers' listeners hear of it. */
inline void zoomAndPan (Velmaren::Ruler& ruler, float zoom, float offset)
{
    ruler.setStart (true, zoom);
    ruler.setEnd (true, offset);
    editortest::pumpMessages (30);
}

} // namespace displaytest
