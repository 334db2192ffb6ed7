/*
 * Draws one level bar per channel along a dB scale, and stores each bar only as its length as a
 * fraction of the bar axis. The level setters turn dB or linear input into that fraction. They
 * skip changes smaller than a set tolerance and repaint only the stretch the bar's end crosses;
 * paint then rebuilds each rectangle from its fraction with barArea. Changing the orientation,
 * direction or range clears every stored fraction, since a fraction only has meaning under the
 * settings that produced it. Scale markers sit in a MarkerList whose positions are dB values, and
 * are turned into pixels when needed.
 */
#include "Meter.h"

#include "Decibels.h"
#include "../lookandfeel/LookAndFeel.h"
#include "Showing.h"

#include <algorithm>
#include <cmath>

namespace Velmaren
{
namespace
{

// Changes this small (of the bar axis) are not worth a repaint.
constexpr float levelTolerance = 0.00002f;

} // namespace

// Takes neither focus nor clicks, so presses fall through to whatever lies under or over it, such
// as a thumb placed on top.
Meter::Meter()
{
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (false, false);
}

void Meter::clearLevels()
{
    // Keeps the channel count; only the lengths go back to 0.
    levels.fill (0.0f);
}

void Meter::setNumChannels (int count)
{
    // A negative count becomes 0 channels. Levels and colours are resized together so that their
    // indices match in paint.
    count = juce::jmax (0, count);
    levels.resize (count);
    channelColours.resize (count);
    clearLevels();
    // Transparent tells paint to use the theme's bar colour for that channel.
    channelColours.fill (juce::Colours::transparentBlack);
    repaint();
}

void Meter::setChannelColour (int channel, juce::Colour colour)
{
    if (channel < 0)
        return;

    // An index past the end appends one entry, so a colour for channel 5 on a 2-channel meter is
    // stored at index 2.
    if (channel < channelColours.size())
        channelColours.set (channel, colour);
    else
        channelColours.add (colour);

    repaint();
}

void Meter::setOrientation (int newOrientation)
{
    orientation = newOrientation;
    // The stored fractions were measured along the old axis, so they are cleared rather than drawn
    // against the new one.
    clearLevels();
    repaint();
}

void Meter::setDirection (int newDirection)
{
    direction = newDirection;
    clearLevels();
    repaint();
}

void Meter::setRange (juce::Range<float> decibels)
{
    minDb = decibels.getStart();
    maxDb = decibels.getEnd();
    // The old fractions were computed on the old dB span, so they are dropped rather than
    // reinterpreted.
    clearLevels();
    repaint();
}

void Meter::setScaleLabels (bool labels)
{
    scaleLabels = labels;
    repaint();
}

void Meter::buildScaleMarkers (bool withUnit)
{
    markers = juce::MarkerList();

    const juce::String suffix (withUnit ? "dB" : "");
    const int values[] { 0, -3, -6, -12, -24, -48 };

    // The 0 dB marker is added only when the range reaches above 0 dB; the others are always
    // added, even when they fall outside the range. Each coordinate is built from the number's
    // text and resolves back to that dB value.
    for (const auto value : values)
        if (value < 0 || maxDb > 0.0f)
            markers.setMarker (juce::String (value) + suffix, juce::RelativeCoordinate (juce::String (value)));
}

double Meter::markerProportion (const juce::MarkerList::Marker& marker) const
{
    if (! hasUsableRange())
        return 0.0;

    // Linear in dB and not clamped: on -60..0, "-12" gives 48/60 = 0.8, and a marker below minDb
    // gives a negative proportion.
    return (marker.position.resolve (nullptr) - (double) minDb) / ((double) maxDb - (double) minDb);
}

int Meter::markerPixel (const juce::MarkerList::Marker& marker) const
{
    const auto p = markerProportion (marker);

    if (orientation == horizontal)
        return (int) (p * getWidth());

    // Vertical proportions count up from the bottom: at a height of 100, 0.8 becomes pixel 20.
    return (int) (getHeight() - p * getHeight());
}

int Meter::getMarkerPosition (int markerIndex, bool local) const
{
    const auto* marker = markers.getMarker (markerIndex);

    if (marker == nullptr)
        return 0;

    const auto position = markerPixel (*marker);

    if (local)
        return position;

    // Adding the meter's own x or y turns the local pixel into the parent's coordinates.
    return position + (orientation == horizontal ? getX() : getY());
}

void Meter::setLevelDb (int channel, float decibels)
{
    // A hidden meter neither stores nor repaints, so when it shows again it still has the levels
    // it last drew.
    if (! isShowingInWindow (*this) || channel < 0)
        return;

    if (std::isnan (decibels))
        decibels = meterFloorDb;

    // juce::Array's operator[] gives 0 for an index past the end, so a new channel starts from an
    // empty bar.
    const auto oldFraction = levels[channel];
    auto newFraction = 0.0f;

    // An empty range has no scale to place a bar on: no bar at all.
    if (hasUsableRange())
    {
        // On -60..0, -15 dB gives 45/60 = 0.75; with fromEnd it is stored as 0.25.
        newFraction = (juce::jlimit (minDb, maxDb, decibels) - minDb) / (maxDb - minDb);

        if (direction == fromEnd)
            newFraction = 1.0f - newFraction;
    }

    // Filters out the steady stream of near-identical updates; the tolerance is a fraction of the
    // axis.
    if (std::abs (newFraction - oldFraction) <= levelTolerance)
        return;

    // The area depends only on the two fractions, so it can be repainted before the new value is
    // stored.
    repaint (areaChangedBetween (oldFraction, newFraction));

    // An index past the end is appended rather than placed at that channel's index.
    if (channel < levels.size())
        levels.set (channel, newFraction);
    else
        levels.add (newFraction);
}

juce::Rectangle<int> Meter::areaChangedBetween (float oldFraction, float newFraction) const
{
    // The bar is inset 2 pixels with corners of radius 2, so its end lies 2 pixels inside
    // its extent and its corners 2 more; a pixel more on each side takes the soft edges.
    constexpr int endInset = 2, cornerRadius = 2, softEdge = 1;

    const auto length = orientation == horizontal ? getWidth() : getHeight();
    const auto extent = [length] (float fraction) { return fraction * (float) length; };
    // Example: a vertical meter 100 px tall going from 0.5 to 0.8 has extents 50 and 80, so near =
    // 50 - 5 = 45 and far = 80 - 2 + 1 = 79.
    const auto near = juce::jlimit (0, length, (int) std::floor (extent (juce::jmin (oldFraction, newFraction))) - endInset - cornerRadius - softEdge);
    const auto far = juce::jlimit (0, length, (int) std::ceil (extent (juce::jmax (oldFraction, newFraction))) - endInset + softEdge);

    // Measured from the anchored edge, which is the left or top one, or the other.
    const auto anchoredAtOrigin = (orientation == horizontal) == (direction == fromStart);
    // Vertical fromStart bars grow from the bottom, so the example is measured from there: start =
    // 100 - 79 = 21. That gives a 34 px strip from y 21, covering the old and new bar tops at y 52
    // and y 22.
    const auto start = anchoredAtOrigin ? near : length - far;

    if (orientation == horizontal)
        return { start, 0, far - near, getHeight() };

    return { 0, start, getWidth(), far - near };
}

void Meter::setLevel (int channel, float linearLevel)
{
    if (! isShowingInWindow (*this))
        return;

    // The dB value is clamped here as well as in setLevelDb.
    setLevelDb (channel, juce::jlimit (minDb, maxDb, levelToMeterDecibels (linearLevel)));
}

void Meter::reset()
{
    // A meter already at rest is drawn as it is: the ticks of a silence cost no frames.
    if (std::all_of (levels.begin(), levels.end(), [] (float level) { return level == 0.0f; }))
        return;

    clearLevels();
    repaint();
}

juce::MarkerList* Meter::getMarkers (bool)
{
    // One list serves both axes; the xAxis argument is ignored.
    return &markers;
}

juce::Rectangle<float> Meter::barArea (float fraction) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    juce::Rectangle<float> r;

    // The rectangle is inset 2 px on every side; fromEnd puts the bar against the right or top
    // edge instead.
    if (orientation == horizontal)
        r = { direction == fromEnd ? w - fraction * w + 2.0f : 2.0f, 2.0f, fraction * w - 4.0f, h - 4.0f };
    else
        r = { 2.0f, direction == fromEnd ? 2.0f : h - fraction * h + 2.0f, w - 4.0f, fraction * h - 4.0f };

    // Negative sizes become 0, so a bar shorter than the 4 px inset gives an empty rectangle that
    // paint skips. For example, 0.03 of 100 px gives 3 - 4 = -1, which becomes 0.
    return r.withSize (juce::jmax (r.getWidth(), 0.0f), juce::jmax (r.getHeight(), 0.0f));
}

void Meter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    // Only the framework's own LookAndFeel supplies getUIColour; with any other, an opaque meter
    // gets no base fill.
    auto* framework = dynamic_cast<LookAndFeel*> (&getLookAndFeel());

    if (isOpaque() && framework != nullptr)
    {
        g.setColour (framework->getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultFill));
        g.fillRect (bounds);
    }

    // The panel is drawn whether or not the meter is opaque.
    drawGradientPanel (g, findColour (backgroundColourId), true, true, true, true, bounds, 4.0f, 2.0f);

    auto scaleColour = findColour (scaleColourId);

    if (! isEnabled())
        scaleColour = LookAndFeel::disabledColour (scaleColour);

    const auto isVertical = orientation != horizontal;
    // Label text is 40% of the meter's thickness across the bar axis.
    const auto font = Fonts::getFont (Fonts::metropolisRegular, 0.4f * (isVertical ? w : h));
    const auto usable = hasUsableRange();

    if (! scaleLabels && usable)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Ticks are clipped to the inset, rounded face so they stay inside the border.
        g.reduceClipRegion (roundedRectangle (insetNotBelowZero (bounds, 2.0f), 2.0f));
        g.setColour (scaleColour);

        for (int i = 0; i < markers.getNumMarkers(); ++i)
        {
            const auto m = (float) markerPixel (*markers.getMarker (i));

            // Each tick spans the middle third across the axis: at a width of 30 it runs from x 10
            // to x 20.
            if (isVertical)
                g.drawLine (w - (float) (int) (2.0f * w / 3.0f), m, (float) (int) (2.0f * w / 3.0f), m);
            else
                g.drawLine (m, h - (float) (int) (2.0f * h / 3.0f), m, (float) (int) (2.0f * h / 3.0f));
        }
    }

    for (int channel = 0; channel < levels.size(); ++channel)
    {
        const auto area = barArea (levels[channel]);

        if (area.isEmpty())
            continue;

        // A channel with no stored colour reads as transparent, so it also takes the theme colour.
        auto colour = channelColours[channel];

        if (colour.isTransparent())
            colour = findColour (barColourId);

        // Each bar is clipped to its own rectangle before the rounded fill.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRectangle (area);
        g.reduceClipRegion (clip);
        g.setColour (colour);
        g.fillRoundedRectangle (area, 2.0f);
    }

    // Labels are drawn after the bars, so they sit on top of them; ticks were drawn before,
    // beneath them.
    if (scaleLabels && usable)
    {
        g.setColour (scaleColour);
        g.setFont (font);

        for (int i = 0; i < markers.getNumMarkers(); ++i)
        {
            const auto& marker = *markers.getMarker (i);
            const auto m = (float) markerPixel (marker);
            juce::Rectangle<float> box;

            if (isVertical)
            {
                // A vertical meter gives each label a full-width box one line tall, centred on its
                // marker; a horizontal one gives a box exactly as wide as the text.
                const auto e = font.getHeight();
                box = { 0.0f, m - e / 2.0f, w, e };
            }
            else
            {
                const auto t = font.getStringWidthFloat (marker.name);
                box = { m - t / 2.0f, 0.0f, t, h };
            }

            g.drawText (marker.name, box.toNearestInt(), juce::Justification::centred, true);
        }
    }

    // Shading goes on last, over the bars and the labels.
    drawRoundedShading (g, true, true, true, true, false, bounds, 2.0f, 2.0f);
}

} // namespace Velmaren
