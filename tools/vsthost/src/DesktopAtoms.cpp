/*
 * Opens a connection of its own to the X display for the object's lifetime. Once connected, it
 * interns a fixed list of ICCCM, EWMH and Motif window-manager atom names in one request and syncs
 * with the server. Without a display the constructor stops early and leaves the connection null.
 * The destructor then has nothing to close.
 */
#include "kro/vsthost/DesktopAtoms.h"

#include <X11/Xlib.h>

#include <iterator>

namespace kro::vsthost
{

struct DesktopAtoms::Connection
{
    Display* display = nullptr;
};

DesktopAtoms::DesktopAtoms()
    : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);

    if (connection->display == nullptr)
        return;

    const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS",
        "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE",
        "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE",
        "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN",
    };

    Atom atoms[std::size (names)] = {};
    XInternAtoms (connection->display, const_cast<char**> (names), static_cast<int> (std::size (names)), False, atoms);
    XSync (connection->display, False);
}

DesktopAtoms::~DesktopAtoms()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

} // namespace kro::vsthost
