#pragma once

#include <memory>

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's XWindowSystem::isMinimised, which Component::isShowing asks of a
   window on every call (and Component::setBounds asks isShowing for every component it
   moves): it reads the window's WM_STATE with XGetWindowProperty through X11Symbols, the
   table of Xlib functions JUCE loads at run time (juce_linux_X11_Symbols.h, reached
   through JUCE_GUI_BASICS_INCLUDE_XHEADERS), whose entries are plain pointers that we
   replace. A JUCE that reads the state otherwise leaves a round trip per moved component;
   one without the table fails to build here. */

/** A window embedded in another (a host's) never has a WM_STATE: a window manager sets it
    only on top-level windows. While one of these lives for such a window, JUCE's reads of
    that window's WM_STATE are answered "none" at once, as the X server would answer them,
    instead of taking a round trip each; other windows and properties are read as ever. */
class EmbeddedWindowState
{
public:
    /** Message thread: nullptr when the window is top-level or there is no display. */
    static std::unique_ptr<EmbeddedWindowState> forWindow (void* nativeWindow);
    ~EmbeddedWindowState();

private:
    explicit EmbeddedWindowState (unsigned long window);

    const unsigned long window;

    EmbeddedWindowState (const EmbeddedWindowState&) = delete;
    EmbeddedWindowState& operator= (const EmbeddedWindowState&) = delete;
};

} // namespace Velmaren::JuceInternals
