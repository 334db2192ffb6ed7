#pragma once

#include "DisplaySupport.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <vector>

namespace Velmaren
{

/** Keeps the window's picture between frames and puts together only what changed: the
    background, the render views' pictures over it, then the components' picture over
    those, blended as premultiplied colour. Each frame then copies the whole picture to
    the window. Areas are in window pixels, y up as OpenGL counts. Render thread only,
    with the window's context current. */
class WindowCompositor
{
public:
    struct PlacedPicture
    {
        juce::Rectangle<int> area;
        GLuint texture = 0;
    };

    void create();
    void release();

    /** Sizes the window's picture; true when it was made anew, and so is all stale. */
    bool setSize (int width, int height);

    /** Replaces pixels of the components' picture (rows running downwards, premultiplied
        BGRA); a new size starts a new picture. Returns the area changed, y up. */
    juce::Rectangle<int> updateComponents (int pictureWidth, int pictureHeight, bool resized,
                                           juce::Rectangle<int> areaYDown, const juce::uint32* pixels);

    /** Puts the window's picture together anew inside area. */
    void compose (const juce::RectangleList<int>& area, juce::Colour background,
                  const std::vector<PlacedPicture>& views);

    /** Copies the window's picture to the window's framebuffer inside area. */
    void present (const juce::RectangleList<int>& area) const;

    GLuint pictureFramebuffer() const noexcept  { return windowFramebuffer; }

private:
    void drawPicture (GLuint texture, juce::Point<int> origin, int flippedHeight) const;

    int width = 0, height = 0;
    GLuint windowFramebuffer = 0, windowTexture = 0;
    GLuint componentTexture = 0;
    int componentWidth = 0, componentHeight = 0;

    FullViewQuad quad;
    std::unique_ptr<juce::OpenGLShaderProgram> copyProgram;
};

} // namespace Velmaren
