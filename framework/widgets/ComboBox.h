#pragma once

#include "ReservedPress.h"
#include "WheelSteps.h"

namespace Velmaren
{

/** The framework's drop-down selector: the popup opens on mouse-down inside the plug-in
    window, alt-click selects a reset item, and the selected item's image can stand in
    for its text. The wheel steps through the items, each step announced before it
    changes the selection (WheelSteps). */
class ComboBox : public juce::ComboBox,
                 public WheelSteps
{
public:
    ComboBox();

    /** The item that alt + left-click selects. */
    void setResetId (int id) noexcept { resetId = id; }
    int getResetId() const noexcept { return resetId; }

    void setAlwaysShowItemImage (bool shouldShow);

    /** Pixels kept free left of the text. */
    int labelIndent = 0;

    /** The image shown in place of the text, or null while the text shows. */
    const juce::Drawable* getDisplayedImage() const noexcept { return displayedImage.get(); }

    /** The item whose image stands for the selection of id inside menu: inside a
        sub-menu that is the item that opens it (owner). */
    const juce::PopupMenu::Item* findItem (int id, const juce::PopupMenu& menu, const juce::PopupMenu::Item* owner) const;

    static void popupMenuFinished (int result, ComboBox* box);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    void colourChanged() override;
    void showPopup() override;
    void valueChanged (juce::Value&) override;

private:
    void applyEnablement();
    bool showsImageOf (const juce::PopupMenu::Item& item) const;
    juce::Label* findTextLabel() const;

    std::unique_ptr<juce::Drawable> displayedImage;
    bool alwaysShowItemImage = false;
    int resetId = 0;
    ReservedPress reservedPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBox)
};

} // namespace Velmaren
