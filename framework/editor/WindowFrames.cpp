#include "WindowFrames.h"

#include "../juceinternals/RepaintRouting.h"
#include "../widgets/Showing.h"

#include <cmath>
#include <mutex>

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    // Whether a component shows as far as the window goes: it and every parent below the
    // window visible. Whether the window itself is on screen decides whether frames come.
    bool isVisibleWithin (const juce::Component& component, const juce::Component& window) noexcept
    {
        for (auto* c = &component; c != nullptr && c != &window; c = c->getParentComponent())
            if (! c->isVisible())
                return false;

        return true;
    }
}

WindowFrames::WindowFrames (juce::Component& windowToDraw, Velmaren::AudioProcessorEditor& contentToDraw)
    : window (windowToDraw), content (contentToDraw)
{
    // The window itself is not multisampled: the render views' pictures are, and the
    // window's picture is put together from them pixel for pixel.
    auto& context = content.openGLContext;
    context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    context.setComponentPaintingEnabled (false);
    context.setContinuousRepainting (false);
    glSurface.setInterceptsMouseClicks (false, false);
    window.addAndMakeVisible (glSurface);
    context.attachTo (glSurface);
    context.setRenderer (this);

    componentLayer = new ComponentLayer (window);
    JuceInternals::routeRepaintsTo (window, componentLayer);

    publishedLayout.views.resize ((size_t) content.renderViews.size());
    frameLayout.views.resize (publishedLayout.views.size());
    shownTheme = content.processor.lookAndFeel->getTheme();
}

WindowFrames::~WindowFrames()
{
    stop();
}

void WindowFrames::start()
{
    for (auto* view : content.renderViews)
        for (auto* c = static_cast<juce::Component*> (view); c != nullptr && c != &window; c = c->getParentComponent())
            if (watchedComponents.addIfNotAlreadyThere (c))
                c->addComponentListener (this);

    startTimer (FramePacer::frameIntervalMs);
}

void WindowFrames::stop()
{
    stopTimer();

    // The render thread stops here and frees every GL object before the content goes.
    content.openGLContext.detach();

    for (auto* c : watchedComponents)
        c->removeComponentListener (this);

    watchedComponents.clear();
}

void WindowFrames::windowResized()
{
    glSurface.setBounds (window.getLocalBounds());
    publishRenderLayout();
}

double WindowFrames::displayScale() const
{
    // The display JUCE's context sizes its window by.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getTopLevelComponent()->getScreenBounds());
    return display != nullptr && display->scale > 0.0 ? display->scale : 1.0;
}

void WindowFrames::publishRenderLayout()
{
    RenderLayout layout;
    layout.renderingScale = publishedScale = displayScale();
    layout.windowWidth = (int) std::lround ((double) window.getWidth() * layout.renderingScale);
    layout.windowHeight = (int) std::lround ((double) window.getHeight() * layout.renderingScale);

    for (auto* view : content.renderViews)
        layout.views.push_back ({ window.getLocalArea (view, view->getLocalBounds().toFloat()), isVisibleWithin (*view, window) });

    const std::lock_guard<ByteSpinLock> lock (layoutLock);
    std::swap (publishedLayout, layout);
}

void WindowFrames::componentMovedOrResized (juce::Component&, bool, bool)
{
    publishRenderLayout();
}

void WindowFrames::componentVisibilityChanged (juce::Component&)
{
    publishRenderLayout();
}

void WindowFrames::newOpenGLContextCreated()
{
    content.openGLContext.setSwapInterval (0);

    askPace.setSoftwareRenderer (FramePacer::isSoftwareRenderer (reinterpret_cast<const char*> (glGetString (GL_RENDERER))));

    for (auto* view : content.renderViews)
        view->newOpenGLContextCreated();

    compositor.create();
    backBuffer.forget();
    componentLayer->requestWholePicture();
    keptViews.resize ((size_t) content.renderViews.size());

    for (auto& kept : keptViews)
        kept.drawnArea = {};

    // JUCE's render thread keeps a context it has just created current when that frame is
    // cut short (closing any editor of the library cuts the next one short), and closing
    // this editor soon after makes it current on the message thread too: the driver does
    // not survive a context current on two threads. The frame makes it current again
    // before it draws.
    juce::OpenGLContext::deactivateCurrentContext();
}

void WindowFrames::showTheme()
{
    shownTheme = content.processor.lookAndFeel->getTheme();

    // Every component re-reads its colours and repaints, the window with them; every view
    // draws all its layers anew, over the new background.
    content.sendLookAndFeelChange();
    window.repaint();

    for (auto* view : content.renderViews)
        view->markStale (RenderView::allLayers);

    content.openGLContext.triggerRepaint();
}

void WindowFrames::timerCallback()
{
    const auto now = FramePacer::nowMs();

    if (! askPace.mayAskAt (now))
        return;

    // The theme's setter repaints nothing, and a restore sets it too: the frame loop
    // notices any change of it here.
    if (content.processor.lookAndFeel->getTheme() != shownTheme)
        showTheme();

    const auto scale = displayScale();

    if (scale != publishedScale)
        publishRenderLayout();

    auto wanted = componentLayer->paintChanges (scale);

    // Every view is asked, so that each takes its requests; a view not showing draws nothing.
    for (auto* view : content.renderViews)
    {
        if (const auto layers = view->takeWantedLayers(); layers != 0 && isShowingInWindow (*view))
        {
            view->markStale (layers);
            wanted = true;
        }
    }

    if (wanted)
    {
        askPace.askedAt (now);
        content.openGLContext.triggerRepaint();
    }
}

void WindowFrames::windowSeenChanged (bool isSeen)
{
    // A hidden content repaints nothing, so no frame comes for it; shown again it
    // repaints whole, which brings the frame that catches up.
    content.setVisible (isSeen);

    for (auto* component : hiddenWhileUnseen)
        component->setVisible (isSeen);

    for (auto* view : content.renderViews)
    {
        view->windowShowingChanged (isSeen);

        if (isSeen)
            view->markStale (RenderView::allLayers);
    }

    queuedInputPump.setActive (isSeen);
    idleGate.setSeen (isSeen, windowVisibility.serverConnection());

    if (isSeen)
        startTimer (FramePacer::frameIntervalMs);
    else
        stopTimer();
}

void WindowFrames::drawPictures (RenderView& view, KeptView& kept, juce::Rectangle<int> area, juce::Colour background)
{
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // A view whose live renderer lies straight on its opaque background needs no picture under it.
    if (view.drawsUnderLive() || ! view.backgroundColour().isOpaque())
    {
        kept.under.beginDrawing (area.getWidth(), area.getHeight(), view.drawsUnderLive(), background);
        view.renderUnderLive();
        kept.under.finishDrawing();
    }
    else
    {
        kept.under.release();
    }

    if (view.drawsOverLive())
    {
        // Over nothing, so that it can be laid over the live renderer: its colour is kept
        // premultiplied, its alpha as much as it covers.
        glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        kept.over.beginDrawing (area.getWidth(), area.getHeight(), true, juce::Colours::transparentBlack);
        view.renderOverLive();
        kept.over.finishDrawing();
    }
    else
    {
        kept.over.release();
    }
}

void WindowFrames::drawPicturesInPart (RenderView& view, KeptView& kept, juce::Rectangle<int> area, juce::Colour background)
{
    const juce::Rectangle<int> wholeView (area.getWidth(), area.getHeight());
    view.findPictureChanges (area.getWidth(), area.getHeight(), pictureChanges);

    // One part, drawn once: each renderer costs a pass over its geometry however small the part.
    const auto part = pictureChanges.getBounds();

    if (part.isEmpty())
        return;

    if (part == wholeView)
    {
        drawPictures (view, kept, area, background);
    }
    else
    {
        if (! kept.under.isEmpty())
        {
            glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            kept.under.beginDrawingPart (part, background);
            view.renderUnderLive();
            kept.under.finishDrawingPart (part);
        }

        if (! kept.over.isEmpty())
        {
            glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            kept.over.beginDrawingPart (part, juce::Colours::transparentBlack);
            view.renderOverLive();
            kept.over.finishDrawingPart (part);
        }
    }

    viewChanges.add (part);
}

juce::RectangleList<int> WindowFrames::drawStaleViews (bool allStale, juce::Colour background)
{
    juce::RectangleList<int> changed;

    glEnable (GL_BLEND);
    glBlendEquation (GL_FUNC_ADD);

    for (size_t i = 0; i < keptViews.size(); ++i)
    {
        const auto& placement = frameLayout.views[i];
        auto* view = content.renderViews.getUnchecked ((int) i);
        auto& kept = keptViews[i];
        const auto stale = allStale ? (int) RenderView::allLayers : view->takeStaleLayers();

        if (! placement.showing)
        {
            changed.add (kept.drawnArea);
            kept.drawnArea = {};
            continue;
        }

        const auto viewport = Viewport::forArea (placement.bounds, frameLayout.renderingScale, frameLayout.windowHeight);
        const auto area = juce::Rectangle<int> (viewport.x, viewport.y, viewport.width, viewport.height);

        if (area.isEmpty())
            continue;

        const auto lost = area != kept.drawnArea;
        const auto allOfIt = (stale & RenderView::pictures) != 0 || lost;
        auto* live = view->liveRenderer();

        // What changed in the view, in its own pixels, when not all of it did.
        viewChanges.clear();

        if (allOfIt)
        {
            drawPictures (*view, kept, area, background);
        }
        else
        {
            if ((stale & RenderView::picturesInPart) != 0)
                drawPicturesInPart (*view, kept, area, background);

            // Pictures that stay as they are are copied from then on a texel a pixel.
            kept.under.settle();
            kept.over.settle();

            if (stale == 0)
                continue;
        }

        const auto liveMoved = (stale & RenderView::live) != 0 || lost;

        if (live != nullptr && liveMoved)
        {
            glViewport (area.getX(), area.getY(), area.getWidth(), area.getHeight());
            live->advanceFrame();
            live->findChangedArea (area.getWidth(), area.getHeight(), viewChanges);
        }

        if (allOfIt || (live == nullptr && liveMoved))
        {
            changed.add (kept.drawnArea);
            changed.add (area);
        }
        else
        {
            // The back buffer keeps the rest of the view.
            for (const auto& piece : viewChanges)
                changed.add (piece.translated (area.getX(), area.getY()).getIntersection (area));
        }

        kept.drawnArea = area;
    }

    glDisable (GL_BLEND);
    return changed;
}

void WindowFrames::renderOpenGL()
{
    framePacer.waitForNextFrame();

    {
        const std::lock_guard<ByteSpinLock> lock (layoutLock);
        frameLayout.renderingScale = publishedLayout.renderingScale;
        frameLayout.windowWidth = publishedLayout.windowWidth;
        frameLayout.windowHeight = publishedLayout.windowHeight;
        std::copy (publishedLayout.views.begin(), publishedLayout.views.end(), frameLayout.views.begin());
    }

    if (frameLayout.windowWidth <= 0 || frameLayout.windowHeight <= 0)
        return;

    const auto background = juce::Colour (clearColour.load (std::memory_order_relaxed));
    const auto windowArea = juce::Rectangle<int> (frameLayout.windowWidth, frameLayout.windowHeight);
    const auto newWindow = compositor.setSize (frameLayout.windowWidth, frameLayout.windowHeight);

    auto changed = drawStaleViews (newWindow, background);

    auto components = componentLayer->takeChanges();

    for (const auto& piece : components.pieces)
    {
        changed.add (compositor.updateComponents (components.width, components.height, components.resized,
                                                  piece.area, piece.pixels.data()));
        components.resized = false;
    }

    if (newWindow)
        backBuffer.forget();

    // JUCE swaps the buffers after every frame: where the back buffer still holds the last
    // frame, only what changed (and the pixel a check of the buffer may have set) is put
    // together again in it.
    auto composed = juce::RectangleList<int> (windowArea);

    if (! newWindow && backBuffer.holdsLastFrame())
    {
        composed = changed;
        composed.add (BackBufferMemory::triedPixel);
        composed.clipTo (windowArea);
    }

    compositor.compose (composed, background, [this]
                        {
                            std::vector<WindowCompositor::PlacedView> placed;

                            for (size_t i = 0; i < keptViews.size(); ++i)
                            {
                                const auto& kept = keptViews[i];
                                const auto* view = content.renderViews.getUnchecked ((int) i);
                                std::optional<juce::Colour> flatUnder;

                                if (kept.under.isEmpty())
                                    flatUnder = view->backgroundColour();

                                placed.push_back ({ kept.drawnArea, flatUnder,
                                                    { kept.under.texture(), kept.under.samples() },
                                                    view->liveRenderer(),
                                                    { kept.over.texture(), kept.over.samples() } });
                            }

                            return placed;
                        }());

    backBuffer.framePresented();
}

void WindowFrames::openGLContextClosing()
{
    for (auto* view : content.renderViews)
        view->openGLContextClosing();

    for (auto& kept : keptViews)
    {
        kept.under.release();
        kept.over.release();
    }

    compositor.release();
}

} // namespace Velmaren
