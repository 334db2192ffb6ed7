/*
 * Follows the editor from window to window, listening for keys and clicks on whichever window
 * component holds it. On a plain Tab or shift + Tab while none of its controls has the keyboard,
 * it enters the editor's focus order at one end. On a click beside the focused control it takes
 * the keyboard from a control that takes none from a click.
 */
#include "ControlFocus.h"

namespace Velmaren
{

ControlFocus::ControlFocus (juce::Component& editorToServe)
    : juce::ComponentMovementWatcher (&editorToServe), editor (editorToServe)
{
    // The editor may already be on a window when this is made; the watcher reports only later
    // changes of peer.
    componentPeerChanged();
}

ControlFocus::~ControlFocus()
{
    listenTo (nullptr);
}

void ControlFocus::componentPeerChanged()
{
    auto* peer = editor.getPeer();
    listenTo (peer != nullptr ? &peer->getComponent() : nullptr);
}

void ControlFocus::listenTo (juce::Component* newWindow)
{
    // The same window again adds no second pair of listeners.
    if (newWindow == window.getComponent())
        return;

    if (auto* old = window.getComponent())
    {
        old->removeKeyListener (this);
        old->removeMouseListener (this);
    }

    window = newWindow;

    if (newWindow != nullptr)
    {
        newWindow->addKeyListener (this);
        // Listening to children too, so a click on any component in the window reaches mouseDown.
        newWindow->addMouseListener (this, true);
    }
}

juce::Component* ControlFocus::focusedControl() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && editor.isParentOf (focused) ? focused : nullptr;
}

bool ControlFocus::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto modifiers = key.getModifiers();

    // Returning false lets any other key, or a Tab while a control already has the keyboard, go on
    // to JUCE as usual.
    if (key.getKeyCode() != juce::KeyPress::tabKey || modifiers.withoutFlags (juce::ModifierKeys::shiftModifier).isAnyModifierKeyDown()
        || focusedControl() != nullptr)
        return false;

    const auto controls = editor.createKeyboardFocusTraverser()->getAllComponents (&editor);

    if (controls.empty())
        return false;

    // JUCE's own Tab from the last control comes round to the first (shift + Tab from the
    // first to the last) and focuses it as Tab does: a value box opens its text editor.
    const auto forwards = ! modifiers.isShiftDown();
    (forwards ? controls.back() : controls.front())->moveKeyboardFocusToSibling (forwards);
    return true;
}

void ControlFocus::mouseDown (const juce::MouseEvent& e)
{
    auto* control = focusedControl();
    auto* clicked = e.originalComponent;

    if (control == nullptr || control->getMouseClickGrabsKeyboardFocus() || control == clicked || control->isParentOf (clicked))
        return;

    control->giveAwayKeyboardFocus();
}

} // namespace Velmaren
