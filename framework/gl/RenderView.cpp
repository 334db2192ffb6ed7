/*
 * Fills the view with its background and then draws its renderers in list order on the render
 * thread, splitting the list around one live renderer so the window can keep pictures of what lies
 * under and over it. Renderers added off the render thread wait in a pending list under a spin
 * lock. The render thread applies that list when the context is created and at the start of each
 * frame's under-live pass. On the message thread the view records which renderers are frame
 * sources and which layers their requests draw anew, and takeWantedLayers collects those requests
 * once per frame interval.
 */
#include "RenderView.h"

#include <algorithm>
#include <mutex>

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    constexpr const char* flatColourFragmentShader = R"(#version 330 core
uniform vec4 colour;
out vec4 fragmentColour;
void main()
{
    fragmentColour = colour;
})";
}

RenderView::RenderView()
{
    setOpaque (true);
}

// By now the context has closed (the top-level editor detaches it first), which freed
// the GL objects on the render thread; nothing GL is left to free here.
RenderView::~RenderView() = default;

void RenderView::addRenderer (juce::OpenGLRenderer* renderer, int position)
{
    if (renderer == nullptr)
        return;

    // On the render thread the renderer is initialised and appended at once, and one already
    // listed is skipped; it is then neither watched as a frame source nor taken as the live
    // renderer.
    if (juce::OpenGLContext::getCurrentContext() != nullptr)
    {
        if (std::find (renderers.begin(), renderers.end(), renderer) == renderers.end())
        {
            renderer->newOpenGLContextCreated();
            renderers.push_back (renderer);
        }

        return;
    }

    // A source that reports its changes redraws the pictures only in part, and any other source
    // redraws them whole; a source already watched is not added twice.
    if (auto* source = dynamic_cast<FrameSource*> (renderer))
    {
        const auto isWatched = std::any_of (frameSources.begin(), frameSources.end(),
                                            [source] (const WatchedSource& watched) { return watched.source == source; });

        if (! isWatched)
            frameSources.push_back ({ source, dynamic_cast<ChangeReportingRenderer*> (renderer) != nullptr ? (int) picturesInPart : (int) pictures });
    }

    // Only the first live renderer added from here becomes windowDrawn; later live renderers are
    // drawn into the pictures like any other renderer.
    if (windowDrawn == nullptr)
    {
        windowDrawn = dynamic_cast<LiveRenderer*> (renderer);
        windowDrawnSource = dynamic_cast<FrameSource*> (windowDrawn);
    }

    const std::lock_guard<ByteSpinLock> lock (pendingLock);

    // -1 becomes the index of the last request already queued, e.g. 1 when two wait. The first
    // request gets -1 and is appended, so each later one lands before it.
    if (position == -1)
        position = (int) pending.size() - 1;

    // A renderer that is already waiting keeps its single request, which takes the new position.
    for (auto& request : pending)
    {
        if (request.renderer == renderer)
        {
            request.position = position;
            return;
        }
    }

    pending.push_back ({ renderer, position });
}

void RenderView::applyPendingRenderers()
{
    const std::lock_guard<ByteSpinLock> lock (pendingLock);

    if (pending.empty())
        return;

    for (const auto& [renderer, position] : pending)
    {
        const auto found = std::find (renderers.begin(), renderers.end(), renderer);

        if (found == renderers.end())
        {
            // A new renderer is initialised before it is listed, and it is appended when its
            // position lies outside the list.
            renderer->newOpenGLContextCreated();

            if (position < 0 || position >= (int) renderers.size())
                renderers.push_back (renderer);
            else
                renderers.insert (renderers.begin() + position, renderer);

            continue;
        }

        // A renderer that is already listed is moved instead, with the target clamped to the last
        // index, e.g. position 9 with four renderers gives 3.
        const auto last = (int) renderers.size() - 1;
        const auto target = position < 0 || position > last ? last : position;
        const auto current = (int) std::distance (renderers.begin(), found);

        if (target != current)
        {
            renderers.erase (found);
            renderers.insert (renderers.begin() + target, renderer);
        }
    }

    pending.clear();
    pending.shrink_to_fit();
}

int RenderView::takeWantedLayers()
{
    // A request of the view itself redraws the pictures whole.
    auto layers = FrameSource::wantsFrame() ? (int) pictures : 0;

    // Every source is asked even once layers are set, so that each takes its request. The live
    // renderer's requests mark only the live layer.
    for (const auto& [source, sourceLayers] : frameSources)
        if (source->wantsFrame())
            layers |= source == windowDrawnSource ? (int) live : sourceLayers;

    return layers;
}

size_t RenderView::liveIndex() const noexcept
{
    // std::find returns end when windowDrawn is null or not yet applied, which gives
    // renderers.size().
    return (size_t) std::distance (renderers.begin(), std::find (renderers.begin(), renderers.end(), windowDrawn));
}

LiveRenderer* RenderView::liveRenderer() const noexcept
{
    // Null until the pending request for the live renderer has been applied.
    return liveIndex() < renderers.size() ? windowDrawn : nullptr;
}

bool RenderView::drawsUnderLive() const noexcept
{
    // With none live the index equals the size, so this holds whenever there is any renderer.
    return liveIndex() > 0;
}

bool RenderView::drawsOverLive() const noexcept
{
    return liveIndex() + 1 < renderers.size();
}

void RenderView::windowShowingChanged (bool isShowing)
{
    for (const auto& watched : frameSources)
        watched.source->windowShowingChanged (isShowing);
}

void RenderView::paint (juce::Graphics&)
{
}

void RenderView::colourChanged()
{
    // Stored atomically because backgroundColour reads it on the render thread.
    background.store (findColour (backgroundColourId, true).getARGB(), std::memory_order_relaxed);
    requestFrame();
}

void RenderView::newOpenGLContextCreated()
{
    // Renderers already listed are initialised before the pending ones are applied, and
    // applyPendingRenderers initialises each of those once.
    for (auto* renderer : renderers)
        renderer->newOpenGLContextCreated();

    applyPendingRenderers();
    quad.create();

    // Without it the children still draw, over no background.
    flatColour = linkProgram (fullViewQuadVertexStage, nullptr, flatColourFragmentShader);

    // Leaves no array buffer or vertex array bound for the renderers drawn after this.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

void RenderView::renderOpenGL()
{
    renderUnderLive();

    // The live renderer is drawn between the two passes, at the same place it takes in the list.
    if (auto* renderer = liveRenderer())
        renderer->renderOpenGL();

    renderOverLive();
}

void RenderView::renderUnderLive()
{
    applyPendingRenderers();

    const auto colour = backgroundColour();

    // An opaque background is cleared to rather than blended over: the same pixels, for
    // a fraction of a pass over a multisampled picture. The view draws into a picture of
    // its own, all of which it covers.
    if (colour.isOpaque())
    {
        glClearColor (colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 1.0f);
        glClear (GL_COLOR_BUFFER_BIT);
    }
    else if (flatColour != nullptr)
    {
        flatColour->use();
        flatColour->setUniform ("colour", colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
        quad.bind();
        quad.draw();
        glBindBuffer (GL_ARRAY_BUFFER, 0);
        glBindVertexArray (0);
    }

    // By index: a renderer may add another from here, which lands at the end.
    for (size_t i = 0; i < renderers.size() && renderers[i] != windowDrawn; ++i)
        renderers[i]->renderOpenGL();
}

void RenderView::renderOverLive()
{
    // With none live this starts past the end, so nothing is drawn here.
    for (auto i = liveIndex() + 1; i < renderers.size(); ++i)
        renderers[i]->renderOpenGL();
}

void RenderView::findPictureChanges (int width, int height, juce::RectangleList<int>& area)
{
    // The area is rebuilt on each call.
    area.clear();

    {
        // A renderer still to be added is in neither picture yet.
        const std::lock_guard<ByteSpinLock> lock (pendingLock);

        if (! pending.empty())
        {
            area.add ({ width, height });
            return;
        }
    }

    // The live renderer is left out, because it is drawn straight into the window and not into the
    // pictures.
    const auto forEachReporting = [this] (auto&& call)
    {
        for (auto* renderer : renderers)
            if (renderer != windowDrawn)
                if (auto* reporting = dynamic_cast<ChangeReportingRenderer*> (renderer))
                    call (*reporting);
    };

    forEachReporting ([&] (ChangeReportingRenderer& reporting) { reporting.findChangedArea (width, height, area); });
    area.clipTo (juce::Rectangle<int> (width, height));

    if (area.isEmpty())
        forEachReporting ([] (ChangeReportingRenderer& reporting) { reporting.forgetFixedFrame(); });
}

void RenderView::openGLContextClosing()
{
    for (auto* renderer : renderers)
        renderer->openGLContextClosing();

    quad.release();
    flatColour.reset();
}

} // namespace Velmaren
