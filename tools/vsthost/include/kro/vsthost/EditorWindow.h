#pragma once

#include "kro/vsthost/Image.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kro::vsthost
{

class PluginInstance;

class DisplayError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct WindowSize
{
    int width = 0;
    int height = 0;

    bool operator== (const WindowSize& other) const noexcept  { return width == other.width && height == other.height; }
    bool operator!= (const WindowSize& other) const noexcept  { return ! operator== (other); }
};

// What a plug-in asked of the host with audioMasterSizeWindow, and what it answered.
struct SizeRequest
{
    WindowSize size;           // the size asked for
    WindowSize pluginWindow;   // the plug-in's own window on the X server as the request came
    bool accepted = false;     // the host's answer
};

// What the X server told the host window about its children since it was made: windows
// created inside it, and windows moved into it from elsewhere (reparented).
struct ChildWindowEvents
{
    int created = 0;
    int movedIn = 0;
};

// A plug-in's editor in a top-level X window of the host's own, opened the way a Linux
// DAW opens it: effEditGetRect, a window of that size, effEditOpen with its id, then
// effEditIdle every 15 ms from the thread that opened it (which JUCE's client takes as its
// message thread while an editor is open). Construct, use and destroy it on one thread.
// Input goes through XTest at window coordinates, as a user's mouse would.
class EditorWindow
{
public:
    static constexpr std::chrono::milliseconds idleInterval { 15 };

    // How the host window comes to hold the editor. direct: a window of the editor's size,
    // shown before effEditOpen. afterOpen, as Ardour does: effEditOpen gets a bare 1 x 1
    // window at the screen's root, unmapped, which the host sizes and maps after the call
    // and then embeds (reparents) in the window it shows, some idle calls later.
    enum class Embedding { direct, afterOpen };

    // Whether the window counts as open once the editor has drawn in it (input sent before
    // that goes astray), or as soon as effEditOpen returns, for a host that acts during an
    // editor's first frames.
    enum class FirstFrame { awaited, notAwaited };

    // Throws DisplayError when there is no X display (DISPLAY) or it lacks XTest, and
    // std::runtime_error when the plug-in has no editor or refuses to open it.
    explicit EditorWindow (PluginInstance& instance, int x = 0, int y = 0, Embedding embedding = Embedding::direct,
                           FirstFrame firstFrame = FirstFrame::awaited);
    ~EditorWindow();  // effEditClose, then the window goes

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

    // The rectangle the plug-in reports now, and the host window's current size.
    WindowSize editorRect() const;
    WindowSize windowSize() const;

    // Every audioMasterSizeWindow since the editor opened, in order. Like a DAW, the host
    // window follows each accepted request at its next idle.
    std::vector<SizeRequest> sizeRequests() const;

    // The plug-in's own window inside the host window, as the X server has it now, and
    // whether it shows (mapped, as every window around it).
    WindowSize pluginWindowSize() const;
    bool pluginWindowIsViewable() const;

    // The events about the host window's children that it has read so far (at each idle).
    ChildWindowEvents childWindowEvents() const;

    // Calls effEditIdle every idleInterval (while the editor is open) and keeps the host
    // window in step with the plug-in's size requests, for the given time or until the
    // condition holds.
    void idle (std::chrono::milliseconds duration);
    bool idleUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds (15));

    // One effEditIdle and the host window's own events; returns how long effEditIdle took.
    std::chrono::steady_clock::duration idleOnce();

    // Unmaps the host window, as a host hiding the editor (or a minimised window) does, or maps it again.
    void setMapped (bool mapped);

    // The host lets go of the editor without closing it, as a host that deletes a plug-in
    // with its window open: the plug-in may be closed from now on, the window calls it no
    // more, and it goes without effEditClose.
    void abandonEditor();

    // The host closes the editor (effEditClose) and keeps its window, empty, until this
    // goes; the window calls the plug-in no more.
    void closeEditor();

    // The host destroys its window first and then closes the editor (effEditClose), as a
    // host that takes its own window down before it tells the plug-in does; the window
    // calls the plug-in no more.
    void destroyWindowThenCloseEditor();

    // The windows the plug-in has inside the host window now (the X server's count).
    int pluginWindowCount() const;

    // The windows at the screen's root that the plug-in's connection has made since its
    // editor opened (its menus, shown or hidden), as the X server has them now; they are
    // known by the resource base of the plug-in's window in ours, taken as it opened.
    int pluginTopLevelWindowCount() const;

    // Pointer input at window coordinates; each step is followed by a little idling so the
    // plug-in sees the events in order.
    void moveTo (int x, int y);
    void press (int x, int y, int button = 1);
    void release (int x, int y, int button = 1);
    void click (int x, int y, int button = 1);
    void drag (int fromX, int fromY, int toX, int toY, int steps = 10);
    void wheel (int x, int y, int notches);  // positive scrolls up

    // A key pressed and released, named as X names it ("Down", "Return", "Escape", "colon"),
    // shift held where the keymap needs it for that name.
    void key (const char* keyName);

    // Types the text's characters (printable ASCII) as a user does, shift held for those
    // that need it.
    void type (const std::string& text);

    // What the screen shows inside the window now.
    Image screenshot() const;

    // The host names a window of its own that it has destroyed: an error of the host's, on
    // its own connection, which its error handler must see whatever a plug-in filters.
    void nameAGoneWindowOfTheHosts();

    // X protocol errors seen by this process (any connection) while any editor window was open.
    static int xErrorCount() noexcept;

    // Windows directly below the screen's root, every client's included.
    int topLevelWindowCount() const;

private:
    struct Native;

    void pressKeyFor (unsigned long keysym);
    void pointerButton (int x, int y, int button, bool down);
    void pumpOwnEvents();
    bool editorHasPainted() const;
    bool resizeTo (int width, int height);
    void embedAfterOpen();
    bool answerSizeRequest (int width, int height);

    PluginInstance& plugin;
    std::unique_ptr<Native> native;
    bool editorOpen = true;
};

} // namespace kro::vsthost
