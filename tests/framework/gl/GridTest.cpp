#include "DisplayTestSupport.h"

#include <framework/gl/Grid.h>

namespace displaytest
{
namespace
{

using Velmaren::Grid;
using Velmaren::Ruler;

constexpr float pixelTolerance = 0.75f;

/** Where the ruler puts its markers' labels, in pixels of the view from its left (x) or
    bottom (y) edge; labels outside the view, or at its very edge, are left out. */
std::vector<float> markerPixels (Ruler& ruler, float length, const juce::MarkerList::Marker* skip = nullptr)
{
    std::vector<float> pixels;
    auto& markers = *ruler.getMarkers (true);

    for (int i = 0; i < markers.getNumMarkers(); ++i)
    {
        if (markers.getMarker (i) == skip)
            continue;

        auto proportion = ruler.valueToProportion ((float) markers.getMarker (i)->position.resolve (nullptr));

        // A vertical ruler counts from the top; OpenGL's rows from the bottom.
        if (ruler.getOrientation() == Ruler::vertical)
            proportion = 1.0f - proportion;

        if (proportion * length > 2.0f && proportion * length < length - 2.0f)
            pixels.push_back (proportion * length);
    }

    std::sort (pixels.begin(), pixels.end());
    return pixels;
}

void clearMarkers (Ruler& ruler)
{
    while (ruler.getMarkers (true)->getNumMarkers() > 0)
        ruler.getMarkers (true)->removeMarker (0);
}

void expectNear (const std::vector<float>& measured, const std::vector<float>& expected, const char* axis)
{
    ASSERT_EQ (measured.size(), expected.size()) << axis;

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (measured[i], expected[i], pixelTolerance) << axis << " line " << i;
}

/** The middle of the widest gap between the given lines: a row (or column) that crosses
    none of them, nor the faint edges with which a horizontal line hides the vertical ones. */
int between (std::vector<float> lines, float length)
{
    lines.push_back (0.0f);
    lines.push_back (length);
    std::sort (lines.begin(), lines.end());
    auto widest = 0;

    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i] - lines[i - 1] > lines[(size_t) widest + 1] - lines[(size_t) widest])
            widest = (int) i - 1;

    return (int) ((lines[(size_t) widest] + lines[(size_t) widest + 1]) / 2.0f);
}

/** Line centres of a frame away from its edges, where lines are cut off. */
std::vector<float> inner (std::vector<float> centres, float length)
{
    centres.erase (std::remove_if (centres.begin(), centres.end(), [length] (float c) { return c <= 2.0f || c >= length - 2.0f; }),
                   centres.end());
    return centres;
}

class GridOnRulers : public testing::Test
{
protected:
    GridOnRulers()
    {
        makeFrequencyScale (window.frequencyRuler(), 20.0f, 20000.0f, { 100.0f, 1000.0f, 10000.0f });
        makeLevelScale (window.levelRuler(), -24.0f, 24.0f, { -12.0f, 0.0f, 12.0f });
        grid.setColour (juce::Colours::white);
        grid.setRulers (&window.frequencyRuler(), &window.levelRuler());
    }

    TestProcessor processor;
    Grid grid;
    DisplayWindow window { processor, { &grid } };
    const float width = DisplayContent::viewWidth, height = DisplayContent::viewHeight;
};

TEST_F (GridOnRulers, LinesSitAtTheMarkersAndMoveWithZoomAndPan)
{
    auto& x = window.frequencyRuler();
    auto& y = window.levelRuler();

    struct Case { float xZoom, xOffset, yZoom, yOffset; bool anchorAtZero; };
    const Case cases[] {
        { 1.0f, 0.0f, 1.0f, 0.0f, false },
        { 2.0f, -0.5f, 1.0f, 0.1f, false },
        { 1.0f, 0.15f, 2.0f, -0.3f, false },
        { 1.0f, 0.0f, 1.5f, 0.0f, true },  // zooms about the anchor, which draws no line
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.xZoom << "/" << c.xOffset << ", y " << c.yZoom << "/" << c.yOffset);
        const auto* anchor = c.anchorAtZero ? y.getMarkers (true)->getMarker (1) : nullptr;
        y.setSource (anchor);
        y.setRange ({ -24.0f, 24.0f });  // the grid reads the anchor with the markers
        zoomAndPan (x, c.xZoom, c.xOffset);
        zoomAndPan (y, c.yZoom, c.yOffset);

        const auto frame = window.stage.captureAfter();
        const auto vertical = markerPixels (x, width), horizontal = markerPixels (y, height, anchor);
        expectNear (inner (frame.lineCentres (true, between (horizontal, height)), width), vertical, "vertical");
        expectNear (inner (frame.lineCentres (false, between (vertical, width)), height), horizontal, "horizontal");
    }
}

TEST_F (GridOnRulers, CrossingsAreBlendedOnceAndATransparentColourDrawsNothing)
{
    grid.setColour (juce::Colours::white.withAlpha (0.5f));
    const auto frame = window.stage.captureAfter();

    const auto column = (int) markerPixels (window.frequencyRuler(), width)[1];
    const auto row = (int) markerPixels (window.levelRuler(), height)[1];
    const auto clearColumn = frame.darkest (false);

    // The horizontal line lies in front: where it shows, the crossing shows it alone, as
    // in a column that no vertical line crosses.
    for (int dy = -1; dy <= 1; ++dy)
    {
        if (frame.brightness (clearColumn, row + dy) == 0)
            continue;

        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_NEAR (frame.brightness (column + dx, row + dy), frame.brightness (clearColumn, row + dy), 2)
                << "at " << dx << ", " << dy;
    }

    EXPECT_GT (frame.brightness (clearColumn, row), 40);

    grid.setColour (juce::Colours::transparentWhite);
    EXPECT_EQ (window.stage.captureAfter().totalBrightness(), 0);
}

TEST_F (GridOnRulers, AMarkerOutsideTheRangeDrawsAtItsEndAndAMarkerAddedLaterDraws)
{
    auto& markers = *window.levelRuler().getMarkers (true);
    markers.setMarker ("above", juce::RelativeCoordinate (100.0));
    markers.setMarker ("6", juce::RelativeCoordinate (6.0));

    const auto frame = window.stage.captureAfter();
    const auto rows = frame.lineCentres (false, frame.darkest (false));
    ASSERT_FALSE (rows.empty());
    EXPECT_GT (rows.back(), height - 2.0f) << "clamped to the top edge";
    expectNear (inner (rows, height), { height * 0.25f, height * 0.5f, height * 0.625f, height * 0.75f }, "horizontal");
}

TEST_F (GridOnRulers, ARulerDestroyedFirstTakesItsLinesAndItsZoomWithIt)
{
    auto ruler = std::make_unique<Ruler>();
    makeLevelScale (*ruler, 0.0f, 1.0f, { 0.1f, 0.25f });
    ruler->setOrientation (Ruler::horizontal, false);
    grid.setRulers (ruler.get(), &window.levelRuler());
    zoomAndPan (*ruler, 2.0f, 0.0f);

    const auto clearRow = between (markerPixels (window.levelRuler(), height), height);
    auto frame = window.stage.captureAfter();
    expectNear (inner (frame.lineCentres (true, clearRow), width), { width * 0.2f, width * 0.5f }, "zoomed");

    ruler.reset();
    frame = window.stage.captureAfter();
    EXPECT_TRUE (frame.lineCentres (true, clearRow).empty());
    expectNear (inner (frame.lineCentres (false, frame.darkest (false)), height), markerPixels (window.levelRuler(), height), "horizontal");
}

TEST_F (GridOnRulers, EveryLineDrawsBeyondAThousandVertices)
{
    // 150 vertical lines in the left half and 20 horizontal ones: 1020 vertices.
    auto& x = window.frequencyRuler();
    clearMarkers (x);

    for (int i = 0; i < 150; ++i)
        x.getMarkers (true)->setMarker ("f" + juce::String (i), juce::RelativeCoordinate (25.0 + 3.0 * i));

    auto& y = window.levelRuler();
    clearMarkers (y);

    for (int i = 0; i < 20; ++i)
        y.getMarkers (true)->setMarker ("l" + juce::String (i), juce::RelativeCoordinate (-22.0 + 2.2 * i));

    const auto frame = window.stage.captureAfter();
    EXPECT_EQ (inner (frame.lineCentres (false, (int) (width * 0.9f)), height).size(), 20u);
}

} // namespace
} // namespace displaytest
