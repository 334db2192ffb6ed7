/*
 * Draws a DFT analyser's spectrum with OpenGL in one of four modes: a level strip, a filled
 * spectrum, a scrolling spectrogram or an averaged line. Each frame, advanceFrame runs first. It
 * takes the analyser's latest row, or a sinking row when the analyser is disabled, and lets each
 * bin fall back at the fall rate. It writes the row into a ring of history rows kept both in
 * historyLevels and in a GL texture buffer, then works out the columns or colour scale and the
 * area that changed. drawFrame draws a full-view quad only when that advance succeeded, and
 * wantsFrame keeps frames coming while new rows arrive or the picture is still settling.
 */
#include "DFTMeterDisplay.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace Velmaren
{

using namespace juce::gl;

namespace
{
    // Fresh history rows and the disabled analyser's sunk row are filled with this, so they read
    // as the lowest possible level. fallBack then pulls held bins down towards it one step at a
    // time.
    constexpr float lowestLevel = std::numeric_limits<float>::lowest();
    // The absolute threshold used by differs. Frequency ends closer than this count as the same,
    // so they do not remap the bins.
    constexpr double rangeTolerance = 2.220446e-16;

    // What the four modes share: the history rows in a buffer texture, one level per bin,
    // read between bins; x is the bin fraction (0 at the analyser's lowest bin, 1 at its
    // highest), y the level axis's proportion.
    constexpr const char* fragmentPrelude = R"(#version 330 core
uniform ivec4 viewport;
uniform samplerBuffer inputBuffer;
uniform int bufferSamples;
uniform mat4 transform;
uniform int currentHistory;
uniform int maxHistory;
uniform float trim;
uniform vec2 gainRange;
uniform vec4 firstColour;   // the colour scale's, at its bottom
out vec4 fragment;

vec2 viewProportion()
{
    return (gl_FragCoord.xy - vec2 (viewport.xy)) / vec2 (viewport.zw);
}

// smoothstep, which is undefined for an empty edge, with the step it tends to there.
float ramp (float edge0, float edge1, float x)
{
    return edge1 > edge0 ? smoothstep (edge0, edge1, x) : step (edge0, x);
}

int wrappedRow (int row)
{
    return ((row % maxHistory) + maxHistory) % maxHistory;
}

float valueAt (int row, float x)
{
    float position = float (row * bufferSamples) + clamp (x, 0.0, 1.0) * float (bufferSamples - 1);
    float below = floor (position);
    float above = ceil (position);
    return mix (texelFetch (inputBuffer, int (below)).r, texelFetch (inputBuffer, int (above)).r, ramp (below, above, position));
}

float levelOf (float value)
{
    return ((value + trim) - gainRange.x) / (gainRange.y - gainRange.x);
}

// Nothing is drawn outside the analyser's range.
vec4 withinBins (float x, vec4 colour)
{
    return x < 0.0 || x > 1.0 ? vec4 (colour.rgb, 0.0) : colour;
}
)";

    // The modes whose levels depend on x alone read what each column shows from a one-row
    // float texture, worked out on the CPU once a frame rather than once a pixel.
    constexpr const char* columnReader = R"(
uniform sampler2D columnLevels;

vec4 columnAt()
{
    return texelFetch (columnLevels, ivec2 (int (gl_FragCoord.x) - viewport.x, 0), 0);
}
)";

    // The spectrum's colour scale as SpectrumColourScale keeps it, a table of evenly spaced
    // entries from the bottom of the level axis to its top, read between the two either side.
    constexpr const char* colourScaleReader = R"(
uniform sampler2D levelColours;

vec4 levelColour (float level)
{
    int last = textureSize (levelColours, 0).x - 1;
    float position = clamp (level, 0.0, 1.0) * float (last);
    int below = int (floor (position));
    return mix (texelFetch (levelColours, ivec2 (below, 0), 0), texelFetch (levelColours, ivec2 (min (below + 1, last), 0), 0),
                position - float (below));
}
)";

    // The strip's colours are worked out per column on the CPU by SpectrumColumns::levelStrip, so
    // the shader only copies them.
    constexpr const char* levelStripMain = R"(
void main()
{
    fragment = columnAt();
})";

    // A soft upper edge 0.0045 of the view's height thick.
    constexpr const char* filledSpectrumMain = R"(
void main()
{
    vec4 uv = transform * vec4 (viewProportion(), 0.0, 1.0);
    float level = levelOf (columnAt().r);
    float alpha = level > uv.y ? 1.0 : 1.0 - smoothstep (0.0, 0.0045, (uv.y - level) / transform[1][1]);
    fragment = withinBins (uv.x, vec4 (firstColour.rgb, firstColour.a * alpha));
})";

    // The oldest row at the top, the newest at the bottom.
    constexpr const char* spectrogramMain = R"(
void main()
{
    vec2 view = viewProportion();
    float x = (transform * vec4 (view.x, 0.0, 0.0, 1.0)).x;
    float age = clamp (1.0 - view.y, 0.0, 1.0);
    float row = float (currentHistory + 1) + age * float (maxHistory - 1);
    float row0 = floor (row);
    float row1 = row0 + 1.0;
    float level = mix (levelOf (valueAt (wrappedRow (int (row0)), x)), levelOf (valueAt (wrappedRow (int (row1)), x)),
                       smoothstep (row0, row1, row));
    fragment = withinBins (x, levelColour (level));
})";

    // The column's red channel holds the peak and green holds the average. The line is fainter
    // where the peak does not rise above the average, and widens by up to 0.005 with the gap. For
    // example, a gap of 0.002 gives a feather of 0.007 × transform[1][1]: alpha rises from line −
    // feather to line − feather/2 and falls from line + feather/2 to line + feather.
    constexpr const char* averagedLineMain = R"(
void main()
{
    vec4 uv = transform * vec4 (viewProportion(), 0.0, 1.0);
    vec4 column = columnAt();
    float peak = column.r;
    float average = column.g;
    float alpha = peak > average ? 1.0 : 0.5;
    float feather = (0.005 + clamp (peak - average, 0.0, 0.005)) * transform[1][1];
    float line = (average - gainRange.x) / (gainRange.y - gainRange.x);
    alpha *= (1.0 - ramp (line + feather / 2.0, line + feather, uv.y)) * ramp (line - feather, line - feather / 2.0, uv.y);
    fragment = withinBins (uv.x, vec4 (firstColour.rgb, firstColour.a * alpha));
})";

    // prepareProgram indexes this by mode − 1, so the order must follow the mode values from
    // levelStrip to averagedLine.
    const std::array<std::string, 4> modeFragmentStages {
        std::string (fragmentPrelude) + columnReader + levelStripMain,
        std::string (fragmentPrelude) + columnReader + filledSpectrumMain,
        std::string (fragmentPrelude) + colourScaleReader + spectrogramMain,
        std::string (fragmentPrelude) + columnReader + averagedLineMain
    };

    bool differs (double a, double b) noexcept
    {
        return std::abs (a - b) > rangeTolerance;
    }
}

// Every member is set by its own initialiser; no GL work is done until a context is created.
DFTMeterDisplay::DFTMeterDisplay() = default;

// The GL objects went with the context; a program is left only if the context never
// closed, and goes with the unique_ptr. The rulers are let go by FollowedRulers; the
// analyser is let go as setSource lets one go.
DFTMeterDisplay::~DFTMeterDisplay()
{
    if (auto* analyser = source.load())
        analyser->setWatched (true);
}

// For example, 20 ms gives ceil (1.2) = 2 rows, and 0 ms gives 0, which is raised to 1.
int DFTMeterDisplay::rowsForHistoryLength (unsigned int milliseconds)
{
    // One row for every 1/60 s (SpectrumRowClock), about 16.7 ms, in single precision as
    // the rows are counted elsewhere; a history needs a row to draw from.
    return juce::jmax (1, (int) std::ceil ((float) milliseconds / 16.666666f));
}

// A level rises at once but falls no faster than step. For example, held −20 and value −40 with
// step 0.5 give −20.5, while held −20 and value −10 give −10. A NaN value counts as 0.
float DFTMeterDisplay::fallBack (float held, float value, float step)
{
    if (std::isnan (value))
        value = 0.0f;

    return held > value ? held - step : value;
}

// The swap is atomic. The analyser dropped goes back to being watched, unless the same one is set
// again. The new one takes on the window's current showing state.
void DFTMeterDisplay::setSource (DFTAnalyser* analyser)
{
    auto* dropped = source.exchange (analyser);

    if (dropped != nullptr && dropped != analyser)
        dropped->setWatched (true);

    if (analyser != nullptr)
        analyser->setWatched (windowShowing);

    requestFrame();
}

// historyRows is only read by takeRow, which reallocates, and so clears, the history when it
// differs from the allocated count.
void DFTMeterDisplay::setHistoryLength (unsigned int milliseconds) { historyRows = rowsForHistoryLength (milliseconds); requestFrame(); }
void DFTMeterDisplay::setDisplayMode (int mode)                   { displayMode = mode; requestFrame(); }
int DFTMeterDisplay::getDisplayMode() const                       { return displayMode; }
void DFTMeterDisplay::setTrim (float decibels)                    { trim = decibels; requestFrame(); }
float DFTMeterDisplay::getTrim() const                            { return trim; }

// Negative, NaN or infinite rates are ignored, and the previous rate stays.
void DFTMeterDisplay::setFallRate (float decibelsPerSecond)
{
    if (std::isfinite (decibelsPerSecond) && decibelsPerSecond >= 0.0f)
    {
        fallRate = decibelsPerSecond;
        requestFrame();
    }
}

void DFTMeterDisplay::setColourGradient (const juce::ColourGradient& gradient)
{
    colours.set (gradient);
    requestFrame();
}

// Reading the row position also records it as seen, so a new row makes only one call return true.
// stillMoving is published by the last advanceFrame.
bool DFTMeterDisplay::wantsFrame()
{
    auto wanted = FrameSource::wantsFrame();

    if (auto* analyser = source.load())
    {
        const auto position = analyser->latestRowPosition();
        wanted = wanted || position != seenRowPosition;
        seenRowPosition = position;
    }

    return wanted || stillMoving.load (std::memory_order_relaxed);
}

void DFTMeterDisplay::windowShowingChanged (bool isShowing)
{
    // Kept so that a source set later can be told whether the window is showing.
    windowShowing = isShowing;

    if (auto* analyser = source.load())
        analyser->setWatched (isShowing);
}

// For example, the averaged line with 120 rows reads 30, and with 10 rows reads 10. The level
// strip and filled spectrum read only the newest row.
int DFTMeterDisplay::rowsShownIn (int mode, int rows)
{
    // The averaged line reads the newest 30 rows; the spectrogram the whole history.
    constexpr int averagedRows = 30;

    switch (mode)
    {
        case spectrogram:  return rows;
        case averagedLine: return juce::jmin (averagedRows, rows);
        default:           return 1;
    }
}

// For example, the spectrogram with 60 rows: a changed row sets the count to 60. Frames that each
// write 2 unchanged rows then take it to 58, 56 and so on, reaching 0 after 30 of them. The result
// becomes stillMoving.
bool DFTMeterDisplay::noteSettling (bool rowChanged, int rowsWritten, int mode)
{
    // The picture stops changing once every row the mode reads is the same as the one
    // before it: counted in rows, which follow the clock, as a frame may write several.
    if (rowChanged)
        rowsUntilSettled = rowsShownIn (mode, allocatedRows);
    else
        rowsUntilSettled = juce::jmax (0, rowsUntilSettled - rowsWritten);

    return rowsUntilSettled > 0;
}

juce::ColourGradient DFTMeterDisplay::getColourGradient() const
{
    return colours.get();
}

// Spans are copied before the transform is rebuilt; both request a frame.
void DFTMeterDisplay::setRulers (Ruler* x, Ruler* y)
{
    rulers.follow (x, y);
    copyRanges();
    updateTransform();
}

// A ruler that is not followed leaves its previous span. The x ruler's normalisable range becomes
// the scale updateBinMapping places the analyser's ends on.
void DFTMeterDisplay::copyRanges()
{
    if (auto* x = rulers.x())
    {
        xRange = ValueSpan::of (*x);
        frequencyScale.set (x->getNormalisableRange());
    }

    if (auto* y = rulers.y())
        yRange = ValueSpan::of (*y);

    requestFrame();
}

// The inverse view transform takes a view proportion to a proportion along the rulers;
// advanceFrame chains it with binTransform.
void DFTMeterDisplay::updateTransform()
{
    rulerTransform.set (rulers.inverseViewTransform());
    requestFrame();
}

void DFTMeterDisplay::rulerStartChanged (Ruler*)  { updateTransform(); }
void DFTMeterDisplay::rulerEndChanged (Ruler*)    { updateTransform(); }
// A range change only copies spans; moving a ruler's start or end only rebuilds the transform.
void DFTMeterDisplay::rulerRangeChanged (Ruler*)  { copyRanges(); }

// The frame time is reset so that the first fall step does not span the time the context was away.
// The buffer gets whatever historyBytes holds, and reallocateHistory fills it once a row arrives.
// R32F gives one float per texel, as valueAt reads from .r.
void DFTMeterDisplay::newOpenGLContextCreated()
{
    lastFrameTime = FramePacer::nowMs();
    quad.create();

    glGenBuffers (1, &historyBuffer);
    glBindBuffer (GL_TEXTURE_BUFFER, historyBuffer);
    glBufferData (GL_TEXTURE_BUFFER, historyBytes, nullptr, GL_STREAM_DRAW);
    glGenTextures (1, &historyTexture);
    glBindTexture (GL_TEXTURE_BUFFER, historyTexture);
    glTexBuffer (GL_TEXTURE_BUFFER, GL_R32F, historyBuffer);

    glBindTexture (GL_TEXTURE_BUFFER, 0);
    glBindBuffer (GL_TEXTURE_BUFFER, 0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

// With rowLength and rowChannels at zero, the next takeRow reallocates the history from the
// analyser's row, and a disabled analyser draws nothing until then. Clearing heldRow restarts
// every bin at the axis bottom. allChanged makes the first frame redraw the whole view.
void DFTMeterDisplay::openGLContextClosing()
{
    glDeleteTextures (1, &historyTexture);
    glDeleteBuffers (1, &historyBuffer);
    glDeleteTextures (1, &columnTexture);
    glDeleteTextures (1, &colourScaleTexture);
    quad.release();
    program.reset();
    programMode = none;
    columnTexture = 0;
    colourScaleTexture = 0;
    columnWidth = 0;
    historyTexture = 0;
    historyBuffer = 0;
    historyBytes = 0;
    rowLength = 0;
    rowChannels = 0;
    heldRow.clear();
    historyLevels.clear();
    currentHistory = drawnHistory = 0;
    rowClock.reset();
    advanced = false;
    shownLook.reset();
    allChanged = true;
}

// Nothing is cached while both cached ends are equal, so the first call always maps. For example,
// ruler proportions p0 = 0.1 and p1 = 0.9 give x ↦ (x − 0.1) / 0.8, so ruler 0.1 lands on bin
// fraction 0 and 0.9 on 1. Old rows were binned for other frequencies, so the history is marked
// out of date.
void DFTMeterDisplay::updateBinMapping (DFTAnalyser& analyser, ValueSpan xSpan)
{
    const auto minFrequency = analyser.getMinFrequency(), maxFrequency = analyser.getMaxFrequency();
    const auto cached = cachedMinFrequency != cachedMaxFrequency;

    if (cached && ! differs (minFrequency, cachedMinFrequency) && ! differs (maxFrequency, cachedMaxFrequency))
        return;

    // Bins are log-spaced like a logarithmic frequency ruler: the analyser's ends on the
    // ruler's scale place them all.
    if (differs (minFrequency, xSpan.start) || differs (maxFrequency, xSpan.end))
    {
        if (const auto scale = frequencyScale.get())
        {
            const auto p0 = scale->convertTo0to1 (scale->snapToLegalValue ((float) minFrequency));
            const auto p1 = scale->convertTo0to1 (scale->snapToLegalValue ((float) maxFrequency));

            if (p1 != p0)
                binTransform = juce::AffineTransform::translation (-p0, 0.0f).scaled (1.0f / (p1 - p0), 1.0f);
        }
    }

    cachedMinFrequency = minFrequency;
    cachedMaxFrequency = maxFrequency;
    historyOutOfDate = true;
}

// The linked program is reused for the same mode. Otherwise the old one is dropped first, so a
// failed link leaves no program and mode none, and the next frame tries again.
bool DFTMeterDisplay::prepareProgram (int mode)
{
    if (program != nullptr && programMode == mode)
        return true;

    program.reset();
    programMode = none;

    if (mode < levelStrip || mode > averagedLine)
        return false;

    program = linkProgram (fullViewQuadVertexStage, nullptr, modeFragmentStages[(size_t) (mode - 1)].c_str());

    if (program == nullptr)
        return false;

    programMode = mode;
    return true;
}

// Every row starts at lowestLevel and the whole buffer is uploaded. For example, 60 rows × 512
// bins × 2 channels come to 61440 floats, or 245760 bytes. historyCleared makes the next
// noteSettling count the picture as changed.
void DFTMeterDisplay::reallocateHistory (int rows, int length, int channels)
{
    allocatedRows = rows;
    rowLength = length;
    rowChannels = channels;
    currentHistory = 0;
    historyOutOfDate = false;
    historyCleared = true;
    rowClock.reset();

    historyLevels.assign ((size_t) rows * (size_t) length * (size_t) channels, lowestLevel);
    historyBytes = (GLsizeiptr) (historyLevels.size() * sizeof (float));
    glBindBuffer (GL_TEXTURE_BUFFER, historyBuffer);
    glBufferData (GL_TEXTURE_BUFFER, historyBytes, historyLevels.data(), GL_STREAM_DRAW);
    glBindBuffer (GL_TEXTURE_BUFFER, 0);
}

// Returns false, and so skips the frame, on an empty row or on a disabled analyser before any
// history exists. The sunk row is referred to in sunkRow's storage, not copied.
bool DFTMeterDisplay::takeRow (DFTAnalyser& analyser, juce::AudioBuffer<float>& row)
{
    if (! analyser.isDisabled())
    {
        row = analyser.getLatestRow();

        if (row.getNumChannels() == 0 || row.getNumSamples() == 0)
            return false;

        // Read once, so the comparison and the reallocation use the same count.
        const auto rows = historyRows.load();

        if (historyOutOfDate || rows != allocatedRows || row.getNumSamples() != rowLength || row.getNumChannels() != rowChannels)
            reallocateHistory (rows, row.getNumSamples(), row.getNumChannels());

        return true;
    }

    // A disabled analyser sinks away at the fall rate.
    if (rowLength == 0 || rowChannels == 0)
        return false;

    const auto size = (size_t) rowLength * (size_t) rowChannels;

    if (sunkRow.size() != size)
        sunkRow.assign (size, lowestLevel);

    // Only the first 32 channels can be referred to; holdRow then reads only the channels the row
    // has.
    std::array<float*, 32> channels {};

    for (int c = 0; c < rowChannels && c < (int) channels.size(); ++c)
        channels[(size_t) c] = sunkRow.data() + (size_t) c * (size_t) rowLength;

    row.setDataToReferTo (channels.data(), juce::jmin (rowChannels, (int) channels.size()), rowLength);
    return true;
}

// The fall step is the time since the last advanced frame times the rate. For example, 20 ms at 30
// dB/s gives 0.6 dB. Bins new to heldRow start at the axis bottom. The row goes both into
// historyLevels, which SpectrumColumns and repeatNewestRow read, and into the GPU buffer at
// currentHistory. now is returned so that lastFrameTime moves only when the whole advance
// succeeds.
std::int64_t DFTMeterDisplay::holdRow (const juce::AudioBuffer<float>& row, ValueSpan levelSpan, bool& visiblyChanged)
{
    const auto size = (size_t) rowLength * (size_t) rowChannels;
    visiblyChanged = heldRow.size() != size;

    if (heldRow.size() != size)
        heldRow.assign (size, levelSpan.start);

    const auto now = FramePacer::nowMs();
    const auto step = (float) juce::jmax<std::int64_t> (0, now - lastFrameTime) / 1000.0f * fallRate.load();

    // A level below the axis's bottom (after any raising trim) draws as the bottom does.
    const auto lowestVisible = levelSpan.start - juce::jmax (0.0f, trim.load());

    for (int c = 0; c < row.getNumChannels(); ++c)
    {
        const auto* values = row.getReadPointer (c);
        auto* held = heldRow.data() + (size_t) c * (size_t) rowLength;

        for (int bin = 0; bin < rowLength; ++bin)
        {
            const auto fallen = fallBack (held[bin], values[bin], step);
            // With bottom −100 and trim +10, lowestVisible is −110, so a bin going from −130 to
            // −125 does not count as a visible change.
            visiblyChanged = visiblyChanged || (fallen != held[bin] && juce::jmax (fallen, held[bin]) > lowestVisible);
            held[bin] = fallen;
        }
    }

    std::copy (heldRow.begin(), heldRow.end(), historyLevels.begin() + (std::ptrdiff_t) ((size_t) currentHistory * size));
    const auto rowBytes = (GLsizeiptr) (size * sizeof (float));
    glBindBuffer (GL_TEXTURE_BUFFER, historyBuffer);
    glBufferSubData (GL_TEXTURE_BUFFER, (GLintptr) currentHistory * rowBytes, rowBytes, heldRow.data());
    glBindBuffer (GL_TEXTURE_BUFFER, 0);

    return now;
}

// Copies the last drawn row into each due row after it, so the spectrogram keeps time when frames
// come late. For example, 60 rows, currentHistory 58 and count 4 write rows 58, 59, 0 and 1:
// beforeWrap is 2, so rows 58–59 and then 0–1 are uploaded. The guard skips work when the CPU
// history is smaller than the allocated rows need.
void DFTMeterDisplay::repeatNewestRow (int count)
{
    const auto size = (size_t) rowLength * (size_t) rowChannels;

    if (count <= 0 || historyLevels.size() < size * (size_t) allocatedRows)
        return;

    // Fewer rows than the history holds: the newest row is never written over.
    count = std::min (count, allocatedRows - 1);
    const auto newest = historyLevels.begin() + (std::ptrdiff_t) ((size_t) drawnHistory * size);
    const auto firstRow = currentHistory;

    for (int i = 0; i < count; ++i)
    {
        std::copy (newest, newest + (std::ptrdiff_t) size, historyLevels.begin() + (std::ptrdiff_t) ((size_t) currentHistory * size));
        drawnHistory = currentHistory;
        currentHistory = (currentHistory + 1) % allocatedRows;
    }

    // One upload for the rows up to the end of the buffer, one for those wrapped round.
    const auto rowBytes = (GLsizeiptr) (size * sizeof (float));
    const auto upload = [&] (int row, int rows)
    {
        if (rows > 0)
            glBufferSubData (GL_TEXTURE_BUFFER, (GLintptr) row * rowBytes, (GLsizeiptr) rows * rowBytes,
                             historyLevels.data() + (size_t) row * size);
    };

    const auto beforeWrap = std::min (count, allocatedRows - firstRow);
    glBindBuffer (GL_TEXTURE_BUFFER, historyBuffer);
    upload (firstRow, beforeWrap);
    upload (0, count - beforeWrap);
    glBindBuffer (GL_TEXTURE_BUFFER, 0);
}

// One scale serves the uniforms, the columns, the spectrogram's colour texture and the Look
// compared between frames; the gradient is read under the colours lock.
SpectrumColumns::LevelScale DFTMeterDisplay::levelScale (ValueSpan levelSpan) const
{
    SpectrumColumns::LevelScale scale;
    scale.trim = trim.load();
    scale.bottom = levelSpan.start;
    scale.top = levelSpan.end;

    colours.read ([&] (const juce::ColourGradient& gradient) { scale.colours = SpectrumColourScale (gradient); });

    return scale;
}

// columnLevels and levelColours share unit 1, because each program declares only one of them and
// drawFrame binds the matching texture there.
void DFTMeterDisplay::setUniforms (const Viewport& viewport)
{
    const auto& scale = drawnScale;
    program->use();
    program->setUniform ("viewport", viewport.x, viewport.y, viewport.width, viewport.height);
    program->setUniform ("inputBuffer", (GLint) 0);
    program->setUniform ("columnLevels", (GLint) 1);
    program->setUniform ("levelColours", (GLint) 1);
    program->setUniform ("bufferSamples", (GLint) rowLength);
    program->setUniformMat4 ("transform", drawnTransform.data(), 1, GL_FALSE);
    program->setUniform ("currentHistory", (GLint) drawnHistory);
    program->setUniform ("maxHistory", (GLint) allocatedRows);
    program->setUniform ("trim", scale.trim);
    program->setUniform ("gainRange", scale.bottom, scale.top);
    const auto first = scale.colours.colourAt (0.0f);
    program->setUniform ("firstColour", first[0], first[1], first[2], first[3]);
}

// One RGBA float texel per pixel column. The texture is rebuilt only when the width changes.
// columns is kept for noteChanges to compare against.
void DFTMeterDisplay::uploadColumns (int mode, const Viewport& viewport, const SpectrumColumns::LevelScale& scale,
                                     const juce::AffineTransform& binMapping)
{
    // The rulers neither shear nor turn: x alone places a column.
    const SpectrumColumns::History history { historyLevels.data(), allocatedRows, rowLength, currentHistory };
    // Only the x scale and offset of the mapping are passed.
    const SpectrumColumns::XMapping mapping { binMapping.mat00, binMapping.mat02 };

    if (mode == levelStrip)
        SpectrumColumns::levelStrip (history, mapping, scale, viewport.width, columns);
    else if (mode == averagedLine)
        SpectrumColumns::peakAndAverage (history, mapping, viewport.width, columns);
    else
        SpectrumColumns::newestLevels (history, mapping, viewport.width, columns);

    if (columnTexture == 0 || columnWidth != viewport.width)
    {
        glDeleteTextures (1, &columnTexture);
        columnWidth = viewport.width;
        columnTexture = createPlainTexture (GL_RGBA32F, columnWidth, 1, GL_RGBA, GL_FLOAT);
    }

    glBindTexture (GL_TEXTURE_2D, columnTexture);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, columnWidth, 1, GL_RGBA, GL_FLOAT, columns.data());
    glBindTexture (GL_TEXTURE_2D, 0);
}

// Created once at the table's fixed width and refilled on each spectrogram frame.
void DFTMeterDisplay::uploadColourScale (const SpectrumColourScale& scale)
{
    if (colourScaleTexture == 0)
        colourScaleTexture = createPlainTexture (GL_RGBA32F, SpectrumColourScale::entries, 1, GL_RGBA, GL_FLOAT);

    glBindTexture (GL_TEXTURE_2D, colourScaleTexture);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, SpectrumColourScale::entries, 1, GL_RGBA, GL_FLOAT, scale.table());
    glBindTexture (GL_TEXTURE_2D, 0);
}

void DFTMeterDisplay::advanceFrame()
{
    // A frame that draws nothing leaves nothing moving.
    bool moving = false;
    // Publishes on every return path, so an early return leaves stillMoving false.
    const juce::ScopeGuard publishMoving { [&] { stillMoving.store (moving, std::memory_order_relaxed); } };
    advanced = false;
    // Until this advance succeeds, all of the view counts as changed.
    const auto lastLook = std::exchange (shownLook, std::nullopt);
    allChanged = true;
    const auto viewport = currentViewport();
    auto* analyser = source.load();
    const auto xSpan = xRange.load(), ySpan = yRange.load();

    if (analyser == nullptr || ! analyser->isReady() || analyser->getMinFrequency() == analyser->getMaxFrequency()
        || xSpan.isEmpty() || ySpan.isEmpty())
        return;

    updateBinMapping (*analyser, xSpan);

    const auto mode = displayMode.load();

    if (mode == none || ! prepareProgram (mode))
        return;

    juce::AudioBuffer<float> row;

    if (! takeRow (*analyser, row))
        return;

    // The modes that read older rows take one for every 1/60 s, whatever the frame rate.
    const auto rowsDue = rowClock.rowsAt (FramePacer::nowMs(), allocatedRows);

    if (rowsShownIn (mode, allocatedRows) > 1)
        repeatNewestRow (rowsDue - 1);

    bool rowChanged = false;
    const auto now = holdRow (row, ySpan, rowChanged);
    // historyCleared is consumed here, so a reallocation counts as a change just once.
    moving = noteSettling (rowChanged || std::exchange (historyCleared, false), rowsDue, mode);

    drawnScale = levelScale (ySpan);
    // View proportion to ruler proportion, then ruler proportion to bin fraction.
    const auto binMapping = rulerTransform.get().followedBy (binTransform);
    drawnTransform = toShaderMatrix (binMapping);

    if (mode == spectrogram)
        uploadColourScale (drawnScale.colours);
    else
        uploadColumns (mode, viewport, drawnScale, binMapping);

    noteChanges (lastLook, { mode, viewport, drawnTransform, drawnScale.trim, drawnScale.bottom, drawnScale.top, drawnScale.colours.colourAt (0.0f) });

    // drawnHistory marks the row just written, and the shader reads from the row after it. For
    // example, with 60 rows and drawnHistory 10, the top reads row 11 and the bottom row 70, which
    // wraps to 10, the newest.
    drawnHistory = currentHistory;
    lastFrameTime = now;
    currentHistory = (currentHistory + 1) % allocatedRows;
    advanced = true;
}

// shownColumns is updated even when the whole view changed, so the next frame compares against
// what this one drew. transform[5] and transform[13] give the y scale and offset that place the
// changed rows.
void DFTMeterDisplay::noteChanges (const std::optional<Look>& lastLook, const Look& look)
{
    shownLook = look;
    changedArea.clear();
    allChanged = true;

    // The spectrogram scrolls: every pixel moves.
    if (look.mode == spectrogram)
        return;

    // Only columns compare while all else stays, and the rulers neither shear nor turn,
    // so that y alone places a row.
    if (lastLook == look && look.transform[1] == 0.0f)
    {
        const auto shape = look.mode == levelStrip ? SpectrumChanges::Shape::strip
                           : look.mode == averagedLine ? SpectrumChanges::Shape::line
                                                       : SpectrumChanges::Shape::filled;
        const SpectrumChanges::Placement placement { look.transform[5], look.transform[13], look.trim, look.bottom, look.top,
                                                     look.viewport.height };
        SpectrumChanges::findChangedRows (shape, shownColumns, columns, placement, changedRows);
        SpectrumChanges::collectAreas (changedRows, changedArea);
        allChanged = false;
    }

    shownColumns = columns;
}

// Either one rectangle over the whole view, or the pieces collected by noteChanges.
void DFTMeterDisplay::findChangedArea (int width, int height, juce::RectangleList<int>& area) const
{
    if (allChanged)
        area.add ({ width, height });
    else
        for (const auto& piece : changedArea)
            area.add (piece);
}

// Unit 1 takes the colour scale or the columns, as the program's mode needs, and unit 0 takes the
// history buffer. Every binding is undone afterwards, so later GL code finds nothing bound.
void DFTMeterDisplay::drawFrame()
{
    if (! advanced)
        return;

    setUniforms (currentViewport());

    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, programMode == spectrogram ? colourScaleTexture : columnTexture);

    quad.bind();
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_BUFFER, historyTexture);
    quad.draw();
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_BUFFER, 0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
}

} // namespace Velmaren
