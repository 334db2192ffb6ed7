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

    if (juce::OpenGLContext::getCurrentContext() != nullptr)
    {
        if (std::find (renderers.begin(), renderers.end(), renderer) == renderers.end())
        {
            renderer->newOpenGLContextCreated();
            renderers.push_back (renderer);
            unaskedRenderers.push_back (renderer);
        }

        return;
    }

    if (auto* source = dynamic_cast<FrameSource*> (renderer))
        if (std::find (frameSources.begin(), frameSources.end(), source) == frameSources.end())
            frameSources.push_back (source);

    const std::lock_guard<ByteSpinLock> lock (pendingLock);

    if (position == -1)
        position = (int) pending.size() - 1;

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

bool RenderView::applyPendingRenderers()
{
    const std::lock_guard<ByteSpinLock> lock (pendingLock);

    if (pending.empty())
        return false;

    for (const auto& [renderer, position] : pending)
    {
        const auto found = std::find (renderers.begin(), renderers.end(), renderer);

        if (found == renderers.end())
        {
            renderer->newOpenGLContextCreated();

            if (position < 0 || position >= (int) renderers.size())
                renderers.push_back (renderer);
            else
                renderers.insert (renderers.begin() + position, renderer);

            continue;
        }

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
    return true;
}

bool RenderView::wantsFrame()
{
    // Every source is asked, so that each takes its requests.
    auto wanted = FrameSource::wantsFrame();

    if (wanted)
        everythingChanged.store (true, std::memory_order_relaxed);

    for (auto* source : frameSources)
    {
        if (source->wantsFrame())
        {
            source->markChanged();
            wanted = true;
        }
    }

    return wanted;
}

void RenderView::windowShowingChanged (bool isShowing)
{
    for (auto* source : frameSources)
        source->windowShowingChanged (isShowing);
}

void RenderView::paint (juce::Graphics&)
{
}

void RenderView::colourChanged()
{
    background.store (findColour (backgroundColourId, true).getARGB(), std::memory_order_relaxed);
    requestFrame();
}

void RenderView::newOpenGLContextCreated()
{
    for (auto* renderer : renderers)
        renderer->newOpenGLContextCreated();

    applyPendingRenderers();
    quad.create();

    // Without it the children still draw, over no background.
    flatColour = linkProgram (fullViewQuadVertexStage, nullptr, flatColourFragmentShader);
    pictureCopy = linkProgram (fullViewQuadVertexStage, nullptr, pictureCopyFragmentStage);
    everythingChanged = true;

    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

void RenderView::drawBackground()
{
    if (flatColour == nullptr)
        return;

    const auto colour = juce::Colour (background.load (std::memory_order_relaxed));

    flatColour->use();
    flatColour->setUniform ("colour", colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
    quad.bind();
    quad.draw();
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

void RenderView::drawRenderers (size_t begin, size_t end)
{
    // By index: a renderer may add another from here, which lands at the end.
    for (auto i = begin; i < end && i < renderers.size(); ++i)
        renderers[i]->renderOpenGL();
}

void RenderView::drawAbove (const Viewport& viewport)
{
    pictureCopy->use();
    pictureCopy->setUniform ("picture", 0);
    glUniform2i (pictureCopy->getUniformIDFromName ("origin"), viewport.x, viewport.y);
    pictureCopy->setUniform ("flippedHeight", 0);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, above.texture());
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    quad.bind();
    quad.draw();
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture (GL_TEXTURE_2D, 0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

void RenderView::renderOpenGL()
{
    const auto listChanged = applyPendingRenderers();
    const auto viewport = currentViewport();

    // Which renderers changed: every source's mark is taken, every frame.
    auto firstChanged = renderers.size();
    size_t lastChanged = 0;

    for (size_t i = 0; i < renderers.size(); ++i)
    {
        // One added here is never asked whether it changed: it is drawn every frame.
        const auto unasked = std::find (unaskedRenderers.begin(), unaskedRenderers.end(), renderers[i]) != unaskedRenderers.end();
        auto* source = dynamic_cast<FrameSource*> (renderers[i]);

        if ((source != nullptr && source->takeChanged()) || unasked)
        {
            firstChanged = std::min (firstChanged, i);
            lastChanged = i;
        }
    }

    const auto resized = viewport.width != drawnWidth || viewport.height != drawnHeight;
    drawnWidth = viewport.width;
    drawnHeight = viewport.height;
    const auto everything = everythingChanged.exchange (false, std::memory_order_relaxed) || listChanged || resized
                            || firstChanged == renderers.size() || pictureCopy == nullptr;

    if (everything)
    {
        belowValid = aboveValid = false;

        if (resized)
        {
            below.release();
            above.release();
        }

        drawBackground();
        drawRenderers (0, renderers.size());
        return;
    }

    GLint target = 0;
    glGetIntegerv (GL_DRAW_FRAMEBUFFER_BINDING, &target);
    GLfloat fill[4] = {};
    glGetFloatv (GL_COLOR_CLEAR_VALUE, fill);
    const auto end = renderers.size();

    if (! belowValid || belowEnd != firstChanged)
    {
        below.beginDrawing (viewport.width, viewport.height, juce::Colour::fromFloatRGBA (fill[0], fill[1], fill[2], fill[3]));
        drawBackground();
        drawRenderers (0, firstChanged);
        belowEnd = firstChanged;
        belowValid = true;
    }

    if (lastChanged + 1 < end && (! aboveValid || aboveBegin != lastChanged + 1))
    {
        // Premultiplied, so that it lays over what is below as if drawn there.
        above.beginDrawing (viewport.width, viewport.height, juce::Colours::transparentBlack);
        glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawRenderers (lastChanged + 1, end);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        above.finishDrawing();
        aboveBegin = lastChanged + 1;
        aboveValid = true;
    }

    below.copyTo ((GLuint) target, viewport.x, viewport.y);
    glViewport (viewport.x, viewport.y, viewport.width, viewport.height);
    drawRenderers (firstChanged, lastChanged + 1);

    if (lastChanged + 1 < end)
        drawAbove (viewport);

    // Renderers added while this frame drew land at the end, over everything.
    if (renderers.size() > end)
    {
        drawRenderers (end, renderers.size());
        everythingChanged = true;
    }
}

void RenderView::openGLContextClosing()
{
    for (auto* renderer : renderers)
        renderer->openGLContextClosing();

    below.release();
    above.release();
    belowValid = aboveValid = false;
    drawnWidth = drawnHeight = 0;
    unaskedRenderers.clear();
    quad.release();
    flatColour.reset();
    pictureCopy.reset();
}

} // namespace Velmaren
