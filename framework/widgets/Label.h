#pragma once

#include "ReservedPress.h"

namespace Velmaren
{

class Slider;

/** The framework's label, also the text box of sliders and combo boxes. Inside a slider
    it hands its mouse input to the slider, so that dragging the value text moves the
    value, and an edit left empty restores the previous text. It repaints when it is
    enabled or disabled, since its look follows that state. Clicks reach it while it is
    enabled (applyClickEnablement's rule), except where its owner takes them all: a combo
    box, and a slider whose box no one may type into.

    A wheel notch over another control changes that control while the box is edited, as
    it does at any other time: the notch ends the edit as a click elsewhere ends it (the
    text typed so far is taken), then reaches the control under the pointer. JUCE holds
    an edited box modal, and would hand the wheel to no component until a click. */
class Label : public juce::Label
{
public:
    Label();
    ~Label() override;

    /** Read by a label attachment's drag: the drag speed, and whether the drag is
        velocity-sensitive even without a velocity key. */
    float dragSensitivity = 1.0f;
    bool velocityDrag = false;

    Slider* getOwnerSlider() const noexcept { return ownerSlider; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;
    void editorShown (juce::TextEditor*) override;
    void editorAboutToBeHidden (juce::TextEditor*) override;

private:
    /** Hears the wheel events the edited box's modal state keeps from every other
        component (JUCE still tells the desktop's mouse listeners of them). */
    struct WheelBesideEdit : public juce::MouseListener
    {
        explicit WheelBesideEdit (Label& edited) : label (edited) {}
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

        Label& label;
    };

    void applyEnablement();
    void repaintOwnerIfOverlapping();
    bool isEditable() const noexcept { return isEditableOnSingleClick() || isEditableOnDoubleClick(); }

    juce::String rememberedText;
    Slider* ownerSlider = nullptr;
    ReservedPress reservedPress;
    WheelBesideEdit wheelBesideEdit { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label)
};

} // namespace Velmaren
