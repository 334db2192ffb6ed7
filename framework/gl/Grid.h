#pragma once

#include "DisplaySupport.h"
#include "SpinLock.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Velmaren
{

/** The grid lines of a display, drawn with OpenGL inside a RenderView: a vertical line
    at every marker of the x ruler and a horizontal line at every marker of the y ruler
    (the anchor marker excepted). The lines are rebuilt when markers or ranges change
    and move with the rulers' zoom and pan, each change asking the window for a frame
    (the rule: FrameSource).
    The ruler callbacks come on the message thread, the OpenGL ones on the render thread. */
class Grid : public juce::OpenGLRenderer,
             public FrameSource,
             public Ruler::Listener,
             public juce::MarkerList::Listener
{
public:
    Grid();
    ~Grid() override;

    /** Either ruler may be null: that axis has no lines. */
    void setRulers (Ruler* x, Ruler* y);

    /** The line colour; fully transparent draws nothing. */
    void setColour (const juce::Colour& colour);

    void updateTransform();

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    void rulerStartChanged (Ruler* ruler) override;
    void rulerEndChanged (Ruler* ruler) override;
    void rulerRangeChanged (Ruler* ruler) override;
    void markersChanged (juce::MarkerList* list) override;
    void markerListBeingDeleted (juce::MarkerList* list) override;

private:
    struct Axis
    {
        juce::MarkerList* markers = nullptr;  // the followed ruler's list
        ByteSpinLock lock;
        std::vector<float> positions;         // 0..1 along the ruler's range
    };

    void followMarkers (Axis& axis, Ruler* ruler);
    void refillPositions (Axis& axis, Ruler& ruler, bool mirrored);
    void rebuildVertices();
    void drawLines();

    // Half the width of a line in pixels; the lines' quads are twice as wide.
    static constexpr int lineWidth = 1;

    FollowedRulers rulers { *this };
    Axis xAxis, yAxis;
    SpinGuarded<juce::AffineTransform> transform;
    std::atomic<juce::uint32> colour { 0x3fffffff };
    std::atomic<bool> verticesValid { false };

    // Render thread only.
    GLuint vertexArray = 0, vertexBuffer = 0;
    GLsizei vertexCount = 0;
    std::vector<GLfloat> vertices;
    std::unique_ptr<juce::OpenGLShaderProgram> program;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Grid)
};

} // namespace Velmaren
