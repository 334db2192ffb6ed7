#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** Who has an editor's keyboard. A control has it only when the user gave it with Tab:
    while none of the editor's controls has it (after a click beside them, or once a
    control let it go), Tab gives it to the first control in the editor's focus order and
    shift + Tab to the last; from a control, Tab goes on to the next, as JUCE moves it.
    A click on anything but the control that has the keyboard takes it from a control
    that takes none from a click (a knob, a dial, a button): a click on a display, a
    ruler or the background gives the keyboard to no control.

    JUCE hands a key that no component has the keyboard for to the window's own component
    and moves nothing on Tab then, so this listens to that component, whichever window
    the editor is in. Message thread only. */
class ControlFocus : private juce::KeyListener,
                     private juce::MouseListener,
                     private juce::ComponentMovementWatcher
{
public:
    /** The editor is the focus container of its controls. */
    explicit ControlFocus (juce::Component& editor);
    ~ControlFocus() override;

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void mouseDown (const juce::MouseEvent& e) override;

    void componentPeerChanged() override;
    void componentMovedOrResized (bool, bool) override {}
    void componentVisibilityChanged() override {}
    using juce::ComponentMovementWatcher::componentMovedOrResized;

    /** The control that has the keyboard, or null when none of the editor's has it. */
    juce::Component* focusedControl() const;
    void listenTo (juce::Component* window);

    juce::Component& editor;
    juce::Component::SafePointer<juce::Component> window;

    JUCE_DECLARE_NON_COPYABLE (ControlFocus)
};

} // namespace Velmaren
