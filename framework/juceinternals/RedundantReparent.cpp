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
    // JUCE fills the table as it opens its display: what is put in before would be overwritten.
    if (xlibReparentWindow != nullptr || juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    // Installed once per library, and kept.
    auto& x11 = *juce::X11Symbols::getInstance();
    xlibReparentWindow = x11.xReparentWindow;
    x11.xReparentWindow = reparentWindow;
}

} // namespace Velmaren::JuceInternals
