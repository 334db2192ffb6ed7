#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** Control + alt + left button (nothing else held) is left alone by every framework
    widget: hosts and window managers use it for their own gestures. */
inline bool isReservedClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.getRawFlags() == (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier
                                  | juce::ModifierKeys::leftButtonModifier);
}

/** Decides the reserved-click rule once per press, at mouse-down, for the drags and the
    release of that press: a press taken normally always ends normally, whatever keys
    are held when the button comes up (else a momentary button would stay on). */
class ReservedPress
{
public:
    /** Call at mouse-down; true when this press is to be ignored. */
    bool begin (const juce::MouseEvent& e) noexcept
    {
        reserved = isReservedClick (e.mods);
        return reserved;
    }

    /** True while the current press (its drags and its release) is to be ignored. */
    bool isReserved() const noexcept { return reserved; }

private:
    bool reserved = false;
};

/** Clicks reach the component and its children only while it is enabled; the pointing
    hand shows that it can be used.

    The rule of every framework widget: what enablement decides (whether clicks reach the
    widget and its children, its cursor, whether a click opens a value box) follows
    isEnabled() as it is now. A widget applies it in enablementChanged and again in
    parentHierarchyChanged, since JUCE tells a widget that joins a disabled parent nothing,
    and keeps nothing of it from when the widget, or a part of it such as a slider's value
    box, was made: a box made while its knob was disabled opens on one click once the knob
    is enabled, as a box made enabled does. A flag its owner sets besides enablement (a
    ruler or handle that takes no clicks at all) is the widget's own, read where the
    widget applies its enablement, so that neither undoes the other. */
inline void applyClickEnablement (juce::Component& component)
{
    const auto enabled = component.isEnabled();
    component.setInterceptsMouseClicks (enabled, enabled);
    component.setMouseCursor (enabled ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

/** Drops the keyboard focus when the component or one of its children holds it. */
inline void dropFocusIfHeldBy (juce::Component& component)
{
    if (component.hasKeyboardFocus (true))
        juce::Component::unfocusAllComponents();
}

} // namespace Velmaren
