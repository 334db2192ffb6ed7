/*
 * Assembles the window in the default framebuffer from each view's pictures and from a texture of
 * component pixels drawn in software. updateComponents uploads a changed area of those pixels and
 * records which pixels they cover. For each rectangle of the area, compose clears the background
 * where no opaque view holds it whole, draws each opaque view clipped to it, and lays the
 * component pixels over all. Pictures are copied texel for texel by a fragment shader placed by an
 * origin uniform, which averages samples itself for a multisampled one. create must run with the
 * context current before compose draws anything.
 */
#include "WindowCompositor.h"

#include <algorithm>

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    // Texel for texel, no filtering: the pictures are drawn at the window's own pixels.
    constexpr const char* texelPrelude = R"(#version 330 core
uniform ivec2 origin;
uniform int flippedHeight;
out vec4 fragmentColour;

bool pictureTexel (ivec2 size, out ivec2 texel)
{
    texel = ivec2 (gl_FragCoord.xy) - origin;

    if (flippedHeight > 0)
        texel.y = flippedHeight - 1 - texel.y;

    return texel.x >= 0 && texel.y >= 0 && texel.x < size.x && texel.y < size.y;
}
)";

    // In the prelude, a fragment at (110.5, 60.5) with origin (100, 50) reads texel (10, 10), or
    // (10, 289) with flippedHeight 300; fragments outside the picture are discarded and keep what
    // lies under them.
    constexpr const char* copyMain = R"(
uniform sampler2D picture;
void main()
{
    ivec2 texel;

    if (! pictureTexel (textureSize (picture, 0), texel))
        discard;

    fragmentColour = texelFetch (picture, texel, 0);
})";

    // The mean of a pixel's samples, as resolving it would give.
    constexpr const char* resolveMain = R"(
uniform sampler2DMS picture;
uniform int samples;
void main()
{
    ivec2 texel;

    if (! pictureTexel (textureSize (picture), texel))
        discard;

    vec4 sum = vec4 (0.0);

    for (int i = 0; i < samples; ++i)
        sum += texelFetch (picture, texel, i);

    fragmentColour = sum / float (samples);
})";

}

void WindowCompositor::create()
{
    quad.create();
    glGenVertexArrays (1, &coveredVertexArray);
    glGenBuffers (1, &coveredVertexBuffer);
    glBindVertexArray (coveredVertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, coveredVertexBuffer);
    // Attribute 0 is two floats a vertex, clip-space x and y; the buffer's contents are set anew
    // each time components are drawn.
    glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof (GLfloat), nullptr);
    glEnableVertexAttribArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
    copyProgram = linkProgram (fullViewQuadVertexStage, nullptr, (juce::String (texelPrelude) + copyMain).toRawUTF8());
    resolveProgram = linkProgram (fullViewQuadVertexStage, nullptr, (juce::String (texelPrelude) + resolveMain).toRawUTF8());
}

void WindowCompositor::release()
{
    glDeleteTextures (1, &componentTexture);
    componentTexture = 0;
    // Zero sizes make the next setSize report a change, and a zero texture makes updateComponents
    // make it anew.
    width = height = componentWidth = componentHeight = 0;
    glDeleteBuffers (1, &coveredVertexBuffer);
    glDeleteVertexArrays (1, &coveredVertexArray);
    coveredVertexBuffer = coveredVertexArray = 0;
    quad.release();
    copyProgram.reset();
    resolveProgram.reset();
}

bool WindowCompositor::setSize (int newWidth, int newHeight)
{
    if (newWidth == width && newHeight == height)
        return false;

    width = newWidth;
    height = newHeight;
    return true;
}

juce::Rectangle<int> WindowCompositor::updateComponents (int pictureWidth, int pictureHeight, bool resized,
                                                         juce::Rectangle<int> areaYDown, const juce::uint32* pixels)
{
    if (resized || componentTexture == 0)
    {
        glDeleteTextures (1, &componentTexture);
        // At the picture's size; the coverage is reset with it, as what it recorded belongs to the
        // old texture.
        componentTexture = createPlainTexture (GL_RGBA8, pictureWidth, pictureHeight, GL_BGRA, GL_UNSIGNED_BYTE);
        componentWidth = pictureWidth;
        componentHeight = pictureHeight;
        componentCoverage.reset (pictureWidth, pictureHeight);
    }

    componentCoverage.update (areaYDown, pixels);

    glBindTexture (GL_TEXTURE_2D, componentTexture);
    // Each pixel is four bytes, so rows are always 4-byte aligned.
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D (GL_TEXTURE_2D, 0, areaYDown.getX(), areaYDown.getY(), areaYDown.getWidth(), areaYDown.getHeight(),
                     GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture (GL_TEXTURE_2D, 0);

    // The picture's rows run downwards from the window's top.
    return { areaYDown.getX(), height - areaYDown.getBottom(), areaYDown.getWidth(), areaYDown.getHeight() };
}

void WindowCompositor::usePicture (juce::Rectangle<int> placement, const Picture& picture, int flippedHeight) const
{
    // A multisampled picture goes through the resolving program, which averages its samples; a
    // plain one, a settled view picture included, is copied.
    auto& program = picture.samples > 0 ? *resolveProgram : *copyProgram;
    program.use();
    program.setUniform ("picture", 0);
    glUniform2i (program.getUniformIDFromName ("origin"), placement.getX(), placement.getY());
    program.setUniform ("flippedHeight", flippedHeight);

    if (picture.samples > 0)
        program.setUniform ("samples", picture.samples);

    glBindTexture (picture.samples > 0 ? (GLenum) GL_TEXTURE_2D_MULTISAMPLE : (GLenum) GL_TEXTURE_2D, picture.texture);
}

void WindowCompositor::drawPicture (juce::Rectangle<int> placement, const Picture& picture, int flippedHeight) const
{
    usePicture (placement, picture, flippedHeight);
    quad.draw();
}

void WindowCompositor::drawView (const PlacedView& view) const
{
    // The under picture replaces what is there.
    glDisable (GL_BLEND);

    // A flat fill is a clear, limited by the scissor compose set to the view's overlap; alpha 1
    // keeps the window opaque.
    if (const auto fill = view.flatUnder)
    {
        glClearColor (fill->getFloatRed(), fill->getFloatGreen(), fill->getFloatBlue(), 1.0f);
        glClear (GL_COLOR_BUFFER_BIT);
    }
    else
    {
        drawPicture (view.area, view.under, 0);
    }

    if (view.live != nullptr)
    {
        // Drawn as it would be into the view's own picture: over it, in straight alpha.
        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The viewport on the view lets the live renderer draw in its own coordinates, as into the
        // picture; afterwards the window viewport, texture unit 0 and the quad are restored for
        // what is drawn next.
        glViewport (view.area.getX(), view.area.getY(), view.area.getWidth(), view.area.getHeight());
        view.live->drawFrame();
        glViewport (0, 0, width, height);
        glActiveTexture (GL_TEXTURE0);
        quad.bind();
    }

    if (view.over.texture != 0)
    {
        glEnable (GL_BLEND);
        // Source factor one: the over picture's colours count as premultiplied by alpha.
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawPicture (view.area, view.over, 0);
    }
}

void WindowCompositor::drawComponentsOver (const juce::RectangleList<int>& area)
{
    if (componentTexture == 0)
        return;

    componentCoverage.findCoveredWithin (area, coveredParts);

    if (coveredParts.empty())
        return;

    // Two triangles a part, its corners in clip space: the parts' edges lie on pixel
    // edges, so exactly their pixels are drawn.
    coveredVertices.clear();
    // Window pixels to clip space: with width 800, x 200 maps to -0.5 and x 800 to 1.
    const auto toClipX = [this] (int x) { return 2.0f * (float) x / (float) width - 1.0f; };
    const auto toClipY = [this] (int y) { return 2.0f * (float) y / (float) height - 1.0f; };

    for (const auto& part : coveredParts)
    {
        const auto left = toClipX (part.getX()), right = toClipX (part.getRight());
        const auto bottom = toClipY (part.getY()), top = toClipY (part.getBottom());
        coveredVertices.insert (coveredVertices.end(), { left, bottom, right, bottom, right, top,
                                                         left, bottom, right, top, left, top });
    }

    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // flippedHeight maps the window's y-up rows onto the texture's rows, which run down from the
    // window's top as uploaded.
    usePicture ({ 0, 0, componentWidth, componentHeight }, { componentTexture, 0 }, componentHeight);
    glBindVertexArray (coveredVertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, coveredVertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (coveredVertices.size() * sizeof (GLfloat)), coveredVertices.data(), GL_STREAM_DRAW);
    glDrawArrays (GL_TRIANGLES, 0, (GLsizei) (coveredVertices.size() / 2));
}

void WindowCompositor::compose (const juce::RectangleList<int>& area, juce::Colour background,
                                const std::vector<PlacedView>& views)
{
    // Nothing is drawn until create has linked both programs and setSize has given a size.
    if (copyProgram == nullptr || resolveProgram == nullptr || width <= 0 || height <= 0)
        return;

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glViewport (0, 0, width, height);
    glEnable (GL_SCISSOR_TEST);
    glActiveTexture (GL_TEXTURE0);
    quad.bind();

    // A view counts only if it lays a flat fill or an under picture; one with neither is skipped
    // whole, its live and over parts too.
    const auto drawsOpaque = [] (const PlacedView& view) { return view.flatUnder || view.under.texture != 0; };

    for (const auto& part : area)
    {
        // A view lays an opaque picture under all it covers: the background under it
        // would be overdrawn whole, at the cost of one more pass over its pixels.
        const auto coveredByAView = std::any_of (views.begin(), views.end(), [&] (const PlacedView& view)
                                                 { return drawsOpaque (view) && view.area.contains (part); });

        if (! coveredByAView)
        {
            glScissor (part.getX(), part.getY(), part.getWidth(), part.getHeight());
            glClearColor (background.getFloatRed(), background.getFloatGreen(), background.getFloatBlue(), background.getFloatAlpha());
            glClear (GL_COLOR_BUFFER_BIT);
        }

        // Views are drawn in order, so a later one overdraws an earlier one where they overlap.
        for (const auto& view : views)
        {
            const auto overlap = part.getIntersection (view.area);

            if (overlap.isEmpty() || ! drawsOpaque (view))
                continue;

            glScissor (overlap.getX(), overlap.getY(), overlap.getWidth(), overlap.getHeight());
            drawView (view);
        }
    }

    glDisable (GL_SCISSOR_TEST);
    // Components come last, over views and background, with the scissor off: their triangles alone
    // bound them.
    drawComponentsOver (area);
    glDisable (GL_BLEND);
    glBindTexture (GL_TEXTURE_2D_MULTISAMPLE, 0);
    glBindTexture (GL_TEXTURE_2D, 0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

} // namespace Velmaren
