#pragma once

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's XWindowSystem (juce_linux_XWindowSystem.h, reached through
   JUCE_GUI_BASICS_INCLUDE_XHEADERS) for its display and ScopedXLock, Xlib through its
   X11Symbols, and its reading of X events only in the callback it registers for the
   display connection's descriptor, which EventLoopDescriptors runs. A JUCE that reads
   events elsewhere, or drains Xlib's queue itself after each round trip, makes this pass
   nothing on (or nothing at all to pass). */

/** Message thread: has JUCE's message loop dispatch every event already in Xlib's queue
    for JUCE's display; true when any waited. */
bool dispatchQueuedWindowEvents();

} // namespace Velmaren::JuceInternals
