// Processing cost of each plug-in as a host sees it: blocks at 48 kHz through the test
// host, with default and with busy settings. "core_percent" is the time per block over the
// block's duration, in percent of one core.

#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <benchmark/benchmark.h>

#include <map>
#include <random>

using namespace kro::vsthost;

namespace
{
    constexpr double sampleRate = 48000.0;

    /** Typed parameter values that make a plug-in do as much as it can. */
    const std::map<std::string, std::vector<std::pair<std::string, std::string>>> busySettings {
        { "kro_live",
          { { "Gate In", "On" }, { "Gate Threshold", "-30" }, { "Gate Expander Mode", "On" },
            { "De-Esser Threshold", "-30" }, { "Compressor Threshold", "-20" }, { "Compressor Makeup", "6" },
            { "EQ Hi Band Gain", "6" }, { "EQ Hi-Mid Band Gain", "-4" }, { "EQ Low-Mid Band Gain", "3" },
            { "EQ Low Band Gain", "5" }, { "EQ Low Band Bell/Shelf Mode", "On" }, { "High-Pass Filter Frequency", "80" },
            { "High-Pass Filter Bump", "On" }, { "Low-Pass Filter Frequency", "12000" }, { "Chorus Mix", "50" },
            { "Delay Feedback", "50" }, { "Delay Output Level", "-10" }, { "Reverb Output Level", "-10" } } },
    };

    int parameterIndex (const PluginInstance& instance, const std::string& name)
    {
        for (int i = 0; i < instance.numParameters(); ++i)
            if (instance.parameterName (i) == name)
                return i;

        throw std::out_of_range ("no parameter " + name);
    }

    void processBlocks (benchmark::State& state, const PluginFacts& plugin, bool busy)
    {
        const int blockSize = (int) state.range (0);
        PluginInstance instance (std::make_shared<const PluginLibrary> (plugin.path), sampleRate, blockSize);

        if (busy)
            for (const auto& [name, text] : busySettings.at (plugin.target))
                instance.setParameterFromText (parameterIndex (instance, name), text);

        instance.resume();

        AudioBlock in (instance.numInputs(), blockSize), out (instance.numOutputs(), blockSize);
        std::mt19937 random (1);
        std::uniform_real_distribution<float> noise (-0.25f, 0.25f);

        for (int c = 0; c < in.numChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                in.channel (c)[i] = noise (random);

        for (auto _ : state)
        {
            instance.process (in, out);
            benchmark::ClobberMemory();
        }

        const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
        state.counters["core_percent"] = benchmark::Counter (audioSeconds / 100.0,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

/** A chain of third-party plug-ins from Debian of work comparable to a channel strip's
    gate, compressor and equaliser, run in a row through the same host, for scale. */
void processPeerChain (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    auto open = [&] (const char* file) {
        return std::make_unique<PluginInstance> (std::make_shared<const PluginLibrary> (std::string (KRO_PEER_VST_DIR "/") + file),
                                                 sampleRate, blockSize);
    };

    // The gate and compressor are stereo with a side-chain input; the equaliser is mono.
    std::vector<std::unique_ptr<PluginInstance>> chain;
    chain.push_back (open ("ZamGateX2-vst.so"));
    chain.push_back (open ("ZamCompX2-vst.so"));
    chain.push_back (open ("ZamEQ2-vst.so"));
    chain.push_back (open ("ZamEQ2-vst.so"));

    for (auto& plugin : chain)
        plugin->resume();

    AudioBlock stereo (3, blockSize), processed (2, blockSize);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-0.25f, 0.25f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            stereo.channel (c)[i] = noise (random);

    for (auto _ : state)
    {
        chain[0]->processReplacing (stereo.channelPointers(), processed.channelPointers(), blockSize);
        float* compressorIn[] = { processed.channel (0), processed.channel (1), stereo.channel (2) };
        chain[1]->processReplacing (compressorIn, stereo.channelPointers(), blockSize);

        for (int c = 0; c < 2; ++c)
        {
            float* in[] = { stereo.channel (c) };
            float* out[] = { processed.channel (c) };
            chain[(size_t) (2 + c)]->processReplacing (in, out, blockSize);
        }

        benchmark::ClobberMemory();
    }

    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["core_percent"] = benchmark::Counter (audioSeconds / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

int main (int argc, char** argv)
{
    for (const auto& plugin : pluginList)
    {
        benchmark::RegisterBenchmark ((std::string (plugin.target) + "/default").c_str(), processBlocks, plugin, false)
            ->Arg (64)->Arg (512)->UseRealTime();

        if (busySettings.count (plugin.target) != 0)
            benchmark::RegisterBenchmark ((std::string (plugin.target) + "/busy").c_str(), processBlocks, plugin, true)
                ->Arg (64)->Arg (512)->UseRealTime();
    }

    benchmark::RegisterBenchmark ("peer_chain/zam_gate_comp_eq", processPeerChain)->Arg (64)->Arg (512)->UseRealTime();

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
