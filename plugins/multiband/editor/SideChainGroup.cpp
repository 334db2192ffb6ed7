/*
 * Builds a group holding three click-toggled switches and a shape box whose popup menu carries
 * icons, places them at fixed pixel positions and paints the caption above its children. The
 * menu's item ids 1 to 9, set in fillShapeMenu, become band types only through bandTypeOfShape's
 * table, so ids and table entries must stay in the same order. setColours applies a palette to the
 * switches and nothing else; the shape box keeps its own colours.
 */
#include "SideChainGroup.h"

#include "SideEqIcons.h"

#include <framework/lookandfeel/Fonts.h>

namespace
{
// Shape items 1..9 as the handle's band types (the curve model's numbering).
constexpr int shapeBandTypes[] = { 1, 2, 7, 8, 15, 19, 13, 23, 24 };
} // namespace

SideChainGroup::SideChainGroup (Velmaren::LookAndFeel& looksToFollow)
    : looks (looksToFollow)
{
    externalKeyButton.setName ("Ext. Key");
    externalKeyButton.setButtonText ("Ext. Key");
    externalKeyButton.setTooltip ("External Key Input");
    sideEqInButton.setButtonText ("EQ");
    listenButton.setButtonText ("S");

    // Clicking toggles each switch's state, so the state stays until the next click.
    for (auto* button : { &externalKeyButton, &sideEqInButton, &listenButton })
    {
        button->setClickingTogglesState (true);
        addAndMakeVisible (button);
    }

    fillShapeMenu();
    shapeBox.setAlwaysShowItemImage (true);
    addAndMakeVisible (shapeBox);
}

void SideChainGroup::fillShapeMenu()
{
    auto& menu = *shapeBox.getRootMenu();
    // Each pass type gets a submenu of two slopes on consecutive ids: low pass takes 1 and 2, high
    // pass 3 and 4.
    const auto addPasses = [&menu] (const char* name, SideEqIcons::Icon icon, int firstId)
    {
        juce::PopupMenu slopes;
        slopes.addItem (firstId, "6dB");
        slopes.addItem (firstId + 1, "12dB");
        menu.addSubMenu (name, slopes, true, SideEqIcons::create (icon));
    };

    addPasses ("Low Pass", SideEqIcons::lowPass, 1);
    addPasses ("High Pass", SideEqIcons::highPass, 3);
    menu.addItem (5, "Low Shelf", true, false, SideEqIcons::create (SideEqIcons::lowShelf));
    menu.addItem (6, "High Shelf", true, false, SideEqIcons::create (SideEqIcons::highShelf));
    menu.addItem (7, "Bell", true, false, SideEqIcons::create (SideEqIcons::bell));
    menu.addItem (8, "Notch", true, false, SideEqIcons::create (SideEqIcons::notch));
    menu.addItem (9, "Search", true, false, SideEqIcons::create (SideEqIcons::bandPass));
}

int SideChainGroup::bandTypeOfShape (int shapeItem)
{
    // Ids outside 1 to 9, such as 0 when nothing is chosen, give 0 instead of reading past the
    // table; item 4 (high pass, 12dB) reads shapeBandTypes[3], which is 8.
    return shapeItem >= 1 && shapeItem <= 9 ? shapeBandTypes[shapeItem - 1] : 0;
}

void SideChainGroup::setColours (const MultibandColours::Palette& palette)
{
    MultibandColours::colourSwitch (externalKeyButton, palette, palette.green, MultibandColours::greyText);
    // The listen switch lights amber and uses the palette's solo off-text; the other two light
    // green with grey text.
    MultibandColours::colourSwitch (listenButton, palette, palette.amber, palette.soloTextOff);
    MultibandColours::colourSwitch (sideEqInButton, palette, palette.green, MultibandColours::greyText);
}

void SideChainGroup::resized()
{
    // Two columns at x 4 and 53 and two rows at y 19 and 51 leave the strip above free for the
    // caption.
    externalKeyButton.setBounds (4, 19, 47, 30);
    sideEqInButton.setBounds (53, 19, 44, 30);
    listenButton.setBounds (4, 51, 47, 30);
    shapeBox.setBounds (53, 51, 44, 30);
}

void SideChainGroup::paintOverChildren (juce::Graphics& g)
{
    g.setColour (looks.getUIColour (4));
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f));
    // Drawn after the children, inset 7 by 5 from the top left, with the look-and-feel's UI colour
    // 4.
    g.drawText ("Sidechain Input", 7, 5, getWidth() - 12, getHeight() - 12, juce::Justification::topLeft, true);
}
