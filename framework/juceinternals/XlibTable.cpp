// Holds the one lock shared by every table replacement. Asks the server for a window's root and
// parent under JUCE's display lock, and frees the child list Xlib hands back.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "XlibTable.h"

namespace Velmaren::JuceInternals
{

std::mutex& xlibTableLock()
{
    static std::mutex lock;
    return lock;
}

std::optional<WindowPlace> placeOf (::Display* display, ::Window window)
{
    const auto& x11 = *juce::X11Symbols::getInstance();
    WindowPlace place;
    ::Window* children = nullptr;
    unsigned int count = 0;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        if (x11.xQueryTree (display, window, &place.root, &place.parent, &children, &count) == 0)
            return std::nullopt;
    }

    // The list is freed outside the display lock; only the query itself needs the lock.
    if (children != nullptr)
        x11.xFree (children);

    return place;
}

} // namespace Velmaren::JuceInternals
