#pragma once

#include <juce_opengl/juce_opengl.h>

namespace Velmaren
{

/** A render view's picture, kept between frames so that a frame in which the view has
    nothing new only copies it. It is drawn multisampled, as the views' curves want, and
    resolved into a texture. Render thread only, with the window's context current. */
class ViewPicture
{
public:
    static constexpr GLint wantedSamples = 4;

    /** Binds a framebuffer of the size given (made anew when the size changed), filled
        with the colour given (depth and stencil cleared), and sets the viewport to all of it. */
    void beginDrawing (int width, int height, juce::Colour fill);

    /** Resolves what was drawn into the texture; framebuffer 0 is bound afterwards. */
    void finishDrawing();

    GLuint texture() const noexcept  { return resolvedTexture; }
    bool isEmpty() const noexcept  { return resolvedTexture == 0; }

    void release();

private:
    void create (int width, int height);

    GLuint multisampledFramebuffer = 0, multisampledColour = 0, multisampledDepthStencil = 0;
    GLuint resolvedFramebuffer = 0, resolvedTexture = 0;
    int width = 0, height = 0;
};

} // namespace Velmaren
