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
      the client sees the close, and what an ended state leaves goes with it at once. A
      menu (a value box's, a combo box's) is a window of its own at the screen's root,
      outside the host's window, which JUCE takes down only when its loop next runs, once
      the host has stopped running it for this editor: the close finishes the ended states
      itself, so that no window of the editor, inside the host's or at the root, outlives
      the call.
    - A host that destroys its window at any moment of the editor's life, its first
      frames included, before it closes the editor, or while a frame is on its way, has
      taken ours without telling: what JUCE then sends about them (it takes a window and
      an OpenGL context down only by naming them, and its render thread may be swapping a
      frame's buffers) fails, and those failures stay on the plug-in's own connections,
      whichever extension made the request: the core protocol's and GLX's errors about a
      window or drawable that is not there (JuceInternals::keepGoneWindowErrorsOnJucesDisplay).
      Errors of the host's own requests come on its own connections, which we never touch.

    Message thread, or under the message manager's lock. */
class EditorClosing
{
public:
    /** As the host closes the editor, before JUCE's client does: every menu is dismissed
        and every modal state ended, so that the client deletes the editor at once. */
    static void endWhatIsInFlight();
};

} // namespace Velmaren
