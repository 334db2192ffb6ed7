/*
 * Keeps one byte per pixel saying whether anything shows there, and one per 16-pixel tile saying
 * whether any of its pixels do. update rewrites the pixel bytes of a replaced area and remeasures
 * only the tiles that area touches; findCoveredWithin reads the tile bytes, turning a y-up area
 * into y-down tile rows and back. reset must run whenever the picture's size changes, as every
 * index assumes width and height.
 */
#include "ComponentCoverage.h"

#include <algorithm>

namespace Velmaren
{

void ComponentCoverage::reset (int newWidth, int newHeight)
{
    width = std::max (0, newWidth);
    height = std::max (0, newHeight);
    // Rounded up: a width of 33 gives 3 columns, the last holding one pixel.
    columns = (width + tileSize - 1) / tileSize;
    rows = (height + tileSize - 1) / tileSize;
    shows.assign ((size_t) width * (size_t) height, 1);
    covered.assign ((size_t) columns * (size_t) rows, 1);
}

void ComponentCoverage::update (juce::Rectangle<int> areaYDown, const juce::uint32* pixels)
{
    // Only the part inside the picture is written, but pixels still steps by the whole of
    // areaYDown, whose width is the row stride.
    const auto area = areaYDown.getIntersection ({ width, height });

    if (area.isEmpty())
        return;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* source = pixels + (size_t) (y - areaYDown.getY()) * (size_t) areaYDown.getWidth()
                                    + (size_t) (area.getX() - areaYDown.getX());
        auto* target = shows.data() + (size_t) y * (size_t) width + (size_t) area.getX();

        for (int x = 0; x < area.getWidth(); ++x)
            target[x] = (source[x] >> 24) != 0 ? 1 : 0;
    }

    // (bottom - 1) / tileSize is the last tile row touched: rows 16 to 31 measure tile row 1
    // alone.
    for (int row = area.getY() / tileSize; row <= (area.getBottom() - 1) / tileSize; ++row)
        for (int column = area.getX() / tileSize; column <= (area.getRight() - 1) / tileSize; ++column)
            measureTile (column, row);
}

void ComponentCoverage::measureTile (int column, int row)
{
    // Edge tiles are cut to the picture, so a partial tile looks only at pixels that exist.
    const auto tile = juce::Rectangle<int> (column * tileSize, row * tileSize, tileSize, tileSize).getIntersection ({ width, height });
    bool any = false;

    for (int y = tile.getY(); y < tile.getBottom() && ! any; ++y)
    {
        const auto* line = shows.data() + (size_t) y * (size_t) width;
        any = std::any_of (line + tile.getX(), line + tile.getRight(), [] (std::uint8_t pixelShows) { return pixelShows != 0; });
    }

    covered[(size_t) (row * columns + column)] = any ? 1 : 0;
}

void ComponentCoverage::findCoveredWithin (const juce::RectangleList<int>& areaYUp, std::vector<juce::Rectangle<int>>& parts) const
{
    parts.clear();

    for (const auto& part : areaYUp)
    {
        // The part in the picture's rows, which run downwards.
        const auto partYDown = juce::Rectangle<int> (part.getX(), height - part.getBottom(), part.getWidth(), part.getHeight())
                                   .getIntersection ({ width, height });

        if (partYDown.isEmpty())
            continue;

        const auto lastColumn = (partYDown.getRight() - 1) / tileSize;

        for (int row = partYDown.getY() / tileSize; row <= (partYDown.getBottom() - 1) / tileSize; ++row)
        {
            for (int column = partYDown.getX() / tileSize; column <= lastColumn; ++column)
            {
                if (! isTileCovered (column, row))
                    continue;

                const auto first = column;

                // Covered neighbours merge: tiles 2, 3 and 4 covered in a row make one run from x
                // 32 to 80 before it is cut to the part.
                while (column < lastColumn && isTileCovered (column + 1, row))
                    ++column;

                const auto run = juce::Rectangle<int>::leftTopRightBottom (first * tileSize, row * tileSize,
                                                                         (column + 1) * tileSize, (row + 1) * tileSize)
                                     .getIntersection (partYDown);

                // Back to y up: a run over y-down rows 0 to 16 in a picture 100 high becomes y 84,
                // height 16.
                parts.push_back ({ run.getX(), height - run.getBottom(), run.getWidth(), run.getHeight() });
            }
        }
    }
}

} // namespace Velmaren
