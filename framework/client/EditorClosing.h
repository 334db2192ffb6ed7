#pragma once

namespace Velmaren
{

/** Closing the editor, whichever way the host closes it: effEditClose, effClose with the
    editor still open, or effEditClose after the host has destroyed the window it gave the
    editor.

    The rule: nothing is sent to the X server about a window that is gone, and where the
    host takes our windows before we could know, no error about them reaches the host. The
    plug-in's windows (the editor's, its OpenGL context's) live inside the host's window
    and go with it, and a host destroys its window as soon as the close returns; a request
    naming a window that is gone is an X error, and a host that keeps Xlib's default error
    handler ends at the first. So:
    - A close takes the whole editor down there and then, while the host's window still
      stands, and leaves nothing of it for later, whatever is in flight: a value box being
      typed into or its menu, the settings menu, a held press or a drag. JUCE's client,
      finding a component modal at the close (a box being edited is, so is a menu), would
      keep the whole editor, its windows and its OpenGL context, for its timer to take
      down; no idle call runs that timer any more, so they went at the next open or at
      effClose, long after the host's window: every modal state ends here first, before
      the client sees the close.
    - A host that destroys its window before it closes the editor, or while a frame is on
      its way, has taken ours without telling: what JUCE then sends about them (it takes a
      window and an OpenGL context down only by naming them) fails, and those failures stay
      on the plug-in's own connections (JuceInternals::keepGoneWindowErrorsOnJucesDisplay).

    Message thread, or under the message manager's lock. */
class EditorClosing
{
public:
    /** As the host closes the editor, before JUCE's client does: every menu is dismissed
        and every modal state ended, so that the client deletes the editor at once. */
    static void endWhatIsInFlight();
};

} // namespace Velmaren
