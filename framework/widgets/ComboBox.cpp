/*
 * Gives the selector its behaviour. Mouse-down opens a popup menu parented to the outermost
 * AudioProcessorEditor, alt with only the left button selects resetId, and each wheel step is
 * announced through WheelSteps before the base class moves the selection. The popup's result comes
 * back through popupMenuFinished, which selects the chosen id asynchronously and drops focus.
 * After every selection change, valueChanged looks the id up with findItem. Where the matching
 * item, or the sub-menu item that owns it, has an image, it hides the text label and keeps a copy
 * of that image in displayedImage. lookAndFeelChanged makes the base class's label inert and
 * forwards its mouse events to the box.
 */
#include "ComboBox.h"

#include "../lookandfeel/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Velmaren
{

ComboBox::ComboBox()
{
    setScrollWheelEnabled (true);
    setJustificationType (juce::Justification::centred);
    // Runs once here, since enablementChanged fires only on later changes.
    applyEnablement();
}

void ComboBox::applyEnablement()
{
    // The box takes every click itself, also those on its text label.
    const auto enabled = isEnabled();
    // A disabled box takes no clicks at all, so they go to whatever lies behind it.
    setInterceptsMouseClicks (enabled, false);
    setMouseCursor (enabled ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void ComboBox::setAlwaysShowItemImage (bool shouldShow)
{
    // Returns early when nothing changes, so the lookup below runs only when the flag flips.
    if (shouldShow == alwaysShowItemImage)
        return;

    alwaysShowItemImage = shouldShow;
    // Re-runs the selection lookup, so the label and displayedImage follow the new flag at once.
    valueChanged (getSelectedIdAsValue());
}

void ComboBox::enablementChanged()
{
    applyEnablement();
    juce::ComboBox::enablementChanged();
}

void ComboBox::parentHierarchyChanged()
{
    juce::ComboBox::parentHierarchyChanged();
    applyEnablement();
}

void ComboBox::colourChanged()
{
    // Replaces the base class's colour handling with a repaint alone.
    repaint();
}

void ComboBox::mouseMove (const juce::MouseEvent& e)
{
    // The cursor is set on the component the event started in, which can be the text label, since
    // the label forwards its mouse events to the box.
    if (isEnabled() && e.originalComponent != nullptr)
        e.originalComponent->setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ComboBox::mouseEnter (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseEnter (e);
    repaint();
}

void ComboBox::mouseExit (const juce::MouseEvent& e)
{
    dropFocusIfHeldBy (*this);
    repaint();
    juce::ComboBox::mouseExit (e);
}

void ComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (reservedPress.begin (e))
        return;

    // The raw flags must equal exactly alt plus left button. With shift, ctrl or another mouse
    // button also down, the popup opens instead.
    if (e.mods.getRawFlags() == (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier))
    {
        setSelectedId (resetId, juce::sendNotificationAsync);
        return;
    }

    // The menu opens at mouse-down rather than at release; isPopupActive keeps a second menu from
    // opening over the first.
    if (! isPopupActive())
        showPopup();
}

void ComboBox::mouseUp (const juce::MouseEvent& e)
{
    // A reserved press and the alt-click reset skip the base class's release handling, so neither
    // also acts as a normal click.
    if (reservedPress.isReserved()
        || e.mods.getRawFlags() == (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier))
        return;

    juce::ComboBox::mouseUp (e);
}

void ComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The step is announced only while no popup is open; with the popup open, the wheel goes
    // straight to the base class.
    if (! isPopupActive())
        announceWheelStep();

    juce::ComboBox::mouseWheelMove (e, wheel);
}

void ComboBox::showPopup()
{
    auto& menu = *getRootMenu();

    if (menu.getNumItems() == 0)
    {
        // An empty menu gets one disabled, unticked item with id 1 that shows
        // getTextWhenNoChoicesAvailable.
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
    }
    else
    {
        const auto selected = getSelectedId();

        // The iterator descends into sub-menus (true). Only the item whose id equals the selection
        // is ticked, and items with id 0 keep their tick state.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (auto& item = it.getItem(); item.itemID != 0)
                item.isTicked = item.itemID == selected;
    }

    menu.setLookAndFeel (&getLookAndFeel());

    // The menu opens inside the plug-in window, so that it follows the window's scaling:
    // its parent is the outermost editor around the box (the top-level editor).
    juce::Component* parent = getParentComponent();

    // Walking up to the root and overwriting parent at each editor leaves the outermost one. With
    // no editor above the box, parent stays its direct parent.
    for (auto* ancestor = getParentComponent(); ancestor != nullptr; ancestor = ancestor->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (ancestor) != nullptr)
            parent = ancestor;

    // The selected item is scrolled into view. The callback can receive a null box, which
    // popupMenuFinished checks.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withItemThatMustBeVisible (getSelectedId())
                            .withMinimumWidth (0)
                            .withMaximumNumColumns (1)
                            .withStandardItemHeight (30)
                            .withParentComponent (parent),
                        juce::ModalCallbackFunction::forComponent (popupMenuFinished, this));
}

void ComboBox::popupMenuFinished (int result, ComboBox* box)
{
    if (box == nullptr)
        return;

    box->hidePopup();

    // A result of 0 means the menu closed without a choice, so the selection stays as it was.
    if (result != 0)
        box->setSelectedId (result, juce::sendNotificationAsync);

    dropFocusIfHeldBy (*box);
    box->repaint();
}

bool ComboBox::showsImageOf (const juce::PopupMenu::Item& item) const
{
    // With the flag set, every found item counts as showing its image; valueChanged still shows
    // text when the item has no image.
    if (alwaysShowItemImage)
        return true;

    if (item.image == nullptr)
        return false;

    // A short text (a letter or two) shows better than a small picture.
    const auto font = getLookAndFeel().getComboBoxFont (const_cast<ComboBox&> (*this));
    // The image wins when the item has no text, or when its text is at least a quarter of the
    // box's width. In a 120-pixel box, text 30 pixels wide or wider gives way to the image, while
    // a 20-pixel letter stays as text.
    return item.text.isEmpty() || font.getStringWidthFloat (item.text) >= (float) (getWidth() / 4);
}

const juce::PopupMenu::Item* ComboBox::findItem (int id, const juce::PopupMenu& menu, const juce::PopupMenu::Item* owner) const
{
    // Iterates one level only (false) and recurses by hand, passing the first owner down, so a
    // match at any depth reports the top-level item that opens its branch.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
        {
            if (auto* found = findItem (id, *item.subMenu, owner != nullptr ? owner : &item))
                return found;
        }
        else if (item.itemID == id)
        {
            // Inside a sub-menu the owner is returned without passing showsImageOf; valueChanged
            // then checks whether it has an image.
            if (owner != nullptr)
                return owner;

            // A top-level match whose image is not shown lets the search go on to later items with
            // the same id.
            if (showsImageOf (item))
                return &item;
        }
    }

    return nullptr;
}

juce::Label* ComboBox::findTextLabel() const
{
    // The base class's text label is taken to be the first Label child.
    for (auto* child : getChildren())
        if (auto* textLabel = dynamic_cast<juce::Label*> (child))
            return textLabel;

    return nullptr;
}

void ComboBox::valueChanged (juce::Value& value)
{
    juce::ComboBox::valueChanged (value);

    const auto* found = findItem (getSelectedId(), *getRootMenu(), nullptr);

    if (auto* textLabel = findTextLabel())
    {
        // The label hides only when an item with an image was found. The image is copied, so
        // displayedImage does not point into the menu's item.
        const auto showImage = found != nullptr && found->image != nullptr;
        textLabel->setVisible (! showImage);
        displayedImage = showImage ? found->image->createCopy() : nullptr;
    }

    repaint();
}

void ComboBox::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();

    if (auto* textLabel = findTextLabel())
    {
        // The label is made inert: not editable, unfocusable, opaque off and taking no clicks. The
        // mouse listener added with children (true) hands its events to the box.
        textLabel->setEditable (false, false, false);
        textLabel->setWantsKeyboardFocus (false);
        textLabel->setMouseClickGrabsKeyboardFocus (false);
        textLabel->setOpaque (false);
        textLabel->setInterceptsMouseClicks (false, false);
        textLabel->setJustificationType (getJustificationType());
        textLabel->setLookAndFeel (&getLookAndFeel());
        textLabel->addMouseListener (this, true);
    }

    // Re-derives the image and the label's visibility for the label just configured.
    valueChanged (getSelectedIdAsValue());
}

} // namespace Velmaren
