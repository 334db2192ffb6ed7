#pragma once

#include "ChangeReportingRenderer.h"
#include "DisplaySupport.h"
#include "LiveRenderer.h"
#include "SpinLock.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>
#include <vector>

namespace Velmaren
{

/** An area of the editor that the window's OpenGL frame draws into: it fills the area
    with its background colour, then lets its renderers draw, in list order. It paints
    nothing itself and is not attached to a context: the top-level editor drives it on
    the render thread. The renderers are owned elsewhere and must outlive the context,
    and so must all they read on the render thread (their callbacks' captures, bands,
    analysers): the top-level editor detaches the context before it deletes the plug-in
    editor, so the editor's members qualify; a shorter-lived object never does.
    As a frame source it asks for a frame when requestFrame was called on it or when one
    of its renderers that is a frame source wants one (what must ask: FrameSource).

    The window keeps pictures of the view between frames. The first live renderer added
    from the message thread is not drawn into them: it is drawn straight into the window
    between the picture of what lies under it (the background and the renderers drawn
    before it) and the picture of what lies over it (the renderers drawn after it), and
    its own requests leave the pictures as they are. When only renderers that report their
    changes (ChangeReportingRenderer) asked, the pictures are drawn anew only where those
    say they changed; a request of the view itself draws them whole. So ask the renderer
    whose drawing reads what changed, and the view only for what no renderer compares. */
class RenderView : public juce::Component,
                   public juce::OpenGLRenderer,
                   public FrameSource
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0a800000
    };

    RenderView();
    ~RenderView() override;

    /** From the render thread the renderer is initialised at once and drawn last; from
        any other thread the request waits for the next frame. position -1 asks for the
        end, but requests queued before the context exists are drawn in an order in which
        the first one comes last, on top (so a grid added first is drawn over the rest).
        A renderer that is a FrameSource and is added from the message thread is asked
        for frames. */
    void addRenderer (juce::OpenGLRenderer* renderer, int position = -1);

    void windowShowingChanged (bool isShowing) override;

    /** What a frame of the view draws anew: its pictures, its live renderer, or both;
        picturesInPart: its pictures where the renderers that report changes say. */
    enum Layers
    {
        pictures = 1,
        live = 2,
        allLayers = pictures | live,
        picturesInPart = 4
    };

    /** Message thread, once a frame interval: the layers that the requests made since the
        last call change (0 for none). Every source is asked, so that each takes its requests. */
    int takeWantedLayers();

    /** The message thread marks the layers that a frame is to draw anew; the render thread
        draws them (and what it has lost) and takes the marks. */
    void markStale (int layers) noexcept   { staleLayers.fetch_or (layers, std::memory_order_relaxed); }
    int takeStaleLayers() noexcept         { return staleLayers.exchange (0, std::memory_order_relaxed); }

    /** Any thread: the colour the view is filled with before anything is drawn. */
    juce::Colour backgroundColour() const noexcept  { return juce::Colour (background.load (std::memory_order_relaxed)); }

    /** Render thread: the renderer drawn straight into the window, or null. */
    LiveRenderer* liveRenderer() const noexcept;

    /** Render thread: whether renderers are drawn under the live one (any renderer, when
        there is none live), and whether renderers are drawn over it. */
    bool drawsUnderLive() const noexcept;
    bool drawsOverLive() const noexcept;

    /** Render thread: the background and the renderers under the live one (all of them
        when there is none live). */
    void renderUnderLive();

    /** Render thread: the renderers over the live one. */
    void renderOverLive();

    /** Render thread, before a frame that draws the pictures in part: sets area to where
        the renderers that report their changes will draw differently in a viewport of this
        size; all of it while renderers wait to be added. Left empty, no picture is to be
        drawn in this frame. */
    void findPictureChanges (int width, int height, juce::RectangleList<int>& area);

    void paint (juce::Graphics&) override;
    void colourChanged() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

private:
    struct PendingRenderer
    {
        juce::OpenGLRenderer* renderer;
        int position;
    };

    void applyPendingRenderers();
    size_t liveIndex() const noexcept;   // renderers.size() when none is live

    ByteSpinLock pendingLock;
    std::vector<PendingRenderer> pending;
    std::vector<juce::OpenGLRenderer*> renderers;
    struct WatchedSource
    {
        FrameSource* source;
        int layers;   // what its requests draw anew
    };

    std::vector<WatchedSource> frameSources;  // message thread only
    LiveRenderer* windowDrawn = nullptr;     // set before the context exists
    FrameSource* windowDrawnSource = nullptr; // the same renderer as a frame source, if it is one

    std::atomic<juce::uint32> background { 0 };
    std::atomic<int> staleLayers { allLayers };

    FullViewQuad quad;
    std::unique_ptr<juce::OpenGLShaderProgram> flatColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderView)
};

} // namespace Velmaren
