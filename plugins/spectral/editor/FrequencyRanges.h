#pragma once

#include <array>

/** What the editor shows of the six frequency ranges of krosc_range (1 to 6): the
    names, the band of each depth group and the group boundaries on the band display. */
namespace FrequencyRanges
{
    constexpr int count = 6;
    constexpr int numGroups = 6;
    constexpr int fullRange = 6;

    /** The range selector's items, in range order. */
    inline constexpr std::array<const char*, count> selectorNames { "Low", "Low Mid", "Mid", "Hi Mid", "Hi", "Full Range" };

    /** The range buttons' names and tooltips, in range order. */
    inline constexpr std::array<const char*, count> buttonNames { "Low", "Low Mid", "Mid", "High Mid", "High", "Full Range" };

    /** The caption under each depth slider, per range. */
    inline constexpr std::array<std::array<const char*, numGroups>, count> groupCaptions { {
        { "15-30Hz", "30-55Hz", "55-100Hz", "100-150Hz", "150-250Hz", "250-500Hz" },
        { "12-45Hz", "45-150Hz", "150-350Hz", "350Hz-1k", "1-3k", "3-8k" },
        { "180-350Hz", "350-650Hz", "650Hz-1k", "1-2k", "2-3.5k", "3.5-7k" },
        { "200-400Hz", "400-800Hz", "800Hz-2k", "2-4k", "4-9k", "9-18k" },
        { "3-5k", "5-7k", "7-9k", "9-12k", "12-15k", "15-20k" },
        { "16-50Hz", "50-200Hz", "200-500Hz", "500Hz-2k", "2-8k", "8-20k" },
    } };

    /** The five boundaries between the depth groups on the band display, per range. */
    inline constexpr std::array<std::array<const char*, numGroups - 1>, count> boundaryLabels { {
        { "30", "55", "100", "150", "250" },
        { "45", "150", "350", "1k", "3k" },
        { "350", "650", "1k", "2k", "3.5k" },
        { "400", "800", "2k", "4k", "9k" },
        { "5k", "7k", "9k", "12k", "15k" },
        { "50", "200", "500", "2k", "8k" },
    } };
}
