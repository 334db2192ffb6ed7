#pragma once

#include "AudioProcessorEditor.h"
#include "ComponentLayer.h"
#include "QueuedInputPump.h"
#include "WindowVisibility.h"
#include "../client/EditIdleGate.h"
#include "../gl/BackBufferMemory.h"
#include "../gl/FrameLoop.h"
#include "../gl/SpinLock.h"
#include "../gl/ViewPicture.h"
#include "../gl/WindowCompositor.h"

#include <atomic>
#include <vector>

namespace Velmaren
{

/** The frames of an editor window: it is the renderer of the content's OpenGL context,
    which draws the whole window, the content's render views and the components over them.

    Frames come only when there is something new to show (what must ask for one: FrameSource, in
    gl/FrameLoop.h), asked for once a frame interval on the message thread: components repainted
    (they are painted there, in software and only where they changed, by the component layer) or
    a render view that wants a frame. Frames start at least a frame interval apart, and are
    asked for about a longer one apart on a software renderer (FrameAskPace). The render thread
    never needs the message thread: it keeps each view's picture and the components' picture
    between frames, draws anew only the views that changed, and puts together in the window's
    back buffer only the areas that changed, where the back buffer keeps the last frame (all of
    it where it does not). While no one can see the window, the content is hidden, and the
    window's other components handed to hideWhileUnseen with it, so that nothing repaints, no
    frame is drawn, a press on any of them ends as a hidden one does, and the render views are
    told (a spectrum display then stops feeding its analyser).

    A new theme, from the settings menu or from a restored state, is shown whole and at
    once: the look-and-feel's setter repaints nothing, so the frame loop watches the theme
    and, when it changes, has every component re-read its colours and repaint and every
    render view draw all its layers anew, and asks for a frame. Anything that keeps a
    picture of its own in theme colours rebuilds it in lookAndFeelChanged. */
class WindowFrames : private juce::OpenGLRenderer,
                     private juce::ComponentListener,
                     private juce::Timer
{
public:
    /** Attaches the content's context to a surface behind everything in the window, and
        takes over the window's repaints. The content must outlive the frames. */
    WindowFrames (juce::Component& window, Velmaren::AudioProcessorEditor& content);
    ~WindowFrames() override;

    /** Once the content shows in the window: follows where its render views lie, and
        starts the frame loop. */
    void start();

    /** For good: the render thread stops and frees every GL object. */
    void stop();

    /** A child of the window besides the content, hidden with it while no one can see the
        window; it must outlive the frames. */
    void hideWhileUnseen (juce::Component& component)  { hiddenWhileUnseen.add (&component); }

    /** After the window was resized. */
    void windowResized();

    /** What the window is cleared to; set where the window paints. */
    void setBackground (juce::Colour colour) noexcept  { clearColour.store (colour.getARGB(), std::memory_order_relaxed); }

    /** The whole window in the look-and-feel's theme: components and every view's layers. */
    void showTheme();

private:
    struct RenderLayout
    {
        struct Placement
        {
            juce::Rectangle<float> bounds;  // in the window's coordinates
            bool showing = false;
        };

        std::vector<Placement> views;
        double renderingScale = 1.0;
        int windowWidth = 0, windowHeight = 0;   // in pixels
    };

    // Pixels per unit of the display that holds the window.
    double displayScale() const;

    // Layout the render thread needs, copied here on the message thread whenever it changes.
    void publishRenderLayout();
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // The frame loop's pace on the message thread: follows a new theme, paints what
    // components changed and asks the render views for frames.
    void timerCallback() override;
    void windowSeenChanged (bool isSeen);

    // What the render thread keeps of a render view between frames.
    struct KeptView
    {
        ViewPicture under, over;          // under and over the view's live renderer
        juce::Rectangle<int> drawnArea;   // empty: not drawn
    };

    // Render thread, within a frame: what changed in a view, and where its pictures did.
    juce::RectangleList<int> viewChanges, pictureChanges;

    // Render thread: draws anew the pictures of views that are stale and moves on their
    // live renderers that are; returns the window area (pixels, y up) that changed.
    juce::RectangleList<int> drawStaleViews (bool allStale, juce::Colour background);
    void drawPictures (RenderView& view, KeptView& kept, juce::Rectangle<int> area, juce::Colour background);

    // Draws the pictures anew where the renderers that report changes say (adds it to
    // viewChanges): all of them when that is all of the view.
    void drawPicturesInPart (RenderView& view, KeptView& kept, juce::Rectangle<int> area, juce::Colour background);

    juce::Component& window;
    Velmaren::AudioProcessorEditor& content;

    // The OpenGL context's window, behind everything: the context draws the whole
    // window, while its components are painted by componentLayer.
    juce::Component glSurface;
    ComponentLayer* componentLayer = nullptr;   // owned by the window
    FramePacer framePacer;
    QueuedInputPump queuedInputPump;

    ByteSpinLock layoutLock;
    RenderLayout publishedLayout, frameLayout;
    std::atomic<juce::uint32> clearColour { 0xff000000 };
    juce::Array<juce::Component*> watchedComponents;
    juce::Array<juce::Component*> hiddenWhileUnseen;

    double publishedScale = 0.0;   // message thread
    juce::String shownTheme;       // message thread
    FrameAskPace askPace;   // set on the render thread for its renderer, asked on the message thread

    // Render thread only.
    WindowCompositor compositor;
    BackBufferMemory backBuffer;
    std::vector<KeptView> keptViews;
    EditIdleGate::Editor idleGate;
    WindowVisibility windowVisibility { window, [this] (bool isSeen) { windowSeenChanged (isSeen); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowFrames)
};

} // namespace Velmaren
