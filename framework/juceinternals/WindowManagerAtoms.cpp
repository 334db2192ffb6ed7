#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "WindowManagerAtoms.h"

namespace Velmaren::JuceInternals
{

void internWindowManagerAtoms()
{
    // The atoms live as long as the X server; once per library is enough.
    static bool interned = false;

    if (interned)
        return;

    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem->getDisplay();

    if (display == nullptr)
        return;

    // Every name JUCE asks for only if it exists.
    static constexpr const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_STATE_ABOVE", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
        "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE",
        "_NET_WM_ACTION_FULLSCREEN",
    };

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto& x11 = *juce::X11Symbols::getInstance();

        for (auto* name : names)
            x11.xInternAtom (display, name, False);
    }

    // JUCE took its own set when it opened the display, perhaps before they existed.
    const_cast<juce::XWindowSystemUtilities::Atoms&> (windowSystem->getAtoms()) = juce::XWindowSystemUtilities::Atoms (display);
    interned = true;
}

} // namespace Velmaren::JuceInternals
