#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** Whether a component shows in its window: it and every parent visible, up to one on
    the desktop. juce::Component::isShowing also asks the window system whether the window
    is minimised, a round trip to the X server on every call, which meters refreshed many
    times a second cannot afford; the top-level editor hides its content anyway while no
    one can see the window, minimised or covered. */
inline bool isShowingInWindow (const juce::Component& component) noexcept
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;

        if (c->getParentComponent() == nullptr)
            return c->isOnDesktop();
    }

    return false;
}

} // namespace Velmaren
