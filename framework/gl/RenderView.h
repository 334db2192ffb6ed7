#pragma once

#include "DisplaySupport.h"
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
    the render thread. The renderers are owned elsewhere and must outlive the context.
    As a frame source it asks for a frame when requestFrame was called on it or when one
    of its renderers that is a frame source wants one. */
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

    bool wantsFrame() override;
    void windowShowingChanged (bool isShowing) override;

    /** The window keeps the view's picture between frames: the message thread marks it
        stale when the view wants a frame, and the render thread draws the view anew
        only then (or when the picture was lost), taking the mark. */
    void markPictureStale() noexcept  { pictureStale.store (true, std::memory_order_relaxed); }
    bool takePictureStale() noexcept  { return pictureStale.exchange (false, std::memory_order_relaxed); }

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

    ByteSpinLock pendingLock;
    std::vector<PendingRenderer> pending;
    std::vector<juce::OpenGLRenderer*> renderers;
    std::vector<FrameSource*> frameSources;  // message thread only

    std::atomic<juce::uint32> background { 0 };
    std::atomic<bool> pictureStale { true };

    FullViewQuad quad;
    std::unique_ptr<juce::OpenGLShaderProgram> flatColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderView)
};

} // namespace Velmaren
