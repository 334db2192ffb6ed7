/*
 * Draws the shared look. Bevelled panels and ellipses get a vertical dark-to-light gradient that
 * fades to clear in its middle half, then a flat fill inset by a border. Highlight and shading
 * overlays and a level colour strip are drawn here as well.
 */
#include "Drawing.h"

#include "Palette.h"

#include "../gl/SpectrumColourScale.h"

namespace Velmaren
{
namespace
{

juce::ColourGradient bevelGradient (juce::Rectangle<float> r)
{
    juce::ColourGradient gradient (Palette::bevelDark, 0.0f, r.getY(), Palette::bevelLight, 0.0f, r.getBottom(), false);
    // Stops at 0.25 and 0.75 fade the ends to transparent, so the bevel shows only near the top
    // and bottom edges.
    gradient.addColour (0.25, Palette::bevelDark.withAlpha (0.0f));
    gradient.addColour (0.75, Palette::bevelLight.withAlpha (0.0f));
    return gradient;
}

} // namespace

juce::Rectangle<float> insetNotBelowZero (juce::Rectangle<float> r, float inset)
{
    return { r.getX() + inset, r.getY() + inset,
             juce::jmax (r.getWidth() - 2.0f * inset, 0.0f), juce::jmax (r.getHeight() - 2.0f * inset, 0.0f) };
}

juce::Path roundedRectangle (juce::Rectangle<float> r, float cornerSize,
                             bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    juce::Path path;
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, cornerSize,
                              topLeft, topRight, bottomLeft, bottomRight);
    return path;
}

void drawGradientPanel (juce::Graphics& g, const juce::Colour& fill,
                        bool topLeft, bool topRight, bool bottomLeft, bool bottomRight,
                        juce::Rectangle<float> r, float cornerSize, float border)
{
    auto outline = roundedRectangle (r, cornerSize, topLeft, topRight, bottomLeft, bottomRight);
    g.setGradientFill (bevelGradient (r));
    g.fillPath (outline);

    // An empty rectangle would divide by zero in the scale below, so only the bevel is drawn.
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return;

    const auto centre = r.getCentre();
    // Scaling by 1 - border/width about the centre shrinks the outline by the border in total. For
    // example, a panel 100 wide with a border of 4 scales by 0.96, leaving 2 on each side.
    outline.applyTransform (juce::AffineTransform::scale (1.0f - border / r.getWidth(), 1.0f - border / r.getHeight(),
                                                          centre.x, centre.y));
    g.setColour (fill);
    g.fillPath (outline);
}

void drawGradientPanelVariant (juce::Graphics& g, juce::Path& path, const juce::Colour& fill, float border)
{
    const auto b = path.getBounds();
    g.setGradientFill (bevelGradient (b));
    g.fillPath (path);

    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return;

    // The translation is scaled with the path: callers' panels are laid out on this.
    const auto sx = 1.0f - border / b.getWidth(), sy = 1.0f - border / b.getHeight();
    const auto centre = b.getCentre();
    // With sx = 0.96 and a centre at 50, the translation is 2. Scaled, the centre lands at 0.96 ×
    // 52 = 49.92, not 50.
    path.applyTransform (juce::AffineTransform::translation (centre.x - sx * centre.x, centre.y - sy * centre.y)
                             .scaled (sx, sy));
    g.setColour (fill);
    g.fillPath (path);
}

void drawGradientEllipse (juce::Graphics& g, const juce::Colour& fill, juce::Rectangle<float> r, float border)
{
    g.setGradientFill (bevelGradient (r));
    g.fillEllipse (r);
    g.setColour (fill);
    g.fillEllipse (insetNotBelowZero (r, border));
}

void fillRoundedHighlight (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float cornerSize)
{
    // The gradient runs across the shorter side: top to bottom for a wide rectangle, left to right
    // for a tall one. The highlight sits at its middle.
    const auto acrossHeight = r.getWidth() >= r.getHeight();
    const auto end = acrossHeight ? juce::Point<float> (r.getX(), r.getBottom()) : juce::Point<float> (r.getRight(), r.getY());
    juce::ColourGradient gradient (colour, r.getPosition(), colour, end, false);
    gradient.addColour (0.5, colour.overlaidWith (Palette::shadeLight));
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (r, cornerSize);
}

void drawRoundedShading (juce::Graphics& g, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight,
                         bool inverted, juce::Rectangle<float> r, float cornerSize, float inset)
{
    const auto i = insetNotBelowZero (r, inset);

    if (i.getHeight() <= 0.0f)
        return;

    const auto c1 = inverted ? Palette::shadeDark : Palette::shadeLight;
    const auto c2 = inverted ? Palette::shadeLight : Palette::shadeDark;
    juce::ColourGradient gradient (c1, 0.0f, i.getY(), c2, 0.0f, i.getBottom(), false);
    // The first fade stop is at the corner's share of the height, clamped to [0, 1]. For example,
    // a corner of 4 on a height of 20 puts it at 0.2.
    gradient.addColour (juce::jlimit (0.0, 1.0, (double) (cornerSize / i.getHeight())), c1.withAlpha (0.0f));
    gradient.addColour (0.66, c2.withAlpha (0.0f));
    g.setGradientFill (gradient);
    g.fillPath (roundedRectangle (i, cornerSize, topLeft, topRight, bottomLeft, bottomRight));
}

void drawShading (juce::Graphics& g, bool inverted, juce::Rectangle<float> r, float inset)
{
    const auto c1 = inverted ? Palette::shadeDark : Palette::shadeLight;
    const auto c2 = inverted ? Palette::shadeLight : Palette::shadeDark;
    const juce::Point<float> centre (r.getCentreX(), r.getY());
    // The gradient is radial, centred at the top middle with a radius of the full height, so the
    // first colour sits at the ellipse's top.
    juce::ColourGradient gradient (c1, centre, c2, centre.translated (0.0f, r.getHeight()), true);
    gradient.addColour (0.5, c1.withAlpha (0.0f));
    gradient.addColour (0.66, c2.withAlpha (0.0f));
    g.setGradientFill (gradient);
    g.fillEllipse (insetNotBelowZero (r, inset));
}

void drawLevelColourScale (juce::Graphics& g, const juce::ColourGradient& levels, float width, float height, float shift, bool enabled)
{
    const auto top = height * shift;
    const auto edge = enabled ? 0.5f : 0.0f;
    const SpectrumColourScale scale (levels);

    g.setColour (SpectrumColourScale::toColour (scale.colourAt (0.0f)));
    // The bottom colour fills from half a pixel inside the shifted strip's bottom down to height.
    // With shift -0.1 and height 100 that is 89.5 to 100; with a positive shift the fill is empty.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (0.0f, top + height - edge, width, juce::jmax (height, top + height - edge)));
    g.setColour (SpectrumColourScale::toColour (scale.colourAt (1.0f)));
    // The top colour fills from 0 (or from the strip's top when it is above 0) to half a pixel
    // into the strip. With shift 0.1 and height 100 that is 0 to 10.5.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (0.0f, juce::jmin (0.0f, top + edge), width, top + edge));

    g.setGradientFill (scale.asGradient ({ 0.0f, top + height }, { 0.0f, top }));
    g.fillRect (0.0f, top, width, height);
}

} // namespace Velmaren
