#pragma once

#include "FrameLoop.h"
#include "../widgets/Ruler.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <memory>

namespace Velmaren
{

/** The viewport the frame loop set for the render view being drawn. */
Viewport currentViewport();

/** An affine transform of normalised coordinates as the shaders' mat4: column-major,
    passed without transposing. */
std::array<GLfloat, 16> toShaderMatrix (const juce::AffineTransform& transform);

/** Compiles and links a program from GLSL stages (the geometry stage may be absent);
    nullptr when any stage fails, so the caller simply draws nothing. */
std::unique_ptr<juce::OpenGLShaderProgram> linkProgram (const char* vertexStage, const char* geometryStage,
                                                        const char* fragmentStage);

/** The vertex stage that passes a FullViewQuad's corners through: the quad covers the
    whole viewport. */
extern const char* const fullViewQuadVertexStage;

/** A 2D texture of the size and format given, without contents, read texel for texel
    (nearest, no mipmaps); 0 is bound to GL_TEXTURE_2D afterwards. */
GLuint createPlainTexture (GLint internalFormat, int width, int height, GLenum format, GLenum type);

/** A framebuffer that draws into the texture given; it is left bound to GL_FRAMEBUFFER. */
GLuint createTextureFramebuffer (GLuint texture);

/** A vertex array and buffer of the five-vertex triangle fan that covers the whole
    viewport (attribute 0: two floats per vertex). */
struct FullViewQuad
{
    GLuint vertexArray = 0, vertexBuffer = 0;

    /** Leaves both bound. */
    void create();
    void bind() const;
    void draw() const;
    void release();
};

/** A ruler's value range as the displays copy it: start, and an end never below it.
    Eight bytes, so that it crosses to the render thread as one atomic word. */
struct alignas (8) ValueSpan
{
    float start = 0.0f, end = 0.0f;

    bool isEmpty() const noexcept  { return start == end; }

    static ValueSpan of (const Ruler& ruler);
};

using AtomicValueSpan = std::atomic<ValueSpan>;
static_assert (AtomicValueSpan::is_always_lock_free);

/** The x and y rulers a display follows, as weak references, with the display among
    their listeners. Message thread only. */
class FollowedRulers
{
public:
    explicit FollowedRulers (Ruler::Listener& display) : listener (display) {}

    /** Stops listening to the rulers that are still alive. */
    ~FollowedRulers();

    /** An axis whose ruler is already followed is left alone; null follows nothing. */
    void follow (Ruler* x, Ruler* y);

    Ruler* x() const noexcept  { return xRuler.getComponent(); }
    Ruler* y() const noexcept  { return yRuler.getComponent(); }

    /** Forgets an axis without touching its ruler, which is going away. */
    void forget (const Ruler* ruler) noexcept;

    /** The living rulers' zoom and pan: the x ruler's view transform followed by the y ruler's. */
    juce::AffineTransform viewTransform() const;

    /** The way back, from view proportions to the rulers' unzoomed proportions. */
    juce::AffineTransform inverseViewTransform() const;

private:
    void followAxis (juce::Component::SafePointer<Ruler>& followed, Ruler* ruler);

    Ruler::Listener& listener;
    juce::Component::SafePointer<Ruler> xRuler, yRuler;

    JUCE_DECLARE_NON_COPYABLE (FollowedRulers)
};

} // namespace Velmaren
