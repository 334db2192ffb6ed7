#pragma once

#include <juce_opengl/juce_opengl.h>

namespace Velmaren
{

/** A renderer whose picture changes almost every frame and is one quad shaded once a
    pixel, which multisampling leaves as it is. The window draws it straight in as it puts
    its picture together, between the kept pictures of what lies under and over it: a frame
    in which only it moved then draws no picture of a view. Render thread only. */
class LiveRenderer : public juce::OpenGLRenderer
{
public:
    /** For a frame that shows something new of it, with the viewport set to its area:
        takes what it shows next. */
    virtual void advanceFrame() = 0;

    /** Draws what the last advance took into the viewport set, as often as asked; nothing
        before the first advance of a context. */
    virtual void drawFrame() = 0;

    /** After advanceFrame: where in its viewport (pixels from the viewport's bottom left)
        the frame just taken may differ from the one the advance before it took. The window
        puts together again only that part of the view when nothing else in it changed, and
        keeps the rest of the frame it showed last. All of it, unless a renderer knows better. */
    virtual void findChangedArea (int width, int height, juce::RectangleList<int>& area) const
    {
        area.add ({ width, height });
    }

    void renderOpenGL() override
    {
        advanceFrame();
        drawFrame();
    }
};

} // namespace Velmaren
