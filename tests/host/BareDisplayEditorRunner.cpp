// Opens a plug-in's editor as a plain host on a bare X server would: no window manager,
// nothing that creates the window-manager atoms, and Xlib's default error handler, which
// ends the process at the first X protocol error. kro_bare_display_editor_runner
// <plugin.so>: asks for the editor without a parent window (which must be refused), opens
// it twice, idles it for half a second each time, prints "done" and exits 0.

#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace kro::vsthost;

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <plugin.so>\n", argv[0]);
        return 2;
    }

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 2;
    }

    PluginInstance instance (std::make_shared<const PluginLibrary> (argv[1]));

    if (instance.dispatch (effEditOpen, 0, 0, nullptr) != 0)
    {
        std::fprintf (stderr, "the editor opened without a parent window\n");
        return 1;
    }

    // Any reply to what the plug-in sent meanwhile arrives as its loop runs.
    for (int i = 0; i < 10; ++i)
    {
        instance.dispatch (effEditIdle);
        std::this_thread::sleep_for (std::chrono::milliseconds (15));
    }

    for (int opening = 0; opening < 2; ++opening)
    {
        ERect* rect = nullptr;
        instance.dispatch (effEditGetRect, 0, 0, &rect);

        if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top)
        {
            std::fprintf (stderr, "no editor size\n");
            return 1;
        }

        const int screen = DefaultScreen (display);
        const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0,
                                                 (unsigned) (rect->right - rect->left), (unsigned) (rect->bottom - rect->top),
                                                 0, BlackPixel (display, screen), BlackPixel (display, screen));
        XMapWindow (display, window);
        XSync (display, False);

        if (instance.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window)) == 0)
        {
            std::fprintf (stderr, "the editor did not open\n");
            return 1;
        }

        for (int i = 0; i < 35; ++i)
        {
            instance.dispatch (effEditIdle);
            std::this_thread::sleep_for (std::chrono::milliseconds (15));
        }

        instance.dispatch (effEditClose);
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    XCloseDisplay (display);
    std::printf ("done\n");
    return 0;
}
