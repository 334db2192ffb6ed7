/*
 * Google Benchmark cases for two DSP paths. The first times one filter section processing a fixed
 * 512-sample noise block, for float and double and for four type values. The second times a
 * DFTAnalyser fed a stereo block of identical noise, at 64 or 512 samples. Both cases build their
 * input once from a seeded generator outside the timed loop, so every iteration sees the same
 * samples. Both report items per second and an inverted-rate counter that reads as time per
 * sample.
 */
#include <framework/processor/DFTAnalyser.h>
#include <framework/processor/SmoothedFilter.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;

    template <typename Sample>
    std::vector<Sample> noise (int numSamples)
    {
        // The fixed seed makes every run, and every case, draw the same noise. Values are drawn as
        // float and then converted, so the float and double cases start from the same numbers.
        std::mt19937 random (1);
        std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
        std::vector<Sample> samples ((size_t) numSamples);

        for (auto& x : samples)
            x = Sample (distribution (random));

        return samples;
    }

    /** The per-sample step over a 512-sample block of one channel; the type only
        changes the coefficients, never the step. */
    template <typename Sample>
    void filterStep (benchmark::State& state)
    {
        Velmaren::SmoothedFilterSection<Sample> section;
        // The benchmark argument (2, 5, 9 or 11, from the registrations below) becomes the
        // section's type. The sign of damping is then chosen from that type.
        section.type = (std::int32_t) state.range (0);
        section.damping = Sample (section.type == Velmaren::SmoothedFilterType::lowPass2 ? -1.4142135 : 1.4142135);
        section.samplePeriod = Sample (1.0 / sampleRate);
        section.frequency = section.frequencyTarget = Sample (2000);
        section.gain = section.gainTarget = Sample (6);
        // Called once, after every field is assigned and outside the timed loop.
        section.updateCoefficients();

        const auto input = noise<Sample> (512);
        auto block = input;

        for (auto _ : state)
        {
            // Restoring the input each pass keeps the filter working on the same noise rather than
            // on its own last output. The copy sits inside the timed loop, so it counts in the
            // result.
            block = input;
            section.process (0, block.data(), (int) block.size());
            // Keeps the compiler from discarding the processed block as unused.
            benchmark::DoNotOptimize (block.data());
        }

        state.SetItemsProcessed (state.iterations() * (int64_t) block.size());
        // kIsRate divides by elapsed time and kInvert flips the result, giving seconds per sample.
        // For example, 512 samples times 1000 iterations in 1 ms gives 1e-3 / 512000, about 1.95
        // ns.
        state.counters["ns_per_sample"] = benchmark::Counter ((double) block.size() * (double) state.iterations(),
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    /** One block through the channel strip's analyser (91 bins), stereo summed. */
    void analyserBlock (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        Velmaren::DFTAnalyser analyser (9, 1000.0, 20000.0);
        analyser.prepare (sampleRate);

        juce::AudioBuffer<float> block (2, blockSize);
        const auto samples = noise<float> (blockSize);

        // Both channels carry identical samples.
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, samples.data(), blockSize);

        for (auto _ : state)
            analyser.process (block);

        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["ns_per_sample"] = benchmark::Counter ((double) blockSize * (double) state.iterations(),
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
} // namespace

BENCHMARK_TEMPLATE (filterStep, float)->ArgName ("type")->Arg (2)->Arg (5)->Arg (9)->Arg (11);
BENCHMARK_TEMPLATE (filterStep, double)->ArgName ("type")->Arg (2)->Arg (5)->Arg (9)->Arg (11);
BENCHMARK (analyserBlock)->ArgName ("samples")->Arg (64)->Arg (512);

BENCHMARK_MAIN();
