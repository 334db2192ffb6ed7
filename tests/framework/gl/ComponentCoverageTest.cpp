#include <framework/gl/ComponentCoverage.h>

#include <gtest/gtest.h>

using Velmaren::ComponentCoverage;

namespace
{
    constexpr juce::uint32 clear = 0x00000000, shown = 0x80402010;

    using Parts = std::vector<juce::Rectangle<int>>;

    Parts coveredWithin (const ComponentCoverage& coverage, juce::Rectangle<int> areaYUp)
    {
        Parts parts;
        coverage.findCoveredWithin (juce::RectangleList<int> (areaYUp), parts);
        return parts;
    }

    // A 40 x 36 picture: tiles of 16 leave a narrower last column and a shorter last row.
    struct Picture
    {
        static constexpr int width = 40, height = 36;
        ComponentCoverage coverage;

        Picture()
        {
            coverage.reset (width, height);
            fill ({ width, height }, clear);
        }

        void fill (juce::Rectangle<int> areaYDown, juce::uint32 pixel)
        {
            const std::vector<juce::uint32> pixels ((size_t) areaYDown.getWidth() * (size_t) areaYDown.getHeight(), pixel);
            coverage.update (areaYDown, pixels.data());
        }

        Parts covered() const  { return coveredWithin (coverage, { width, height }); }
    };
}

TEST (ComponentCoverage, CoversTheTilesThatShowAnythingAndOnlyWithinTheAreaAsked)
{
    ComponentCoverage fresh;
    fresh.reset (Picture::width, Picture::height);
    EXPECT_EQ (coveredWithin (fresh, { Picture::width, Picture::height }),
               Parts ({ { 0, 20, 40, 16 }, { 0, 4, 40, 16 }, { 0, 0, 40, 4 } })) << "unknown pixels count as shown";

    Picture picture;
    EXPECT_TRUE (picture.covered().empty());

    // One pixel in the top row's second tile (y down), and one in the last, narrow tile of
    // the bottom row: the window's rows run upwards, so the top tile lies at y 20 to 36.
    picture.fill ({ 20, 5, 1, 1 }, shown);
    picture.fill ({ 39, 35, 1, 1 }, shown);
    EXPECT_EQ (picture.covered(), Parts ({ { 16, 20, 16, 16 }, { 32, 0, 8, 4 } }));
    EXPECT_EQ (coveredWithin (picture.coverage, { 18, 30, 30, 3 }), Parts ({ { 18, 30, 14, 3 } }));

    // Neighbouring covered tiles in a row are one run.
    picture.fill ({ 0, 20, 1, 1 }, shown);
    picture.fill ({ 17, 20, 1, 1 }, shown);
    EXPECT_EQ (picture.covered(), Parts ({ { 16, 20, 16, 16 }, { 0, 4, 32, 16 }, { 32, 0, 8, 4 } }));

    // Cleared again by pieces smaller than their tile, a tile is no longer covered.
    picture.fill ({ 16, 16, 4, 8 }, clear);
    picture.fill ({ 20, 5, 1, 1 }, clear);
    EXPECT_EQ (picture.covered(), Parts ({ { 0, 4, 16, 16 }, { 32, 0, 8, 4 } }));

    // Pieces reaching past the picture change only what lies inside it.
    picture.fill ({ -8, -8, 60, 60 }, clear);
    EXPECT_TRUE (picture.covered().empty());
}
