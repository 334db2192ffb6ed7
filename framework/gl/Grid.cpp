/*
 * Draws a grid line for each marker of the followed x and y rulers. On the message thread, marker
 * and range changes refill each axis's list of proportions (0..1, unzoomed) under that axis's spin
 * lock and clear verticesValid. The render thread then rebuilds the vertex buffer once and draws.
 * The rulers' zoom and pan never touch the vertices: they reach the vertex stage as one transform,
 * which places each line, while lineWidth pixels of width either side are added in the shader. A
 * depth pass, then a colour pass, blends each pixel once.
 */
#include "Grid.h"

#include <cmath>

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    // Each line is one quad across the whole viewport: (perpendicular, direction) per corner.
    constexpr GLfloat quadCorners[6][2] { { -1, -1 }, { -1, 1 }, { 1, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 } };
    // Six vertices per line, so each marker adds 24 floats.
    constexpr int floatsPerVertex = 4;  // position, perpendicular, direction, axis
    // The sign of the axis attribute picks the vertex stage's branch: negative places x from
    // position, positive places y.
    constexpr GLfloat verticalLine = -1.0f, horizontalLine = 1.0f;

    // Depth grows with the vertex index, so that where lines overlap only one of them
    // reaches the colour buffer: horizontal lines in front of vertical ones. The depth
    // range is spread over at least 1000 vertices and over all of them beyond that, so
    // that no line leaves the clip range.
    constexpr const char* lineVertexStage = R"(#version 330 core
layout (location = 0) in float position;
layout (location = 1) in float perpendicular;
layout (location = 2) in float direction;
layout (location = 3) in float axis;
uniform ivec4 viewport;
uniform mat4 transform;
uniform int lineWidth;
uniform float depthSteps;
out float feather;
void main()
{
    feather = direction;
    float z = float (gl_VertexID) / depthSteps;

    if (axis < 0.0)
    {
        float c = (transform * vec4 (position, 0.0, 0.0, 1.0)).x + direction * (float (lineWidth) / float (viewport.z));
        gl_Position = vec4 (2.0 * c - 1.0, perpendicular, z, 1.0);
    }
    else
    {
        float c = (transform * vec4 (0.0, position, 0.0, 1.0)).y + direction * (float (lineWidth) / float (viewport.w));
        gl_Position = vec4 (perpendicular, 2.0 * c - 1.0, -z, 1.0);
    }
})";

    // feather runs from -1 to 1 across the quad, which reaches lineWidth pixels either side of the
    // line, so the 1/lineWidth ramp at each edge is one pixel. For example, lineWidth 4 gives edge
    // 0.75.
    constexpr const char* lineFragmentStage = R"(#version 330 core
uniform int lineWidth;
uniform vec4 colour;
in float feather;
out vec4 fragmentColour;
void main()
{
    float edge = 1.0 - 1.0 / float (lineWidth);
    float alpha = smoothstep (-1.0, -edge, feather) * (1.0 - smoothstep (edge, 1.0, feather));
    fragmentColour = vec4 (colour.rgb, colour.a * alpha);
})";

    // z = index / depthSteps stays below 1 for every vertex.
    constexpr GLsizei minimumDepthSteps = 1000;

    /** A marker's place along the range, 0..1; an empty range puts every marker at its start. */
    float proportionAlong (const juce::NormalisableRange<float>& range, const juce::MarkerList::Marker& marker)
    {
        // Written negated so that a NaN bound also lands here.
        if (! (range.end > range.start))
            return 0.0f;

        const auto proportion = range.convertTo0to1 ((float) marker.position.resolve (nullptr));
        // A marker outside the range is clamped to its nearer edge; NaN goes to 0.
        return std::isnan (proportion) ? 0.0f : juce::jlimit (0.0f, 1.0f, proportion);
    }
}

Grid::Grid() = default;

Grid::~Grid()
{
    // Lists that were deleted earlier were already set to null by markerListBeingDeleted, so only
    // living lists are touched.
    for (auto* axis : { &xAxis, &yAxis })
        if (axis->markers != nullptr)
            axis->markers->removeListener (this);
}

void Grid::followMarkers (Axis& axis, Ruler* ruler)
{
    if (axis.markers != nullptr)
        axis.markers->removeListener (this);

    axis.markers = ruler != nullptr ? ruler->getMarkers (true) : nullptr;

    if (axis.markers != nullptr)
    {
        // The positions are filled before listening, so the next frame already has the lines. This
        // relies on setRulers having followed the new ruler first, because markersChanged matches
        // the list against rulers.x() and rulers.y().
        markersChanged (axis.markers);
        axis.markers->addListener (this);
    }
    else
    {
        // The render thread reads positions, so they are cleared under the axis lock even when
        // there is no list.
        const std::lock_guard<ByteSpinLock> lock (axis.lock);
        axis.positions.clear();
        verticesValid = false;
    }
}

void Grid::setRulers (Ruler* x, Ruler* y)
{
    // The old rulers are taken before follow, so that only an axis whose ruler changed
    // re-subscribes to markers.
    const auto oldX = rulers.x(), oldY = rulers.y();
    rulers.follow (x, y);

    if (x != oldX)
        followMarkers (xAxis, x);

    if (y != oldY)
        followMarkers (yAxis, y);

    updateTransform();
}

void Grid::setColour (const juce::Colour& newColour)
{
    // Kept as one ARGB word the render thread loads; an alpha of 0 makes renderOpenGL draw
    // nothing.
    colour = newColour.getARGB();
    requestFrame();
}

void Grid::updateTransform()
{
    // Only the transform changes on a zoom or pan; the vertices stay valid.
    transform.set (rulers.viewTransform());
    requestFrame();
}

void Grid::rulerStartChanged (Ruler*)
{
    updateTransform();
}

void Grid::rulerEndChanged (Ruler*)
{
    updateTransform();
}

void Grid::rulerRangeChanged (Ruler* ruler)
{
    // A ruler that is neither followed axis is ignored.
    if (ruler == nullptr || (ruler != rulers.x() && ruler != rulers.y()))
        return;

    // A new range moves every marker's proportion, so positions are refilled even without a marker
    // change.
    markersChanged (ruler->getMarkers (true));
    verticesValid = false;
    requestFrame();
}

void Grid::refillPositions (Axis& axis, Ruler& ruler, bool mirrored)
{
    const auto range = ruler.getNormalisableRange();
    // The marker that getSource returns is skipped below, so it gets no line.
    const auto* anchor = ruler.getSource();
    const auto& markers = *axis.markers;

    // The lock is held over clearing and filling, so the render thread never reads a half-filled
    // list.
    const std::lock_guard<ByteSpinLock> lock (axis.lock);
    axis.positions.clear();
    axis.positions.reserve ((size_t) markers.getNumMarkers());

    for (int i = 0; i < markers.getNumMarkers(); ++i)
    {
        const auto* marker = markers.getMarker (i);

        if (marker == anchor)
            continue;

        const auto proportion = proportionAlong (range, *marker);
        // A reversed x ruler mirrors its lines: 0.2 is drawn at 0.8. The y axis is never mirrored.
        axis.positions.push_back (mirrored ? 1.0f - proportion : proportion);
    }
}

void Grid::markersChanged (juce::MarkerList* list)
{
    if (list == nullptr)
        return;

    // A list of neither axis returns before requesting a frame.
    if (auto* x = rulers.x(); x != nullptr && list == xAxis.markers)
        refillPositions (xAxis, *x, x->isReversed());
    else if (auto* y = rulers.y(); y != nullptr && list == yAxis.markers)
        refillPositions (yAxis, *y, false);
    else
        return;

    verticesValid = false;
    requestFrame();
}

void Grid::markerListBeingDeleted (juce::MarkerList* list)
{
    // The ruler is being destroyed: its axis loses its lines and its part of the
    // transform, and the ruler is not touched again.
    for (auto [axis, ruler] : { std::pair { &xAxis, rulers.x() }, std::pair { &yAxis, rulers.y() } })
    {
        if (list != axis->markers)
            continue;

        axis->markers = nullptr;
        // Forgetting the ruler keeps the destructor and setRulers from calling the dying ruler
        // again.
        rulers.forget (ruler);

        const std::lock_guard<ByteSpinLock> lock (axis->lock);
        axis->positions.clear();
    }

    verticesValid = false;
    // Recomputes the transform without the dead ruler and asks for a frame.
    updateTransform();
}

void Grid::newOpenGLContextCreated()
{
    glGenVertexArrays (1, &vertexArray);
    glGenBuffers (1, &vertexBuffer);
    glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);

    // The four attributes sit at float offsets 0 to 3 within a 16-byte stride, in the order
    // position, perpendicular, direction, axis.
    for (GLuint attribute = 0; attribute < floatsPerVertex; ++attribute)
    {
        glVertexAttribPointer (attribute, 1, GL_FLOAT, GL_FALSE, floatsPerVertex * sizeof (GLfloat),
                               reinterpret_cast<const void*> (attribute * sizeof (GLfloat)));
        glEnableVertexAttribArray (attribute);
    }

    // If linking fails, program stays null and renderOpenGL returns before drawing.
    program = linkProgram (lineVertexStage, nullptr, lineFragmentStage);

    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);

    // The new buffer is empty, whatever the last context held.
    vertexCount = 0;
    verticesValid = false;
}

void Grid::rebuildVertices()
{
    vertices.clear();

    const auto appendLines = [this] (Axis& axis, GLfloat orientation)
    {
        const std::lock_guard<ByteSpinLock> lock (axis.lock);

        // Each position becomes two triangles spanning the whole view across (perpendicular ±1)
        // and the line's width (direction ±1).
        for (const auto position : axis.positions)
            for (const auto& corner : quadCorners)
                vertices.insert (vertices.end(), { position, corner[0], corner[1], orientation });
    };

    appendLines (xAxis, verticalLine);
    appendLines (yAxis, horizontalLine);

    // For example, 3 x markers and 2 y markers give 5 lines × 6 = 30 vertices.
    vertexCount = (GLsizei) (vertices.size() / floatsPerVertex);

    // With no lines the buffer keeps its old contents, but vertexCount 0 stops any draw.
    if (vertexCount > 0)
    {
        glBindVertexArray (vertexArray);
        glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertices.size() * sizeof (GLfloat)), vertices.data(), GL_STATIC_DRAW);
    }
}

void Grid::renderOpenGL()
{
    const auto lineColour = juce::Colour (colour.load());

    if (program == nullptr || lineColour.getAlpha() == 0)
        return;

    const auto viewport = currentViewport();

    // A change arriving during the rebuild clears the flag again: the next frame rebuilds once more.
    if (! verticesValid.exchange (true))
        rebuildVertices();

    if (vertexCount < 1)
        return;

    glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);

    const auto matrix = toShaderMatrix (transform.get());
    program->use();
    program->setUniform ("viewport", viewport.x, viewport.y, viewport.width, viewport.height);
    program->setUniformMat4 ("transform", matrix.data(), 1, GL_FALSE);
    program->setUniform ("lineWidth", (GLint) lineWidth);
    // 30 vertices use 1000 steps; 3000 vertices use 3000, so z never reaches 1.
    program->setUniform ("depthSteps", (GLfloat) juce::jmax (minimumDepthSteps, vertexCount));
    program->setUniform ("colour", lineColour.getFloatRed(), lineColour.getFloatGreen(), lineColour.getFloatBlue(), lineColour.getFloatAlpha());

    drawLines();

    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

void Grid::drawLines()
{
    // Depth first, then colour where each pixel's nearest line lies: crossings and
    // overlaps are blended once, not twice.
    glEnable (GL_DEPTH_TEST);
    glColorMask (GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDrawArrays (GL_TRIANGLES, 0, vertexCount);
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // GL_LEQUAL lets only fragments at exactly the stored nearest depth pass. GL_LESS, the GL
    // default, is restored afterwards.
    glDepthFunc (GL_LEQUAL);
    glDrawArrays (GL_TRIANGLES, 0, vertexCount);
    glDepthFunc (GL_LESS);
    glDisable (GL_DEPTH_TEST);
}

// Needs the closing context to be current. vertexCount is left as it is here;
// newOpenGLContextCreated resets it.
void Grid::openGLContextClosing()
{
    glDeleteBuffers (1, &vertexBuffer);
    glDeleteVertexArrays (1, &vertexArray);
    program.reset();
    vertexBuffer = 0;
    vertexArray = 0;
}

} // namespace Velmaren
