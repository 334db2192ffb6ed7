/*
 * Samples the gradient at evenly spaced places into a table of straight RGBA entries, then reads
 * colours back out of that table by blending the two neighbouring entries. The same table also
 * becomes a JUCE gradient again through asGradient. Both readers depend on the constructor having
 * filled every entry.
 */
#include "SpectrumColourScale.h"

#include <algorithm>
#include <cmath>

namespace Velmaren
{

namespace
{
    SpectrumColourScale::Colour straight (juce::Colour colour)
    {
        return { colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha() };
    }

    // Blends each channel linearly, with alpha blended like the colour channels: t of 0 gives a,
    // and t of 1 gives b.
    SpectrumColourScale::Colour mixed (const SpectrumColourScale::Colour& a, const SpectrumColourScale::Colour& b, float t)
    {
        SpectrumColourScale::Colour colour {};

        for (size_t i = 0; i < colour.size(); ++i)
            colour[i] = a[i] + (b[i] - a[i]) * t;

        return colour;
    }

    SpectrumColourScale::Colour gradientColourAt (const juce::ColourGradient& gradient, double place)
    {
        const auto stops = gradient.getNumColours();

        if (stops == 0)
            return {};

        if (place <= gradient.getColourPosition (0))
            return straight (gradient.getColour (0));

        for (int i = 1; i < stops; ++i)
        {
            const auto below = gradient.getColourPosition (i - 1), above = gradient.getColourPosition (i);

            // When two stops share a position, the later stop wins, so nothing is divided by zero.
            if (place <= above)
                return above > below ? mixed (straight (gradient.getColour (i - 1)), straight (gradient.getColour (i)),
                                              (float) ((place - below) / (above - below)))
                                     : straight (gradient.getColour (i));
        }

        return straight (gradient.getColour (stops - 1));
    }
}

SpectrumColourScale::SpectrumColourScale (const juce::ColourGradient& gradient)
{
    for (int i = 0; i < entries; ++i)
    {
        // The places run from 0 to 1, so entry 0 samples place 0 and entry 255 samples place 1.
        const auto colour = gradientColourAt (gradient, (double) i / (double) (entries - 1));
        std::copy (colour.begin(), colour.end(), rgba.begin() + i * 4);
    }
}

SpectrumColourScale::Colour SpectrumColourScale::entry (int index) const noexcept
{
    // The index must lie in 0 to entries - 1; nothing here checks it.
    const auto* first = rgba.data() + index * 4;
    return { first[0], first[1], first[2], first[3] };
}

SpectrumColourScale::Colour SpectrumColourScale::colourAt (float place) const noexcept
{
    // Not-a-number reads as the bottom, as the clamp of a fragment stage leaves it.
    const auto position = std::isnan (place) ? 0.0f : std::clamp (place, 0.0f, 1.0f) * (float) (entries - 1);
    // For example, place 0.5 gives position 127.5, which reads entries 127 and 128 at t 0.5.
    const auto below = (int) std::floor (position);
    // At place 1, below is 255 and above stays 255 rather than reading past the table.
    const auto above = std::min (below + 1, entries - 1);
    return mixed (entry (below), entry (above), position - (float) below);
}

juce::ColourGradient SpectrumColourScale::asGradient (juce::Point<float> bottom, juce::Point<float> top) const
{
    juce::ColourGradient gradient;
    gradient.point1 = bottom;
    gradient.point2 = top;
    gradient.isRadial = false;

    // Stops at i / 255 match the places the constructor sampled.
    for (int i = 0; i < entries; ++i)
        gradient.addColour ((double) i / (double) (entries - 1), toColour (entry (i)));

    return gradient;
}

juce::Colour SpectrumColourScale::toColour (const Colour& colour)
{
    return juce::Colour::fromFloatRGBA (colour[0], colour[1], colour[2], colour[3]);
}

} // namespace Velmaren
