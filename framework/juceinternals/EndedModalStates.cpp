/*
 * Runs the modal manager's pending update at once, if a manager exists; none is created when there
 * is none.
 */
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceInternals.h"
#include "EndedModalStates.h"

namespace Velmaren::JuceInternals
{

namespace
{
    struct ModalManagerAccess : juce::ModalComponentManager
    {
        // A member pointer named through the derived class can be applied to any manager object.
        static void finishEnded (juce::ModalComponentManager& manager)
        {
            (manager.*(&ModalManagerAccess::handleAsyncUpdate))();
        }
    };
} // namespace

void finishEndedModalStates()
{
    if (auto* manager = juce::ModalComponentManager::getInstanceWithoutCreating())
        ModalManagerAccess::finishEnded (*manager);
}

} // namespace Velmaren::JuceInternals
