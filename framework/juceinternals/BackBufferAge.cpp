// GLX apart from JUCE's OpenGL headers, which declare the same GL names in their own namespace.
#include "JuceInternals.h"
#include "BackBufferAge.h"

#include <GL/glx.h>
#include <GL/glxext.h>

#include <cstring>

namespace Velmaren::JuceInternals
{

bool driverTellsBackBufferAge()
{
    auto* display = glXGetCurrentDisplay();

    if (display == nullptr || glXGetCurrentDrawable() == 0)
        return false;

    // Asking a driver without the extension is an X error, which may end the host.
    const char* extensions = glXQueryExtensionsString (display, DefaultScreen (display));
    return extensions != nullptr && std::strstr (extensions, "GLX_EXT_buffer_age") != nullptr;
}

int backBufferAge()
{
    unsigned int age = 0;
    glXQueryDrawable (glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_BACK_BUFFER_AGE_EXT, &age);
    return (int) age;
}

} // namespace Velmaren::JuceInternals
