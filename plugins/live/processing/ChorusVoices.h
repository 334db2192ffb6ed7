#pragma once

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

    /** Sums the voices of each lane; the newest frames of the memories start at
        writePosition. */
    template <int numLanes>
    void read (const float* const* lanes, int writePosition, float* sums) const noexcept;

private:
    static constexpr int numVoices = 4;

    /** A triangle from 0 at index 64 up to 447/448 at indices 511 and 512 and back to 0
        at index 959; zero outside. */
    static const std::array<float, 1024> window;

    std::array<float, numVoices> phases {};
    int sweepFrames = 1000;
};

//==============================================================================
template <int numLanes>
void ChorusVoices::read (const float* const* lanes, int writePosition, float* sums) const noexcept
{
    constexpr int mask = memoryFrames - 1;
    const float sweep = (float) sweepFrames;
    const int newest = writePosition - baseOffset;
    float voices[numLanes][numVoices];

    for (int v = 0; v < numVoices; ++v)
    {
        const float phase = phases[(std::size_t) v];
        const float weight = window[(std::size_t) ((int) (phase * 1024.0f) & 1023)];
        const int tapA = (newest - (int) (phase * sweep)) & mask;
        const int tapB = (newest - (int) ((1.0f - phase) * sweep)) & mask;

        for (int lane = 0; lane < numLanes; ++lane)
            voices[lane][v] = (lanes[lane][tapA] * weight + weight * lanes[lane][tapB]) * 32.0f;
    }

    for (int lane = 0; lane < numLanes; ++lane)
        sums[lane] = voices[lane][3] + voices[lane][2] + voices[lane][0] + voices[lane][1];
}
