#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace Velmaren
{

/** Which tiles of the components' picture hold a pixel that is not fully transparent. The
    window lays the picture only over those: over a display, most of it is clear, and
    blending it there would cost as much as drawing the display. Plain data, for the
    thread that owns it. */
class ComponentCoverage
{
public:
    static constexpr int tileSize = 16;

    /** A new picture: every tile counts as covered until its pixels come. */
    void reset (int width, int height);

    /** Pixels replaced in the picture (rows running downwards, premultiplied ARGB words). */
    void update (juce::Rectangle<int> areaYDown, const juce::uint32* pixels);

    /** Fills parts with the covered parts of area, y up as the window counts, as
        rectangles that do not overlap: runs of covered tiles along a row, cut to area's
        rectangles. */
    void findCoveredWithin (const juce::RectangleList<int>& areaYUp, std::vector<juce::Rectangle<int>>& parts) const;

private:
    bool isTileCovered (int column, int row) const noexcept  { return covered[(size_t) (row * columns + column)] != 0; }
    void measureTile (int column, int row);

    int width = 0, height = 0, columns = 0, rows = 0;
    std::vector<std::uint8_t> shows;     // a pixel: whether anything shows in it
    std::vector<std::uint8_t> covered;   // a tile
};

} // namespace Velmaren
