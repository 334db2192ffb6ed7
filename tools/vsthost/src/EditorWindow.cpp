/*
 * Opens a VST plug-in's editor in a host X window and drives it as a user would. The constructor
 * opens two display connections and creates the host window, either placed at once or embedded
 * into a frame after effEditOpen. It then installs a process-wide counting X error handler and
 * routes the plug-in's size requests through answerSizeRequest. From then on work happens on idle:
 * idleOnce sends effEditIdle, and pumpOwnEvents applies the pending size and counts child-window
 * events. Every input helper fakes XTest events at window-relative coordinates and then idles.
 * Screenshots read the window's screen rectangle from the root.
 */
#include "kro/vsthost/EditorWindow.h"

#include "kro/vsthost/PluginInstance.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace kro::vsthost
{

namespace
{
    // Counts every X error seen while countError is installed, across all editor windows at once;
    // it only grows.
    std::atomic<int> xErrors { 0 };

    // Xlib's error handler is one per process, shared with the plug-in's connection. While
    // editor windows are open ours is in place: it counts and describes, and, unlike Xlib's
    // default, does not end the process, as a DAW's does not.
    std::mutex handlerLock;
    // Reference count of constructions that got past installErrorHandler: the handler goes in on
    // the step from 0 to 1, and the saved previous handler comes back on the step from 1 to 0.
    int openWindows = 0;
    XErrorHandler previousHandler = nullptr;

    int countError (Display* display, XErrorEvent* event)
    {
        // Returning instead of exiting lets the run go on. The 128-byte buffer bounds the server's
        // text, which XGetErrorText cuts to fit.
        ++xErrors;

        char text[128] = {};
        XGetErrorText (display, event->error_code, text, sizeof (text));
        std::fprintf (stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, event->request_code, event->minor_code,
                      event->resourceid);
        return 0;
    }

    // A top-level window of the host's, black, unmapped.
    Window makeWindow (Display* display, int x, int y, WindowSize size)
    {
        const int screen = DefaultScreen (display);
        const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y, static_cast<unsigned> (size.width),
                                                 static_cast<unsigned> (size.height), 0, BlackPixel (display, screen),
                                                 BlackPixel (display, screen));

        // Without a window manager the server places the window where it was asked to.
        XSizeHints hints {};
        hints.flags = PPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints (display, window, &hints);
        XStoreName (display, window, "kro-vsthost editor");
        return window;
    }

    void installErrorHandler()
    {
        const std::lock_guard<std::mutex> lock (handlerLock);

        if (openWindows++ == 0)
            previousHandler = XSetErrorHandler (countError);
    }

    void removeErrorHandler()
    {
        const std::lock_guard<std::mutex> lock (handlerLock);

        if (--openWindows == 0)
            XSetErrorHandler (previousHandler);
    }

    // Copies the children in the server's stacking order, bottom first, then frees Xlib's array. A
    // failed query or a childless window gives an empty vector.
    std::vector<Window> childrenOf (Display* display, Window window)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> found;

        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            found.assign (children, children + count);
            XFree (children);
        }

        return found;
    }

    // The part of a resource id that names the connection that made it. The server gives
    // every client the same mask, on a connection of its own here (Xlib keeps it private).
    XID resourceBaseOf (XID id)
    {
        // Computed once per process on first use. If the extra connection fails, the mask is 0 and
        // ids come back whole, so two windows then match only when their ids are equal.
        static const XID mask = []
        {
            auto* connection = xcb_connect (nullptr, nullptr);
            const XID found = xcb_connection_has_error (connection) == 0 ? xcb_get_setup (connection)->resource_id_mask : 0;
            xcb_disconnect (connection);
            return found;
        }();

        return id & ~mask;
    }

    int channelAt (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;

        // Scales the bits under mask to 0..255. The shift finds the mask's lowest set bit, then
        // the field is divided by its own maximum. For a mask of 0xf800 the shift is 11 and the
        // maximum 31, so a field of 31 gives 255 and 16 gives 131. The zero-mask return above
        // keeps this loop from running forever.
        int shift = 0;

        while (((mask >> shift) & 1u) == 0)
            ++shift;

        const auto maximum = mask >> shift;
        return static_cast<int> (((pixel & mask) >> shift) * 255u / maximum);
    }
}

// Owns the X resources of one editor window and the size state that callbacks on other threads
// share with the driving thread.
struct EditorWindow::Native
{
    Display* display = nullptr;
    Window window = 0;   // the window effEditOpen gets
    Window frame = 0;    // the window that holds it, when the host embeds it after opening
    int x = 0, y = 0;
    // Counts of CreateNotify and ReparentNotify events for children of window, filled in by
    // pumpOwnEvents.
    ChildWindowEvents childEvents;

    // Size requests may come on any thread the plug-in calls back on: what they read of
    // the server goes through a connection of their own.
    mutable std::mutex sizeLock;
    // requested is the size last asked for; current is the size the windows were last resized to.
    // pumpOwnEvents closes the gap between them.
    WindowSize requested, current;
    Display* requestDisplay = nullptr;
    std::vector<SizeRequest> requests;

    // The plug-in's connection, known by the resource base of its window in ours, and the
    // windows it had at the root as its editor opened.
    XID pluginResourceBase = 0;
    // A snapshot taken at open, so pluginTopLevelWindowCount can tell windows made afterwards from
    // ones already there.
    std::vector<Window> pluginTopLevelAtOpen;

    std::vector<Window> pluginTopLevelWindows() const
    {
        std::vector<Window> found;

        // With no base known, the list stays empty.
        if (pluginResourceBase != 0)
            for (const auto window : childrenOf (display, DefaultRootWindow (display)))
                if (resourceBaseOf (window) == pluginResourceBase)
                    found.push_back (window);

        return found;
    }

    ~Native()
    {
        // requestDisplay made no windows, so it closes on its own. Windows are destroyed on
        // display, which made them, before that connection closes. Ids zeroed by
        // destroyWindowThenCloseEditor are skipped.
        if (requestDisplay != nullptr)
            XCloseDisplay (requestDisplay);

        if (display == nullptr)
            return;

        if (window != 0)
            XDestroyWindow (display, window);

        if (frame != 0)
            XDestroyWindow (display, frame);

        XCloseDisplay (display);
    }

    // The plug-in's window (the last child of ours it made), as the server has it now.
    WindowSize pluginWindowOnServer() const
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        WindowSize size;

        // Callers hold sizeLock. If the query fails or the attributes can't be read, the default
        // WindowSize comes back.
        if (XQueryTree (requestDisplay, window, &root, &parent, &children, &count) != 0 && count > 0)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (requestDisplay, children[count - 1], &attributes) != 0)
                size = { attributes.width, attributes.height };
        }

        if (children != nullptr)
            XFree (children);

        return size;
    }
};

EditorWindow::EditorWindow (PluginInstance& instance, int x, int y, Embedding embedding, FirstFrame firstFrame)
    : plugin (instance), native (std::make_unique<Native>())
{
    // Throws before installErrorHandler leave nothing to undo: native is an already-built member,
    // so Native's destructor closes any connection opened so far.
    if (! plugin.hasEditor())
        throw std::runtime_error ("the plug-in reports no editor");

    native->display = XOpenDisplay (nullptr);

    if (native->display == nullptr)
        throw DisplayError ("no X display: set DISPLAY (the tests run under Xvfb)");

    native->requestDisplay = XOpenDisplay (nullptr);

    if (native->requestDisplay == nullptr)
        throw DisplayError ("no second connection to the X display");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // Every input helper needs XTest, so its absence fails here rather than at the first click.
    if (! XTestQueryExtension (native->display, &eventBase, &errorBase, &major, &minor))
        throw DisplayError ("the X display lacks the XTest extension");

    // Some plug-ins (LSP's) know their size only once the editor is open: such a window
    // starts at a provisional size and follows the size reported after effEditOpen.
    const WindowSize provisional { 640, 480 };
    auto size = editorRect();

    if (size.width <= 0 || size.height <= 0)
        size = provisional;

    native->x = x;
    native->y = y;
    native->current = native->requested = size;

    // With afterOpen, the plug-in gets a 1×1 unmapped window at the origin, which embedAfterOpen
    // sizes and frames. Otherwise it gets a window already mapped at its final place and size.
    if (embedding == Embedding::afterOpen)
    {
        native->window = makeWindow (native->display, 0, 0, { 1, 1 });
    }
    else
    {
        native->window = makeWindow (native->display, x, y, size);
        XMapWindow (native->display, native->window);
    }

    // As a DAW does, to learn of the plug-in's window from the server.
    XSelectInput (native->display, native->window, SubstructureNotifyMask);
    // The plug-in works on its own connection, so the window's creation and the event selection
    // must reach the server before effEditOpen hands over the id.
    XSync (native->display, False);

    // Installed before effEditOpen so errors raised while the editor opens are counted too.
    installErrorHandler();

    plugin.host().setWindowSizer ([this] (int width, int height) { return answerSizeRequest (width, height); });

    // If the editor refuses to open, the sizer and handler are taken back by hand, since no
    // destructor runs for a throwing constructor.
    if (plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (native->window)) == 0)
    {
        plugin.host().setWindowSizer (nullptr);
        removeErrorHandler();
        throw std::runtime_error ("effEditOpen refused to open the editor");
    }

    // The newest child of ours is taken as the plug-in's window, and its resource base identifies
    // the plug-in's connection. With no child, pluginTopLevelWindowCount stays 0.
    if (const auto inside = childrenOf (native->display, native->window); ! inside.empty())
    {
        native->pluginResourceBase = resourceBaseOf (inside.back());
        native->pluginTopLevelAtOpen = native->pluginTopLevelWindows();
    }

    // A size reported after opening that differs from the one used goes in as a request and is
    // applied on the next idle. For example, a provisional 640×480 followed by a reported 800×600
    // resizes to 800×600.
    if (embedding == Embedding::afterOpen)
        embedAfterOpen();
    else if (const auto opened = editorRect(); opened.width > 0 && opened.height > 0 && opened != size)
        resizeTo (opened.width, opened.height);

    // Waits until some child of ours is viewable and a sampled pixel is non-black. The outcome of
    // idleUntil is not checked, so a timeout still leaves a constructed window.
    if (firstFrame == FirstFrame::awaited)
        idleUntil ([this] { return pluginWindowIsViewable() && editorHasPainted(); });
}

void EditorWindow::embedAfterOpen()
{
    auto* display = native->display;

    // The size read after opening wins over the one read before. A plug-in that still reports
    // nothing keeps the provisional size.
    if (const auto opened = editorRect(); opened.width > 0 && opened.height > 0)
        native->current = native->requested = opened;

    const auto size = native->current;
    XResizeWindow (display, native->window, static_cast<unsigned> (size.width), static_cast<unsigned> (size.height));
    XMapWindow (display, native->window);
    XSync (display, False);

    // The host's event loop goes on idling the plug-in while its toolkit gets round to it.
    idle (std::chrono::milliseconds (60));

    // The frame takes the requested screen position and the window goes in at its corner. Input
    // and screenshot coordinates, both relative to x and y, then line up with the frame.
    native->frame = makeWindow (display, native->x, native->y, size);
    XReparentWindow (display, native->window, native->frame, 0, 0);
    XMapWindow (display, native->frame);
    XSync (display, False);
}

bool EditorWindow::editorHasPainted() const
{
    const auto image = screenshot();

    // Samples every eighth pixel in each direction and compares its RGB with black, the colour
    // makeWindow gives its windows. A 640×480 window costs 80×60 reads.
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            if ((image.pixel (x, y) & 0xffffffu) != 0)
                return true;

    return false;
}

bool EditorWindow::pluginWindowIsViewable() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // IsViewable needs the child and all its ancestors mapped, so an unmapped host window keeps
    // every child from counting.
    if (XQueryTree (native->display, native->window, &root, &parent, &children, &count) == 0)
        return false;

    bool viewable = false;

    for (unsigned int i = 0; i < count && ! viewable; ++i)
    {
        XWindowAttributes attributes {};
        viewable = XGetWindowAttributes (native->display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable;
    }

    if (children != nullptr)
        XFree (children);

    return viewable;
}

EditorWindow::~EditorWindow()
{
    if (editorOpen)
        closeEditor();

    // XSync pulls in any error caused by the close or by earlier requests while countError is
    // still installed.
    XSync (native->display, False);
    removeErrorHandler();
}

void EditorWindow::abandonEditor()
{
    // Forgets the editor without sending effEditClose. Size requests get 0 from then on, idling
    // stops sending effEditIdle, and the destructor sends no close.
    plugin.host().setWindowSizer (nullptr);
    editorOpen = false;
}

void EditorWindow::closeEditor()
{
    plugin.dispatch (effEditClose);
    abandonEditor();
}

void EditorWindow::destroyWindowThenCloseEditor()
{
    // Destroying the frame also destroys the window inside it, so both ids are zeroed before
    // effEditClose. Native's destructor then does not destroy them again.
    XDestroyWindow (native->display, native->frame != 0 ? native->frame : native->window);
    XSync (native->display, False);
    native->window = native->frame = 0;
    closeEditor();
}

void EditorWindow::nameAGoneWindowOfTheHosts()
{
    // Maps an id right after destroying it, so the server answers with a BadWindow error that
    // countError counts. The XSync makes that error arrive before this returns.
    const auto gone = makeWindow (native->display, 0, 0, { 1, 1 });
    XDestroyWindow (native->display, gone);
    XMapWindow (native->display, gone);
    XSync (native->display, False);
}

int EditorWindow::pluginWindowCount() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // Counts every child of the host window, whoever made it. It gives 0 once the window is gone
    // or if the query fails.
    if (native->window == 0 || XQueryTree (native->display, native->window, &root, &parent, &children, &count) == 0)
        return 0;

    if (children != nullptr)
        XFree (children);

    return static_cast<int> (count);
}

int EditorWindow::pluginTopLevelWindowCount() const
{
    const auto& atOpen = native->pluginTopLevelAtOpen;
    int count = 0;

    // Counts windows of the plug-in's connection at the root that were absent at open. A window
    // that was there at open and has since closed does not lower the count.
    for (const auto window : native->pluginTopLevelWindows())
        if (std::find (atOpen.begin(), atOpen.end(), window) == atOpen.end())
            ++count;

    return count;
}

WindowSize EditorWindow::editorRect() const
{
    ERect* rect = nullptr;

    // A refusal or a null rect gives the zero size that callers treat as unknown. Otherwise left 0
    // and right 800 give a width of 800.
    if (plugin.dispatch (effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return {};

    return { rect->right - rect->left, rect->bottom - rect->top };
}

WindowSize EditorWindow::windowSize() const
{
    const std::lock_guard<std::mutex> lock (native->sizeLock);
    return native->current;
}

bool EditorWindow::resizeTo (int width, int height)
{
    // Non-positive sizes are refused and leave any pending request unchanged.
    if (width <= 0 || height <= 0)
        return false;

    // May come from any thread the plug-in calls back on; the window follows at the next idle.
    const std::lock_guard<std::mutex> lock (native->sizeLock);
    native->requested = { width, height };
    return true;
}

bool EditorWindow::answerSizeRequest (int width, int height)
{
    // The plug-in window's size is read before the request is applied, in a locked scope of its
    // own. resizeTo takes sizeLock itself, and std::mutex is not recursive.
    const auto pluginWindow = [this]
    {
        const std::lock_guard<std::mutex> lock (native->sizeLock);
        return native->pluginWindowOnServer();
    }();

    const auto accepted = resizeTo (width, height);
    const std::lock_guard<std::mutex> lock (native->sizeLock);
    // Every request is logged, refused ones included, with what the server showed at that moment
    // and whether it was accepted.
    native->requests.push_back ({ { width, height }, pluginWindow, accepted });
    return accepted;
}

WindowSize EditorWindow::pluginWindowSize() const
{
    const std::lock_guard<std::mutex> lock (native->sizeLock);
    return native->pluginWindowOnServer();
}

ChildWindowEvents EditorWindow::childWindowEvents() const
{
    return native->childEvents;
}

std::vector<SizeRequest> EditorWindow::sizeRequests() const
{
    const std::lock_guard<std::mutex> lock (native->sizeLock);
    return native->requests;
}

void EditorWindow::pumpOwnEvents()
{
    WindowSize wanted;

    {
        const std::lock_guard<std::mutex> lock (native->sizeLock);
        wanted = native->requested;

        // A zero wanted size means there is nothing to apply. current is updated under the lock,
        // so a request arriving during the X calls below counts as new on the next pump.
        if (wanted == native->current)
            wanted = {};
        else
            native->current = wanted;
    }

    if (wanted.width > 0)
    {
        // The frame follows the window, so an embedded editor's frame keeps the same size.
        XResizeWindow (native->display, native->window, static_cast<unsigned> (wanted.width),
                       static_cast<unsigned> (wanted.height));

        if (native->frame != 0)
            XResizeWindow (native->display, native->frame, static_cast<unsigned> (wanted.width),
                           static_cast<unsigned> (wanted.height));
    }

    // Drains everything queued on display. SubstructureNotifyMask brings in events about children
    // of window; any other event is read and dropped.
    while (XPending (native->display) > 0)
    {
        XEvent event;
        XNextEvent (native->display, &event);

        if (event.type == CreateNotify && event.xcreatewindow.parent == native->window)
            ++native->childEvents.created;
        else if (event.type == ReparentNotify && event.xreparent.parent == native->window)
            ++native->childEvents.movedIn;
    }

    // The XSync sends the resizes and waits, so errors they cause are counted during this pump.
    XSync (native->display, False);
}

void EditorWindow::idle (std::chrono::milliseconds duration)
{
    // The never-true condition idles for the whole duration, with at least one pass.
    idleUntil ([] { return false; }, duration);
}

bool EditorWindow::idleUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;

    for (;;)
    {
        // Idles at least once, even with a zero timeout. The condition is checked after each pass
        // and before the deadline, so a condition that turns true on the last pass still returns
        // true.
        idleOnce();

        if (condition())
            return true;

        if (std::chrono::steady_clock::now() >= end)
            return false;

        std::this_thread::sleep_for (idleInterval);
    }
}

std::chrono::steady_clock::duration EditorWindow::idleOnce()
{
    const auto start = std::chrono::steady_clock::now();

    if (editorOpen)
        plugin.dispatch (effEditIdle);

    // The returned time covers only effEditIdle, not the event pumping after it.
    const auto took = std::chrono::steady_clock::now() - start;
    pumpOwnEvents();
    return took;
}

void EditorWindow::setMapped (bool mapped)
{
    // Once embedded, the frame is what shows on screen, so it is the window mapped or unmapped.
    const auto shown = native->frame != 0 ? native->frame : native->window;

    if (mapped)
        XMapWindow (native->display, shown);
    else
        XUnmapWindow (native->display, shown);

    XSync (native->display, False);
}

void EditorWindow::moveTo (int x, int y)
{
    // Coordinates are relative to the window's screen position: x 10 with the window at 100 puts
    // the pointer at 110. The idle afterwards lets the plug-in handle the motion.
    XTestFakeMotionEvent (native->display, DefaultScreen (native->display), native->x + x, native->y + y, CurrentTime);
    XFlush (native->display);
    idle (idleInterval);
}

void EditorWindow::pointerButton (int x, int y, int button, bool down)
{
    XTestFakeMotionEvent (native->display, DefaultScreen (native->display), native->x + x, native->y + y, CurrentTime);
    // The pointer moves first so the button event lands at the given point.
    XTestFakeButtonEvent (native->display, static_cast<unsigned> (button), down ? True : False, CurrentTime);
    XFlush (native->display);
    idle (idleInterval);
}

void EditorWindow::press (int x, int y, int button)    { pointerButton (x, y, button, true); }
void EditorWindow::release (int x, int y, int button)  { pointerButton (x, y, button, false); }

void EditorWindow::click (int x, int y, int button)
{
    press (x, y, button);
    release (x, y, button);
}

void EditorWindow::drag (int fromX, int fromY, int toX, int toY, int steps)
{
    press (fromX, fromY);

    // Moves in steps with integer division: from 10 to 40 in 3 steps goes through 20, 30 and 40.
    // With steps below 1 the loop is skipped, so only the press and release happen.
    for (int i = 1; i <= steps; ++i)
        moveTo (fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);

    release (toX, toY);
}

void EditorWindow::wheel (int x, int y, int notches)
{
    moveTo (x, y);

    // X reports wheel notches as presses of buttons 4 (up) and 5 (down).
    const unsigned button = notches > 0 ? 4u : 5u;

    // notches 3 gives three clicks of button 4, -2 gives two of button 5, and 0 gives none.
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i)
    {
        XTestFakeButtonEvent (native->display, button, True, CurrentTime);
        XTestFakeButtonEvent (native->display, button, False, CurrentTime);
        XFlush (native->display);
        idle (idleInterval);
    }
}

void EditorWindow::key (const char* keyName)
{
    const auto keysym = XStringToKeysym (keyName);

    // An unknown name throws before any event is sent.
    if (keysym == NoSymbol)
        throw std::invalid_argument (std::string ("no X key named ") + keyName);

    pressKeyFor (keysym);
}

void EditorWindow::type (const std::string& text)
{
    // A printable ASCII character is its own keysym.
    for (const char c : text)
        pressKeyFor (static_cast<KeySym> (static_cast<unsigned char> (c)));
}

void EditorWindow::pressKeyFor (unsigned long keysym)
{
    const auto keycode = XKeysymToKeycode (native->display, keysym);

    // A keysym that no key of the current keymap produces throws before any key goes down.
    if (keycode == 0)
        throw std::invalid_argument ("no key types keysym " + std::to_string (keysym));

    // A key that gives the keysym only with shift ("colon", "plus", "percent") is pressed
    // with shift held, as a user does: without it the plug-in would read another character.
    const auto shift = XKeysymToKeycode (native->display, XStringToKeysym ("Shift_L"));
    // Shift is held only when the key's level 0 is some other keysym and its level 1 is this one.
    // A keysym found at level 0 is always pressed plain.
    const bool shifted = XkbKeycodeToKeysym (native->display, keycode, 0, 0) != keysym
                      && XkbKeycodeToKeysym (native->display, keycode, 0, 1) == keysym;

    if (shifted)
        XTestFakeKeyEvent (native->display, shift, True, CurrentTime);

    XTestFakeKeyEvent (native->display, keycode, True, CurrentTime);
    XTestFakeKeyEvent (native->display, keycode, False, CurrentTime);

    if (shifted)
        XTestFakeKeyEvent (native->display, shift, False, CurrentTime);

    XFlush (native->display);
    idle (idleInterval);
}

Image EditorWindow::screenshot() const
{
    const auto size = windowSize();
    Display* display = native->display;

    // Read from the root window: the plug-in's own windows (and its OpenGL surface) sit
    // inside ours, and the root shows what is on screen, whatever their visuals.
    XImage* shot = XGetImage (display, DefaultRootWindow (display), native->x, native->y,
                              static_cast<unsigned> (size.width), static_cast<unsigned> (size.height), AllPlanes, ZPixmap);

    if (shot == nullptr)
        throw std::runtime_error ("XGetImage failed");

    Image image (size.width, size.height);

    for (int y = 0; y < size.height; ++y)
    {
        for (int x = 0; x < size.width; ++x)
        {
            const auto value = XGetPixel (shot, x, y);
            // Each pixel becomes 0xRRGGBB through channelAt, whatever the visual's masks and
            // depth.
            image.setPixel (x, y, static_cast<std::uint32_t> (channelAt (value, shot->red_mask) << 16
                                                              | channelAt (value, shot->green_mask) << 8
                                                              | channelAt (value, shot->blue_mask)));
        }
    }

    XDestroyImage (shot);
    return image;
}

int EditorWindow::xErrorCount() noexcept
{
    return xErrors.load();
}

int EditorWindow::topLevelWindowCount() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;

    // Counts every child of the root, from any client, or gives -1 if the query fails.
    if (XQueryTree (native->display, DefaultRootWindow (native->display), &root, &parent, &children, &count) == 0)
        return -1;

    if (children != nullptr)
        XFree (children);

    return static_cast<int> (count);
}

} // namespace kro::vsthost
