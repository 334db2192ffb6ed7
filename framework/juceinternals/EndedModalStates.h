#pragma once

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's ModalComponentManager, whose protected handleAsyncUpdate (run
   when the message loop next gets to it) calls the callbacks of every modal state that
   has ended and deletes what they own, a PopupMenu's window among them (its completion
   callback owns the menu's window, a window of its own at the screen's root). It is
   reached here through a pointer to the member, named in a class derived from the
   manager. A JUCE that renames the function or stops letting a derived class name it
   fails to build here; one that frees ended states elsewhere leaves a dismissed menu's
   window until its loop runs again. */

/** Message thread: what the modal states that have ended leave behind (their callbacks,
    the windows of dismissed menus) goes now, not when the message loop next runs. */
void finishEndedModalStates();

} // namespace Velmaren::JuceInternals
