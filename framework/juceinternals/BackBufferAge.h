#pragma once

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's OpenGLContext on Linux being a GLX context
   (juce_OpenGL_linux_X11.h: glXCreateContextAttribsARB, glXMakeCurrent on an embedded
   window of its own, glXSwapBuffers on that window), current on the render thread for the
   whole of renderOpenGL. On a JUCE that moves to EGL, or that renders
   into a framebuffer of its own, these ask the wrong drawable or none: the window's picture
   would then be put together on a stale back buffer. */

/** Whether the current GLX context's driver tells the age of its drawable's back buffer. */
bool driverTellsBackBufferAge();

/** The age of the current drawable's back buffer: 1 when it holds the frame presented
    last, 2 the one before, 0 when its content is unknown. */
int backBufferAge();

} // namespace Velmaren::JuceInternals
