/*
 * Paints a needle meter in two layers: renderFace draws the static face once into an opaque image
 * kept in background, and paint copies that image, then adds the needle's shadow, a lamp glow that
 * follows the level, a glass highlight and the needle. setValue and reset turn a level into a
 * 0-to-1 needle position through proportionOf and repaint only when that position changes.
 * arcAngle places the coloured zones and every marker's tick and label, and paint's needle angle
 * spans the same quarter turn about a pivot 1.2 heights below the top edge. The face is built only
 * while background is invalid, so range, zones, logo and markers are read at the first paint
 * alone, and a later size change stretches the cached image.
 */
#include "VUMeter.h"

#include "Decibels.h"
#include "../lookandfeel/Fonts.h"

#include <VelmarenResources.h>

#include <cmath>

namespace Velmaren
{
namespace
{

constexpr auto pi = juce::MathConstants<float>::pi;
constexpr auto twoPi = juce::MathConstants<float>::twoPi;

// The scale spans a quarter turn, from 45 degrees left of vertical to 45 degrees right.
constexpr float scaleStartAngle = 0.875f * twoPi;
constexpr float scaleEndAngle = 1.125f * twoPi;

const juce::Colour transparent { 0x00000000 };

juce::Colour black (float alpha)
{
    return juce::Colours::black.withAlpha (alpha);
}

juce::Colour white (float alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}

juce::Colour warm (float alpha)
{
    // One lamp tint serves both the face's fixed lamp and paint's live glow; only the alpha
    // differs between them.
    return juce::Colour::fromFloatRGBA (0.9f, 0.7f, 0.5f, alpha);
}

/** A gradient with its extra stops, filled as the face's rounded outline. */
void fillFace (juce::Graphics& g, juce::Rectangle<float> area, juce::ColourGradient gradient,
               std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    // The gradient arrives by value, so the stops added here stay with this one fill.
    for (const auto& [position, colour] : stops)
        gradient.addColour (position, colour);

    g.setGradientFill (gradient);
    g.fillRoundedRectangle (area, 4.0f);
}

void strokeArc (juce::Graphics& g, juce::Point<float> pivot, float radius, float from, float to, juce::Colour colour)
{
    juce::Path arc;
    // Angles run clockwise from twelve o'clock, as juce::Path::addCentredArc takes them; the final
    // true starts the arc as its own subpath.
    arc.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, from, to, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (3.0f));
}

} // namespace

// Its face covers it whole (black outside the rounded face), so nothing behind it is
// painted again when the needle moves.
VUMeter::VUMeter()
{
    setOpaque (true);
}

float VUMeter::proportionOf (float decibels) const
{
    // Written as a negated test so that NaN ends give 0, as an empty or inverted range does, and
    // the needle rests at the scale start.
    if (! (range.end > range.start))
        return 0.0f;

    const auto value = juce::jlimit (range.start, range.end, range.snapToLegalValue (decibels));
    const auto proportion = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (value));
    // jlimit passes NaN through, since every comparison with it fails, so isfinite is the last
    // guard.
    return std::isfinite (proportion) ? proportion : 0.0f;
}

float VUMeter::arcAngle (float decibels) const
{
    const auto span = range.end - range.start;

    if (! (span > 0.0f))
        return scaleStartAngle;

    // Linear in decibels and not clamped: with range -60 to 0, -12 dB gives 48 × 0.25 / 60 + 0.875
    // = 1.075 turns, four fifths of the way from 0.875 to 1.125.
    return ((decibels - range.start) * 0.25f / span + 0.875f) * twoPi;
}

void VUMeter::setNeedle (float position)
{
    // Exact comparison, so only a real change costs a repaint.
    if (position == needle)
        return;

    needle = position;
    repaint();
}

void VUMeter::setValue (float linearLevel)
{
    setNeedle (proportionOf (levelToMeterDecibels (linearLevel)));
}

void VUMeter::reset()
{
    // range.start maps to 0 for any valid range, so this puts the needle at the scale start.
    setNeedle (proportionOf (range.start));
}

juce::MarkerList* VUMeter::getMarkers (bool)
{
    // The axis flag is ignored: one list serves both axes, and drawMarks reads each marker's
    // position as decibels.
    return &markers;
}

void VUMeter::drawMarks (juce::Graphics& g, juce::Point<float> pivot) const
{
    const auto h = (float) getHeight();
    const auto font = Fonts::getFont (Fonts::metropolisMedium, 10.0f);
    const auto b = (float) (int) (0.95f * h);
    g.setFont (font);

    for (int i = 0; i < markers.getNumMarkers(); ++i)
    {
        const auto& marker = *markers.getMarker (i);
        // Rotating by arcAngle minus pi turns the local downward axis outward from the pivot along
        // the marker's angle; the position is resolved with no scope.
        const auto radial = juce::AffineTransform::rotation (arcAngle ((float) marker.position.resolve (nullptr)) - pi)
                                .translated (pivot);

        {
            juce::Graphics::ScopedSaveState state (g);
            g.addTransform (radial);
            g.setColour (black (0.6f));
            // The tick spans radii 0.85h to 0.95h, centred on the 0.9h zone arc.
            g.drawLine (0.0f, 0.85f * h, 0.0f, 0.95f * h, 1.0f);
        }

        // Laid out on the tick's axis, then turned half a turn so that it reads upright.
        juce::Graphics::ScopedSaveState state (g);
        // Rotating by pi about (0, h) maps y to 2h - y: with h = 100, b is 95 and the 10-pixel box
        // from 95 to 105 lands at radii 105 down to 95, just past the tick's outer end.
        g.addTransform (juce::AffineTransform::rotation (pi, 0.0f, h).followedBy (radial));
        g.setColour (black (0.8f));
        const auto width = font.getStringWidthFloat (marker.name);
        g.drawText (marker.name, juce::Rectangle<float> (-width / 2.0f, b, width, 10.0f), juce::Justification::centred, false);
    }
}

void VUMeter::renderFace()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> area (w, h);
    const juce::Point<float> pivot (w / 2.0f, 1.2f * h);

    // Without alpha: outside the rounded face the image stays black.
    background = juce::Image (juce::Image::RGB, getWidth(), getHeight(), true);
    juce::Graphics g (background);

    // White base, a shadow offset 2 pixels down and right, then a translucent tint laid over the
    // base.
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (black (0.3f));
    g.fillRoundedRectangle (area.translated (2.0f, 2.0f), 4.0f);
    g.setColour (juce::Colour::fromFloatRGBA (0.68f, 0.66f, 0.48f, 0.7f));
    g.fillRoundedRectangle (area, 4.0f);

    if (showLogo)
    {
        // A null result, when the data can't be parsed, leaves the face without an emblem.
        if (auto emblem = juce::Drawable::createFromImageData (VelmarenResources::emblem_svg, (size_t) VelmarenResources::emblem_svgSize))
        {
            const auto side = 0.28f * h;
            // A square 0.28h on a side, centred across and set 0.22h below the middle: with h =
            // 100 it spans y 58 to 86.
            emblem->drawWithin (g, { (w - side) / 2.0f, (h - side) / 2.0f + 0.22f * h, side, side },
                                juce::RectanglePlacement::fillDestination, 0.85f);
        }
    }

    const auto radius = 0.9f * h;
    // All three zones share radius 0.9h, and each ends where the next begins, so the coloured
    // scale runs unbroken from start to end.
    strokeArc (g, pivot, radius, scaleStartAngle, arcAngle (yellowZoneStart), juce::Colour::fromFloatRGBA (0.0f, 1.0f, 0.0f, 0.5f));
    strokeArc (g, pivot, radius, arcAngle (yellowZoneStart), arcAngle (redZoneStart), juce::Colour::fromFloatRGBA (1.0f, 1.0f, 0.0f, 0.7f));
    strokeArc (g, pivot, radius, arcAngle (redZoneStart), scaleEndAngle, juce::Colour::fromFloatRGBA (1.0f, 0.0f, 0.0f, 0.7f));

    drawMarks (g, pivot);

    // Glass and bezel shading.
    fillFace (g, area, { transparent, w, 0.0f, black (0.4f), 6.0f, h - 6.0f, false },
              { { 0.8, transparent }, { 0.9, black (0.1f) } });
    fillFace (g, area, { transparent, 0.0f, 0.0f, black (0.4f), w - 6.0f, h - 6.0f, false },
              { { 0.8, transparent }, { 0.9, black (0.1f) } });
    fillFace (g, area, { transparent, w / 2.0f, h - 4.0f, black (0.8f), w / 2.0f, h, false }, { { 0.4, black (0.8f) } });
    fillFace (g, area, { transparent, 0.315f * w + 0.4f, h - 6.0f, black (0.8f), 0.315f * w, h, false }, {});
    fillFace (g, area, { transparent, 0.685f * w - 0.4f, h - 6.0f, black (0.8f), 0.685f * w, h, false }, {});
    // Radial layer: clear at the bottom centre, darkening outward to the rim.
    fillFace (g, area, { transparent, w / 2.0f, h, black (0.7f), w / 2.0f, -40.0f, true }, { { 0.6, black (0.2f) } });

    // The lamp behind the scale.
    fillFace (g, area.withHeight (juce::jmax (h - 2.0f, 0.0f)),
              { warm (0.8f), w / 2.0f, h, warm (0.0f), w / 2.0f, 0.65f * h, true }, { { 0.4, warm (0.5f) } });
}

void VUMeter::paint (juce::Graphics& g)
{
    // With no area there is nothing to draw, and the face is not built until there is.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    if (! background.isValid())
        renderFace();

    const auto w = (float) getWidth(), h = (float) getHeight();
    // A needle of 0 gives 0.75 pi and 1 gives 1.25 pi, the same angles drawMarks gets from
    // arcAngle minus pi at the scale's two ends.
    const auto angle = 0.75f * pi + needle * 0.5f * pi;

    // Black first, as the face is outside its rounded edge: at a scale that puts the
    // face's edge inside a pixel, that pixel is still covered.
    g.fillAll (juce::Colours::black);
    // Stretching fits the cached face to the current bounds even when the size changed after it
    // was built.
    g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    {
        juce::Graphics::ScopedSaveState state (g);
        // The shadow pivots 3 pixels lower and is wider and slightly slanted, so it shows beside
        // the needle.
        g.addTransform (juce::AffineTransform::rotation (angle).translated (w / 2.0f, 1.2f * h + 3.0f));
        g.setColour (black (0.2f));
        g.drawLine (1.0f, 0.1f * h, 0.0f, 0.93f * h, 3.0f);
    }

    // The lamp brightens with the level.
    const auto glow = needle / 3.0f + 0.1f;
    // glow runs from 0.1 at needle 0 to about 0.43 at needle 1.
    juce::ColourGradient lamp (warm (glow), w / 2.0f, h, warm (0.0f), w / 2.0f, 0.45f * h, true);
    lamp.addColour (0.4, warm (0.9f * glow));
    g.setGradientFill (lamp);
    g.fillRect (4, 3, getWidth() - 8, getHeight() - 7);

    // Integer halving keeps the gradient's axis on a whole pixel.
    const auto halfWidth = (float) (getWidth() / 2);
    juce::ColourGradient glass (white (0.6f), halfWidth, 0.0f, white (0.0f), halfWidth, (float) (getHeight() / 2), false);
    glass.addColour (0.15, white (0.3f));
    glass.addColour (0.35, white (0.1f));
    g.setGradientFill (glass);
    g.fillRoundedRectangle (3.0f, 3.0f, juce::jmax (w - 6.0f, 0.0f), juce::jmax (h - 6.0f, 0.0f), 4.0f);

    // A black needle, then a faint white copy whose pivot sits 1.5 pixels higher, drawn as a
    // highlight.
    const std::pair<float, juce::Colour> needles[] { { 0.0f, juce::Colours::black }, { -1.5f, white (0.15f) } };

    for (const auto& [lift, colour] : needles)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Each pass saves and restores the graphics state, so the second transform does not stack
        // on the first.
        g.addTransform (juce::AffineTransform::rotation (angle).translated (w / 2.0f, 1.2f * h + lift));
        g.setColour (colour);
        g.drawLine (0.0f, 0.1f * h, 0.0f, 0.95f * h, 1.0f);
    }
}

} // namespace Velmaren
