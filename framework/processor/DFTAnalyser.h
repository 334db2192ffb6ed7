#pragma once

#include "SmoothedFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace Velmaren
{

/** The ring of spectrum rows that one writer (the audio thread) hands to one reader
    (the display) without a lock. The reader gets a copy of the newest row: the values
    are atomics, and a copy the writer may have come round to meanwhile (511 rows
    later) is taken again, so no row is ever read while it is written. */
class SpectrumHistory
{
public:
    static constexpr int numRows = 512;

    explicit SpectrumHistory (int rowLength);

    /** Writer: copies rowLength values in as the newest row. */
    void publishRow (const float* values) noexcept;

    /** Writer: forgets every row. */
    void restart() noexcept;

    /** Reader: copies the newest row into destination (rowLength values); false, with
        nothing copied, before the first row since the last restart. */
    bool copyLatestRow (float* destination) const noexcept;

    /** Rows published since this history was made; a new row adds one. */
    std::int64_t getNumPublished() const noexcept  { return published.load (std::memory_order_acquire); }

    /** Any thread: changes whenever a row is published (or the history restarts). */
    std::int64_t position() const noexcept
    {
        return published.load (std::memory_order_relaxed) + publishedAtRestart.load (std::memory_order_relaxed);
    }

private:
    const int rowLength;
    std::vector<std::atomic<float>> rows;
    std::atomic<std::int64_t> published { 0 }, publishedAtRestart { 0 };
};

/** Log-frequency spectrum of a plug-in's signal, measured on the audio thread and
    read by the spectrum display on the render thread.

    Each of its 10 × resolution + 1 log-spaced bins is a heterodyne resonator: the
    signal is mixed down by a complex oscillator at the bin's centre frequency,
    low-passed with a bandwidth tied to the bin spacing, and its power accumulated.
    Every 2048 samples (4096 above 64 kHz) the powers become one row of dB values,
    0 dB for a full-scale sine at a bin's centre, negative infinity for silence. */
class DFTAnalyser
{
public:
    /** Frequencies at or below 20 Hz are raised to 20 Hz and the maximum to at least
        the minimum; a resolution below 1 counts as 1. */
    DFTAnalyser (int resolution, double minFrequency, double maxFrequency);

    /** Restarts the bank for a sample rate; rates below 44100 Hz are analysed as if
        they were 44100 Hz. Audio stopped, or from process. */
    void prepare (double sampleRate);

    /** Audio thread: consumes one block, preparing first when not ready. */
    void process (const juce::AudioBuffer<float>& input);

    /** The next process prepares again at the rate last used. */
    void reset();

    /** Message thread: a disabled analyser takes no input and shows no rows; enabled
        again it carries on with the rows it had. */
    void setDisabled (bool shouldBeDisabled);
    bool isDisabled() const;

    /** Message thread: while no window shows the analyser's display it takes no input,
        whatever its enabled state; watched again it carries on with the rows it had. */
    void setWatched (bool isWatched);

    /** Any thread: changes whenever a new row is published. */
    std::int64_t latestRowPosition() const noexcept  { return history.position(); }

    /** Prepared, and not reset since. */
    bool isReady() const { return ready; }

    /** 0 or 1: the sum of all input channels; n ≥ 2: input channel n − 2 alone, a
        channel the block does not have counting as silence. */
    void setChannelMode (int mode);

    /** Render thread, one reader: one channel of getNumBins() values holding a copy
        of the newest row, valid until the next call; an empty buffer when disabled,
        unprepared or still without a row. */
    juce::AudioBuffer<float> getLatestRow();

    /** Rows measured since the analyser was made: a new row adds one. */
    std::int64_t getNumRows() const { return history.getNumPublished(); }

    int getNumBins() const { return numBins; }
    double getMinFrequency() const { return minFrequency; }
    double getMaxFrequency() const { return maxFrequency; }
    double getBinFrequency (int bin) const;

private:
    struct BinOscillator
    {
        double phaseRe = 0, phaseIm = 0;
        double stepCos = 0, stepSin = 0;
        double powerSum = 0;
    };

    static constexpr int renormalisationPeriod = 128;

    int samplesUntilRenormalisation() const;
    void mixDown (const juce::AudioBuffer<float>& input, unsigned int mode, int start, int length);
    void runBank (int length);
    template <size_t lanes> void runBins (size_t first, int length);
    void renormaliseOscillators();
    void writeRow();

    const int numBins;
    const double minFrequency, maxFrequency;
    std::vector<SmoothedFilterDouble> binFilters; // channel 0 in-phase, channel 1 quadrature
    std::vector<BinOscillator> oscillators;
    SpectrumHistory history;
    std::vector<float> rowBeingWritten; // audio thread
    std::vector<float> rowHandedOver;   // the reader's copy
    std::array<float, renormalisationPeriod> mix {}; // one stretch between renormalisations

    double sampleRate = 0; // 0 until the first prepare
    int rowPeriodMask = 2047;
    int sampleCounter = 0; // wraps at 65536

    std::atomic<bool> disabled { false };
    std::atomic<bool> watched { true };
    std::atomic<bool> ready { false };
    std::atomic<unsigned int> channelMode { 0 };
};

} // namespace Velmaren
