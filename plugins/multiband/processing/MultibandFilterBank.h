#pragma once

#include <framework/processor/SmoothedFilter.h>

#include <array>

/** The multiband compressor's two banks of filter sections, for up to 16 channels.

    The crossover bank splits a channel into four bands with fourth-order Butterworth
    low- and high-passes; those band signals key the detectors and feed the band solos.
    The shelf bank runs in series on the full-band signal: each band owns sixth-order
    Butterworth shelves (three second-order sections, a third of the gain each) set to
    the band's full depth, and the band's detector crossfades them in and out sample by
    sample. Band 2's and band 3's boosts below their lower crossover undo the cuts there,
    so each band cuts only its own range.

    Every channel gets the same targets at the same ticks, so one design of each section
    serves all channels; each channel keeps its own filter memory. */
class MultibandFilterBank
{
public:
    static constexpr int maxChannels = 16;
    static constexpr int numBands = 4;
    static constexpr int numCrossovers = numBands - 1;
    static constexpr int numCrossoverSections = 12;
    static constexpr int numShelfSections = 21;

    using Bands = std::array<float, numBands>;

    /** One sample of each channel. */
    using Frame = std::array<float, maxChannels>;

    /** How far a band's shelves are switched in: output = wet × shelved + dry × input. */
    struct Weights
    {
        float wet, dry;
    };

    MultibandFilterBank();

    /** Start frequencies, weights and memory; the first update sets the targets. */
    void prepare (double sampleRate);

    /** Control tick. Depths are the dB each band loses at full depth (0 or more). While
        bypassed the crossover sections and the unswitched shelves glide towards their
        input, and the switched shelves carry whatever depths they are given. */
    void update (const std::array<float, numCrossovers>& crossoverFrequencies, const Bands& depths, bool bypassed);

    /** The four band signals of one channel's sample, leaving that channel's memory as
        it was. */
    Bands peekBands (int channel, float x) const noexcept;

    /** The four band signals of each channel's sample; the memory advances. Channels
        run side by side, section by section, so that their work overlaps. */
    void splitBands (const Frame& x, int numChannels, std::array<Frame, numBands>& bands) noexcept;

    /** Each channel's sample through every shelf in series, in place, each band's
        shelves mixed with that band's weights. */
    void shelve (Frame& x, int numChannels, const std::array<Weights, numBands>& bandWeights) noexcept;

    std::array<Velmaren::SmoothedFilter, numCrossoverSections> crossoverFilters;
    std::array<Velmaren::SmoothedFilter, numShelfSections> shelfFilters;

private:
    struct Memory
    {
        float state1 = 0, state2 = 0;
    };

    // By section, then channel: the channels of one section sit side by side.
    std::array<std::array<Memory, maxChannels>, numCrossoverSections> crossoverMemory {};
    std::array<std::array<Memory, maxChannels>, numShelfSections> shelfMemory {};
};
