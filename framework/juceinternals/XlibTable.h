#pragma once

// For units that include JUCE's GUI header with JUCE_GUI_BASICS_INCLUDE_XHEADERS.

#include <atomic>
#include <mutex>
#include <optional>

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's X11Symbols (juce_linux_X11_Symbols.h), the table of Xlib
   functions JUCE loads at run time, whose entries are plain pointers that we replace, and
   which JUCE makes anew when it starts again after the library's last instance has gone;
   and on XWindowSystemUtilities::ScopedXLock around calls on JUCE's display. */

/** The one lock under which our functions go into JUCE's table. */
std::mutex& xlibTableLock();

/** Puts ours in the place of one of the table's entries, once per table: every caller asks,
    as the table may be new. The entry is read once, under the lock, so two first calls at
    once cannot both take it and the later keep ours as Xlib's (ours would then call itself
    until the stack ran out). xlibs keeps what the entry held, the Xlib function that ours
    passes calls on to; it is read without the lock by ours, on any thread. */
template <typename Function>
void replaceInXlibTable (Function& entry, Function ours, std::atomic<Function>& xlibs)
{
    const std::lock_guard<std::mutex> guard (xlibTableLock());
    const auto current = entry;

    if (current == ours)
        return;

    xlibs = current;
    entry = ours;
}

/** Where a window sits: its screen's root and its parent. */
struct WindowPlace
{
    ::Window root = 0, parent = 0;
};

/** Asks the server, on JUCE's display under its lock; nothing when the window is gone. */
std::optional<WindowPlace> placeOf (::Display* display, ::Window window);

} // namespace Velmaren::JuceInternals
