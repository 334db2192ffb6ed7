// Processing cost of each plug-in as a host sees it, beside Debian's peers doing
// comparable work at comparable settings. Every chain lives in this one process and is
// fed the same stereo pink noise at -18 dBFS RMS at 48 kHz; the rounds run every
// (chain, block size) pair in a shuffled order, so that a busy machine burdens all of
// them alike. Cost is the thread's CPU time per block; the table gives the median and
// the minimum over the rounds, and the median as a share of one core in real time.

#include "PinkNoise.h"
#include "PluginChain.h"
#include "PluginList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace kro::bench;

namespace
{
    constexpr double sampleRate = 48000.0;

    /** Graphic equalisers moved alike: every band away from 0 dB, between -6 and +6 dB,
        neighbours apart. The parameter of band k is named by bandName (k). */
    template <typename BandName>
    std::vector<ParameterSetting> graphicBandsMoved (int numBands, BandName bandName)
    {
        std::vector<ParameterSetting> settings;

        for (int band = 0; band < numBands; ++band)
        {
            const auto gain = (band * 7) % 13 - 6;
            settings.push_back ({ bandName (band), std::to_string (gain == 0 ? 1 : gain) });
        }

        return settings;
    }

    std::string peer (const std::string& file)
    {
        return std::string (KRO_PEER_VST_DIR "/") + file;
    }

    struct Candidate
    {
        std::string name;
        std::vector<StageSpec> stages;
    };

    /** Chains of Debian's plug-ins set to do what our plug-ins do in their busy setting. */
    std::vector<Candidate> peerChains()
    {
        const StageSpec zamGate { peer ("ZamGateX2-vst.so"), { { "Threshold", "-30" } } };
        const StageSpec zamCompressor { peer ("ZamCompX2-vst.so"), { { "Threshold", "-20" }, { "Makeup", "6" } } };
        const StageSpec zamEqualiser { peer ("ZamEQ2-vst.so"),
                                       { { "Boost/Cut 1", "-4" }, { "Boost/Cut 2", "3" }, { "Boost/Cut L", "5" }, { "Boost/Cut H", "6" } } };
        const StageSpec zamDelay { peer ("ZamDelay-vst.so"), { { "Time", "100" }, { "Feedback", "0.5" } } };
        const StageSpec mverb { peer ("MVerb-vst.so"), {} };

        const StageSpec lspGate { peer ("lsp-plugins/gate-stereo.so"), { { "gt", "-30" } } };
        const StageSpec lspCompressor { peer ("lsp-plugins/compressor-stereo.so"), { { "al", "-20" }, { "mk", "6" } } };
        const StageSpec lspEqualiser { peer ("lsp-plugins/para-equalizer-x16-stereo.so"),
                                       { { "ft_0", "Lo-shelf" }, { "f_0", "268" }, { "g_0", "5" },
                                         { "ft_1", "Bell" }, { "f_1", "1235" }, { "g_1", "3" },
                                         { "ft_2", "Bell" }, { "f_2", "2445" }, { "g_2", "-4" },
                                         { "ft_3", "Hi-shelf" }, { "f_3", "5180" }, { "g_3", "6" } } };
        const StageSpec lspDelay { peer ("lsp-plugins/slap-delay-stereo.so"), { { "dm0", "Time" }, { "dt0", "100" } } };

        // Sibilance taken down above 4 kHz when the band around 6 kHz is loud, 1 ms attack.
        const StageSpec zamDynamicShelf { peer ("ZamDynamicEQ-vst.so"),
                                          { { "Peak", "0" }, { "High Shelf", "1" }, { "Boost / Cut", "0" },
                                            { "Detect Frequenc", "6000" }, { "Target Frequenc", "4000" },
                                            { "Threshold", "-30" }, { "Ratio", "5" }, { "Max Boost/Cut", "10" },
                                            { "Attack", "1" }, { "Release", "20" } } };
        const StageSpec lspSideChainCompressor { peer ("lsp-plugins/compressor-mono.so"),
                                                 { { "scm", "Peak" }, { "shpm", "24 dB/oct" }, { "shpf", "4000" },
                                                   { "al", "-30" }, { "cr", "5" }, { "at", "1" }, { "rt", "20" } } };

        // Four bands split at 100, 500 and 5 kHz (ZAM's has three), each compressing from -30 dB.
        const StageSpec lspMultiband { peer ("lsp-plugins/mb-compressor-stereo.so"),
                                       { { "sf_2", "100" }, { "sf_4", "500" }, { "sf_6", "5000" },
                                         { "al_0", "-30" }, { "al_2", "-30" }, { "al_4", "-30" }, { "al_6", "-30" },
                                         { "cr_0", "4" }, { "cr_2", "4" }, { "cr_4", "4" }, { "cr_6", "4" },
                                         { "at_0", "5" }, { "at_2", "5" }, { "at_4", "5" }, { "at_6", "5" },
                                         { "rt_0", "20" }, { "rt_2", "20" }, { "rt_4", "20" }, { "rt_6", "20" } } };
        const StageSpec zamMultiband { peer ("ZaMultiCompX2-vst.so"),
                                       { { "ZamComp 1 ON", "1" }, { "ZamComp 2 ON", "1" }, { "ZamComp 3 ON", "1" },
                                         { "Threshold 1", "-30" }, { "Threshold 2", "-30" }, { "Threshold 3", "-30" },
                                         { "Attack1", "5" }, { "Attack2", "5" }, { "Attack3", "5" },
                                         { "Release1", "20" }, { "Release2", "20" }, { "Release3", "20" },
                                         { "Knee1", "6" }, { "Knee2", "6" }, { "Knee3", "6" } } };

        // The spectral compressor's work: 18 bells, each cut when its own band passes
        // -40 dB, at the bands of its full range (20 Hz to 18 kHz, about 0.6 octaves
        // apart). ZAM's dynamic EQ does one such band a plug-in; LSP's multiband compressor
        // does it in eight wider bands, with the same 512 samples of look-ahead.
        // ZAM's frequencies run linearly from 20 Hz to 16 kHz and are set in 1/2048
        // steps of that, so the lowest bands take the nearest step and the top band 16 kHz.
        std::vector<StageSpec> zamDynamicBells;

        for (int band = 0; band < 18; ++band)
        {
            const auto step = 15980.0 / 2048.0;
            const auto wanted = std::min (16000.0, 20.0 * std::pow (900.0, band / 17.0));
            const auto frequency = std::to_string (20.0 + step * std::round ((wanted - 20.0) / step));
            zamDynamicBells.push_back ({ peer ("ZamDynamicEQ-vst.so"),
                                         { { "Detect Frequenc", frequency }, { "Target Frequenc", frequency },
                                           { "Target width", "1.5" }, { "Threshold", "-40" }, { "Ratio", "4" },
                                           { "Max Boost/Cut", "6.6" } } });
        }

        StageSpec lspMultibandCompressor { peer ("lsp-plugins/mb-compressor-stereo.so"), { { "mode", "Classic" } } };

        for (int split = 1; split < 8; ++split)
            lspMultibandCompressor.settings.push_back ({ "cbe_" + std::to_string (split), "on" });

        for (int band = 0; band < 8; ++band)
            for (const auto& [name, value] : { std::pair { "sla_", "10.7" }, { "al_", "-40" }, { "cr_", "4" } })
                lspMultibandCompressor.settings.push_back ({ name + std::to_string (band), value });

        // Graphic equalisers for KRO Mastering EQ's busy setting: ZAM's 29 bands from 32 Hz
        // (mono, so one per channel), LSP's 32 bands in its default IIR mode.
        static const char* const zamBands[] = { "32Hz",   "40Hz",   "50Hz",   "63Hz",   "79Hz",   "100Hz",   "126Hz",   "158Hz",
                                                "200Hz",  "251Hz",  "316Hz",  "398Hz",  "501Hz",  "631Hz",   "794Hz",   "999Hz",
                                                "1257Hz", "1584Hz", "1997Hz", "2514Hz", "3165Hz", "3986Hz",  "5017Hz",  "6318Hz",
                                                "7963Hz", "10032Hz", "12662Hz", "16081Hz", "20801Hz" };
        const StageSpec zamGraphic { peer ("ZamGEQ31-vst.so"), graphicBandsMoved (29, [] (int band) { return std::string (zamBands[band]); }) };
        const StageSpec lspGraphic { peer ("lsp-plugins/graph-equalizer-x32-stereo.so"),
                                     graphicBandsMoved (32, [] (int band) { return "g_" + std::to_string (band); }) };

        return {
            { "peers: ZAM gate, compressor, EQ x2, delay x2, MVerb",
              { zamGate, zamCompressor, zamEqualiser, zamDelay, mverb } },
            { "peers: LSP gate, compressor, parametric EQ, slapback delay",
              { lspGate, lspCompressor, lspEqualiser, lspDelay } },
            { "peers: ZAM dynamic EQ, high shelf cut by a 6 kHz detector", { zamDynamicShelf } },
            { "peers: LSP compressor keyed through a 4 kHz high-pass", { lspSideChainCompressor } },
            { "peers: LSP multiband compressor, four bands", { lspMultiband } },
            { "peers: ZAM multiband compressor, three bands", { zamMultiband } },
            { "peers: ZAM dynamic EQ x18, one bell a band", zamDynamicBells },
            { "peers: LSP multiband compressor, 8 bands with look-ahead", { lspMultibandCompressor } },
            { "peers: ZamGEQ31 x2, 29 bands moved", { zamGraphic } },
            { "peers: LSP graphic equaliser x32 stereo, 32 bands moved", { lspGraphic } },
        };
    }

    std::vector<Candidate> candidates()
    {
        std::vector<Candidate> all;

        for (const auto& plugin : pluginList)
        {
            if (plugin.busySettings.empty())
                continue;  // test fixtures

            std::vector<ParameterSetting> busy;

            for (const auto& [parameter, value] : plugin.busySettings)
                busy.push_back ({ parameter, value });

            all.push_back ({ std::string (plugin.name) + ", default", { { plugin.path, {} } } });
            all.push_back ({ std::string (plugin.name) + ", busy", { { plugin.path, busy } } });
        }

        for (auto& chain : peerChains())
            all.push_back (std::move (chain));

        return all;
    }

    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1e-9 * (double) now.tv_nsec;
    }

    struct Job
    {
        const Candidate* candidate;
        int blockSize;
        std::unique_ptr<PluginChain> chain;
        size_t position = 0;
        std::vector<double> microsecondsPerBlock;
    };

    class Signal
    {
    public:
        explicit Signal (int numSamples)
            : left (makePinkNoise (numSamples, -18.0f, 1)), right (makePinkNoise (numSamples, -18.0f, 2))
        {
        }

        /** Runs the job's chain over the next stretch of the signal; returns thread seconds. */
        double run (Job& job, int numBlocks)
        {
            std::vector<float> outLeft ((size_t) job.blockSize), outRight ((size_t) job.blockSize);
            float* output[] = { outLeft.data(), outRight.data() };
            const auto start = threadSeconds();

            for (int block = 0; block < numBlocks; ++block)
            {
                if (job.position + (size_t) job.blockSize > left.size())
                    job.position = 0;

                const float* input[] = { left.data() + job.position, right.data() + job.position };
                job.chain->process (input, output, job.blockSize);
                job.position += (size_t) job.blockSize;
            }

            return threadSeconds() - start;
        }

    private:
        std::vector<float> left, right;
    };

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    struct Options
    {
        int rounds = 7;
        double seconds = 10.0;
        std::vector<int> blockSizes { 64, 512 };
        std::vector<std::string> only;
        bool showSettings = false;
    };

    Options parse (int argc, char** argv)
    {
        Options options;

        for (int i = 1; i < argc; i += 2)
        {
            const std::string flag = argv[i];

            if (flag == "--settings")
            {
                options.showSettings = true;
                --i;
                continue;
            }

            if (i + 1 >= argc)
                throw std::invalid_argument (flag + " wants a value");

            const std::string value = argv[i + 1];

            if (flag == "--rounds")
                options.rounds = std::max (1, std::stoi (value));
            else if (flag == "--seconds")
                options.seconds = std::max (0.001, std::stod (value));
            else if (flag == "--only")
                options.only.push_back (value);
            else if (flag == "--block")
                options.blockSizes = { std::stoi (value) };
            else
                throw std::invalid_argument ("unknown option " + flag);
        }

        return options;
    }

    bool wanted (const Options& options, const Candidate& candidate)
    {
        if (options.only.empty())
            return true;

        return std::any_of (options.only.begin(), options.only.end(),
                            [&] (const std::string& part) { return candidate.name.find (part) != std::string::npos; });
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--help") == 0)
    {
        std::cout << "kro_plugin_bench [--rounds N] [--seconds S] [--block N] [--only TEXT]... [--settings]\n"
                     "  N rounds (7) of S seconds of audio (10) per chain and block size (64 and 512);\n"
                     "  --settings lists what each chain's parameters show once set\n";
        return 0;
    }

    const auto options = parse (argc, argv);
    const auto all = candidates();
    std::vector<Job> jobs;

    for (const auto& candidate : all)
        if (wanted (options, candidate))
            for (const auto blockSize : options.blockSizes)
                jobs.push_back ({ &candidate, blockSize, std::make_unique<PluginChain> (candidate.stages, sampleRate, blockSize), 0, {} });

    if (options.showSettings)
        for (const auto& job : jobs)
            if (job.blockSize == options.blockSizes.front())
                for (const auto& line : job.chain->settingsShown())
                    std::printf ("%s | %s\n", job.candidate->name.c_str(), line.c_str());

    Signal signal ((int) (10.0 * sampleRate));

    for (auto& job : jobs)  // settles filters, detectors and caches before timing
        signal.run (job, std::max (1, (int) (0.1 * options.seconds * sampleRate / job.blockSize)));

    std::mt19937 shuffler (7);
    std::vector<Job*> order;

    for (auto& job : jobs)
        order.push_back (&job);

    for (int round = 0; round < options.rounds; ++round)
    {
        std::shuffle (order.begin(), order.end(), shuffler);

        for (auto* job : order)
        {
            const auto numBlocks = std::max (1, (int) (options.seconds * sampleRate / job->blockSize));
            job->microsecondsPerBlock.push_back (1e6 * signal.run (*job, numBlocks) / numBlocks);
        }
    }

    std::printf ("48 kHz stereo, pink noise at -18 dBFS, %d rounds of %g s, thread CPU time per block\n\n",
                 options.rounds, options.seconds);
    std::printf ("| chain | block | median us | min us | median %% of a core |\n|---|---|---|---|---|\n");

    for (const auto& job : jobs)
    {
        const auto blockMicroseconds = 1e6 * job.blockSize / sampleRate;
        const auto typical = median (job.microsecondsPerBlock);
        std::printf ("| %s | %d | %.2f | %.2f | %.2f |\n", job.candidate->name.c_str(), job.blockSize, typical,
                     *std::min_element (job.microsecondsPerBlock.begin(), job.microsecondsPerBlock.end()),
                     100.0 * typical / blockMicroseconds);
    }
}
