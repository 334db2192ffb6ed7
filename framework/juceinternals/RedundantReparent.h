#pragma once

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's VST client on Linux (juce_VST_Wrapper.cpp,
   EditorCompWrapper::attachToHost), which puts the editor's holder on the desktop in the
   window the host hands to effEditOpen (Component::addToDesktop with that window, where
   XWindowSystem::createWindow creates the holder's X window) and then reparents the holder's
   window into that same window with XReparentWindow, through X11Symbols, the table of Xlib
   functions JUCE loads at run time (juce_linux_X11_Symbols.h, reached through
   JUCE_GUI_BASICS_INCLUDE_XHEADERS), whose entries are plain pointers that we replace. Also
   relies on XWindowSystem's display and ScopedXLock. A JUCE that reparents through another
   call moves the window in again (the host tests see it); one without the table fails to
   build here. */

/** Host's thread, before each editor opens: JUCE's reparenting of a window into the window
    it is in already does nothing, and any other passes on as ever. JUCE makes a new table
    when it starts again after the library's last instance has gone, so every open asks.

    The editor's window is created inside the host's; moving it in again changes nothing for
    it, but the server tells the host that a window was moved into its own. A host may keep
    that window for later: Ardour 7 does, and moves it again once we have destroyed it, an X
    error on Ardour's connection that can end Ardour. */
void dropRedundantReparents();

} // namespace Velmaren::JuceInternals
