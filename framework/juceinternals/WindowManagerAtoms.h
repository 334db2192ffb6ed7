#pragma once

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's XWindowSystem (juce_linux_XWindowSystem.h, reached through
   JUCE_GUI_BASICS_INCLUDE_XHEADERS): its display, its ScopedXLock, Xlib through its
   X11Symbols, and its Atoms, which it reads once when it opens the display (Atoms::Atoms,
   getIfExists for the names we intern) and keeps as a member we overwrite through the
   const reference getAtoms() returns. A JUCE that creates the atoms itself makes this
   unneeded; one that keeps them elsewhere, adds names or makes the member truly const
   leaves windows naming atom 0 or writes over something else. */

/** Host's thread, before an editor opens: creates the window-manager atoms that JUCE's
    windows name, on the editor's display, and has JUCE read them again.

    JUCE looks these atoms up without creating them. On an X server without a window
    manager they do not exist, and JUCE then sends requests naming atom 0; a host that
    keeps Xlib's default error handler ends at the first of them. */
void internWindowManagerAtoms();

} // namespace Velmaren::JuceInternals
