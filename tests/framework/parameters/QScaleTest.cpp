/*
 * Checks the range that generateQScale builds: its ends at 0.09 and 100, sample entries of its
 * table at index / 1023, clamping of Q values beyond either end to 0 and 1, and that a round trip
 * through convertTo0to1 lands at or a little above the Q given.
 */
#include <framework/parameters/QScale.h>

#include <gtest/gtest.h>

using Velmaren::generateQScale;

TEST (QScale, EndsAndSampleEntries)
{
    const auto scale = generateQScale();

    EXPECT_FLOAT_EQ (scale.start, 0.09f);
    EXPECT_FLOAT_EQ (scale.end, 100.0f);
    EXPECT_FLOAT_EQ (scale.convertFrom0to1 (0.0f), 0.09f);
    EXPECT_FLOAT_EQ (scale.convertFrom0to1 (1.0f), 100.0f); // the last entry is a hair above 100

    // Linear start, geometric middle, steeper top.
    const std::pair<int, float> entries[] = { { 204, 0.3001f }, { 408, 1.0007f }, { 798, 10.005f }, { 984, 30.92f } };

    // The normalised position of an entry is its index divided by 1023, and the tolerance is 0.1
    // per cent of the expected Q.
    for (auto [index, q] : entries)
        EXPECT_NEAR (scale.convertFrom0to1 ((float) index / 1023.0f), q, q * 1e-3f) << index;
}

TEST (QScale, QToProportion)
{
    const auto scale = generateQScale();

    for (auto q : { 0.05f, 0.09f, 0.091f })
        EXPECT_FLOAT_EQ (scale.convertTo0to1 (q), 0.0f) << q;

    for (auto q : { 100.0f, 250.0f })
        EXPECT_FLOAT_EQ (scale.convertTo0to1 (q), 1.0f) << q;
}

TEST (QScale, RoundTripLandsOnTheNextEntry)
{
    const auto scale = generateQScale();

    // Q grows by 13 per cent each pass, which samples the whole range from 0.1 up to just under
    // 100.
    for (float q = 0.1f; q < 100.0f; q *= 1.13f)
    {
        const auto back = scale.convertFrom0to1 (scale.convertTo0to1 (q));
        EXPECT_GE (back, q) << q;
        EXPECT_LE (back, q * 1.07f) << q; // at most two table steps above
    }
}
