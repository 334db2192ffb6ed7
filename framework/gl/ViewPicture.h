#pragma once

#include <juce_opengl/juce_opengl.h>

namespace Velmaren
{

/** A picture of a render view, kept between frames so that a frame in which the view has
    nothing new only copies it. What has curves or lines in it is drawn multisampled, into
    a multisampled texture that the window's compositor resolves as it copies it: while
    the picture changes every frame, a resolve of its own would cost a software renderer
    one more pass over its threads each frame. Once it stays as it is, it is resolved
    into a plain texture, so that copying it reads one texel a pixel rather than one a
    sample. A flat fill, or a context without multisampling, has only a plain texture.
    Render thread only, with the window's context current. */
class ViewPicture
{
public:
    static constexpr GLint wantedSamples = 4;

    /** Binds a framebuffer of the size given (made anew when the size or the sampling
        changed), filled with the colour given (depth and stencil cleared), and sets the
        viewport to all of it. */
    void beginDrawing (int width, int height, bool multisampled, juce::Colour fill);

    /** Framebuffer 0 is bound afterwards. */
    void finishDrawing();

    /** Draws the picture anew inside part only (pixels, y up): binds its framebuffer with
        the viewport on all of it and the scissor on part, and fills part with the colour
        given. The picture must have been drawn whole at its size before. */
    void beginDrawingPart (juce::Rectangle<int> part, juce::Colour fill);

    /** Ends a drawing in part: a multisampled picture's plain copy is brought up to date
        there (all of it, the first time), so that a picture redrawn in part every frame is
        still copied a texel a pixel. Scissor off and framebuffer 0 bound afterwards. */
    void finishDrawingPart (juce::Rectangle<int> part);

    /** For a frame that did not draw it: resolves a multisampled picture into a plain
        texture, the first time after it was drawn. Framebuffer 0 is bound afterwards. */
    void settle();

    /** The texture to copy: the plain one once settled. */
    GLuint texture() const noexcept  { return settled ? resolved : colour; }

    /** 0 for a plain texture. */
    GLint samples() const noexcept  { return settled ? 0 : sampleCount; }

    bool isEmpty() const noexcept  { return colour == 0; }

    void release();

private:
    void create (int width, int height, bool multisampled);
    void resolve (juce::Rectangle<int> part);

    GLuint framebuffer = 0, colour = 0, depthStencil = 0;
    GLuint resolvedFramebuffer = 0, resolved = 0;
    GLint sampleCount = 0;
    int width = 0, height = 0;
    bool multisampled = false;
    bool settled = false;
};

} // namespace Velmaren
