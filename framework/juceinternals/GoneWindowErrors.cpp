#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "GoneWindowErrors.h"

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

    SetWireToError xlibSetWireToError()
    {
        // The Xlib JUCE loaded, held open as long as this library is.
        static juce::DynamicLibrary xlib ("libX11.so.6");
        static const auto function = (SetWireToError) xlib.getFunction ("XESetWireToError");
        return function;
    }
}

void keepGoneWindowErrors (void* display)
{
    const auto setWireToError = xlibSetWireToError();

    if (display == nullptr || setWireToError == nullptr)
        return;

    for (const int code : { BadWindow, BadDrawable })
        setWireToError (static_cast<::Display*> (display), code, &dropError);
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
