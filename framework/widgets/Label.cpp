/*
 * Gives the framework's text label its click handling. Standing alone, it opens its editor on a
 * plain click; inside a Slider, it forwards presses, drags, releases and wheel to the slider, so
 * the value box drags like the slider itself. While the editor is open, the global listener
 * wheelBesideEdit catches wheel moves over components blocked by the label's modal state, ends the
 * edit and re-delivers the wheel. ownerSlider is re-read on every parent change. applyEnablement
 * re-runs on enablement, hierarchy change and mouse-enter, because whether the owner takes clicks
 * can change.
 */
#include "Label.h"

#include "Slider.h"

namespace Velmaren
{

Label::Label()
{
    setEditable (true, false, false);
    applyEnablement();
    setRepaintsOnMouseActivity (true);
    setMouseClickGrabsKeyboardFocus (true);
}

Label::~Label()
{
    // JUCE drops an open editor without telling editorAboutToBeHidden.
    if (isBeingEdited())
        juce::Desktop::getInstance().removeGlobalMouseListener (&wheelBesideEdit);
}

void Label::applyEnablement()
{
    // A combo box takes every click on its text itself, and a slider every click on a
    // value box it lets no one type into.
    const auto ownerTakesClicks = dynamic_cast<juce::ComboBox*> (getParentComponent()) != nullptr
                                  || (ownerSlider != nullptr && ! ownerSlider->isTextBoxEditable());
    const auto takesClicks = isEnabled() && ! ownerTakesClicks;
    setInterceptsMouseClicks (takesClicks, takesClicks);
    // The I-beam shows only when the label both takes clicks and is editable.
    setMouseCursor (takesClicks && isEditable() ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::NormalCursor);
}

void Label::enablementChanged()
{
    applyEnablement();
    repaint();
}

void Label::mouseEnter (const juce::MouseEvent& e)
{
    applyEnablement();
    juce::Label::mouseEnter (e);
}

void Label::mouseDown (const juce::MouseEvent& e)
{
    if (reservedPress.begin (e))
    {
        // A reserved press inside a slider drops every focus, so no value box stays focused.
        if (ownerSlider != nullptr)
            juce::Component::unfocusAllComponents();

        return;
    }

    if (ownerSlider != nullptr)
        ownerSlider->mouseDown (e);
}

void Label::mouseDrag (const juce::MouseEvent& e)
{
    if (reservedPress.isReserved())
    {
        if (ownerSlider != nullptr)
            juce::Component::unfocusAllComponents();

        return;
    }

    // A disabled slider gets no drag, and the label's cursor is left as it is.
    if (ownerSlider != nullptr && ownerSlider->isEnabled())
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        ownerSlider->mouseDrag (e);
    }
}

void Label::mouseUp (const juce::MouseEvent& e)
{
    if (reservedPress.isReserved())
    {
        if (ownerSlider != nullptr)
            juce::Component::unfocusAllComponents();

        return;
    }

    if (ownerSlider != nullptr)
    {
        // A drag on the value box drops focus before the slider sees the release.
        if (e.mouseWasDraggedSinceMouseDown())
            juce::Component::unfocusAllComponents();

        ownerSlider->mouseUp (e);
    }

    if (! isEditable())
        return;

    // A plain click, with no drag and no alt, opens the editor.
    if (! e.mouseWasDraggedSinceMouseDown() && ! e.mods.isAltDown())
    {
        showEditor();

        if (e.mods.isRightButtonDown())
            if (auto* textEditor = getCurrentTextEditor())
                textEditor->mouseDown (e.getEventRelativeTo (textEditor));
    }
    else if (hasKeyboardFocus (false))
    {
        // After a drag or alt-click, focus held by the label is dropped instead of opening the
        // editor.
        juce::Component::unfocusAllComponents();
    }
}

void Label::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (ownerSlider != nullptr)
        ownerSlider->mouseWheelMove (e, wheel);
    else
        juce::Component::mouseWheelMove (e, wheel);
}

void Label::parentHierarchyChanged()
{
    // Re-read before the base class and applyEnablement run, since both depend on the new parent.
    ownerSlider = dynamic_cast<Slider*> (getParentComponent());
    juce::Label::parentHierarchyChanged();
    applyEnablement();
}

void Label::repaintOwnerIfOverlapping()
{
    // The owner's hover overlay depends on whether its text box is being edited.
    const auto layout = ownerSlider->getLookAndFeel().getSliderLayout (*ownerSlider);

    // Repaints only when the slider's knob area and its text box overlap.
    if (layout.sliderBounds.intersects (layout.textBoxBounds))
        ownerSlider->repaint();
}

void Label::editorShown (juce::TextEditor* textEditor)
{
    // Kept so that an edit left empty can restore this text.
    rememberedText = getText();
    juce::Desktop::getInstance().addGlobalMouseListener (&wheelBesideEdit);

    if (ownerSlider != nullptr)
        repaintOwnerIfOverlapping();

    juce::Label::editorShown (textEditor);
}

void Label::editorAboutToBeHidden (juce::TextEditor* textEditor)
{
    juce::Desktop::getInstance().removeGlobalMouseListener (&wheelBesideEdit);

    if (ownerSlider != nullptr)
    {
        // An edit left empty restores the text it started from; the editor's text is
        // restored too, since JUCE takes it over when the editor closes.
        if (textEditor->getText().isEmpty())
        {
            setText (rememberedText, juce::dontSendNotification);
            textEditor->setText (rememberedText, false);
        }

        repaintOwnerIfOverlapping();
        // Ending an edit in a slider's box leaves no component focused.
        juce::Component::unfocusAllComponents();
    }

    juce::Label::editorAboutToBeHidden (textEditor);
}

void Label::WheelBesideEdit::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const juce::Component::SafePointer<juce::Component> target (e.eventComponent);

    // Acts only while this label is the modal component and the wheel is over a component that
    // this modality blocks.
    if (target == nullptr || juce::Component::getCurrentlyModalComponent() != &label
        || ! target->isCurrentlyBlockedByAnotherModalComponent())
        return;

    // Taken in screen space before the edit ends, because ending it can move or remove the target;
    // the SafePointer is checked again below.
    const auto screenPosition = target->localPointToGlobal (e.position);

    // Ends the edit as a click elsewhere does.
    label.inputAttemptWhenModal();

    // A target still blocked by another modal component gets nothing.
    if (target == nullptr || target->isCurrentlyBlockedByAnotherModalComponent())
        return;

    auto* peer = target->getPeer();

    if (peer == nullptr)
        return;

    // The wheel is re-sent through the peer at the same screen point, so whatever is under the
    // mouse receives it as a new event.
    peer->handleMouseWheel (e.source.getType(), peer->globalToLocal (screenPosition), e.eventTime.toMilliseconds(), wheel,
                            e.source.getIndex());
}

} // namespace Velmaren
