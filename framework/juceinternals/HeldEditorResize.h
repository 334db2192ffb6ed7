#pragma once

namespace juce
{
class Component;
}

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's VST client on Linux (juce_VST_Wrapper.cpp, EditorCompWrapper),
   which holds the editor in a component of its own, the only one on the desktop, in the
   host's window. When the editor changes size, the client asks the host for the new size
   first and then resizes its X window behind the holder's back: the holder keeps its old
   bounds until JUCE reads the window's ConfigureNotify, and then resizes itself and asks
   the host again. Anything that applies the holder's bounds to its window meanwhile (the
   peer's repaint, once its image has been let go after 3 s without a software paint)
   shrinks or grows the window back, and the host follows it. When the holder itself is
   resized, it lays out the editor and asks the host once, with nothing left stale. Also
   relies on XWindowSystem's display and ScopedXLock and Xlib through its X11Symbols
   (juce_linux_XWindowSystem.h, reached through JUCE_GUI_BASICS_INCLUDE_XHEADERS). A JUCE
   that keeps the holder in step itself makes this unneeded; one that holds the editor
   otherwise makes it resize the wrong component. */

/** Message thread: gives an editor that JUCE's plug-in client holds a new size, the way
    a host wants it: its X window takes the size (and the X server has done it), then the
    holder and the editor do, and the client asks the host, once, for the size the window
    has. False, having done nothing, when no holder on the desktop holds the editor (it is
    on the desktop itself). */
bool resizeHeldEditor (juce::Component& editor, int width, int height);

} // namespace Velmaren::JuceInternals
