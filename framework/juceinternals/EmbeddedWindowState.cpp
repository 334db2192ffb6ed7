// Answers JUCE's WM_STATE reads for embedded windows without asking the X server, by putting
// getWindowProperty into JUCE's table of Xlib functions. A list of registered windows, guarded by
// a mutex, is shared by the constructor and destructor on the message thread and by
// getWindowProperty. getWindowProperty reports an empty property for a registered window and
// passes every other read to the function held in xlibGetWindowProperty. forWindow makes a state
// only for a window that is not top-level, and the constructor registers the window before it
// installs the replacement.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "EmbeddedWindowState.h"
#include "XlibTable.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Velmaren::JuceInternals
{

namespace
{
    struct EmbeddedWindows
    {
        std::mutex lock;
        std::vector<::Window> windows;
        // The function the table held before, which every read not answered here goes to; it is
        // loaded without taking the lock.
        std::atomic<juce::X11Symbols::XGetWindowProperty> xlibGetWindowProperty { nullptr };
    };

    EmbeddedWindows& embeddedWindows()
    {
        // A function-local static is built on first use, and the language makes that first build
        // happen only once across threads.
        static EmbeddedWindows instance;
        return instance;
    }

    bool isEmbedded (::Window window)
    {
        auto& embedded = embeddedWindows();
        const std::lock_guard<std::mutex> guard (embedded.lock);
        return std::find (embedded.windows.begin(), embedded.windows.end(), window) != embedded.windows.end();
    }

    int getWindowProperty (::Display* display, ::Window window, Atom property, long offset, long length, Bool remove,
                           Atom type, Atom* actualType, int* actualFormat, unsigned long* items, unsigned long* bytesAfter,
                           unsigned char** data)
    {
        // The atom is compared before isEmbedded, so the mutex is taken only for WM_STATE reads.
        // The answer matches a missing property: type None, format 0, no items, and Success.
        if (property == juce::XWindowSystem::getInstance()->getAtoms().state && property != None && isEmbedded (window))
        {
            *actualType = None;
            *actualFormat = 0;
            *items = 0;
            *bytesAfter = 0;
            *data = nullptr;
            return Success;
        }

        return embeddedWindows().xlibGetWindowProperty.load() (display, window, property, offset, length, remove, type,
                                                                actualType, actualFormat, items, bytesAfter, data);
    }

    bool isTopLevel (::Display* display, ::Window window)
    {
        const auto place = placeOf (display, window);
        // A window whose place cannot be read counts as top-level, so forWindow makes no state for
        // it.
        return ! place || place->parent == place->root;
    }
}

std::unique_ptr<EmbeddedWindowState> EmbeddedWindowState::forWindow (void* nativeWindow)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) (juce::pointer_sized_uint) nativeWindow;

    if (display == nullptr || window == 0 || isTopLevel (display, window))
        return nullptr;

    return std::unique_ptr<EmbeddedWindowState> (new EmbeddedWindowState (window));
}

EmbeddedWindowState::EmbeddedWindowState (unsigned long embeddedWindow)
    : window (embeddedWindow)
{
    auto& embedded = embeddedWindows();

    {
        const std::lock_guard<std::mutex> guard (embedded.lock);
        embedded.windows.push_back (window);
    }

    // Kept once installed: for any other window it only passes the call on.
    replaceInXlibTable (juce::X11Symbols::getInstance()->xGetWindowProperty, &getWindowProperty, embedded.xlibGetWindowProperty);
}

EmbeddedWindowState::~EmbeddedWindowState()
{
    auto& embedded = embeddedWindows();
    const std::lock_guard<std::mutex> guard (embedded.lock);
    // Only the first matching entry goes, so two states for one window keep reads answered until
    // both are destroyed.
    embedded.windows.erase (std::find (embedded.windows.begin(), embedded.windows.end(), window));
}

} // namespace Velmaren::JuceInternals
