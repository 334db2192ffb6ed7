#pragma once

#include "ChangeReportingRenderer.h"
#include "CurveModel.h"
#include "DisplaySupport.h"
#include "SpinLock.h"
#include "../widgets/BandControl.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Velmaren
{

/** A response curve of gain over frequency, drawn with OpenGL inside a RenderView: a
    shaded fill between 0 dB and the curve, and an antialiased line along it. Its 768
    points are log-spaced over the x ruler's range. The line is a strip of quads through
    the points it picks (selectDrawnPoints). The fill is shaded a pixel at a time over a
    rectangle around it, from the gains in a texture, covering the samples of a
    multisampled picture that lie between 0 dB and the straight segments through every
    point: a software renderer draws a pixel once so, where triangles as narrow as the
    segments (several to a pixel) cost it a pass each, and the fill's edges come out as
    they would from triangles. The gains come from the two callbacks
    when they are set (called on the render thread every frame, for curves that follow
    the signal), or else from the band controls the curve listens to (summed again only
    after a band changed). A change of bands, rulers or looks asks the window for a
    frame (the rule: FrameSource); a curve drawn from callbacks is redrawn when its
    editor asks (requestFrame) as the data the callbacks read changes, and besides at
    least once every callbackRecheckMs while the window shows, by the clock whatever the
    frame loop's pace: what the callbacks read is the editor's, and a change of it that
    no one announced (a hold that ends on a timer, a parameter the host sets) shows
    within that time instead of never.

    It reports where a frame changes it, from the gains and points it drew last, so an
    editor asks the curve itself, not its view, for the frame that shows what only the
    callbacks read (a meter a live curve follows): the view then draws its picture anew
    only in the band the curve moved in. */
class TOVICurve : public juce::OpenGLRenderer,
                  public FrameSource,
                  public ChangeReportingRenderer,
                  public Ruler::Listener,
                  public BandControl::Listener
{
public:
    static constexpr int resolution = 768;

    TOVICurve();
    ~TOVICurve() override;

    /** Called on the render thread with 768 zero gains and the curve's frequencies and
        widths; adds its curve into the gains and keeps no reference to the data.

        Set them before the window's context is attached: the render thread reads them
        without a lock. It calls them every frame until the context is detached, so all
        they read must live until then: members of the editor that owns the curve (the
        top-level editor detaches the context before it deletes the editor) qualify,
        anything of a shorter scope, such as a test body's locals, never does. */
    std::function<void (CurveShapeData)> fillCurveShape, lineCurveShape;

    /** Both rulers are needed. */
    void setRulers (Ruler* x, Ruler* y);

    void setFillColour (const juce::Colour& colour);
    void setLineColour (const juce::Colour& colour);

    /** The line's width in pixels. */
    void setLineWidth (int widthInPixels);

    /** Adds a band to the sum drawn when no callback is set, and listens to it; a band
        already added is left as it is. The band must live as long as frames draw the
        curve (until the window's context is detached): the render thread hands it to
        its shape. */
    void addBandControl (BandControl* band);

    using PointList = std::array<GLushort, resolution>;

    /** The points a line is drawn through, and how many. */
    struct DrawnPoints
    {
        PointList points {};
        int count = 0;
    };

    /** The points a line is drawn through, in order; returns how many. A run of points
        level with the run's first one (their gains within levelTolerance pixels of it, at
        pixelsPerDecibel) is drawn as one segment, which covers the same pixels; where the
        curve slopes, every point stays. The first and last three always stay: the segments
        there are drawn with weights of their own. */
    static int selectDrawnPoints (const juce::Array<float>& gains, float pixelsPerDecibel, PointList& points);

    static constexpr float levelTolerance = 1.0f / 1024.0f;

    /** About a quarter of a second: long enough to cost next to nothing, short enough that a
        stale curve is hardly seen. */
    static constexpr int callbackRecheckMs = 240;

    /** A frame when one was asked for, and for a curve drawn from callbacks also when none
        was for callbackRecheckMs. */
    bool wantsFrame() override  { return wantsFrameAt (FramePacer::nowMs()); }

    /** wantsFrame at a time of the frame loop's clock (FramePacer::nowMs). */
    bool wantsFrameAt (std::int64_t nowMs);

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    /** Compares this frame's gains with the ones the picture shows: the segments through
        the points that moved by more than levelTolerance pixels, widened by the segments
        whose ends lean on them, from 0 dB to the curve where the fill moved, around the
        line as it was and is where only the line did, and the line's width around them.
        A fill or line without colour is not drawn and counts for nothing. All of the
        viewport when anything that places or colours the curve changed, or a gain is not
        finite. */
    void findChangedArea (int width, int height, juce::RectangleList<int>& area) override;
    void forgetFixedFrame() override;

    void rulerStartChanged (Ruler* ruler) override;
    void rulerEndChanged (Ruler* ruler) override;
    void rulerRangeChanged (Ruler* ruler) override;
    void bandChanged (BandControl* band) override;

private:
    using Points = juce::Array<float>;

    // What the render thread sums of a band: copied on the message thread when it changes,
    // and by the render thread before it sums. bandLock is held for those copies only: the
    // message thread takes it for every moved band, and a sum of shapes takes long.
    struct BandEntry
    {
        juce::Component::SafePointer<BandControl> band;
        bool enabled = false;
        int type = 0;
        float frequency = 0.0f, gain = 0.0f, q = 0.0f;
        BandControl::Shape::Function shape;

        void copyFrom (BandControl& source);
    };

    // One vertex array with a buffer of 768 gains and one of the points drawn through.
    struct CurveBuffer
    {
        GLuint vertexArray = 0, vertexBuffer = 0, pointBuffer = 0;
        PointList points {};
        int pointCount = 0;

        void create();
        void bind() const;
        void upload (const Points& gains) const;

        /** Bound: draws through these points from now on, uploading them when they changed. */
        void usePoints (const DrawnPoints& selected);
        void draw() const;
        void release();
    };

    // What one frame draws, fixed before it is drawn.
    struct Frame
    {
        bool drawable = false, fillFromCallback = false, lineFromCallback = false, sumRecomputed = false;
        int width = 0, height = 0;
        ValueSpan xSpan, ySpan;
        juce::AffineTransform transform;
        juce::uint32 fillColour = 0, lineColour = 0;
        int lineWidth = 0;

        bool looksLike (const Frame& other) const noexcept;
        float pixelsPerDecibel() const noexcept;

        // A fill or line without colour is neither drawn nor compared.
        bool fillSeen() const noexcept  { return juce::Colour (fillColour).getAlpha() > 0; }
        bool lineSeen() const noexcept  { return juce::Colour (lineColour).getAlpha() > 0; }
    };

    // The points this frame's line is drawn through, picked once a frame.
    DrawnPoints linePoints;

    void prepareFrame (int width, int height);
    const Points& fillDrawn() const noexcept  { return frame.fillFromCallback ? fillGains : bandSum; }
    const Points& lineDrawn() const noexcept  { return frame.lineFromCallback ? lineGains : bandSum; }
    bool movedFromShown (float gain, float shown) const noexcept;
    juce::Rectangle<int> changedArea() const;

    void copyRanges();
    void updateTransform();
    void computeFrequencies (ValueSpan xSpan);
    void sumBands();
    bool shapeFromCallback (const std::function<void (CurveShapeData)>& callback, Points& gains);
    void setLineUniforms (const Viewport& viewport) const;

    // The fill's pixels, shaded once each, over a rectangle around it.
    static constexpr GLint maximumFillSamples = 4;   // as many as a view's picture has
    void drawFill (const Viewport& viewport, const Points& gains);

    FollowedRulers rulers { *this };
    AtomicValueSpan xRange { ValueSpan {} }, yRange { ValueSpan {} };
    SpinGuarded<juce::AffineTransform> transform;
    std::atomic<juce::uint32> fillColour { 0 }, lineColour { 0 };
    std::atomic<int> lineWidth { 4 };
    std::int64_t lastFrameWantedMs = 0;   // message thread

    ByteSpinLock bandLock;
    std::vector<BandEntry> bands;
    std::atomic<bool> bandSumValid { false };
    std::atomic<bool> frequenciesValid { false };

    // Render thread only.
    std::vector<BandEntry> summedBands;
    Points frequencies, widths, bandSum, fillGains, lineGains;
    Frame frame, lastDrawn;              // lastDrawn.drawable: something of this context drawn
    bool framePrepared = false, wholeFrame = true;
    Points shownFillGains, shownLineGains;
    CurveBuffer lineBuffer;
    GLuint fillVertexArray = 0, fillGainTexture = 0;   // the fill's: no vertices, and its gains a texel each
    std::unique_ptr<juce::OpenGLShaderProgram> fillProgram, lineProgram;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TOVICurve)
};

} // namespace Velmaren
