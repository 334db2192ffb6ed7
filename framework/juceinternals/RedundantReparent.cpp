// Swaps JUCE's reparent entry in its Xlib table for a wrapper that skips the call when the
// window's parent already is the target. The swap waits until JUCE's display is open, since JUCE
// fills the table then.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "RedundantReparent.h"
#include "XlibTable.h"

namespace Velmaren::JuceInternals
{

namespace
{
    std::atomic<juce::X11Symbols::XReparentWindow> xlibReparentWindow { nullptr };

    void reparentWindow (::Display* display, ::Window window, ::Window parent, int x, int y)
    {
        const auto place = placeOf (display, window);

        // When placeOf finds no window, the call still goes through to Xlib as before.
        if (! place || place->parent != parent)
            xlibReparentWindow.load() (display, window, parent, x, y);
    }
}

void dropRedundantReparents()
{
    // JUCE fills its table as it opens its display.
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    replaceInXlibTable (juce::X11Symbols::getInstance()->xReparentWindow, &reparentWindow, xlibReparentWindow);
}

} // namespace Velmaren::JuceInternals
