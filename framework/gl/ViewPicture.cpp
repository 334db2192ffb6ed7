#include "ViewPicture.h"

#include "DisplaySupport.h"

#include <algorithm>

namespace Velmaren
{

using namespace juce::gl;

void ViewPicture::create (int newWidth, int newHeight)
{
    release();
    width = newWidth;
    height = newHeight;

    GLint maximumSamples = 0;
    glGetIntegerv (GL_MAX_SAMPLES, &maximumSamples);
    const auto samples = std::clamp (maximumSamples, 0, wantedSamples);

    glGenRenderbuffers (1, &multisampledColour);
    glBindRenderbuffer (GL_RENDERBUFFER, multisampledColour);
    glRenderbufferStorageMultisample (GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer (GL_RENDERBUFFER, 0);

    // Depth and stencil as a window has them: displays test depth (the grid draws each
    // crossing once).
    glGenRenderbuffers (1, &multisampledDepthStencil);
    glBindRenderbuffer (GL_RENDERBUFFER, multisampledDepthStencil);
    glRenderbufferStorageMultisample (GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer (GL_RENDERBUFFER, 0);

    glGenFramebuffers (1, &multisampledFramebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, multisampledFramebuffer);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisampledColour);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, multisampledDepthStencil);

    resolvedTexture = createPlainTexture (GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
    resolvedFramebuffer = createTextureFramebuffer (resolvedTexture);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void ViewPicture::beginDrawing (int newWidth, int newHeight, juce::Colour fill)
{
    if (newWidth != width || newHeight != height || multisampledFramebuffer == 0)
        create (newWidth, newHeight);

    glBindFramebuffer (GL_FRAMEBUFFER, multisampledFramebuffer);
    glViewport (0, 0, width, height);
    juce::OpenGLHelpers::clear (fill);
}

void ViewPicture::finishDrawing()
{
    glBindFramebuffer (GL_READ_FRAMEBUFFER, multisampledFramebuffer);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, resolvedFramebuffer);
    glBlitFramebuffer (0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void ViewPicture::release()
{
    glDeleteFramebuffers (1, &resolvedFramebuffer);
    glDeleteTextures (1, &resolvedTexture);
    glDeleteFramebuffers (1, &multisampledFramebuffer);
    glDeleteRenderbuffers (1, &multisampledColour);
    glDeleteRenderbuffers (1, &multisampledDepthStencil);
    resolvedFramebuffer = resolvedTexture = multisampledFramebuffer = multisampledColour = multisampledDepthStencil = 0;
    width = height = 0;
}

} // namespace Velmaren
