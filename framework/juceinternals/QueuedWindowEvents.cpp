#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "EventLoopDescriptors.h"
#include "QueuedWindowEvents.h"

namespace Velmaren::JuceInternals
{

bool dispatchQueuedWindowEvents()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    const auto& x11 = *juce::X11Symbols::getInstance();
    int connection = -1;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;

        // Only what is already in Xlib's queue: what is still in the socket wakes the loop itself.
        if (x11.xEventsQueued (display, QueuedAlready) == 0)
            return false;

        connection = x11.xConnectionNumber (display);
    }

    serveEventLoopDescriptor (connection);
    return true;
}

} // namespace Velmaren::JuceInternals
