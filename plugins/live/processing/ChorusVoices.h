#pragma once

#include <framework/processor/Lanes.h>

#include <algorithm>
#include <array>
#include <cstddef>

/** The chorus's four voices. Each reads two taps of the oversampled memory that sweep in
    opposite directions across the sweep length, one flat and one sharp, faded in and out
    by a triangular window; the voices follow each other a quarter period apart, so their
    fades overlap into a steady sound. */
class ChorusVoices
{
public:
    static constexpr int memoryFrames = 1 << 19;
    /** Frames between the newest write and the shortest read: 16 input samples. */
    static constexpr int baseOffset = 512;
    /** The longest sweep whose reads stay on frames not yet overwritten. */
    static constexpr int maximumSweepFrames = memoryFrames - baseOffset - 64;

    void reset() noexcept;

    /** One sample on: the sweep length moves 16 frames towards the target (with a dead
        band of 16 frames), never beyond maximumSweepFrames, and every phase moves by
        detune × 32 / sweep length. */
    void advance (float detune, int targetFrames) noexcept;

    /** Sums the voices of both lanes from a memory of interleaved lane frames, whose
        newest frames start at writePosition. */
    Velmaren::FloatLanes read (const float* frames, int writePosition) const noexcept;

private:
    static constexpr int numVoices = 4;

    /** A triangle from 0 at index 64 up to 447/448 at indices 511 and 512 and back to 0
        at index 959; zero outside. */
    static const std::array<float, 1024> window;

    std::array<float, numVoices> phases {};
    int sweepFrames = 1000;
};

//==============================================================================
inline Velmaren::FloatLanes ChorusVoices::read (const float* frames, int writePosition) const noexcept
{
    using Velmaren::FloatLanes;
    constexpr int mask = memoryFrames - 1;
    const float sweep = (float) sweepFrames;
    const int newest = writePosition - baseOffset;

    const auto frameAt = [frames] (int frame) { return Velmaren::loadTwoFloats (frames + 2 * frame); };

    FloatLanes voices[numVoices];

    for (int v = 0; v < numVoices; ++v)
    {
        const float phase = phases[(std::size_t) v];
        const auto weight = Velmaren::bothLanes (window[(std::size_t) ((int) (phase * 1024.0f) & 1023)]);
        const auto tapA = frameAt ((newest - (int) (phase * sweep)) & mask);
        const auto tapB = frameAt ((newest - (int) ((1.0f - phase) * sweep)) & mask);

        voices[v] = (tapA * weight + weight * tapB) * Velmaren::bothLanes (32.0f);
    }

    return voices[3] + voices[2] + voices[0] + voices[1];
}

inline void ChorusVoices::advance (float detune, int targetFrames) noexcept
{
    constexpr int sweepStep = 16;
    // Above about 109 kHz the longest delay would sweep the reads round into newer frames.
    targetFrames = std::min (targetFrames, maximumSweepFrames);

    if (targetFrames > sweepFrames + sweepStep)
        sweepFrames += sweepStep;

    if (targetFrames < sweepFrames - sweepStep)
        sweepFrames -= sweepStep;

    const float step = detune * 32.0f / (float) sweepFrames;

    phases[0] += step;

    if (phases[0] > 1.0f)
        phases[0] -= 1.0f;

    // A wrapping voice restarts from voice 0, so rounding never lets the quarter
    // spacing drift.
    for (int v = 1; v < numVoices; ++v)
    {
        phases[(std::size_t) v] += step;

        if (phases[(std::size_t) v] > 1.0f)
            phases[(std::size_t) v] = phases[0] - 0.25f * (float) v;
    }
}
