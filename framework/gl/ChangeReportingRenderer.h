#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Velmaren
{

/** A renderer drawn into a view's kept picture that can tell where its next drawing will
    differ from its last one. When only such renderers asked for a frame, the window draws
    the picture anew only inside the area they report, and puts together only that part of
    the window: a curve that follows a meter then costs the band it moves in, not the whole
    display. A renderer whose drawing depends on anything it does not compare must report
    all of its viewport, or not be one of these. Render thread only. */
class ChangeReportingRenderer
{
public:
    virtual ~ChangeReportingRenderer() = default;

    /** Before a frame that may draw the picture only in part: fixes what the next
        renderOpenGL draws, and adds to area where in a viewport of this size (pixels from
        its bottom left) that differs from what the last renderOpenGL drew. All of it when
        it cannot tell: nothing drawn yet, a new viewport, a new look. */
    virtual void findChangedArea (int width, int height, juce::RectangleList<int>& area) = 0;

    /** After findChangedArea, when the frame draws none of the picture after all: the next
        renderOpenGL takes what it draws anew rather than what was fixed for this frame. */
    virtual void forgetFixedFrame() = 0;
};

} // namespace Velmaren
