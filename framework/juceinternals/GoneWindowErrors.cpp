#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "GoneWindowErrors.h"

#include <GL/glxproto.h>
#include <X11/Xproto.h>

namespace Velmaren::JuceInternals
{

namespace
{
    using WireToError = Bool (*) (::Display*, XErrorEvent*, xError*);
    using SetWireToError = WireToError (*) (::Display*, int, WireToError);

    Bool dropError (::Display*, XErrorEvent*, xError*)
    {
        return False;
    }

    // A graphics context is made on a window (XCreateGC names one); one made for a window
    // already gone was never made, and freeing it fails too.
    Bool dropFreeingOfAnUnmadeContext (::Display*, XErrorEvent*, xError* error)
    {
        return error->majorCode == X_FreeGC ? False : True;
    }

    SetWireToError xlibSetWireToError()
    {
        // The Xlib JUCE loaded, held open as long as this library is.
        static juce::DynamicLibrary xlib ("libX11.so.6");
        static const auto function = (SetWireToError) xlib.getFunction ("XESetWireToError");
        return function;
    }

    /** GLX's errors that say a drawable or window named in a request is not there. Their
        codes follow the extension's error base on each connection. */
    constexpr int glxGoneWindowErrors[] { GLXBadDrawable, GLXBadCurrentWindow, GLXBadCurrentDrawable, GLXBadWindow };
}

void keepGoneWindowErrors (void* display)
{
    const auto setWireToError = xlibSetWireToError();

    if (display == nullptr || setWireToError == nullptr)
        return;

    auto* connection = static_cast<::Display*> (display);

    // Once per connection: the extension's query is a round trip to the server.
    if (setWireToError (connection, BadWindow, &dropError) == &dropError)
        return;

    setWireToError (connection, BadDrawable, &dropError);
    setWireToError (connection, BadGC, &dropFreeingOfAnUnmadeContext);
    int opcode = 0, firstEvent = 0, firstError = 0;

    if (juce::X11Symbols::getInstance()->xQueryExtension (connection, "GLX", &opcode, &firstEvent, &firstError))
        for (const int glxError : glxGoneWindowErrors)
            setWireToError (connection, firstError + glxError, &dropError);
}

void keepGoneWindowErrorsOnJucesDisplay()
{
    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        keepGoneWindowErrors (display);
    }
}

} // namespace Velmaren::JuceInternals
