#include "WindowCompositor.h"

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    // Texel for texel, no filtering: the pictures are drawn at the window's own pixels.
    constexpr const char* copyFragmentShader = R"(#version 330 core
uniform sampler2D picture;
uniform ivec2 origin;
uniform int flippedHeight;
out vec4 fragmentColour;
void main()
{
    ivec2 texel = ivec2 (gl_FragCoord.xy) - origin;

    if (flippedHeight > 0)
        texel.y = flippedHeight - 1 - texel.y;

    ivec2 size = textureSize (picture, 0);

    if (texel.x < 0 || texel.y < 0 || texel.x >= size.x || texel.y >= size.y)
        discard;

    fragmentColour = texelFetch (picture, texel, 0);
})";

}

void WindowCompositor::create()
{
    quad.create();
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
    copyProgram = linkProgram (fullViewQuadVertexStage, nullptr, copyFragmentShader);
}

void WindowCompositor::release()
{
    glDeleteFramebuffers (1, &windowFramebuffer);
    glDeleteTextures (1, &windowTexture);
    glDeleteTextures (1, &componentTexture);
    windowFramebuffer = windowTexture = componentTexture = 0;
    width = height = componentWidth = componentHeight = 0;
    quad.release();
    copyProgram.reset();
}

bool WindowCompositor::setSize (int newWidth, int newHeight)
{
    if (newWidth == width && newHeight == height && windowFramebuffer != 0)
        return false;

    glDeleteFramebuffers (1, &windowFramebuffer);
    glDeleteTextures (1, &windowTexture);
    width = newWidth;
    height = newHeight;

    windowTexture = createPlainTexture (GL_RGBA8, width, height, GL_BGRA, GL_UNSIGNED_BYTE);
    windowFramebuffer = createTextureFramebuffer (windowTexture);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    return true;
}

juce::Rectangle<int> WindowCompositor::updateComponents (int pictureWidth, int pictureHeight, bool resized,
                                                         juce::Rectangle<int> areaYDown, const juce::uint32* pixels)
{
    if (resized || componentTexture == 0)
    {
        glDeleteTextures (1, &componentTexture);
        componentTexture = createPlainTexture (GL_RGBA8, pictureWidth, pictureHeight, GL_BGRA, GL_UNSIGNED_BYTE);
        componentWidth = pictureWidth;
        componentHeight = pictureHeight;
    }

    glBindTexture (GL_TEXTURE_2D, componentTexture);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D (GL_TEXTURE_2D, 0, areaYDown.getX(), areaYDown.getY(), areaYDown.getWidth(), areaYDown.getHeight(),
                     GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture (GL_TEXTURE_2D, 0);

    // The picture's rows run downwards from the window's top.
    return { areaYDown.getX(), height - areaYDown.getBottom(), areaYDown.getWidth(), areaYDown.getHeight() };
}

void WindowCompositor::drawPicture (GLuint texture, juce::Point<int> origin, int flippedHeight) const
{
    glBindTexture (GL_TEXTURE_2D, texture);
    glUniform2i (copyProgram->getUniformIDFromName ("origin"), origin.x, origin.y);
    copyProgram->setUniform ("flippedHeight", flippedHeight);
    quad.draw();
}

void WindowCompositor::compose (const juce::RectangleList<int>& area, juce::Colour background,
                                const std::vector<PlacedPicture>& views)
{
    if (copyProgram == nullptr || windowFramebuffer == 0)
        return;

    glBindFramebuffer (GL_FRAMEBUFFER, windowFramebuffer);
    glViewport (0, 0, width, height);
    glEnable (GL_SCISSOR_TEST);
    glClearColor (background.getFloatRed(), background.getFloatGreen(), background.getFloatBlue(), background.getFloatAlpha());

    copyProgram->use();
    copyProgram->setUniform ("picture", 0);
    glActiveTexture (GL_TEXTURE0);
    quad.bind();

    for (const auto& part : area)
    {
        glScissor (part.getX(), part.getY(), part.getWidth(), part.getHeight());
        glClear (GL_COLOR_BUFFER_BIT);
        glDisable (GL_BLEND);

        for (const auto& view : views)
        {
            const auto overlap = part.getIntersection (view.area);

            if (view.texture == 0 || overlap.isEmpty())
                continue;

            glScissor (overlap.getX(), overlap.getY(), overlap.getWidth(), overlap.getHeight());
            drawPicture (view.texture, view.area.getPosition(), 0);
        }

        if (componentTexture != 0)
        {
            glScissor (part.getX(), part.getY(), part.getWidth(), part.getHeight());
            glEnable (GL_BLEND);
            glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            drawPicture (componentTexture, {}, componentHeight);
        }
    }

    glDisable (GL_BLEND);
    glDisable (GL_SCISSOR_TEST);
    glBindTexture (GL_TEXTURE_2D, 0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void WindowCompositor::present (const juce::RectangleList<int>& area) const
{
    if (windowFramebuffer == 0)
        return;

    glBindFramebuffer (GL_READ_FRAMEBUFFER, windowFramebuffer);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, 0);

    for (const auto& part : area)
        glBlitFramebuffer (part.getX(), part.getY(), part.getRight(), part.getBottom(),
                           part.getX(), part.getY(), part.getRight(), part.getBottom(), GL_COLOR_BUFFER_BIT, GL_NEAREST);

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

} // namespace Velmaren
