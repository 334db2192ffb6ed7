#pragma once

#include <framework/processor/SmoothedFilter.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

/** What the equaliser and the filters share of the console they model: frequency pots
    read through a table of what they reach at each tenth of their travel, the taper of
    the pot's track, the prewarped corner of a resistor-capacitor pair, and the
    control-rate clock that glides the pots and redesigns the sections. */
namespace ConsoleModel
{
    /** The frequencies a pot reaches at positions 0, 0.1, ... 1. */
    using FrequencyTable = std::array<float, 11>;

    /** The pot position of a frequency: each table segment spans a tenth of the travel,
        linear in hertz inside it. Not clamped; beyond the last point the last segment
        carries on. */
    inline float positionOf (const FrequencyTable& table, float frequency)
    {
        int segment = 0;

        while (segment < 9 && frequency > table[(size_t) segment + 1])
            ++segment;

        const auto low = table[(size_t) segment], high = table[(size_t) segment + 1];
        return 0.1f * (float) segment + (frequency - low) / ((high - low) / 0.1f);
    }

    /** The skew that puts the table's middle point at mid-travel of a parameter running
        from its first to its last point. */
    inline float skewForMiddlePoint (const FrequencyTable& table)
    {
        return -0.6931472f / std::log ((table[5] - table[0]) / (table[10] - table[0]));
    }

    /** Share of the pot's track in circuit for p = 1 − position: exponential over most
        of the travel, then a parabola that meets it with the same slope at 0.85 and
        reaches 1 at the end. */
    inline float potTaper (float p)
    {
        if (p < 0.85f)
            return std::exp (p * 5.148097f) * 0.009110787f - 0.009110787f;

        const auto bend = (p - 0.85f) / 0.14999998f;
        return p * 3.7292738f - 2.4545949f - bend * bend * 0.27467877f;
    }

    /** Resistance of a 50 kΩ pot at a glided position, in series with a fixed resistor. */
    inline float potResistance (double position, float seriesOhms)
    {
        return potTaper ((float) (1.0 - position)) * 50000.0f + seriesOhms;
    }

    /** Bilinear prewarp of a corner given in radians per second, held below half the
        sample rate as every section of the framework is. */
    inline double prewarp (double angularFrequency, double samplePeriod)
    {
        constexpr double maxHalfAngle = Velmaren::maxDesignFrequencyRatio * 3.14159265358979323846; // π·f·T
        return std::tan (std::min (angularFrequency * (0.5 * samplePeriod), maxHalfAngle));
    }

    /** One control-tick step of a pot, a cross-fade weight or the bump. */
    inline double glide (double current, double target)
    {
        return 0.95f * current + 0.05f * target + 1e-20f;
    }

    /** Resets a section to a pot position with the cross-fade fully dry. */
    inline void resetSection (Velmaren::SmoothedFilterDouble& section, double frequencyPosition, double sampleRate)
    {
        section = {};
        section.frequencyTarget = section.frequency = frequencyPosition;
        section.samplePeriod = 1.0 / (sampleRate > 0.0 ? sampleRate : 44100.0);
    }

    /** Cross-fade targets: bypassed means the unfiltered input. */
    inline void setCrossFadeTargets (Velmaren::SmoothedFilterDouble& section, bool bypassed)
    {
        section.wetTarget = bypassed ? 0.0 : 1.0;
        section.dryTarget = bypassed ? 1.0 : 0.0;
    }

    /** The control-tick glide of the section's pot and cross-fade. */
    inline void glidePotAndCrossFade (Velmaren::SmoothedFilterDouble& section)
    {
        section.wet = glide (section.wet, section.wetTarget);
        section.dry = glide (section.dry, section.dryTarget);
        section.frequency = glide (section.frequency, section.frequencyTarget);
    }

    /** A section in a series, with a fixed gain of its output that its stage folds into
        the cross-fade's wet weight. */
    struct Stage
    {
        Velmaren::SmoothedFilterDouble* section;
        double wetScale = 1.0;
    };

    /** The stages' sections with their coefficients and memories in registers. */
    template <std::size_t... index>
    auto sectionLanes (const std::array<Stage, sizeof...(index)>& stages, std::index_sequence<index...>) noexcept
    {
        return std::array<Velmaren::SmoothedFilterLanes<double>, sizeof...(index)> { Velmaren::SmoothedFilterLanes<double> (
            *stages[index].section)... };
    }

    /** Runs a stretch of the buffer through sections in series: two channels side by side
        as stereo, any other count channel 0 alone. Each stage mixes its section's output
        with its input by the section's cross-fade and hands the next a single-precision
        sample. */
    template <std::size_t numStages>
    void filterStretch (const std::array<Stage, numStages>& stages, juce::AudioBuffer<float>& buffer, int start,
                        int numSamples) noexcept
    {
        using Velmaren::DoubleLanes;

        const int numChannels = buffer.getNumChannels() == 2 ? 2 : 1;

        if (buffer.getNumChannels() == 0)
            return;

        float* const left = buffer.getWritePointer (0, start);
        float* const right = buffer.getWritePointer (numChannels - 1, start);

        // Working copies, held in registers: the samples written below could alias them.
        auto sections = sectionLanes (stages, std::make_index_sequence<numStages>());
        std::array<DoubleLanes, numStages> wet {}, dry {};

        for (std::size_t s = 0; s < numStages; ++s)
        {
            wet[s] = Velmaren::bothLanes (stages[s].section->wet * stages[s].wetScale);
            dry[s] = Velmaren::bothLanes (stages[s].section->dry);
        }

        // Stage s takes sample t - s at step t, so that the stages of one step need not
        // wait for one another; each still takes its samples in order, and the later
        // stages go first so that they take what the earlier ones left them a step ago.
        std::array<Velmaren::FloatLanes, numStages> waiting {};

        for (int t = 0; t < numSamples + (int) numStages - 1; ++t)
        {
            for (std::size_t s = numStages; s-- > 0;)
            {
                const int i = t - (int) s;

                if (i < 0 || i >= numSamples)
                    continue;

                // In mono the one channel runs in both lanes; only lane 0 is kept.
                const auto x = s == 0 ? Velmaren::makeLanes (left[i], right[i]) : waiting[s];
                const auto input = Velmaren::toDoubleLanes (x);
                const auto y = sections[s].processSample (input);
                const auto output = Velmaren::toFloatLanes (input * dry[s] + y * wet[s]);

                if (s + 1 < numStages)
                {
                    waiting[s + 1] = output;
                }
                else
                {
                    left[i] = output[0];

                    if (numChannels == 2)
                        right[i] = output[1];
                }
            }
        }

        for (std::size_t s = 0; s < numStages; ++s)
            sections[s].saveState (*stages[s].section, numChannels);
    }

    /** Counts samples into control periods of 64, or 128 above 64 kHz. */
    class ControlClock
    {
    public:
        void prepare (double sampleRate)
        {
            mask = sampleRate > 64000.0 ? 127 : 63;
            counter = 0;
        }

        bool isAtTick() const { return counter == 0; }
        int samplesToNextTick() const { return mask + 1 - counter; }
        void advance (int numSamples) { counter = (counter + numSamples) & mask; }

    private:
        std::int32_t mask = 63, counter = 0;
    };

    /** When a section is redesigned: on every tick for 194 ticks after a change of its
        pot, and on every 32nd tick while nothing changes. */
    class RecomputeCountdown
    {
    public:
        void reset() { ticks = 0; }
        void restart() { ticks = 6000; }

        /** Counts one control tick; true when this tick redesigns. */
        bool tick()
        {
            const bool due = ticks > 0;

            if (due)
                ticks -= 32;

            ++ticks;
            return due;
        }

    private:
        std::int32_t ticks = 0;
    };
} // namespace ConsoleModel
