#pragma once

#include "SmoothedFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace Velmaren
{

/** The ring of spectrum rows that one writer (the audio thread) hands to one reader
    (the display) without a lock: a row is filled completely and only then published
    by storing the next write index with release order; the reader loads the index
    with acquire order and reads the row before it. The reader must be done with a
    row before the writer comes round to it again, 511 rows later. */
class SpectrumHistory
{
public:
    static constexpr int numRows = 512;

    explicit SpectrumHistory (int rowLength);

    /** Writer: the row to fill next. */
    float* nextRow() noexcept;

    /** Writer: makes the row from nextRow the newest one. */
    void publishRow() noexcept;

    /** Writer: forgets every row; their data stays for a reader still holding one. */
    void restart() noexcept;

    /** Reader: the newest published row, or nullptr before the first. */
    float* latestRow() noexcept;

    /** Any thread: changes whenever a row is published (or the history restarts). */
    int position() const noexcept  { return writeRow.load (std::memory_order_relaxed); }

private:
    const int rowLength;
    std::vector<float> rows;
    std::atomic<int> writeRow { -1 }; // -1: no row since the last restart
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
    int latestRowPosition() const noexcept  { return history.position(); }

    /** Prepared, and not reset since. */
    bool isReady() const { return ready; }

    /** 0 or 1: the sum of all input channels; n ≥ 2: input channel n − 2 alone, a
        channel the block does not have counting as silence. */
    void setChannelMode (int mode);

    /** Render thread: one channel of getNumBins() values that refers to the newest
        row in place, or an empty buffer when disabled, unprepared or still without
        a row. */
    juce::AudioBuffer<float> getLatestRow();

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
    void renormaliseOscillators();
    void writeRow();

    const int numBins;
    const double minFrequency, maxFrequency;
    std::vector<SmoothedFilterDouble> binFilters; // channel 0 in-phase, channel 1 quadrature
    std::vector<BinOscillator> oscillators;
    SpectrumHistory history;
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
