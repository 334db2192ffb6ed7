#include <framework/gl/SpectrumRowClock.h>

#include <gtest/gtest.h>

namespace
{

using Velmaren::SpectrumRowClock;

// Whatever the frames' pace, three seconds of them add three seconds of rows, and every
// frame adds one at least.
TEST (SpectrumRowClock, RowsFollowTimeAtAnyFramePaceAndEveryFrameAddsOne)
{
    const struct { int paceMs, expectedRows; } cases[] = {
        { 17, 180 }, { 22, 180 }, { 33, 180 }, { 40, 180 }, { 50, 180 }, { 100, 180 },
        { 16, 188 },   // faster than the rows: one a frame, 3000 / 16 frames
    };

    for (const auto& c : cases)
    {
        SpectrumRowClock clock;
        clock.rowsAt (5000, 512);
        int rows = 0, fewest = 1000;

        for (std::int64_t t = c.paceMs; t <= 3000; t += c.paceMs)
        {
            const auto added = clock.rowsAt (5000 + t, 512);
            rows += added;
            fewest = std::min (fewest, added);
        }

        EXPECT_NEAR (rows, c.expectedRows, 2) << c.paceMs << " ms";
        EXPECT_GE (fewest, 1) << c.paceMs << " ms";
    }
}

TEST (SpectrumRowClock, APauseFillsAtMostTheHistoryAndAResetStartsAgain)
{
    SpectrumRowClock clock;
    EXPECT_EQ (clock.rowsAt (1000, 30), 1) << "the first frame";
    EXPECT_EQ (clock.rowsAt (6000, 30), 30) << "five seconds later, a history of 30 rows";
    EXPECT_EQ (clock.rowsAt (6040, 30), 2) << "nothing owed from the pause";
    EXPECT_EQ (clock.rowsAt (6000, 30), 1) << "a clock stepped back adds one";

    clock.reset();
    EXPECT_EQ (clock.rowsAt (9000, 30), 1);
}

} // namespace
