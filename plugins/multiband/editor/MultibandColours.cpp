/*
 * Picks one of two fixed palettes by the theme flag, forwards dimming to the shared look-and-feel,
 * and sets a switch's four colour ids from a palette and two chosen colours. Callers get a palette
 * from forTheme and pass it to colourSwitch for each switch.
 */
#include "MultibandColours.h"

#include <framework/lookandfeel/LookAndFeel.h>

namespace MultibandColours
{

Palette forTheme (bool modern)
{
    // The braced values fill Palette's fields in declaration order, so reordering the struct's
    // fields or these values changes which colour each field gets.
    if (modern)
        return { juce::Colour (0xff78a518), juce::Colour (0xff3b87c6), juce::Colour (0xfffcbf08), juce::Colour (0xffba0707),
                 juce::Colour (0xffdedede), juce::Colour (0xff323133), juce::Colour (0xff888888) };

    // In this theme rulerText repeats the first value and soloTextOff the third.
    return { juce::Colour (0xff73b46e), juce::Colour (0xff8bdaef), juce::Colour (0xffddc721), juce::Colour (0xffe04141),
             juce::Colour (0xff73b46e), juce::Colour (0xff000000), juce::Colour (0xffddc721) };
}

juce::Colour dimmed (juce::Colour colour, float brightness)
{
    return Velmaren::LookAndFeel::disabledColour (colour, brightness);
}

void colourSwitch (Velmaren::Button& button, const Palette& palette, juce::Colour on, juce::Colour textOff)
{
    button.setColour (Velmaren::Button::backgroundOffColourId, palette.buttonOff);
    // Lit text is black in both themes, whatever the palette.
    button.setColour (Velmaren::Button::textOnColourId, juce::Colours::black);
    button.setColour (Velmaren::Button::backgroundOnColourId, on);
    button.setColour (Velmaren::Button::textOffColourId, textOff);
}

} // namespace MultibandColours
