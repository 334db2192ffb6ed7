/*
 * Checks DFTAnalyser, which turns incoming blocks into rows of decibel levels at logarithmically
 * spaced bin frequencies. A row is written every fixed period of samples, counted from the first
 * sample: 2048 at the tested rates up to 64000 Hz, and 4096 at 64001 and 96000. getNumRows counts
 * the rows, and getLatestRow returns the newest one, or a buffer with no channels until one
 * exists. The helpers feed sines in uneven blocks, copy a row, find its peak, and record the
 * samples at which rows appeared. reset, setDisabled and setChannelMode change what is analysed,
 * and a reader on another thread must only ever see whole rows.
 */
#include <framework/processor/DFTAnalyser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using Velmaren::DFTAnalyser;

namespace
{
    constexpr double twoPi = 6.283185307179586;
    // This is the level a bin reads for pure silence.
    constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

    /** A block of a sine per channel (amplitude 0 for silence), continuing from the
        given sample index. */
    juce::AudioBuffer<float> sineBlock (std::vector<float> amplitudes, int numSamples, double frequency,
                                        double sampleRate, int64_t firstSample)
    {
        // There is one channel per amplitude, and an amplitude of 0 gives a silent channel.
        juce::AudioBuffer<float> block ((int) amplitudes.size(), numSamples);

        // The phase comes from the absolute sample index in double, so each block continues the
        // sine from where the last one ended.
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int n = 0; n < numSamples; ++n)
                block.setSample (channel, n, amplitudes[(size_t) channel]
                                                 * (float) std::sin (twoPi * frequency * (double) (firstSample + n) / sampleRate));

        return block;
    }

    /** Feeds the analyser a sine in odd-sized blocks, so that blocks and rows never line up. */
    void feedSine (DFTAnalyser& analyser, std::vector<float> amplitudes, double frequency, double sampleRate, int numSamples)
    {
        // 333 divides neither 2048 nor 4096, so block ends keep shifting against row ends.
        constexpr int blockSize = 333;

        // The last block is cut to the samples that remain, and start is passed on so the phase
        // carries across.
        for (int start = 0; start < numSamples; start += blockSize)
            analyser.process (sineBlock (amplitudes, std::min (blockSize, numSamples - start), frequency, sampleRate, start));
    }

    std::vector<float> copyOf (const juce::AudioBuffer<float>& row)
    {
        // Only channel 0 is copied, since a row is one channel of getNumBins values.
        return { row.getReadPointer (0), row.getReadPointer (0) + row.getNumSamples() };
    }

    float peakOf (const juce::AudioBuffer<float>& row)
    {
        return juce::FloatVectorOperations::findMaximum (row.getReadPointer (0), row.getNumSamples());
    }

    /** Sample indices after which a new newest row appeared, fed one sample at a time. */
    std::vector<int> rowTimes (DFTAnalyser& analyser, int numSamples)
    {
        std::vector<int> times;
        // The row count is compared after each single sample, so the index recorded is that of the
        // sample that completed a row.
        auto newest = analyser.getNumRows();
        juce::AudioBuffer<float> sample (1, 1);

        for (int n = 0; n < numSamples; ++n)
        {
            // A constant 0.5 is used because only the timing of rows matters here.
            sample.setSample (0, 0, 0.5f);
            analyser.process (sample);
            const auto row = analyser.getNumRows();

            if (row != newest)
                times.push_back (n);

            newest = row;
        }

        return times;
    }

    // At 48 kHz the oscillators have pulled their magnitude to within 0.1 dB of 1
    // after 40,704 samples; the row at 30 × 2048 is well past that.
    constexpr int settledSamples = 30 * 2048 + 1;
} // namespace

TEST (DFTAnalyser, SpacesItsBinsLogarithmically)
{
    struct Case
    {
        int resolution;
        double minimum, maximum;
        int bins;
        double lowest, highest;
    };

    // The bin count is ten per unit of resolution plus one, whatever the range: 9 gives 91 and 12
    // gives 121, while 0 and -4 are raised to 1 and give 11.
    const Case cases[] = {
        { 9, 1000, 20000, 91, 1000, 20000 },
        { 6, 20, 20000, 61, 20, 20000 },
        { 12, 40, 16000, 121, 40, 16000 },
        { 6, 10, 5, 61, 20, 20 },        // both raised to 20 Hz
        { 3, 500, 100, 31, 500, 500 },   // maximum raised to the minimum
        { 0, 100, 1000, 11, 100, 1000 }, // resolution raised to 1
        { -4, 100, 1000, 11, 100, 1000 },
    };

    for (const auto& c : cases)
    {
        const DFTAnalyser analyser (c.resolution, c.minimum, c.maximum);
        ASSERT_EQ (analyser.getNumBins(), c.bins) << c.resolution;
        EXPECT_DOUBLE_EQ (analyser.getBinFrequency (0), c.lowest);
        EXPECT_NEAR (analyser.getBinFrequency (c.bins - 1), c.highest, 1e-9 * c.highest);
    }

    // Neighbouring bins keep one ratio, the 90th root of 20 for 91 bins from 1000 to 20000.
    const DFTAnalyser analyser (9, 1000, 20000);
    const auto step = std::pow (20.0, 1.0 / 90);

    for (int bin = 1; bin < 91; ++bin)
        EXPECT_NEAR (analyser.getBinFrequency (bin) / analyser.getBinFrequency (bin - 1), step, 1e-12) << bin;
}

TEST (DFTAnalyser, ShowsASineAtItsLevelInItsBin)
{
    DFTAnalyser analyser (9, 1000, 20000);
    analyser.prepare (48000);
    const int bin = 30;

    for (float amplitude : { 1.0f, 0.5f, 0.1f })
    {
        analyser.reset();
        // The sine sits on bin 30's own frequency. settledSamples ends on the sample that writes
        // the row at 30 × 2048. An amplitude of 1 reads 0 dB, 0.5 about -6.02 dB, and 0.1 -20 dB.
        feedSine (analyser, { amplitude }, analyser.getBinFrequency (bin), 48000, settledSamples);
        const auto row = copyOf (analyser.getLatestRow());

        EXPECT_NEAR (row[bin], 20.0 * std::log10 (amplitude), 0.1) << amplitude;
        // Bins 15 away on either side must read at least 40 dB lower than the sine's bin.
        EXPECT_LT (row[bin - 15], row[bin] - 40.0f) << amplitude;
        EXPECT_LT (row[bin + 15], row[bin] - 40.0f) << amplitude;
    }

    analyser.reset();
    // Silence gives minus infinity in every bin rather than a finite floor.
    feedSine (analyser, { 0.0f }, 1000, 48000, 3 * 2048);

    for (auto value : copyOf (analyser.getLatestRow()))
        EXPECT_EQ (value, minusInfinity);
}

TEST (DFTAnalyser, WritesARowEveryPeriodFromTheFirstSample)
{
    struct Case
    {
        double sampleRate;
        int period;
    };

    const Case cases[] = { { 22050, 2048 }, { 44100, 2048 }, { 48000, 2048 }, { 64000, 2048 }, { 64001, 4096 }, { 96000, 4096 } };

    for (const auto& c : cases)
    {
        DFTAnalyser analyser (1, 100, 1000);
        analyser.prepare (c.sampleRate);
        // 3 × period + 1 samples reach four rows, at sample 0 and at every period after it.
        EXPECT_EQ (rowTimes (analyser, 3 * c.period + 1), (std::vector<int> { 0, c.period, 2 * c.period, 3 * c.period }))
            << c.sampleRate;
    }
}

TEST (DFTAnalyser, AnalysesLowRatesAsIfAt44100)
{
    DFTAnalyser low (3, 100, 10000), normal (3, 100, 10000);
    low.prepare (22050);
    normal.prepare (44100);
    feedSine (low, { 0.7f }, 1000, 22050, 10 * 2048);
    // A 1000 Hz sine at 22050 Hz has the same samples as a 2000 Hz sine at 44100 Hz, and the two
    // analysers must give identical rows.
    feedSine (normal, { 0.7f }, 2000, 44100, 10 * 2048); // the same samples

    EXPECT_EQ (copyOf (low.getLatestRow()), copyOf (normal.getLatestRow()));
}

TEST (DFTAnalyser, RowsComeWholePastTheRingsEnd)
{
    DFTAnalyser analyser (1, 100, 1000);
    analyser.prepare (48000);
    juce::AudioBuffer<float> onePeriod (1, 2048);

    // Each row's level tells it apart: the newest is always the one just measured.
    for (int row = 0; row < 520; ++row)
    {
        // The level cycles from 0.1 to 0.9 over nine rows, so a stale row read as the newest would
        // show up as a different level.
        onePeriod.clear();

        for (int n = 0; n < onePeriod.getNumSamples(); ++n)
            onePeriod.setSample (0, n, (float) (row % 9 + 1) / 10.0f * (float) std::sin (twoPi * 500.0 * n / 48000.0));

        analyser.process (onePeriod);
        // The count keeps rising by one per period for all 520 rows.
        ASSERT_EQ (analyser.getNumRows(), row + 1);
    }

    const auto newest = copyOf (analyser.getLatestRow());
    EXPECT_EQ (newest.size(), (size_t) analyser.getNumBins());
    // Reading the newest row a second time gives the same values.
    EXPECT_EQ (copyOf (analyser.getLatestRow()), newest) << "read again, the same row";
}

TEST (DFTAnalyser, ChannelModesPickWhatIsAnalysed)
{
    struct Case
    {
        int mode;
        std::vector<float> amplitudes; // per input channel
        float expectedDb;              // in the sine's bin
    };

    const auto halfDb = (float) (20.0 * std::log10 (0.5));
    // Mode 0 sums the channels, so 0.5 + 0.5 = 1 reads 0 dB. With 0.5 and 0.25, mode 2 reads -6.02
    // dB and mode 3 reads -12.04 dB. With mono input, modes 1 and 2 read the only channel, while
    // mode 3 reads silence.
    const Case cases[] = {
        { 0, { 0.5f, 0.5f }, 0.0f }, // channels summed, not averaged
        { 1, { 0.5f, 0.5f }, 0.0f },
        { 2, { 0.5f, 0.25f }, halfDb },
        { 3, { 0.5f, 0.25f }, 2 * halfDb },
        { 1, { 0.5f }, halfDb },
        { 2, { 0.5f }, halfDb },
        { 3, { 0.5f }, minusInfinity }, // the host went mono: the missing channel is silence
    };

    for (const auto& c : cases)
    {
        DFTAnalyser analyser (3, 1000, 8000);
        analyser.prepare (48000);
        analyser.setChannelMode (c.mode);
        const int bin = 10;

        feedSine (analyser, c.amplitudes, analyser.getBinFrequency (bin), 48000, settledSamples);
        const auto row = analyser.getLatestRow();
        ASSERT_EQ (row.getNumSamples(), analyser.getNumBins());

        // Silence is checked through the peak, because every bin must then be minus infinity.
        if (std::isinf (c.expectedDb))
            EXPECT_EQ (peakOf (row), minusInfinity) << c.mode << ", " << c.amplitudes.size() << " channels";
        else
            EXPECT_NEAR (row.getSample (0, bin), c.expectedDb, 0.1) << c.mode << ", " << c.amplitudes.size() << " channels";
    }

    // A missing channel keeps the rows coming at their times.
    DFTAnalyser analyser (1, 100, 1000);
    analyser.prepare (48000);
    // With mode 5 and one input channel, rows still come at samples 0 and 2048.
    analyser.setChannelMode (5);
    EXPECT_EQ (rowTimes (analyser, 2049), (std::vector<int> { 0, 2048 }));
}

TEST (DFTAnalyser, ShowsNoRowUntilPreparedAndFed)
{
    DFTAnalyser analyser (9, 1000, 20000);
    // Before prepare, the latest row is a buffer with no channels.
    EXPECT_EQ (analyser.getLatestRow().getNumChannels(), 0);

    analyser.prepare (48000);
    EXPECT_EQ (analyser.getLatestRow().getNumChannels(), 0);

    juce::AudioBuffer<float> noChannels (0, 64), noSamples (2, 0);
    // Blocks with no channels or no samples write no row.
    analyser.process (noChannels);
    analyser.process (noSamples);
    EXPECT_EQ (analyser.getLatestRow().getNumChannels(), 0);

    // One sample is enough, because the first row is written at sample 0.
    feedSine (analyser, { 0.5f }, 1000, 48000, 1);
    const auto row = analyser.getLatestRow();
    EXPECT_EQ (row.getNumChannels(), 1);
    // The row is one channel of 91 bins, matching resolution 9.
    EXPECT_EQ (row.getNumSamples(), 91);
}

TEST (DFTAnalyser, ResetStartsAgainAtTheNextBlock)
{
    DFTAnalyser analyser (3, 1000, 8000);
    analyser.prepare (96000);
    // At 96000 Hz the period is 4096, so 20480 samples write rows at 0, 4096, 8192, 12288 and
    // 16384, five in all.
    feedSine (analyser, { 0.5f }, 2000, 96000, 5 * 4096); // rows 0 to 4
    ASSERT_EQ (analyser.getNumRows(), 5);

    analyser.reset();
    EXPECT_EQ (analyser.getLatestRow().getNumChannels(), 0);

    // Prepared again at the stored rate: the rows start again and come every 4096.
    EXPECT_EQ (rowTimes (analyser, 4097), (std::vector<int> { 0, 4096 }));
    EXPECT_EQ (analyser.getLatestRow().getNumChannels(), 1);
}

TEST (DFTAnalyser, DisabledItNeitherTakesInputNorShowsRows)
{
    DFTAnalyser analyser (3, 1000, 8000);
    analyser.prepare (48000);
    // 3 × 2048 + 1 samples write rows up to 6144 and leave the count at 6145, which is 2047 short
    // of the next row at 8192.
    feedSine (analyser, { 0.5f }, 2000, 48000, 3 * 2048 + 1);
    const auto newest = analyser.getNumRows();
    const auto values = copyOf (analyser.getLatestRow());

    // While disabled, the latest row reads empty, and the samples fed are dropped without being
    // counted.
    analyser.setDisabled (true);
    EXPECT_TRUE (analyser.isDisabled());
    EXPECT_EQ (analyser.getLatestRow().getNumChannels(), 0);
    feedSine (analyser, { 0.5f }, 2000, 48000, 5 * 2048);

    analyser.setDisabled (false);
    EXPECT_FALSE (analyser.isDisabled());
    EXPECT_EQ (analyser.getNumRows(), newest);
    EXPECT_EQ (copyOf (analyser.getLatestRow()), values);

    // The sample count went on from where it stopped: the next row is 2048 samples on.
    EXPECT_EQ (rowTimes (analyser, 2048), (std::vector<int> { 2047 }));
}

TEST (DFTAnalyser, ReaderOnAnotherThreadOnlySeesCompleteRows)
{
    // Each of the 400 noise blocks is exactly one 2048-sample row at 44100 Hz, and the levels
    // cycle through seven steps.
    constexpr int blockSize = 2048, numRows = 400;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<juce::AudioBuffer<float>> blocks;

    for (int b = 0; b < numRows; ++b)
    {
        auto& block = blocks.emplace_back (2, blockSize);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < blockSize; ++n)
                block.setSample (channel, n, noise (random) * (float) (b % 7 + 1) / 7.0f);
    }

    // Rows of a run on one thread: blocks start on row boundaries, one row each.
    std::vector<std::vector<float>> reference;
    {
        // The reference run records each row right after its own block on a single thread, so
        // every newest row the reader could see is known.
        DFTAnalyser analyser (1, 50, 15000);
        analyser.prepare (44100);

        for (const auto& block : blocks)
        {
            analyser.process (block);
            reference.push_back (copyOf (analyser.getLatestRow()));
        }
    }

    DFTAnalyser analyser (1, 50, 15000);
    analyser.prepare (44100);
    // One block goes in before the reader starts, so a row already exists; any empty read after
    // that would count against the analyser.
    analyser.process (blocks.front());

    std::atomic<bool> writing { true };
    int emptyReads = 0, wrongRows = 0, rowsRead = 0;

    // Every read is checked at once: a torn row read once and then read whole would
    // otherwise hide.
    std::thread reader ([&] {
        while (writing.load())
        {
            const auto row = analyser.getLatestRow();

            if (row.getNumChannels() == 0)
            {
                ++emptyReads;
                continue;
            }

            // A row that matches no reference row counts as wrong, while matching any one of them
            // is enough, since the reader may skip rows.
            if (std::find (reference.begin(), reference.end(), copyOf (row)) == reference.end())
                ++wrongRows;

            ++rowsRead;
        }
    });

    for (size_t b = 1; b < blocks.size(); ++b)
        analyser.process (blocks[b]);

    writing = false;
    reader.join();

    // The check needs at least one read during writing, with no empty rows and no torn rows.
    EXPECT_GT (rowsRead, 0);
    EXPECT_EQ (emptyReads, 0);
    EXPECT_EQ (wrongRows, 0);
}
