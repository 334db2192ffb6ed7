#include "MultibandFilterBank.h"

#include <framework/processor/ControlGlide.h>

#include <cstddef>
#include <iterator>

namespace
{
    using Type = Velmaren::SmoothedFilterType;

    // A fourth-order Butterworth as two second-order sections: 2·cos(3π/8) and 2·cos(π/8),
    // negated as the low- and high-passes take them.
    constexpr float crossoverDampings[] = { -0.7653669f, -1.8477590f };

    // A sixth-order Butterworth shelf as three sections: 2·cos(π/12), 2·cos(3π/12), 2·cos(5π/12).
    constexpr float shelfDampings[] = { 1.9318516f, 1.4142135f, 0.5176381f };

    // Where each crossover's sections start after a prepare, before they glide to the
    // crossover frequencies.
    constexpr float crossoverStartFrequencies[] = { 100.0f, 1000.0f, 10000.0f };

    struct CrossoverSection
    {
        std::int32_t type;
        int crossover;
    };

    // Two sections each: band 1 low-pass, band 2 high-pass and low-pass, band 3 the same one
    // crossover up, band 4 high-pass.
    constexpr CrossoverSection crossoverLayout[] = {
        { Type::lowPass2, 0 },  { Type::highPass2, 0 }, { Type::lowPass2, 1 },
        { Type::highPass2, 1 }, { Type::lowPass2, 2 },  { Type::highPass2, 2 },
    };

    struct BandSections
    {
        int begin, end;
    };

    constexpr BandSections crossoverBands[] = { { 0, 2 }, { 2, 6 }, { 6, 10 }, { 10, 12 } };

    constexpr int noBand = -1;

    struct ShelfTriple
    {
        std::int32_t type;
        int crossover;
        int band;         // whose depth and weights the triple takes
        float gainSign;
        float startFrequency;
    };

    constexpr ShelfTriple shelfLayout[] = {
        { Type::lowShelfBelow, 0, 0, -1.0f, 100.0f },     // band 1 cut below crossover 1
        { Type::lowShelfBelow, 0, 1, 1.0f, 100.0f },      // band 2: boost below crossover 1 ...
        { Type::lowShelfBelow, 1, 1, -1.0f, 1000.0f },    // ... and cut below crossover 2
        { Type::lowShelfBelow, 1, 2, 1.0f, 1000.0f },     // band 3 likewise, one crossover up
        { Type::lowShelfBelow, 2, 2, -1.0f, 10000.0f },
        { Type::highShelfBelow, 2, 3, -1.0f, 10000.0f },  // band 4 cut above crossover 3
        { Type::lowShelfBelow, 0, noBand, 0.0f, 1000.0f }, // flat, faded with the bypass
    };

    constexpr int sectionsPerTriple = 3;
    constexpr int unswitchedShelves = 18; // the first shelf that no band switches
    constexpr int closingIdentitySections = 3;

    constexpr BandSections shelfBands[] = { { 0, 3 }, { 3, 9 }, { 9, 15 }, { 15, 18 } };

    /** Transposed direct form II on memory kept apart from the section, so that one
        design serves every channel. */
    template <typename SectionMemory>
    inline float step (const Velmaren::SmoothedFilter& section, SectionMemory& memory, float u) noexcept
    {
        const auto y = section.b0 * u + memory.state1;
        memory.state1 = section.b1 * u + section.c1 * y + memory.state2;
        memory.state2 = section.b2 * u + section.c2 * y;
        return y;
    }

    inline float mix (float wet, float y, float dry, float u) noexcept
    {
        return wet * y + dry * u;
    }

    void reset (Velmaren::SmoothedFilter& section, std::int32_t type, float damping, float frequency,
                float samplePeriod, float wet, float dry)
    {
        section.type = type;
        section.damping = damping;
        section.frequency = section.frequencyTarget = frequency;
        section.gain = section.gainTarget = 0.0f;
        section.q = section.qTarget = 1.0f;
        section.samplePeriod = samplePeriod;
        section.wet = wet;
        section.dry = dry;
    }
} // namespace

MultibandFilterBank::MultibandFilterBank()
{
    static_assert (std::size (crossoverLayout) * 2 == numCrossoverSections);
    static_assert (std::size (shelfLayout) * sectionsPerTriple == numShelfSections);
}

void MultibandFilterBank::prepare (double sampleRate)
{
    const auto samplePeriod = (float) (1.0 / sampleRate);

    for (int s = 0; s < numCrossoverSections; ++s)
    {
        const auto& layout = crossoverLayout[s / 2];
        reset (crossoverFilters[(size_t) s], layout.type, crossoverDampings[s % 2],
               crossoverStartFrequencies[layout.crossover], samplePeriod, 1.0f, 0.0f);
    }

    for (int s = 0; s < numShelfSections; ++s)
    {
        const auto& layout = shelfLayout[s / sectionsPerTriple];
        reset (shelfFilters[(size_t) s], layout.type, shelfDampings[s % sectionsPerTriple],
               layout.startFrequency, samplePeriod, 0.0f, 1.0f);
    }

    crossoverMemory = {};
    shelfMemory = {};
}

void MultibandFilterBank::update (const std::array<float, numCrossovers>& crossoverFrequencies, const Bands& depths, bool bypassed)
{
    using Velmaren::controlGlide;
    const float wetTarget = bypassed ? 0.0f : 1.0f;

    for (int s = 0; s < numCrossoverSections; ++s)
    {
        auto& section = crossoverFilters[(size_t) s];
        section.frequencyTarget = crossoverFrequencies[(size_t) crossoverLayout[s / 2].crossover];
        section.wet = controlGlide (section.wet, wetTarget);
        section.dry = controlGlide (section.dry, 1.0f - wetTarget);
        section.updateCoefficients();
    }

    for (int s = 0; s < numShelfSections; ++s)
    {
        const auto& layout = shelfLayout[s / sectionsPerTriple];
        auto& section = shelfFilters[(size_t) s];
        section.frequencyTarget = crossoverFrequencies[(size_t) layout.crossover];

        if (layout.band == noBand)
        {
            section.gainTarget = 0.0f;
            section.wet = controlGlide (section.wet, wetTarget);
            section.dry = controlGlide (section.dry, 1.0f - wetTarget);
        }
        else
        {
            section.gainTarget = layout.gainSign * (depths[(size_t) layout.band] / 3.0f);
        }

        section.updateCoefficients();
    }
}

MultibandFilterBank::Bands MultibandFilterBank::peekBands (int channel, float x) const noexcept
{
    Bands bands {};

    for (int b = 0; b < numBands; ++b)
    {
        auto u = x;

        for (int s = crossoverBands[b].begin; s < crossoverBands[b].end; ++s)
        {
            const auto& section = crossoverFilters[(size_t) s];
            u = mix (section.wet, section.b0 * u + crossoverMemory[(size_t) s][(size_t) channel].state1, section.dry, u);
        }

        bands[(size_t) b] = u;
    }

    return bands;
}

void MultibandFilterBank::splitBands (const Frame& x, int numChannels, std::array<Frame, numBands>& bands) noexcept
{
    for (int b = 0; b < numBands; ++b)
    {
        auto& u = bands[(size_t) b];
        u = x;

        for (int s = crossoverBands[b].begin; s < crossoverBands[b].end; ++s)
        {
            const auto& section = crossoverFilters[(size_t) s];
            auto& memory = crossoverMemory[(size_t) s];

            for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
                u[ch] = mix (section.wet, step (section, memory[ch], u[ch]), section.dry, u[ch]);
        }
    }
}

void MultibandFilterBank::shelve (Frame& x, int numChannels, const std::array<Weights, numBands>& bandWeights) noexcept
{
    const auto run = [&] (int s, float wet, float dry) {
        const auto& section = shelfFilters[(size_t) s];
        auto& memory = shelfMemory[(size_t) s];

        for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
            x[ch] = mix (wet, step (section, memory[ch], x[ch]), dry, x[ch]);
    };

    for (int b = 0; b < numBands; ++b)
        for (int s = shelfBands[b].begin; s < shelfBands[b].end; ++s)
            run (s, bandWeights[(size_t) b].wet, bandWeights[(size_t) b].dry);

    for (int s = unswitchedShelves; s < numShelfSections; ++s)
        run (s, shelfFilters[(size_t) s].wet, shelfFilters[(size_t) s].dry);

    // Three identity sections close the chain, crossfaded like the flat shelves. Their
    // weights settle a few float steps off unity (wet 0.9999995), so each one still scales
    // the signal a little; their filter step is the input itself, so the mix alone keeps
    // the exact level.
    const auto& flat = shelfFilters[(size_t) unswitchedShelves];

    for (int s = 0; s < closingIdentitySections; ++s)
        for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
            x[ch] = mix (flat.wet, x[ch], flat.dry, x[ch]);
}
