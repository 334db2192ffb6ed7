#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "RedundantReparent.h"

namespace Velmaren::JuceInternals
{

namespace
{
    juce::X11Symbols::XReparentWindow xlibReparentWindow = nullptr;

    ::Window parentOf (::Display* display, ::Window window)
    {
        const auto& x11 = *juce::X11Symbols::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;

            if (x11.xQueryTree (display, window, &root, &parent, &children, &count) == 0)
                return 0;
        }

        if (children != nullptr)
            x11.xFree (children);

        return parent;
    }

    void reparentWindow (::Display* display, ::Window window, ::Window parent, int x, int y)
    {
        if (parentOf (display, window) != parent)
            xlibReparentWindow (display, window, parent, x, y);
    }
}

void dropRedundantReparents()
{
    // JUCE fills its table as it opens its display, and makes a new one when it starts again
    // after the library's last instance has gone: ours goes into each table once it is filled.
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    auto& x11 = *juce::X11Symbols::getInstance();

    if (x11.xReparentWindow == reparentWindow)
        return;

    xlibReparentWindow = x11.xReparentWindow;
    x11.xReparentWindow = reparentWindow;
}

} // namespace Velmaren::JuceInternals
