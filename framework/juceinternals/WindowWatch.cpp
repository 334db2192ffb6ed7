// Keeps a second Xlib connection, opened through JUCE's function table, with its own event
// selection on one window and on each of its ancestors below the root. JUCE's message loop calls
// back when the connection's socket is readable. open builds the Connection and registers it,
// watch picks the window, and readEvents drains the queue into viewable and not fully covered, or
// nothing once the window is destroyed.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "GoneWindowErrors.h"
#include "WindowWatch.h"

namespace Velmaren::JuceInternals
{

struct WindowWatch::Connection
{
    ::Display* display = nullptr;
    ::Window window = 0;
    // Holds the last VisibilityNotify state of the watched window. watch resets it because a newly
    // watched window has reported nothing yet.
    bool fullyCovered = false;

    const juce::X11Symbols& x11 = *juce::X11Symbols::getInstance();

    ~Connection()
    {
        if (display == nullptr)
            return;

        // The callback is removed before the display closes, while the descriptor still belongs to
        // this connection.
        juce::LinuxEventLoop::unregisterFdCallback (x11.xConnectionNumber (display));
        x11.xCloseDisplay (display);
    }

    // Map and unmap of every window around ours, up to the root: the host hides its
    // window, or a window manager its frame, and ours goes with it.
    void selectAncestors()
    {
        for (auto current = window;;)
        {
            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;

            if (x11.xQueryTree (display, current, &root, &parent, &children, &count) == 0)
                return;

            if (children != nullptr)
                x11.xFree (children);

            // Stops below the root: the root itself is never selected, and a parent of 0 also ends
            // the climb.
            if (parent == 0 || parent == root)
                return;

            x11.xSelectInput (display, parent, StructureNotifyMask);
            current = parent;
        }
    }

    bool isViewable()
    {
        XWindowAttributes attributes {};
        return x11.xGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }
};

std::unique_ptr<WindowWatch> WindowWatch::open (std::function<void()> onNews)
{
    auto opened = std::make_unique<Connection>();
    opened->display = opened->x11.xOpenDisplay (nullptr);

    if (opened->display == nullptr)
        return nullptr;

    // The windows it watches go when the host destroys its own, perhaps between two requests.
    keepGoneWindowErrors (opened->display);

    const auto descriptor = opened->x11.xConnectionNumber (opened->display);
    std::unique_ptr<WindowWatch> watch (new WindowWatch (std::move (opened)));
    // The callback ignores the descriptor and only forwards to onNews. It is registered after the
    // watch exists, so a failed open leaves nothing registered.
    juce::LinuxEventLoop::registerFdCallback (descriptor, [news = std::move (onNews)] (int) { news(); });
    return watch;
}

WindowWatch::WindowWatch (std::unique_ptr<Connection> opened)
    : connection (std::move (opened))
{
}

WindowWatch::~WindowWatch() = default;

int WindowWatch::descriptor() const noexcept
{
    return connection->x11.xConnectionNumber (connection->display);
}

void WindowWatch::watch (void* nativeWindow)
{
    auto& c = *connection;
    c.window = (::Window) (juce::pointer_sized_uint) nativeWindow;
    c.fullyCovered = false;
    c.x11.xSelectInput (c.display, c.window, StructureNotifyMask | VisibilityChangeMask);
    c.selectAncestors();
}

std::optional<bool> WindowWatch::readEvents()
{
    auto& c = *connection;

    for (;;)
    {
        // A reparent anywhere in the chain may change the ancestors, so they are selected again
        // once the queue is drained.
        bool reparented = false;

        while (c.x11.xPending (c.display) > 0)
        {
            XEvent event {};
            c.x11.xNextEvent (c.display, &event);

            if (event.type == VisibilityNotify && event.xvisibility.window == c.window)
                c.fullyCovered = event.xvisibility.state == VisibilityFullyObscured;
            else if (event.type == ReparentNotify)
                reparented = true;
            else if (event.type == DestroyNotify && event.xdestroywindow.window == c.window)
                c.window = 0;
        }

        // A DestroyNotify for the watched window outweighs any other news in the same batch.
        if (c.window == 0)
            return std::nullopt;

        if (reparented)
            c.selectAncestors();

        const auto viewable = c.isViewable();

        // The round trips above may have queued events that the socket no longer signals.
        if (c.x11.xEventsQueued (c.display, QueuedAlready) == 0)
            return viewable && ! c.fullyCovered;
    }
}

} // namespace Velmaren::JuceInternals
