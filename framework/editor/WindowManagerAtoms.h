#pragma once

namespace Velmaren
{

/** Host's thread, before an editor opens: creates the window-manager atoms that JUCE's
    windows name, on the editor's display, and has JUCE read them again.

    JUCE looks these atoms up without creating them. On an X server without a window
    manager they do not exist, and JUCE then sends requests naming atom 0; a host that
    keeps Xlib's default error handler ends at the first of them. */
void internWindowManagerAtoms();

} // namespace Velmaren
