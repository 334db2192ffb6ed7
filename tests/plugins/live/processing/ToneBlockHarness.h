#pragma once

#include "KROLVProcessor.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

/** One of KRO-LV's tone blocks on its own; the processor only supplies the parameter
    tree the block reads. */
template <typename Block>
class ToneBlockHarness
{
public:
    using Signal = std::vector<std::vector<float>>; // one vector per channel

    explicit ToneBlockHarness (double rate) : sampleRate (rate)
    {
        block.prepare (sampleRate, blockSize);
    }

    void set (const juce::String& id, float plain)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** Runs the signal through the block in host-sized blocks, in place. */
    void run (Signal& signal)
    {
        const int numChannels = (int) signal.size();
        const int length = (int) signal[0].size();

        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            std::vector<float*> pointers;

            for (auto& channel : signal)
                pointers.push_back (channel.data() + start);

            juce::AudioBuffer<float> buffer (pointers.data(), numChannels, n);
            block.process (buffer);
        }
    }

    /** The block's steady gain in dB for a sine, once glides and transients have died
        away: the output's and the input's components at the frequency, measured over
        whole periods. */
    double gainDb (double frequency)
    {
        const auto settle = (int) (0.5 * sampleRate);
        const auto periods = std::max (20.0, std::ceil (0.2 * frequency));
        const auto window = (int) std::lround (periods * sampleRate / frequency);
        const auto input = sine (frequency, settle + window);

        Signal signal { input, input };
        run (signal);

        return 20.0 * std::log10 (std::abs (component (signal[0], frequency, settle))
                                  / std::abs (component (input, frequency, settle)));
    }

    std::vector<float> sine (double frequency, int length) const
    {
        std::vector<float> samples ((size_t) length);

        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

        return samples;
    }

    static std::vector<float> noise (int length, juce::int64 seed = 1)
    {
        juce::Random random (seed);
        std::vector<float> samples ((size_t) length);

        for (auto& sample : samples)
            sample = 0.5f * random.nextFloat() - 0.25f;

        return samples;
    }

    static constexpr int blockSize = 512;
    const double sampleRate;
    KROLVProcessor processor;
    Block block { processor.parameters };

private:
    std::complex<double> component (const std::vector<float>& samples, double frequency, int from) const
    {
        std::complex<double> sum;

        for (auto i = (size_t) from; i < samples.size(); ++i)
            sum += (double) samples[i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate);

        return sum;
    }
};

/** Where two runs of the same noise part ways when one of them changes something after
    `samplesBefore` samples; -1 when they never do. */
template <typename Block>
int firstDifferenceAfter (double sampleRate, int samplesBefore, int length,
                          const std::function<void (ToneBlockHarness<Block>&)>& setUp,
                          const std::function<void (ToneBlockHarness<Block>&)>& change)
{
    const auto outputWith = [&] (bool changed) {
        ToneBlockHarness<Block> harness (sampleRate);
        setUp (harness);
        const auto input = ToneBlockHarness<Block>::noise (length);
        typename ToneBlockHarness<Block>::Signal before { { input.begin(), input.begin() + samplesBefore } };
        typename ToneBlockHarness<Block>::Signal after { { input.begin() + samplesBefore, input.end() } };

        harness.run (before);

        if (changed)
            change (harness);

        harness.run (after);
        before[0].insert (before[0].end(), after[0].begin(), after[0].end());
        return before[0];
    };

    const auto unchanged = outputWith (false), changed = outputWith (true);

    for (size_t i = 0; i < unchanged.size(); ++i)
        if (unchanged[i] != changed[i])
            return (int) i;

    return -1;
}
