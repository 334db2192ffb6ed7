/*
 * Builds and draws the bar across the top of an editor window: the constructor loads the logo and
 * sets up two icon buttons, addButtonsTo makes them the window's children, layOut turns the width
 * and scale into the logo's box and the buttons' bounds, and paint fills the bar and draws the
 * logo and the name. paint reads logoBox as layOut last left it, so layOut must run before the
 * first paint and again whenever the width or scale changes.
 */
#include "EditorHeader.h"

#include "../lookandfeel/Fonts.h"

#include <VelmarenResources.h>

#include <cmath>

namespace Velmaren
{

namespace
{
    constexpr juce::uint32 headerIconColour = 0xffdedede;
    constexpr juce::uint32 bypassOnColour = 0xffadff2f;
}

EditorHeader::EditorHeader (bool useWideLogo)
    : wideLogo (useWideLogo)
{
    if (wideLogo)
    {
        logo = juce::Drawable::createFromImageData (VelmarenResources::logo_wide_svg, VelmarenResources::logo_wide_svgSize);
    }
    else
    {
        logo = juce::Drawable::createFromImageData (VelmarenResources::logo_svg, VelmarenResources::logo_svgSize);
        // Only the narrow logo has this one exact colour in its artwork replaced by a shade
        // darkened by 0.25.
        logo->replaceColour (juce::Colour (0xffff0000), juce::Colour (0xffff0000).darker (0.25f));
    }

    bypassButton.setName ("Momentary Bypass");
    bypassButton.setTooltip ("Momentary Bypass");
    // Clicks never flip the toggle state: MomentaryBypass sets it from the parameter, so the lit
    // look follows the bypass itself.
    bypassButton.setClickingTogglesState (false);
    bypassButton.setTriggeredOnMouseDown (true);
    bypassButton.setWantsKeyboardFocus (false);
    bypassButton.setClickMode (Button::momentary);
    bypassButton.setIcon (VelmarenResources::bypass_svg, VelmarenResources::bypass_svgSize);
    bypassButton.setColour (IconButton::iconColourId, juce::Colour (headerIconColour));
    bypassButton.setColour (IconButton::iconColourId + 2, juce::Colour (bypassOnColour));
    bypassButton.setColour (IconButton::iconColourId + 4, juce::Colour (bypassOnColour));

    settingsButton.setName ("Settings");
    settingsButton.setTooltip ("Settings");
    settingsButton.setTriggeredOnMouseDown (true);
    settingsButton.setIcon (VelmarenResources::settings_svg, VelmarenResources::settings_svgSize);
    settingsButton.setColour (IconButton::iconColourId, juce::Colour (headerIconColour));
    settingsButton.setWantsKeyboardFocus (false);
}

void EditorHeader::addButtonsTo (juce::Component& window)
{
    window.addAndMakeVisible (bypassButton);
    window.addAndMakeVisible (settingsButton);
}

void EditorHeader::layOut (int windowWidth, float s)
{
    // At scale 1: barHeight 40, iconSize 24, top 20 - 12 = 8, margin 12, gap 8; the two halves in
    // top are truncated separately, so the icons are centred to within a pixel.
    const auto barHeight = (int) ((float) height * s);
    const auto iconSize = (int) (0.6f * (float) barHeight);
    const auto top = (int) (0.5f * (float) barHeight) - (int) (0.5f * (float) iconSize);
    const auto margin = (int) (4.0f * s + 8.0f * s);
    const auto gap = (int) (8.0f * s);

    auto row = juce::Rectangle<int> (0, top, windowWidth, iconSize);
    row.removeFromLeft (margin);
    logoBox = row.removeFromLeft (wideLogo ? (int) (2.5f * (float) iconSize) : iconSize);

    // The row starts afresh at full width. With width 600 at scale 1, settings takes x 564 to 588
    // and bypass 532 to 556, each then shrunk by 2 pixels per side.
    row = juce::Rectangle<int> (0, top, windowWidth, iconSize);
    row.removeFromRight (margin);
    const auto settingsCell = row.removeFromRight (iconSize);
    row.removeFromRight (gap);
    const auto bypassCell = row.removeFromRight (iconSize);

    settingsButton.setBounds (settingsCell.reduced (2));
    bypassButton.setBounds (bypassCell.reduced (2));
}

void EditorHeader::paint (juce::Graphics& g, int windowWidth, int barHeight, const juce::String& name) const
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, windowWidth, barHeight);

    if (logo != nullptr)
        logo->drawWithin (g, logoBox.toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);

    const auto font = Fonts::getFont (Fonts::manropeRegular, 0.8f * (float) logoBox.getHeight());
    // The gap after the logo equals the logo's left margin: x 12 and width 24 give 48. The text
    // box is the measured width rounded up, so centring does not cut the name short.
    const auto textX = logoBox.getX() * 2 + logoBox.getWidth();

    g.setFont (font);
    g.setColour (juce::Colour (0xff888888));
    g.drawText (name, juce::Rectangle<int> (textX, logoBox.getY(), (int) std::ceil (font.getStringWidthFloat (name)), logoBox.getHeight()),
                juce::Justification::centred, true);
}

} // namespace Velmaren
