#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** Whether the window holding the component can be seen: it and every window above it are
    mapped. A host that hides its own window around ours leaves our window mapped but not
    viewable, which JUCE's showing test does not see. A component on no window is not
    viewable; a window system that cannot tell answers that it is. Message thread. */
bool isWindowViewable (juce::Component& component);

} // namespace Velmaren
