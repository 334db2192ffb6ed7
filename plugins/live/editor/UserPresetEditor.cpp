/*
 * Builds the store prompt: a veil the size of its parent, dimmed with translucent black, holding a
 * centred box with the name field above a Cancel and Accept row. Both buttons report their clicks
 * to the listener given, and the destructor removes that listener again.
 */
#include "UserPresetEditor.h"

namespace
{
    constexpr int boxWidth = 300, boxHeight = 100;
    constexpr int boxTop = 20, inset = 8, fieldHeight = 26, buttonRowHeight = 28, buttonGap = 8;
}

KROLVEditor::UserPresetEditor::UserPresetEditor (int slotToStore, const juce::String& name, juce::Button::Listener* buttonListener)
    : slot (slotToStore), listener (buttonListener)
{
    nameField.setMultiLine (false);
    nameField.setText (name, false);
    // Selecting the offered name lets typing replace it at once.
    nameField.selectAll();
    box.addAndMakeVisible (nameField);

    for (auto* button : { &cancelButton, &acceptButton })
    {
        button->setButtonText (button == &cancelButton ? "Cancel" : "Accept");
        button->setClickingTogglesState (false);
        button->addListener (listener);
        box.addAndMakeVisible (*button);
    }

    addAndMakeVisible (box);
    setAlwaysOnTop (true);
}

KROLVEditor::UserPresetEditor::~UserPresetEditor()
{
    cancelButton.removeListener (listener);
    acceptButton.removeListener (listener);
}

void KROLVEditor::UserPresetEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 76));
}

void KROLVEditor::UserPresetEditor::resized()
{
    box.setBounds ((getWidth() - boxWidth) / 2, (getHeight() - boxHeight) / 2, boxWidth, boxHeight);

    auto area = box.getLocalBounds().withTrimmedTop (boxTop).reduced (inset);
    nameField.setBounds (area.removeFromTop (fieldHeight));

    auto buttons = area.removeFromBottom (buttonRowHeight);
    // Each button gets half of what is left after the gap. The 300-pixel box less 8 on each side
    // is 284, so each button is (284 − 8) / 2 = 138 wide.
    const auto half = juce::jmax (0, (buttons.getWidth() - buttonGap) / 2);
    cancelButton.setBounds (buttons.removeFromLeft (half));
    acceptButton.setBounds (buttons.removeFromRight (half));
}
