#include "TOVICurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    // Point i sits at i / resolution of the width (equal steps in log frequency), the gain
    // range spans the height; then the rulers' zoom and pan.
    constexpr const char* curveVertexStage = R"(#version 330 core
layout (location = 0) in float gain;
uniform mat4 transform;
uniform int resolution;
uniform vec2 gainRange;
flat out int pointIndex;
void main()
{
    pointIndex = gl_VertexID;
    vec4 uv = transform * vec4 (float (gl_VertexID) / float (resolution),
                                (gain - gainRange.x) / (gainRange.y - gainRange.x), 0.0, 1.0);
    gl_Position = vec4 (2.0 * uv.x - 1.0, 2.0 * uv.y - 1.0, 0.0, 1.0);
})";

    // The fill's rectangle (see the class comment).
    constexpr const char* fillVertexStage = R"(#version 330 core
uniform ivec4 viewport;
uniform vec4 area;   // left, bottom, right and top, in the viewport's pixels
void main()
{
    vec2 corner = vec2 (gl_VertexID % 2 == 0 ? area.x : area.z, gl_VertexID < 2 ? area.y : area.w);
    gl_Position = vec4(2.0 * corner / vec2 (viewport.zw) - 1.0, 0.0, 1.0);
})";

    // A pixel covers the samples inside the fill, tested where the renderer puts them; it
    // is shaded at its centre: darker towards 0 dB, a step at 0.7, darkest at the curve,
    // and fading out over the last 40 pixels before it. Its alpha is compounded as often
    // as a strip of overlapping triangles laid it, which the translucent fills' colours
    // were chosen by: three times over a segment, less over the two at either end.
    constexpr const char* fillFragmentStage = R"(#version 330 core
#extension GL_ARB_sample_shading : enable
uniform ivec4 viewport;
uniform vec4 colour;
uniform sampler2D gains;
uniform int resolution;
uniform vec2 pointOfColumn;   // the point at a column: x * pointOfColumn.x + pointOfColumn.y
uniform vec2 rowOfGain;       // the row of a gain: gain * rowOfGain.x + rowOfGain.y
uniform int sampleCount;      // 0: the pixel's centre stands for it
uniform vec2 samplePositions[4];
out vec4 fragmentColour;

float pointAt (float x)
{
    return x * pointOfColumn.x + pointOfColumn.y;
}

float curveRowAt (float point)
{
    int below = clamp (int (floor (point)), 0, resolution - 2);
    float gain = mix (texelFetch (gains, ivec2 (below, 0), 0).r, texelFetch (gains, ivec2 (below + 1, 0), 0).r, point - float (below));
    return gain * rowOfGain.x + rowOfGain.y;
}

// Within the first and last points, and between 0 dB and the curve.
bool inside (vec2 position)
{
    float point = pointAt (position.x);
    return point >= 0.0 && point <= float (resolution - 1)
           && (position.y - rowOfGain.y) * (position.y - curveRowAt (point)) < 0.0;
}

void main()
{
    vec2 corner = floor (gl_FragCoord.xy) - vec2 (viewport.xy);
    vec2 centre = corner + 0.5;

    // What lies outside is drawn without colour, so that no sample changes.
    bool anyInside = inside (centre);
#ifdef GL_ARB_sample_shading
    int covered = 0;

    for (int i = 0; i < 4; ++i)
        if (i < sampleCount && inside (corner + samplePositions[i]))
            covered |= 1 << i;

    if (sampleCount > 0)
        anyInside = covered != 0;

    gl_SampleMask[0] = sampleCount > 0 ? covered : -1;
#endif

    float point = pointAt (centre.x);
    int segment = clamp (int (floor (point)), 0, resolution - 2);
    float curveRow = curveRowAt (point);
    float height = curveRow - rowOfGain.y;
    float gradient = height != 0.0 ? (centre.y - rowOfGain.y) / height : 1.0;
    int layers = min (resolution - 4, segment) - max (0, segment - 2) + 1;

    vec4 dark = vec4 (colour.rgb * 0.625, colour.a);
    vec4 darkest = vec4 (colour.rgb * 0.525, colour.a);
    vec4 result = mix (dark, colour, smoothstep (0.25, 0.7, gradient));

    if (gradient > 0.7)
        result = colour;

    result = mix (result, darkest, smoothstep (0.7, 1.0, gradient));
    result.a *= 1.0 - smoothstep (1.0 - 40.0 / float (viewport.w), 1.0, gradient);
    result.a = anyInside ? 1.0 - pow (1.0 - result.a, float (layers)) : 0.0;
    fragmentColour = result;
})";

    // A quad per segment, lineWidth pixels wide, feathered from its centre line out; its
    // far end takes the next segment's direction. Of the strip's overlapping primitives,
    // two draw each segment the same way; each is drawn once instead (the last primitive
    // also draws the one after), with the number of primitives over it on its far end,
    // and its alpha compounded as often. A level stretch left out of the strip is one
    // quad, as for the fill.
    constexpr const char* lineGeometryStage = R"(#version 330 core
layout (lines_adjacency) in;
layout (triangle_strip, max_vertices = 6) out;
uniform ivec4 viewport;
uniform int lineWidth;
uniform int resolution;
flat in int pointIndex[];
out float feather;
flat out int layers;
void main()
{
    vec2 halfWidth = vec2 (float (lineWidth) / float (viewport.z), float (lineWidth) / float (viewport.w));
    int lastPrimitive = resolution - 4;
    int lastPoint = pointIndex[3] == resolution - 1 ? 2 : 1;

    for (int i = 0; i <= lastPoint; ++i)
    {
        int segment = pointIndex[i] - 1;
        int covering = min (lastPrimitive, segment) - max (0, segment - 1) + 1;
        vec4 point = gl_in[i].gl_Position;
        vec2 direction = normalize (gl_in[i + 1].gl_Position.xy - point.xy);
        vec4 offset = vec4 (-direction.y * halfWidth.x, direction.x * halfWidth.y, 0.0, 0.0);
        layers = covering;
        feather = 1.0;
        gl_Position = point + offset;
        EmitVertex();
        layers = covering;
        feather = -1.0;
        gl_Position = point - offset;
        EmitVertex();
    }

    EndPrimitive();
})";

    // Opaque at the centre whatever the colour's alpha says.
    constexpr const char* lineFragmentStage = R"(#version 330 core
uniform vec4 colour;
in float feather;
flat in int layers;
out vec4 fragmentColour;
void main()
{
    float alpha = feather < 0.0 ? smoothstep (-1.0, -0.25, feather) : 1.0 - smoothstep (0.25, 1.0, feather);
    fragmentColour = vec4 (colour.rgb, 1.0 - pow (1.0 - alpha, float (layers)));
})";

    constexpr GLsizeiptr bufferBytes = TOVICurve::resolution * (GLsizeiptr) sizeof (GLfloat);

    void zero (juce::Array<float>& points)
    {
        std::fill (points.begin(), points.end(), 0.0f);
    }
}

void TOVICurve::BandEntry::copyFrom (BandControl& source)
{
    enabled = source.isEnabled();
    type = source.type;
    frequency = source.frequency;
    gain = source.gain;
    q = source.q;
    shape = source.shapeFunction.get();
}

void TOVICurve::CurveBuffer::create()
{
    glGenVertexArrays (1, &vertexArray);
    glGenBuffers (1, &vertexBuffer);
    glGenBuffers (1, &pointBuffer);
    bind();
    glBufferData (GL_ARRAY_BUFFER, bufferBytes, nullptr, GL_DYNAMIC_DRAW);
    glVertexAttribPointer (0, 1, GL_FLOAT, GL_FALSE, sizeof (GLfloat), nullptr);
    glEnableVertexAttribArray (0);

    // The vertex array keeps the point buffer bound.
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, pointBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) sizeof (PointList), nullptr, GL_DYNAMIC_DRAW);
    pointCount = 0;
}

void TOVICurve::CurveBuffer::bind() const
{
    glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
}

void TOVICurve::CurveBuffer::upload (const Points& gains) const
{
    glBufferSubData (GL_ARRAY_BUFFER, 0, bufferBytes, gains.getRawDataPointer());
}

void TOVICurve::CurveBuffer::usePoints (const DrawnPoints& selected)
{
    const auto count = selected.count;

    if (count == pointCount && std::equal (selected.points.begin(), selected.points.begin() + count, points.begin()))
        return;

    points = selected.points;
    pointCount = count;
    glBufferSubData (GL_ELEMENT_ARRAY_BUFFER, 0, (GLsizeiptr) ((size_t) count * sizeof (GLushort)), points.data());
}

void TOVICurve::CurveBuffer::draw() const
{
    glDrawElements (GL_LINE_STRIP_ADJACENCY, pointCount, GL_UNSIGNED_SHORT, nullptr);
}

void TOVICurve::CurveBuffer::release()
{
    glDeleteBuffers (1, &pointBuffer);
    glDeleteBuffers (1, &vertexBuffer);
    glDeleteVertexArrays (1, &vertexArray);
    pointBuffer = 0;
    vertexBuffer = 0;
    vertexArray = 0;
    pointCount = 0;
}

int TOVICurve::selectDrawnPoints (const juce::Array<float>& gains, float pixelsPerDecibel, PointList& points)
{
    // The segments at either end carry weights of their own (fewer primitives cover them).
    constexpr int keptAtEachEnd = 3;
    const auto last = juce::jmin (gains.size(), resolution) - 1;
    const auto level = [&] (int a, int b) { return std::abs (gains[b] - gains[a]) * pixelsPerDecibel <= levelTolerance; };
    int count = 0, anchor = 0;

    for (int i = 0; i <= last; ++i)
    {
        // A point is left out when it and the next lie level with the last point kept:
        // the segment from there then stays level up to the next point kept.
        const auto inside = i >= keptAtEachEnd && i < last - keptAtEachEnd + 1;

        if (inside && level (anchor, i) && level (anchor, i + 1))
            continue;

        points[(size_t) count++] = (GLushort) i;
        anchor = i;
    }

    return count;
}

TOVICurve::TOVICurve()
{
    for (auto* points : { &frequencies, &widths, &bandSum, &fillGains, &lineGains, &shownFillGains, &shownLineGains })
        points->insertMultiple (0, 0.0f, resolution);
}

TOVICurve::~TOVICurve()
{
    const std::lock_guard<ByteSpinLock> lock (bandLock);

    for (auto& entry : bands)
        if (auto* band = entry.band.getComponent())
            band->removeListener (this);
}

void TOVICurve::setRulers (Ruler* x, Ruler* y)
{
    rulers.follow (x, y);
    copyRanges();
    updateTransform();
}

void TOVICurve::copyRanges()
{
    if (auto* x = rulers.x())
        xRange = ValueSpan::of (*x);

    if (auto* y = rulers.y())
        yRange = ValueSpan::of (*y);

    requestFrame();
}

void TOVICurve::updateTransform()
{
    transform.set (rulers.viewTransform());
    requestFrame();
}

bool TOVICurve::wantsFrameAt (std::int64_t nowMs)
{
    const auto asked = FrameSource::wantsFrame();

    if (! fillCurveShape && ! lineCurveShape)
        return asked;

    if (! asked && nowMs - lastFrameWantedMs < callbackRecheckMs)
        return false;

    lastFrameWantedMs = nowMs;
    return true;
}

void TOVICurve::setFillColour (const juce::Colour& colour)
{
    fillColour = colour.getARGB();
    requestFrame();
}

void TOVICurve::setLineColour (const juce::Colour& colour)
{
    lineColour = colour.getARGB();
    requestFrame();
}

void TOVICurve::setLineWidth (int widthInPixels)
{
    lineWidth = widthInPixels;
    requestFrame();
}

void TOVICurve::addBandControl (BandControl* band)
{
    if (band == nullptr)
        return;

    {
        const std::lock_guard<ByteSpinLock> lock (bandLock);

        if (std::any_of (bands.begin(), bands.end(), [band] (const BandEntry& entry) { return entry.band == band; }))
            return;

        BandEntry entry;
        entry.band = band;
        entry.copyFrom (*band);
        bands.push_back (std::move (entry));
    }

    // The band's listener list has no duplicates.
    band->addListener (this);
    bandSumValid = false;
    requestFrame();
}

void TOVICurve::rulerStartChanged (Ruler*)
{
    updateTransform();
}

void TOVICurve::rulerEndChanged (Ruler*)
{
    updateTransform();
}

void TOVICurve::rulerRangeChanged (Ruler*)
{
    copyRanges();
}

void TOVICurve::bandChanged (BandControl* band)
{
    if (band == nullptr)
        return;

    {
        const std::lock_guard<ByteSpinLock> lock (bandLock);

        for (auto& entry : bands)
            if (entry.band == band)
                entry.copyFrom (*band);
    }

    bandSumValid = false;
    requestFrame();
}

void TOVICurve::newOpenGLContextCreated()
{
    lineBuffer.create();
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);

    // The fill's corners come from its vertex stage, its gains from a texture.
    glGenVertexArrays (1, &fillVertexArray);
    fillGainTexture = createPlainTexture (GL_R32F, resolution, 1, GL_RED, GL_FLOAT);

    fillProgram = linkProgram (fillVertexStage, nullptr, fillFragmentStage);
    lineProgram = linkProgram (curveVertexStage, lineGeometryStage, lineFragmentStage);

    // The new buffers are empty: the band sum is uploaded again before it is drawn.
    bandSumValid = false;
    lastDrawn = {};
    framePrepared = false;
}

void TOVICurve::openGLContextClosing()
{
    glDeleteTextures (1, &fillGainTexture);
    glDeleteVertexArrays (1, &fillVertexArray);
    fillGainTexture = 0;
    fillVertexArray = 0;
    lineBuffer.release();
    fillProgram.reset();
    lineProgram.reset();
}

void TOVICurve::computeFrequencies (ValueSpan xSpan)
{
    const auto logSpan = std::log ((double) xSpan.end / (double) xSpan.start);
    auto previous = xSpan.start;

    for (int i = 0; i < resolution; ++i)
    {
        const auto frequency = (float) (xSpan.start * std::exp ((double) i / resolution * logSpan));
        frequencies.setUnchecked (i, frequency);
        widths.setUnchecked (i, frequency - previous);
        previous = frequency;
    }
}

void TOVICurve::sumBands()
{
    {
        const std::lock_guard<ByteSpinLock> lock (bandLock);
        summedBands = bands;
    }

    zero (bandSum);
    const CurveShapeData data { bandSum, frequencies, widths };

    // Bands outlive the frames that draw them (addBandControl); the check skips one
    // deleted while no context ran.
    for (auto& entry : summedBands)
    {
        auto* band = entry.band.getComponent();

        if (band == nullptr || ! entry.enabled)
            continue;

        if (entry.shape != nullptr)
            entry.shape (*band, data);
        else
            applyCurveShape (entry.type, entry.frequency, entry.gain, entry.q, data);
    }
}

bool TOVICurve::shapeFromCallback (const std::function<void (CurveShapeData)>& callback, Points& gains)
{
    if (callback == nullptr)
        return false;

    zero (gains);
    callback ({ gains, frequencies, widths });
    return true;
}

void TOVICurve::setLineUniforms (const Viewport& viewport) const
{
    const auto colour = juce::Colour (frame.lineColour);
    lineProgram->use();
    lineProgram->setUniform ("viewport", viewport.x, viewport.y, viewport.width, viewport.height);
    lineProgram->setUniform ("resolution", (GLint) resolution);
    lineProgram->setUniform ("gainRange", frame.ySpan.start, frame.ySpan.end);
    lineProgram->setUniform ("colour", colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
    lineProgram->setUniformMat4 ("transform", toShaderMatrix (frame.transform).data(), 1, GL_FALSE);
    lineProgram->setUniform ("lineWidth", (GLint) frame.lineWidth);
}

bool TOVICurve::Frame::looksLike (const Frame& other) const noexcept
{
    const auto sameSpan = [] (ValueSpan a, ValueSpan b) { return a.start == b.start && a.end == b.end; };
    return drawable == other.drawable && width == other.width && height == other.height && sameSpan (xSpan, other.xSpan)
           && sameSpan (ySpan, other.ySpan) && transform == other.transform && fillColour == other.fillColour
           && lineColour == other.lineColour && lineWidth == other.lineWidth;
}

float TOVICurve::Frame::pixelsPerDecibel() const noexcept
{
    return std::abs (transform.mat11) * (float) height / (ySpan.end - ySpan.start);
}

void TOVICurve::prepareFrame (int width, int height)
{
    framePrepared = true;
    frame.width = width;
    frame.height = height;
    frame.xSpan = xRange.load();
    frame.ySpan = yRange.load();
    frame.drawable = ! (frame.xSpan.isEmpty() || frame.ySpan.isEmpty() || ! (frame.xSpan.start > 0.0f));

    if (! frame.drawable)
        return;

    const auto bandsOutOfDate = ! bandSumValid.exchange (true);

    if (! frequenciesValid.exchange (true))
        computeFrequencies (frame.xSpan);

    frame.fillFromCallback = shapeFromCallback (fillCurveShape, fillGains);
    frame.lineFromCallback = shapeFromCallback (lineCurveShape, lineGains);
    frame.sumRecomputed = bandsOutOfDate && ! (frame.fillFromCallback && frame.lineFromCallback);

    if (frame.sumRecomputed)
        sumBands();

    frame.transform = transform.get();
    frame.fillColour = fillColour.load();
    frame.lineColour = lineColour.load();
    frame.lineWidth = lineWidth.load();

    linePoints.count = selectDrawnPoints (lineDrawn(), frame.pixelsPerDecibel(), linePoints.points);
}

namespace
{
    // Widens [first, last] to the drawn points whose segments can change with it: a segment
    // takes its far end's direction from the segment after it, and a level run drawn as one
    // segment spans every point in it.
    void widenToDrawnPoints (const TOVICurve::PointList& points, int count, int& first, int& last)
    {
        constexpr int leaning = 2;
        const auto begin = points.begin(), end = points.begin() + count;
        const auto before = (int) std::distance (begin, std::upper_bound (begin, end, (GLushort) first)) - 1;
        const auto after = (int) std::distance (begin, std::lower_bound (begin, end, (GLushort) last));
        first = std::min (first, (int) points[(size_t) std::max (0, before - leaning)]);
        last = std::max (last, (int) points[(size_t) std::min (count - 1, after + leaning)]);
    }
}

bool TOVICurve::movedFromShown (float gain, float shown) const noexcept
{
    return std::abs (gain - shown) * frame.pixelsPerDecibel() > levelTolerance;
}

juce::Rectangle<int> TOVICurve::changedArea() const
{
    const juce::Rectangle<int> all (frame.width, frame.height);

    if (! (std::isfinite (frame.pixelsPerDecibel()) && frame.pixelsPerDecibel() > 0.0f))
        return all;

    int first = resolution, last = -1;
    bool fillMoved = false, lineMoved = false;

    for (const auto& [now, shown, moved, seen] : { std::tuple { &fillDrawn(), &shownFillGains, &fillMoved, frame.fillSeen() },
                                                   std::tuple { &lineDrawn(), &shownLineGains, &lineMoved, frame.lineSeen() } })
    {
        for (int i = 0; i < resolution; ++i)
        {
            if (! std::isfinite ((*now)[i]))
                return all;

            if (seen && movedFromShown ((*now)[i], (*shown)[i]))
            {
                first = std::min (first, i);
                last = std::max (last, i);
                *moved = true;
            }
        }
    }

    if (last < 0)
        return {};

    // The segments through the moved points, as the line was drawn last and is drawn now;
    // that takes in the fill's segments on either side of each, as it runs through every
    // point.
    widenToDrawnPoints (linePoints.points, linePoints.count, first, last);

    if (lineBuffer.pointCount > 0)
        widenToDrawnPoints (lineBuffer.points, lineBuffer.pointCount, first, last);

    // The moved line as shown and as it is now; the moved fill from 0 dB, where it starts,
    // to the curve. A curve that did not move is drawn there again as it was.
    auto lowest = fillMoved ? 0.0f : std::numeric_limits<float>::max();
    auto highest = fillMoved ? 0.0f : std::numeric_limits<float>::lowest();

    for (const auto& [shown, now, moved] : { std::tuple { &shownFillGains, &fillDrawn(), fillMoved },
                                             std::tuple { &shownLineGains, &lineDrawn(), lineMoved } })
    {
        if (! moved)
            continue;

        for (const auto* gains : { shown, now })
        {
            const auto [low, high] = std::minmax_element (gains->begin() + first, gains->begin() + last + 1);
            lowest = std::min (lowest, *low);
            highest = std::max (highest, *high);
        }
    }

    const auto toV = [this] (float gain) { return (gain - frame.ySpan.start) / (frame.ySpan.end - frame.ySpan.start); };
    const auto placed = juce::Rectangle<float>::leftTopRightBottom ((float) first / resolution, toV (lowest),
                                                                    (float) last / resolution, toV (highest))
                            .transformedBy (frame.transform);
    const auto pixels = juce::Rectangle<float>::leftTopRightBottom (placed.getX() * (float) frame.width, placed.getY() * (float) frame.height,
                                                                    placed.getRight() * (float) frame.width, placed.getBottom() * (float) frame.height)
                            .expanded ((float) frame.lineWidth + 2.0f);

    if (! (std::isfinite (pixels.getX()) && std::isfinite (pixels.getY()) && std::isfinite (pixels.getRight()) && std::isfinite (pixels.getBottom())))
        return all;

    return pixels.getSmallestIntegerContainer().getIntersection (all);
}

void TOVICurve::findChangedArea (int width, int height, juce::RectangleList<int>& area)
{
    prepareFrame (width, height);

    wholeFrame = ! frame.looksLike (lastDrawn);

    if (wholeFrame)
    {
        area.add ({ width, height });
        return;
    }

    if (! frame.drawable)
        return;

    const auto changed = changedArea();
    wholeFrame = changed == juce::Rectangle<int> (width, height);

    if (! changed.isEmpty())
        area.add (changed);
}

void TOVICurve::forgetFixedFrame()
{
    // A band sum made for the frame goes to the buffers with the next one drawn.
    if (framePrepared && frame.sumRecomputed)
        bandSumValid = false;

    framePrepared = false;
}

void TOVICurve::drawFill (const Viewport& viewport, const Points& gains)
{
    // Columns to points and gains to rows, in the viewport's pixels: the rulers neither
    // shear nor turn.
    const auto& t = frame.transform;
    const auto width = (float) viewport.width, height = (float) viewport.height;
    const auto gainSpan = frame.ySpan.end - frame.ySpan.start;
    const auto pointsPerColumn = (float) resolution / (t.mat00 * width);
    const auto firstPointColumn = -t.mat02 * (float) resolution / t.mat00;
    const auto rowsPerDecibel = t.mat11 * height / gainSpan;
    const auto zeroRow = (t.mat12 - t.mat11 * frame.ySpan.start / gainSpan) * height;

    // The rectangle around the fill: from its first point to its last, and from 0 dB to
    // its highest and lowest gains; all of the viewport when those are not numbers.
    const auto [lowest, highest] = std::minmax_element (gains.begin(), gains.end());
    const auto columnOf = [&] (int point) { return (t.mat00 * (float) point / (float) resolution + t.mat02) * width; };
    const auto rows = std::minmax ({ zeroRow, *lowest * rowsPerDecibel + zeroRow, *highest * rowsPerDecibel + zeroRow });
    const auto columns = std::minmax ({ columnOf (0), columnOf (resolution - 1) });
    auto area = juce::Rectangle<float>::leftTopRightBottom (std::floor (columns.first) - 1.0f, std::floor (rows.first) - 1.0f,
                                                           std::ceil (columns.second) + 1.0f, std::ceil (rows.second) + 1.0f);

    if (! (std::isfinite (area.getX()) && std::isfinite (area.getY()) && std::isfinite (area.getRight()) && std::isfinite (area.getBottom())))
        area = { width, height };

    // Where the renderer samples a pixel of the picture drawn.
    GLint samples = 0;
    glGetIntegerv (GL_SAMPLES, &samples);
    samples = std::clamp (samples, 0, maximumFillSamples);
    std::array<GLfloat, 2 * maximumFillSamples> positions {};

    for (GLint i = 0; i < samples; ++i)
        glGetMultisamplefv (GL_SAMPLE_POSITION, (GLuint) i, positions.data() + 2 * i);

    const auto colour = juce::Colour (frame.fillColour);
    auto& program = *fillProgram;
    program.use();
    program.setUniform ("viewport", viewport.x, viewport.y, viewport.width, viewport.height);
    program.setUniform ("area", area.getX(), area.getY(), area.getRight(), area.getBottom());
    program.setUniform ("colour", colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
    program.setUniform ("gains", (GLint) 0);
    program.setUniform ("resolution", (GLint) resolution);
    program.setUniform ("pointOfColumn", pointsPerColumn, firstPointColumn);
    program.setUniform ("rowOfGain", rowsPerDecibel, zeroRow);
    program.setUniform ("sampleCount", (GLint) samples);

    if (samples > 0)
        glUniform2fv (glGetUniformLocation (program.getProgramID(), "samplePositions"), samples, positions.data());

    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, fillGainTexture);
    glBindVertexArray (fillVertexArray);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray (0);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void TOVICurve::renderOpenGL()
{
    const auto viewport = currentViewport();

    if (! framePrepared || frame.width != viewport.width || frame.height != viewport.height)
    {
        prepareFrame (viewport.width, viewport.height);
        wholeFrame = true;
    }

    framePrepared = false;
    lastDrawn = frame;

    if (! frame.drawable)
        return;

    if (fillProgram != nullptr)
    {
        if (frame.fillFromCallback || frame.sumRecomputed)
        {
            glBindTexture (GL_TEXTURE_2D, fillGainTexture);
            glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, resolution, 1, GL_RED, GL_FLOAT, fillDrawn().getRawDataPointer());
            glBindTexture (GL_TEXTURE_2D, 0);
        }

        if (frame.fillSeen())
            drawFill (viewport, fillDrawn());
    }

    if (lineProgram != nullptr)
    {
        lineBuffer.bind();

        if (frame.lineFromCallback || frame.sumRecomputed)
            lineBuffer.upload (lineDrawn());

        lineBuffer.usePoints (linePoints);

        if (frame.lineSeen())
        {
            setLineUniforms (viewport);
            lineBuffer.draw();
        }

        glBindBuffer (GL_ARRAY_BUFFER, 0);
        glBindVertexArray (0);
    }

    // What the picture shows of each point: the gains drawn whole, or in part those that
    // moved from it. A point that moved less stays as shown, so that creeping by less each
    // frame still shows once it adds up, while where it was drawn anyway it is that close.
    for (const auto& [now, shown] : { std::pair { &fillDrawn(), &shownFillGains }, std::pair { &lineDrawn(), &shownLineGains } })
        for (int i = 0; i < resolution; ++i)
            if (wholeFrame || movedFromShown ((*now)[i], (*shown)[i]))
                shown->setUnchecked (i, (*now)[i]);
}

} // namespace Velmaren
