/*
 * Helpers shared by the OpenGL displays: reading the viewport, turning a 2D affine transform into
 * a shader matrix, linking programs, making blank textures and framebuffers, a quad that covers
 * the view, and copying ruler ranges and transforms. FollowedRulers keeps each followed ruler as a
 * weak reference and registers the display as its listener, so a ruler destroyed first is simply
 * skipped. The GL helpers need the render thread's context to be current; the ruler helpers run on
 * the message thread.
 */
#include "DisplaySupport.h"

namespace Velmaren
{

using namespace juce::gl;

Viewport currentViewport()
{
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    // GL_VIEWPORT holds x, y, width, height in that order, with y counted from the bottom.
    return { viewport[0], viewport[1], viewport[2], viewport[3] };
}

std::array<GLfloat, 16> toShaderMatrix (const juce::AffineTransform& t)
{
    // Column-major: a point (x, y, 0, 1) becomes x' = mat00 x + mat01 y + mat02 and y' = mat10 x +
    // mat11 y + mat12. The translation therefore sits at indices 12 and 13; for example, a shift
    // of 0.5 in x puts 0.5 at index 12.
    return { t.mat00, t.mat10, 0.0f, 0.0f,
             t.mat01, t.mat11, 0.0f, 0.0f,
             0.0f,    0.0f,    1.0f, 0.0f,
             t.mat02, t.mat12, 0.0f, 1.0f };
}

std::unique_ptr<juce::OpenGLShaderProgram> linkProgram (const char* vertexStage, const char* geometryStage,
                                                        const char* fragmentStage)
{
    // The program is tied to the context that is current now, so this must run on the render
    // thread while it draws.
    auto program = std::make_unique<juce::OpenGLShaderProgram> (*juce::OpenGLContext::getCurrentContext());

    if (! program->addVertexShader (vertexStage))
        return {};

    if (geometryStage != nullptr && ! program->addShader (geometryStage, GL_GEOMETRY_SHADER))
        return {};

    if (! program->addFragmentShader (fragmentStage) || ! program->link())
        return {};

    return program;
}

const char* const fullViewQuadVertexStage = R"(#version 330 core
layout (location = 0) in vec2 vertexPosition;
void main()
{
    gl_Position = vec4 (vertexPosition, 0.0, 1.0);
})";

GLuint createPlainTexture (GLint internalFormat, int width, int height, GLenum format, GLenum type)
{
    GLuint texture = 0;
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    // A null data pointer allocates storage whose contents are undefined until something writes
    // them.
    glTexImage2D (GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    // Setting the minifying filter matters: its default in GL uses mipmaps, and a texture with
    // level 0 alone would be incomplete and sample as black.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture (GL_TEXTURE_2D, 0);
    return texture;
}

GLuint createTextureFramebuffer (GLuint texture)
{
    GLuint framebuffer = 0;
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    // The framebuffer stays bound, so the caller must bind its own target again before drawing to
    // the view.
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

namespace
{
    // Corner pairs in clip space, fanned around (1, 1); together they cover the square from -1 to
    // 1.
    constexpr GLfloat quadVertices[] = { 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, -1.0f };
    constexpr GLsizei quadVertexCount = 5;
}

void FullViewQuad::create()
{
    glGenVertexArrays (1, &vertexArray);
    glGenBuffers (1, &vertexBuffer);
    bind();
    // The buffer must be bound before the attribute pointer is set, because the vertex array
    // records whichever buffer is bound at that moment.
    glBufferData (GL_ARRAY_BUFFER, sizeof (quadVertices), quadVertices, GL_STATIC_DRAW);
    glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof (GLfloat), nullptr);
    glEnableVertexAttribArray (0);
}

void FullViewQuad::bind() const
{
    glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
}

void FullViewQuad::draw() const
{
    // Does not bind anything itself: the caller binds the quad and uses a program first.
    glDrawArrays (GL_TRIANGLE_FAN, 0, quadVertexCount);
}

void FullViewQuad::release()
{
    glDeleteBuffers (1, &vertexBuffer);
    glDeleteVertexArrays (1, &vertexArray);
    // Zeroing the names makes a repeated release delete name 0, which GL ignores.
    vertexBuffer = 0;
    vertexArray = 0;
}

ValueSpan ValueSpan::of (const Ruler& ruler)
{
    const auto range = ruler.getNormalisableRange();
    // An end below the start is raised to it. For example, start 20 and end 10 give {20, 20},
    // which isEmpty reports as empty.
    return { range.start, juce::jmax (range.start, range.end) };
}

FollowedRulers::~FollowedRulers()
{
    // A SafePointer is null once its ruler is destroyed, so only living rulers are unsubscribed.
    for (auto* ruler : { x(), y() })
        if (ruler != nullptr)
            ruler->removeListener (&listener);
}

void FollowedRulers::followAxis (juce::Component::SafePointer<Ruler>& followed, Ruler* ruler)
{
    // Following the same ruler again would otherwise remove the listener and add it again.
    if (followed.getComponent() == ruler)
        return;

    if (auto* old = followed.getComponent())
        old->removeListener (&listener);

    followed = ruler;

    if (ruler != nullptr)
        ruler->addListener (&listener);
}

void FollowedRulers::follow (Ruler* newX, Ruler* newY)
{
    followAxis (xRuler, newX);
    followAxis (yRuler, newY);
}

void FollowedRulers::forget (const Ruler* ruler) noexcept
{
    // Both axes may follow one ruler, so both are checked; removeListener is not called because
    // the ruler is going away.
    for (auto* followed : { &xRuler, &yRuler })
        if (followed->getComponent() == ruler)
            *followed = nullptr;
}

juce::AffineTransform FollowedRulers::viewTransform() const
{
    juce::AffineTransform transform;

    // Each living ruler's transform is applied in turn; a dead ruler contributes nothing, leaving
    // identity for its part.
    for (auto* ruler : { x(), y() })
        if (ruler != nullptr)
            transform = transform.followedBy (ruler->getViewTransform());

    return transform;
}

juce::AffineTransform FollowedRulers::inverseViewTransform() const
{
    juce::AffineTransform transform;

    for (auto* ruler : { x(), y() })
        if (ruler != nullptr)
            transform = transform.followedBy (ruler->getViewTransform().inverted());

    return transform;
}

} // namespace Velmaren
