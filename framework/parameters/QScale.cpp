/*
 * Builds a 1024-entry table of Q values and uses it for both directions of a NormalisableRange
 * from 0.09 to 100. Entries 0 to 203 rise linearly from 0.09, entries 204 to 983 grow
 * geometrically, and entries 984 to 1023 continue from 30 with a second ratio. A proportion is
 * rounded up to a table index. A Q is found by scanning for the first entry that reaches it.
 */
#include "QScale.h"

#include <array>
#include <cmath>

namespace Velmaren
{
namespace
{
    constexpr int qTableSize = 1024;
    using QTable = std::array<float, qTableSize>;

    QTable buildQTable()
    {
        QTable table {};

        for (int i = 0; i <= 983; ++i)
            table[(size_t) i] = 0.09f * std::pow (1.005921f, (float) i);

        for (int i = 0; i <= 203; ++i)
            table[(size_t) i] = 0.09f + (float) i * 0.21f / 204.0f;

        for (int k = 1; k <= 40; ++k)
            table[(size_t) (983 + k)] = 30.0f * std::pow (1.0305569f, (float) k);

        return table;
    }

    const QTable& qTable()
    {
        // Built once, on first use, by whichever thread gets there first.
        static const QTable table = buildQTable();
        // C++ makes the initialisation of a local static run once, even when threads race to it.
        return table;
    }

    float proportionToQ (float start, float end, float proportion)
    {
        int index = 0;

        if (proportion > 1.0f)
            index = qTableSize - 1;
        else if (proportion >= 0.0f)
            index = (int) std::ceil (proportion * (float) (qTableSize - 1));

        const auto q = qTable()[(size_t) index];
        // The table value is clamped into the range's own ends.
        return q < start ? start : juce::jmin (end, q);
    }

    float qToProportion (float, float, float q)
    {
        const auto& table = qTable();

        // With q = 0.09, entry 1 already reaches it, and 0 is returned. A q above every scanned
        // entry gives 1.
        for (int i = 1; i <= qTableSize - 2; ++i)
            if (table[(size_t) i] >= q)
                return i == 1 ? 0.0f : (float) i / (float) (qTableSize - 1);

        return 1.0f;
    }
} // namespace

juce::NormalisableRange<float> generateQScale()
{
    return { 0.09f, 100.0f, proportionToQ, qToProportion };
}

} // namespace Velmaren
