#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Velmaren
{

/** A spectrum's level-to-colour scale: the one mapping from a level to the colour that
    shows it. The spectrum's colours and the colour key on its level ruler both take it from
    here, so that the key names the level of every colour the spectrum shows.

    A level's place p on the level axis (0 at the axis's bottom, 1 at its top) takes the
    colour the gradient has at p: its stops at their own positions, blended linearly between
    them in straight colour (not premultiplied, so a transparent stop's hue still counts, as
    the display blends it), the first stop's colour below the first stop and the last's
    above the last. A gradient without stops gives transparent black everywhere.

    The scale is kept as a table of evenly spaced entries from the bottom to the top, read
    linearly between the two entries either side of p; a fragment stage reads the same table
    the same way from a texture, so the CPU, the GPU and the ruler show a level alike. */
class SpectrumColourScale
{
public:
    static constexpr int entries = 256;

    using Colour = std::array<float, 4>;  // straight RGBA, 0 to 1

    /** Transparent black everywhere. */
    SpectrumColourScale() = default;

    /** The positions of the gradient's stops count; its points do not. */
    explicit SpectrumColourScale (const juce::ColourGradient& gradient);

    Colour colourAt (float place) const noexcept;

    /** The scale as a linear gradient from `bottom` (place 0) to `top` (place 1), with a stop
        at every entry, for painting a key that shows what the spectrum shows. */
    juce::ColourGradient asGradient (juce::Point<float> bottom, juce::Point<float> top) const;

    static juce::Colour toColour (const Colour& colour);

    /** entries × RGBA, bottom first. */
    const float* table() const noexcept  { return rgba.data(); }

    bool operator== (const SpectrumColourScale& other) const noexcept  { return rgba == other.rgba; }
    bool operator!= (const SpectrumColourScale& other) const noexcept  { return rgba != other.rgba; }

private:
    Colour entry (int index) const noexcept;

    std::array<float, entries * 4> rgba {};
};

} // namespace Velmaren
