#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Velmaren
{

namespace JuceInternals
{
class EmbeddedWindowState;
class WindowWatch;
}

/** Whether anyone can see a component's window: not when the window or any window around
    it (the host's) is unmapped, as a hidden or minimised editor is, nor when other windows
    cover it completely. JUCE does not know this of a window embedded in a host's, so this
    asks the X server on a connection of its own, which the message loop serves: no
    polling, and the host's and JUCE's event masks stay as they are.

    Being the judge of that, it also stops JUCE from asking the X server whether a window
    embedded in a host's is minimised (it never is: no window manager marks a window that
    is not top-level), which JUCE does for every component it moves while the window shows,
    a round trip each: handles that automation moves would hold the host's thread. */
class WindowVisibility : private juce::ComponentMovementWatcher
{
public:
    /** onChange runs on the message thread whenever the window starts or stops being seen. */
    WindowVisibility (juce::Component& component, std::function<void (bool isSeen)> onChange);
    ~WindowVisibility() override;

    /** True until the server says otherwise (and without a server to ask). */
    bool isSeen() const noexcept  { return seen; }

    /** The descriptor of the connection to the X server, readable when it has news of the
        window; -1 without one. */
    int serverConnection() const noexcept;

private:
    void componentPeerChanged() override;
    void componentMovedOrResized (bool, bool) override {}
    void componentVisibilityChanged() override {}
    using juce::ComponentMovementWatcher::componentMovedOrResized;

    void watchPeer();
    void handleEvents();
    void update (bool isSeen);

    std::function<void (bool)> onChange;
    std::unique_ptr<JuceInternals::WindowWatch> connection;
    std::unique_ptr<JuceInternals::EmbeddedWindowState> embeddedState;
    bool seen = true;

    JUCE_DECLARE_NON_COPYABLE (WindowVisibility)
};

} // namespace Velmaren
