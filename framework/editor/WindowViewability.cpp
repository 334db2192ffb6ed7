// JUCE keeps its X11 calls inside the module; the viewability of a window is asked here,
// in one place, through JUCE's own symbol table, so that a JUCE upgrade breaks here alone.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "WindowViewability.h"

namespace Velmaren
{

bool isWindowViewable (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return true;

    XWindowAttributes attributes {};
    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
}

} // namespace Velmaren
