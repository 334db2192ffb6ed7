/*
 * Checks the framework's ComboBox: alt-click selection of the reset item, the popup of an empty
 * box, how a finished popup sets the selection, and when an item's image is shown in place of its
 * text. Box places the combo box in a parent window, and select sets an id silently and then
 * flushes pending messages so the display has caught up before a test reads it.
 */
#include "WidgetTestSupport.h"

#include <framework/widgets/ComboBox.h>

#include <gtest/gtest.h>

using Velmaren::ComboBox;

namespace
{

std::unique_ptr<juce::Drawable> squareImage()
{
    auto image = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    image->setPath (square);
    return image;
}

struct Box : Themed<ComboBox>
{
    // Inside a parent, as in an editor: the popup opens as the parent's child, not as a
    // window of its own.
    Box() : Themed (100, 24)
    {
        window.setSize (300, 300);
        window.addAndMakeVisible (widget);
    }

    // Runs before the window member is destroyed, so the widget is taken out of it first.
    ~Box() { window.removeChildComponent (&widget); }

    void select (int id)
    {
        widget.setSelectedId (id, juce::dontSendNotification);
        dispatchPendingMessages();
    }

    bool showsImage() const { return widget.getDisplayedImage() != nullptr; }

    juce::Component window;
};

} // namespace

TEST (ComboBox, AltClickSelectsTheResetItemLaterWithoutPopup)
{
    Box box;
    box.widget.addItemList ({ "One", "Two", "Three" }, 1);
    box.widget.setSelectedId (1, juce::dontSendNotification);
    box.widget.setResetId (3);
    int changes = 0;
    box.widget.onChange = [&changes] { ++changes; };

    MouseDriver mouse (box.widget);
    mouse.click ({ 50.0f, 12.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));

    // The reset item is selected at once, but onChange runs only once pending messages are
    // dispatched; no menu was opened, so there is nothing to dismiss.
    EXPECT_EQ (box.widget.getSelectedId(), 3);
    EXPECT_EQ (changes, 0);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    dispatchPendingMessages();
    EXPECT_EQ (changes, 1);
}

TEST (ComboBox, EmptyBoxOpensAMenuWithTheNoChoicesEntry)
{
    Box box;
    box.widget.setTextWhenNoChoicesAvailable ("(none)");

    box.widget.showPopup();

    // The menu was added to the parent window rather than opened as a window of its own.
    EXPECT_EQ (box.window.getNumChildComponents(), 2); // the box and its menu
    ASSERT_EQ (box.widget.getNumItems(), 1);
    // The no-choices text becomes a single item with id 1, and that item is disabled.
    EXPECT_EQ (box.widget.getItemId (0), 1);
    EXPECT_EQ (box.widget.getItemText (0), "(none)");
    EXPECT_FALSE (box.widget.isItemEnabled (1));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (ComboBox, DismissedPopupKeepsTheSelection)
{
    Box box;
    box.widget.addItemList ({ "One", "Two" }, 1);
    box.select (2);

    // A result of 0 is a dismissal and keeps the selection; a result of 1 selects item id 1.
    ComboBox::popupMenuFinished (0, &box.widget);
    dispatchPendingMessages();
    EXPECT_EQ (box.widget.getSelectedId(), 2);

    ComboBox::popupMenuFinished (1, &box.widget);
    dispatchPendingMessages();
    EXPECT_EQ (box.widget.getSelectedId(), 1);

    ComboBox::popupMenuFinished (2, nullptr); // the box is gone: nothing happens
}

TEST (ComboBox, ItemImageStandsInForTextThatWouldShowPoorly)
{
    Box box;
    auto& menu = *box.widget.getRootMenu();
    menu.addItem (1, "A", true, false, squareImage());            // a letter: narrower than a quarter of the box
    menu.addItem (2, {}, true, false, squareImage());             // no text at all
    menu.addItem (3, "Plain");                                    // no image

    juce::PopupMenu withImage, withoutImage;
    withImage.addItem (10, "Inside");
    withoutImage.addItem (20, "Inside too");
    menu.addSubMenu ("Group", withImage, true, squareImage());
    menu.addSubMenu ("Other", withoutImage);

    // Each pair is an id and whether an image should show. Only item 2, which has no text, and
    // item 10, which sits in a submenu that has an image, show one.
    const std::pair<int, bool> cases[] { { 1, false }, { 2, true }, { 3, false }, { 10, true }, { 20, false } };

    for (const auto& [id, image] : cases)
    {
        box.select (id);
        EXPECT_EQ (box.showsImage(), image) << "item " << id;
        // Child 0 is hidden exactly when the image shows.
        EXPECT_EQ (box.widget.getChildComponent (0)->isVisible(), ! image) << "item " << id;
    }

    box.select (1);
    // With this forced on, even item 1, with its one-letter text, shows its image.
    box.widget.setAlwaysShowItemImage (true);
    EXPECT_TRUE (box.showsImage());
}
