#pragma once

#include "ComponentCoverage.h"
#include "DisplaySupport.h"
#include "LiveRenderer.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <optional>
#include <vector>

namespace Velmaren
{

/** Puts the window's picture together in its back buffer, inside the area asked: the
    background; for each render view the picture under its live renderer (or its flat
    fill), the live renderer, and the picture over it (multisampled pictures resolved on
    the way); then the components' picture over all of it, where it shows anything. Pictures over something are blended as
    premultiplied colour. Everything it draws from is kept between frames, so any area can
    be put together again. Areas are in window pixels, y up as OpenGL counts. Render
    thread only, with the window's context current. */
class WindowCompositor
{
public:
    struct Picture
    {
        GLuint texture = 0;  // 0: none
        GLint samples = 0;   // 0: a plain texture
    };

    struct PlacedView
    {
        juce::Rectangle<int> area;
        std::optional<juce::Colour> flatUnder;   // an opaque fill in place of the picture under
        Picture under;
        LiveRenderer* live = nullptr;
        Picture over;
    };

    void create();
    void release();

    /** The window's size; true when it changed, and so all of the window is stale. */
    bool setSize (int width, int height);

    /** Replaces pixels of the components' picture (rows running downwards, premultiplied
        BGRA); a new size starts a new picture. Returns the area changed, y up. */
    juce::Rectangle<int> updateComponents (int pictureWidth, int pictureHeight, bool resized,
                                           juce::Rectangle<int> areaYDown, const juce::uint32* pixels);

    /** Puts the window's picture together anew inside area, in the back buffer. */
    void compose (const juce::RectangleList<int>& area, juce::Colour background,
                  const std::vector<PlacedView>& views);

private:
    /** Sets up the program and texture that copy (or resolve) picture, placed so. */
    void usePicture (juce::Rectangle<int> placement, const Picture& picture, int flippedHeight) const;
    void drawPicture (juce::Rectangle<int> placement, const Picture& picture, int flippedHeight) const;
    void drawView (const PlacedView& view) const;
    void drawComponentsOver (const juce::RectangleList<int>& area);

    int width = 0, height = 0;
    GLuint componentTexture = 0;
    int componentWidth = 0, componentHeight = 0;
    ComponentCoverage componentCoverage;

    // The covered parts of the area being put together, and their triangles.
    std::vector<juce::Rectangle<int>> coveredParts;
    std::vector<GLfloat> coveredVertices;
    GLuint coveredVertexArray = 0, coveredVertexBuffer = 0;

    FullViewQuad quad;
    std::unique_ptr<juce::OpenGLShaderProgram> copyProgram, resolveProgram;
};

} // namespace Velmaren
