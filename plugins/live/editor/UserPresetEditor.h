#pragma once

#include "KROLVEditor.h"

#include <framework/widgets/Button.h>

/** The name prompt of a user-preset store: a dimmed veil over the whole editor with a box
    holding the name field, "Cancel" and "Accept". Both buttons go to the listener (the
    editor), which stores on "Accept" and closes the prompt either way. */
class KROLVEditor::UserPresetEditor : public juce::Component
{
public:
    UserPresetEditor (int slot, const juce::String& name, juce::Button::Listener* listener);
    ~UserPresetEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getSlot() const noexcept                { return slot; }
    juce::String getName() const                { return nameField.getText(); }
    bool isAccept (const juce::Button* button) const noexcept  { return button == &acceptButton; }
    bool isCancel (const juce::Button* button) const noexcept  { return button == &cancelButton; }

    juce::TextEditor nameField;

private:
    Velmaren::Button cancelButton, acceptButton;
    const int slot;
    juce::GroupComponent box { {}, {} };
    juce::Button::Listener* listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetEditor)
};
