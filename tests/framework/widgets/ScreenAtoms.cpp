// JUCE looks up some window-manager atoms without creating them; on a bare Xvfb with no
// window manager they do not exist, and putting a window on screen then fails. Made once,
// before any test runs, on a connection held open to the end: when its last client leaves,
// the server resets and forgets them.
#include <X11/Xlib.h>

#include <iterator>

namespace
{

struct ScreenAtoms
{
    ScreenAtoms()
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        const char* names[] {
            "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
            "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
            "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS",
            "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE",
            "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE",
            "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN"
        };

        Atom atoms[std::size (names)] {};
        XInternAtoms (display, const_cast<char**> (names), (int) std::size (names), False, atoms);
    }

    ~ScreenAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display = nullptr;
};

const ScreenAtoms screenAtoms;

} // namespace
