#pragma once

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's XWindowSystem (juce_linux_XWindowSystem.h, reached through
   JUCE_GUI_BASICS_INCLUDE_XHEADERS) for its display, which it opens afresh when it starts
   again after the library's last instance has gone, and on which its OpenGL contexts
   (glXMakeCurrent, glXSwapBuffers) and its windows send their requests; and on the Xlib it
   loads (libX11.so.6), whose XESetWireToError puts a function of ours, per connection,
   before the process's error handler for one error code: Xlib drops the error there when it
   returns False. A JUCE that draws or keeps its windows on another connection sends its
   errors past this again (the host tests see them); one whose Xlib lacks the function
   leaves every error to the host's handler, as before. */

/** Host's thread, before each editor opens: on JUCE's display, the errors that say a
    window named in a request is not there go no further than that connection: the core
    protocol's (BadWindow, BadDrawable, and BadGC where a graphics context made for a
    window already gone, so never made, is freed) and GLX's (GLXBadDrawable, GLXBadWindow,
    GLXBadCurrentWindow, GLXBadCurrentDrawable, whose codes follow the extension's error
    base on that connection), as its OpenGL contexts make and swap on the same windows.

    The plug-in's windows live inside the host's, and go when the host destroys its own,
    unannounced: a host may do so before it closes the editor, or while a frame is on its
    way. JUCE takes a window and its OpenGL context down only by naming them, and whatever
    names a window after it has gone does nothing but fail. On a connection of the
    plug-in's own, that failure concerns no one else, but Xlib hands it to the process's
    error handler, the host's, which may end the host (Xlib's default does). Other errors,
    and every error on the host's own connections, reach the host's handler as ever. */
void keepGoneWindowErrorsOnJucesDisplay();

/** The same on another connection of ours (an Xlib Display*), for as long as it is open. */
void keepGoneWindowErrors (void* display);

} // namespace Velmaren::JuceInternals
