#pragma once

#include "Lanes.h"

#include <cstdint>

namespace Velmaren
{

/** Every filter design keeps its frequency at or below this share of the sample rate:
    towards half the rate the prewarped corner grows without bound, and beyond it the
    poles leave the unit circle. */
inline constexpr double maxDesignFrequencyRatio = 0.49;

/** Values of a section's `type`; any other value passes the signal unchanged. The
    shelves differ in where their transition lies relative to the frequency. */
struct SmoothedFilterType
{
    enum : std::int32_t
    {
        identity = 0,
        lowPass1 = 1,
        lowPass2 = 2,
        highPass1 = 3,
        highPass2 = 4,
        lowShelfAbove = 5,   // transition from the frequency upwards
        lowShelfBelow = 6,   // transition from the frequency downwards
        highShelfBelow = 7,  // transition from the frequency downwards
        highShelfAbove = 8,  // transition from the frequency upwards
        peak = 9,
        bandPass = 10,
        centredLowShelf = 11, // transition spread evenly around the frequency
        notch = 12
    };
};

/** One second-order section whose frequency, gain and Q glide towards their targets
    once per control tick, so that parameter changes never jump the coefficients.

    A plain record: the owner writes the targets, the damping, the sample period and
    the wet/dry weights directly, calls updateCoefficients once per tick and runs the
    per-sample step on its own thread. One set of coefficients serves two channels,
    each with its own memory. c1 and c2 hold the feedback coefficients with their
    signs inverted (-a1/a0, -a2/a0).

    The damping is signed: low- and high-passes take -1/Q, shelves +1/Q. */
template <typename Sample>
struct SmoothedFilterSection
{
    std::int32_t type = SmoothedFilterType::identity;
    Sample gainTarget = 0, gain = 0;                 // dB
    Sample frequencyTarget = 1000, frequency = 1000; // Hz
    Sample qTarget = 1, q = 1;
    Sample damping = Sample (-1.4142135f);
    Sample samplePeriod = Sample (1) / Sample (44100);
    Sample wet = 0, wetTarget = 0;
    Sample dry = 1, dryTarget = 1;
    Sample state1[2] {}, state2[2] {};
    Sample b0 = 0, b1 = 0, b2 = 0, c1 = 0, c2 = 0;

    /** Moves frequency, Q and gain 5 % of the way to their targets, then designs the
        coefficients of the current type from the moved values. Once the glides have come
        to rest the design is skipped: with its inputs the same bit for bit as those of
        the last design, it would give the same coefficients. */
    void updateCoefficients() noexcept;

    /** One sample of channel 0 or 1, transposed direct form II. */
    Sample processSample (int channel, Sample x) noexcept
    {
        const auto y = b0 * x + state1[channel];
        state1[channel] = b1 * x + c1 * y + state2[channel];
        state2[channel] = b2 * x + c2 * y;
        return y;
    }

    /** Filters a run of one channel's samples in place. Coefficients and memory are
        held in locals for the run: the samples could alias the members, which would
        otherwise force a reload and a store on every sample. */
    void process (int channel, Sample* samples, int numSamples) noexcept
    {
        const auto fb0 = b0, fb1 = b1, fb2 = b2, fc1 = c1, fc2 = c2;
        auto s1 = state1[channel];
        auto s2 = state2[channel];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            const auto y = fb0 * x + s1;
            s1 = fb1 * x + fc1 * y + s2;
            s2 = fb2 * x + fc2 * y;
            samples[i] = y;
        }

        state1[channel] = s1;
        state2[channel] = s2;
    }

    /** What the current coefficients were designed from. */
    struct DesignInputs
    {
        std::int32_t type;
        Sample frequency, gain, q, damping, samplePeriod;

        bool isSameAs (const DesignInputs& other) const noexcept;
    };

    DesignInputs designedFrom {};
    bool hasDesign = false;
};

/** A section run over both channels at once: its coefficients in every lane and each
    channel's memory in its own lane, held in registers for a run. Each lane does exactly
    what processSample does for its channel. */
template <typename Sample>
struct SmoothedFilterLanes
{
    using Register = Lanes<Sample>;

    explicit SmoothedFilterLanes (const SmoothedFilterSection<Sample>& section) noexcept
        : b0 (bothLanes (section.b0)),
          b1 (bothLanes (section.b1)),
          b2 (bothLanes (section.b2)),
          c1 (bothLanes (section.c1)),
          c2 (bothLanes (section.c2)),
          state1 (makeLanes (section.state1[0], section.state1[1])),
          state2 (makeLanes (section.state2[0], section.state2[1]))
    {
    }

    Register processSample (Register x) noexcept
    {
        const auto y = b0 * x + state1;
        state1 = b1 * x + c1 * y + state2;
        state2 = b2 * x + c2 * y;
        return y;
    }

    /** Hands the memories of the first numChannels channels back to the section; the
        others stay as they were. */
    void saveState (SmoothedFilterSection<Sample>& section, int numChannels = 2) const noexcept
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            section.state1[channel] = state1[channel];
            section.state2[channel] = state2[channel];
        }
    }

    Register b0, b1, b2, c1, c2;
    Register state1, state2;
};

extern template struct SmoothedFilterSection<float>;
extern template struct SmoothedFilterSection<double>;

using SmoothedFilter = SmoothedFilterSection<float>;
using SmoothedFilterDouble = SmoothedFilterSection<double>;

} // namespace Velmaren
