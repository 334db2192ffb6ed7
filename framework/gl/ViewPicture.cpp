/*
 * Keeps a view's picture in an offscreen framebuffer: a colour texture, multisampled when asked
 * and the context allows, with a depth-stencil renderbuffer of the same sample count. A whole
 * drawing runs beginDrawing then finishDrawing; a partial one runs beginDrawingPart then
 * finishDrawingPart, on the framebuffer a whole drawing made. The settled flag records that the
 * samples were averaged into the plain texture, made on first need, and picks which texture and
 * sample count are copied. A whole redraw clears it; a partial one keeps it and brings the plain
 * copy up to date in the part.
 */
#include "ViewPicture.h"

#include "DisplaySupport.h"

#include <algorithm>

namespace Velmaren
{

using namespace juce::gl;

void ViewPicture::create (int newWidth, int newHeight, bool shouldBeMultisampled)
{
    release();
    width = newWidth;
    height = newHeight;
    multisampled = shouldBeMultisampled;

    // Stays 0 for a plain picture, so the clamp gives no samples; a context allowing 8 gives 4,
    // one allowing 2 gives 2.
    GLint maximumSamples = 0;

    if (multisampled)
        glGetIntegerv (GL_MAX_SAMPLES, &maximumSamples);

    sampleCount = std::clamp (maximumSamples, 0, wantedSamples);

    if (sampleCount > 0)
    {
        glGenTextures (1, &colour);
        glBindTexture (GL_TEXTURE_2D_MULTISAMPLE, colour);
        glTexImage2DMultisample (GL_TEXTURE_2D_MULTISAMPLE, sampleCount, GL_RGBA8, width, height, GL_TRUE);
        glBindTexture (GL_TEXTURE_2D_MULTISAMPLE, 0);
    }
    else
    {
        colour = createPlainTexture (GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
    }

    // Depth and stencil as a window has them: displays test depth (the grid draws each
    // crossing once).
    glGenRenderbuffers (1, &depthStencil);
    glBindRenderbuffer (GL_RENDERBUFFER, depthStencil);
    // The same sample count as the colour, as attachments must agree; a count of 0 gives an
    // ordinary renderbuffer.
    glRenderbufferStorageMultisample (GL_RENDERBUFFER, sampleCount, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer (GL_RENDERBUFFER, 0);

    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, sampleCount > 0 ? (GLenum) GL_TEXTURE_2D_MULTISAMPLE : (GLenum) GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void ViewPicture::beginDrawing (int newWidth, int newHeight, bool shouldBeMultisampled, juce::Colour fill)
{
    // framebuffer is 0 after release, so a released picture is made anew even at an unchanged
    // size.
    if (newWidth != width || newHeight != height || shouldBeMultisampled != multisampled || framebuffer == 0)
        create (newWidth, newHeight, shouldBeMultisampled);

    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, width, height);
    juce::OpenGLHelpers::clear (fill);
    // The plain copy no longer matches, so texture() hands out the multisampled one until settle.
    settled = false;
}

void ViewPicture::finishDrawing()
{
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void ViewPicture::beginDrawingPart (juce::Rectangle<int> part, juce::Colour fill)
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, width, height);
    glEnable (GL_SCISSOR_TEST);
    // The scissor limits the clear too, so only part is wiped.
    glScissor (part.getX(), part.getY(), part.getWidth(), part.getHeight());
    juce::OpenGLHelpers::clear (fill);
}

void ViewPicture::finishDrawingPart (juce::Rectangle<int> part)
{
    // A blit is scissored too.
    glDisable (GL_SCISSOR_TEST);

    if (sampleCount > 0)
    {
        // Once settled, the plain copy must follow each partial redraw or it would show stale
        // pixels in part; unsettled, the whole picture is resolved once.
        if (settled)
            resolve (part);
        else
            settle();
    }

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void ViewPicture::resolve (juce::Rectangle<int> part)
{
    // Kept until release, which create calls, so it always has the picture's size.
    if (resolvedFramebuffer == 0)
    {
        resolved = createPlainTexture (GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
        resolvedFramebuffer = createTextureFramebuffer (resolved);
    }

    glBindFramebuffer (GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, resolvedFramebuffer);
    glBlitFramebuffer (part.getX(), part.getY(), part.getRight(), part.getBottom(),
                       part.getX(), part.getY(), part.getRight(), part.getBottom(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void ViewPicture::settle()
{
    if (sampleCount == 0 || settled || framebuffer == 0)
        return;

    resolve ({ width, height });
    settled = true;
}

void ViewPicture::release()
{
    // OpenGL ignores deleting name 0, so this also runs on a picture never made.
    glDeleteFramebuffers (1, &framebuffer);
    glDeleteTextures (1, &colour);
    glDeleteRenderbuffers (1, &depthStencil);
    glDeleteFramebuffers (1, &resolvedFramebuffer);
    glDeleteTextures (1, &resolved);
    framebuffer = colour = depthStencil = resolvedFramebuffer = resolved = 0;
    settled = false;
    sampleCount = 0;
    width = height = 0;
    multisampled = false;
}

} // namespace Velmaren
