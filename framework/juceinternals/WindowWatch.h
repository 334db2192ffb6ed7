#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's X11Symbols (juce_linux_X11_Symbols.h, reached through
   JUCE_GUI_BASICS_INCLUDE_XHEADERS), the table of Xlib functions JUCE loads at run time for
   its own display; the plug-ins do not link Xlib themselves. Here the table serves a second
   connection, which JUCE knows nothing of: it must hold every function used below (JUCE
   loads them all in its constructor, or fails to open its own display). A JUCE that drops
   one of them, or stops loading Xlib dynamically, fails to build here. */

/** A connection to the X server of our own that watches whether one window and the windows
    around it (the host's, a window manager's frame) are mapped and uncovered. The message
    loop serves it, so nothing polls, and the host's and JUCE's event masks stay as they are. */
class WindowWatch
{
public:
    /** Message thread: nullptr when no X server answers. onNews runs on the message thread
        whenever the server has news of the watched windows; it then calls readEvents. */
    static std::unique_ptr<WindowWatch> open (std::function<void()> onNews);
    ~WindowWatch();

    /** The connection's descriptor, readable when the server has news. */
    int descriptor() const noexcept;

    /** Watches the window with this native handle (a peer's) and every window around it. */
    void watch (void* nativeWindow);

    /** Reads what the server told: whether the window can be seen now; nothing once it is gone. */
    std::optional<bool> readEvents();

private:
    struct Connection;

    explicit WindowWatch (std::unique_ptr<Connection>);

    std::unique_ptr<Connection> connection;

    WindowWatch (const WindowWatch&) = delete;
    WindowWatch& operator= (const WindowWatch&) = delete;
};

} // namespace Velmaren::JuceInternals
