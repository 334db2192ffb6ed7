/*
 * Tests how spectrum redraws are narrowed. `collectAreas` merges each column's span of changed
 * rows into at most `maximumAreas` rectangles that still cover every changed pixel.
 * `findChangedRows` compares two frames, four floats per column, and gives each column the rows to
 * redraw for the filled, line or strip shape.
 */
#include <framework/gl/SpectrumChanges.h>

#include <gtest/gtest.h>

namespace
{

using Velmaren::SpectrumChanges;

TEST (SpectrumChanges, AreasHoldEveryChangedRowInFewRectanglesAndSkipStillColumns)
{
    constexpr int columns = 400, height = 300;
    juce::Random random (3);
    std::vector<SpectrumChanges::RowSpan> rows ((size_t) columns);

    // Scattered changes, more of them than rectangles allowed, and a still stretch.
    for (int c = 0; c < columns; ++c)
    {
        if (c >= 200 && c < 300)
            continue;

        if (random.nextInt (3) == 0)
        {
            const auto start = random.nextInt (height - 10);
            rows[(size_t) c] = { start, start + 1 + random.nextInt (40) };
        }
    }

    juce::RectangleList<int> areas;
    SpectrumChanges::collectAreas (rows, areas);

    EXPECT_LE (areas.getNumRectangles(), SpectrumChanges::maximumAreas);

    for (int c = 0; c < columns; ++c)
        for (auto y = rows[(size_t) c].start; y < rows[(size_t) c].end; ++y)
            ASSERT_TRUE (areas.containsPoint ({ c, y })) << c << ", " << y;

    EXPECT_FALSE (areas.intersectsRectangle ({ 208, 0, 84, height })) << "the still columns are left out";

    juce::RectangleList<int> none;
    SpectrumChanges::collectAreas (std::vector<SpectrumChanges::RowSpan> ((size_t) columns), none);
    EXPECT_TRUE (none.isEmpty());
}

TEST (SpectrumChanges, ColumnsThatShowTheSameChangeNothingAndOthersTheirBand)
{
    // Levels from -60 to 0 dB over the height, no zoom.
    const SpectrumChanges::Placement placement { 1.0, 0.0, 0.0f, -60.0f, 0.0f, 100 };
    // Three columns of four values; the third begins with NaN.
    const std::vector<float> before { -30.0f, -10.0f, 0, 0, -30.0f, -10.0f, 0, 0, std::nanf (""), 0, 0, 0 };
    const std::vector<float> now { -30.0f, -10.0f, 0, 0, -24.0f, -12.0f, 0, 0, std::nanf (""), 0, 0, 0 };
    std::vector<SpectrumChanges::RowSpan> rows;

    SpectrumChanges::findChangedRows (SpectrumChanges::Shape::filled, before, now, placement, rows);
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_GE (rows[0].start, rows[0].end) << "the same level";
    // On -60 to 0 dB over 100 rows, -30 dB maps to (-30 + 60) / 60 * 100 = row 50, and -24 dB to
    // row 60.
    EXPECT_LE (rows[1].start, 50);   // -30 dB
    EXPECT_GE (rows[1].end, 60);     // -24 dB and its soft edge
    EXPECT_LE (rows[1].end, 64);
    EXPECT_EQ (rows[2].start, 0) << "not a number: all of the column";
    EXPECT_EQ (rows[2].end, 100);

    // The line reads peak and average: a new peak above the same average moves its feather.
    SpectrumChanges::findChangedRows (SpectrumChanges::Shape::line, before, now, placement, rows);
    EXPECT_GE (rows[0].start, rows[0].end);
    // -12 dB maps to row 80 and -10 dB to about 83.3.
    EXPECT_LE (rows[1].start, 80);   // around -10 and -12 dB
    EXPECT_GE (rows[1].end, 84);
    EXPECT_GT (rows[1].start, 60);

    SpectrumChanges::findChangedRows (SpectrumChanges::Shape::strip, before, now, placement, rows);
    EXPECT_EQ (rows[1].end - rows[1].start, 100) << "a strip's column changes whole";

    // With an empty `before` frame, every column changes whole.
    SpectrumChanges::findChangedRows (SpectrumChanges::Shape::filled, {}, now, placement, rows);
    EXPECT_EQ (rows[0].end - rows[0].start, 100) << "nothing to compare with";
}

} // namespace
