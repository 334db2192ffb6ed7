#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Velmaren
{

/** The shared primitives every widget face is built from. */

/** A bevelled rounded panel: the bevel gradient over the outline, then the outline
    shrunk by the border filled flat. */
void drawGradientPanel (juce::Graphics& g, const juce::Colour& fill,
                        bool topLeft, bool topRight, bool bottomLeft, bool bottomRight,
                        juce::Rectangle<float> r, float cornerSize, float border);

/** The gradient panel for any outline: the bevel gradient over the path, then the path
    shrunk by the border (the caller's path keeps that change) filled flat. */
void drawGradientPanelVariant (juce::Graphics& g, juce::Path& path, const juce::Colour& fill, float border);

/** The bevel gradient over the ellipse in r, then the ellipse inset by the border filled flat. */
void drawGradientEllipse (juce::Graphics& g, const juce::Colour& fill, juce::Rectangle<float> r, float border);

/** A rounded fill with a soft highlight across the shorter side. */
void fillRoundedHighlight (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float cornerSize);

/** A vertical light-to-dark shading overlay (dark-to-light when inverted) on a rounded rectangle. */
void drawRoundedShading (juce::Graphics& g, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight,
                         bool inverted, juce::Rectangle<float> r, float cornerSize, float inset);

/** The shading overlay as a radial fill of the ellipse in r. */
void drawShading (juce::Graphics& g, bool inverted, juce::Rectangle<float> r, float inset);

/** r inset on every side, its size not below 0. */
juce::Rectangle<float> insetNotBelowZero (juce::Rectangle<float> r, float inset);

/** A rounded rectangle with only the given corners rounded. */
juce::Path roundedRectangle (juce::Rectangle<float> r, float cornerSize,
                             bool topLeft = true, bool topRight = true, bool bottomLeft = true, bool bottomRight = true);

/** A spectrum's level-to-colour scale, as the spectrum maps levels to colours
    (SpectrumColourScale), as a vertical strip from (0, 0) to (width, height): the bottom of
    the level axis at the bottom, its top at the top, moved down by shift (a proportion of
    the height, as an analyser's trim moves it), the end colours continuing beyond it. On an
    enabled component the two fills overlap the scale by half a pixel, so no seam shows. */
void drawLevelColourScale (juce::Graphics& g, const juce::ColourGradient& levels, float width, float height, float shift, bool enabled);

} // namespace Velmaren
