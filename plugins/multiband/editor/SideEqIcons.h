#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The pictures of the side EQ's shapes, in the shape box and its menu: each a 50 x 50
    drawing of the filter's response with 5-pixel strokes. The strokes are pure red, the
    colour the look-and-feel's menu replaces with its item's text colour, so that an icon
    shows on the menu whether its row is highlighted or not; the box draws the outline in
    its own text colour. */
namespace SideEqIcons
{
    enum Icon { bandPass, notch, highShelf, lowShelf, bell, highPass, lowPass, numIcons };

    /** The icon's SVG text. */
    const char* svgOf (Icon icon);

    std::unique_ptr<juce::Drawable> create (Icon icon);
}
