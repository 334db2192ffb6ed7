#include <framework/editor/QueuedInputPump.h>

#include <DispatchUntil.h>

#include <gtest/gtest.h>

// Last: Xlib's macros would clash with the test framework's names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

class PressCounter : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override  { ++presses; }

    int presses = 0;
};

// A press that a round trip made on another thread has read off the display connection
// waits in Xlib's queue, where the socket no longer wakes the message loop for it.
TEST (QueuedInputPump, HandsEventsWaitingInXlibsQueueToTheirWindows)
{
    PressCounter window;
    window.setBounds (20, 20, 100, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (dispatchUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }));

    const auto& x11 = *juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = (::Window) window.getWindowHandle();

    Velmaren::QueuedInputPump::dispatchQueuedEvents();
    ASSERT_EQ (window.presses, 0);

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;

        XEvent press {};
        press.xbutton.type = ButtonPress;
        press.xbutton.display = display;
        press.xbutton.window = handle;
        press.xbutton.root = x11.xRootWindow (display, x11.xDefaultScreen (display));
        press.xbutton.x = press.xbutton.y = 10;
        press.xbutton.button = Button1;
        press.xbutton.same_screen = True;

        x11.xSendEvent (display, handle, False, ButtonPressMask, &press);

        // The round trip the render thread would make: the press comes back before the
        // reply, so it now sits in the queue.
        x11.xSync (display, False);
        ASSERT_GT (x11.xEventsQueued (display, QueuedAlready), 0);
    }

    EXPECT_TRUE (Velmaren::QueuedInputPump::dispatchQueuedEvents());
    EXPECT_EQ (window.presses, 1);
}

} // namespace
