#pragma once

#include <framework/widgets/Button.h>

/** The multiband editor's colours in each theme, how its switches wear them, and how a
    colour looks while the editor, or the part it is drawn on, is off. */
namespace MultibandColours
{
    struct Palette
    {
        juce::Colour green, blue, amber, red, rulerText, buttonOff, soloTextOff;
    };

    Palette forTheme (bool modern);

    /** The text of an unlit switch that is not a solo. */
    inline const juce::Colour greyText { 0xff888888 };

    /** Without any saturation, darker by the factor. */
    juce::Colour dimmed (juce::Colour colour, float brightness = 0.25f);

    /** A switch lit in the given colour, black text when lit. */
    void colourSwitch (Velmaren::Button& button, const Palette& palette, juce::Colour on, juce::Colour textOff);
}
