#include "EditorClosing.h"

#include <framework/juceinternals/EndedModalStates.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

void EditorClosing::endWhatIsInFlight()
{
    juce::PopupMenu::dismissAllActiveMenus();

    // Every modal component of the library, this editor's or not: JUCE's client keeps the
    // editor whenever any is modal. Each in turn, from a list taken first, as ending one
    // may end another.
    juce::Array<juce::Component::SafePointer<juce::Component>> modal;

    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        modal.add (juce::Component::getCurrentlyModalComponent (i));

    for (auto& component : modal)
        if (component != nullptr)
            component->exitModalState (0);

    // A dismissed menu's window stands at the screen's root, outside the host's window,
    // until JUCE's loop finishes the ended states: after this close no loop of the host's
    // runs for it.
    JuceInternals::finishEndedModalStates();
}

} // namespace Velmaren
