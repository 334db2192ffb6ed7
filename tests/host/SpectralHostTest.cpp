// KRO-SC as a host sees it: its parameters, its latency, and what it does to audio.

#include "HostTestSupport.h"
#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <random>
#include <thread>

using namespace kro::vsthost;
using hosttest::pi;

namespace
{
    enum Index { threshold = 0, range = 1, knee = 2, trim = 3, firstDepth = 5 };

    using Channels = std::vector<std::vector<float>>;

    std::shared_ptr<const PluginLibrary> library()
    {
        return std::make_shared<const PluginLibrary> (findPlugin ("kro_spectral").path);
    }

    /** Resumed, with the deepest cut in every band above the given threshold. */
    std::unique_ptr<PluginInstance> startCompressing (double sampleRate, const std::string& thresholdText, const std::string& kneeText)
    {
        hosttest::Settings settings { { threshold, thresholdText }, { knee, kneeText } };

        for (int group = 0; group < 6; ++group)
            settings.push_back ({ firstDepth + group, "-24" });

        return hosttest::startInstance (library(), settings, sampleRate, 512);
    }

    /** Runs whole channels through the plug-in in blocks of blockSize; the output. */
    Channels run (PluginInstance& instance, const Channels& input, int blockSize = 512)
    {
        const auto length = (int) input[0].size();
        Channels output (input.size(), std::vector<float> ((size_t) length));
        AudioBlock in ((int) input.size(), blockSize), out ((int) input.size(), blockSize);

        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);

            for (size_t c = 0; c < input.size(); ++c)
                std::copy_n (input[c].begin() + start, n, in.channel ((int) c));

            instance.processReplacing (in.channelPointers(), out.channelPointers(), n);

            for (size_t c = 0; c < input.size(); ++c)
                std::copy_n (out.channel ((int) c), n, output[c].begin() + start);
        }

        return output;
    }

    std::vector<float> noise (int length, float amplitude, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
        std::vector<float> samples ((size_t) length);

        for (auto& sample : samples)
            sample = uniform (random);

        return samples;
    }

    /** The sum of sines of the given frequencies and amplitudes. */
    std::vector<float> tones (std::initializer_list<std::pair<double, float>> parts, double sampleRate, int length)
    {
        std::vector<float> samples ((size_t) length, 0.0f);

        for (const auto& [frequency, amplitude] : parts)
            for (int i = 0; i < length; ++i)
                samples[(size_t) i] += amplitude * (float) std::sin (2.0 * pi * frequency * i / sampleRate);

        return samples;
    }

    /** The amplitude of one frequency in a stretch that holds whole periods of it. */
    double amplitudeAt (const std::vector<float>& samples, int start, int length, double frequency, double sampleRate)
    {
        std::complex<double> sum;

        for (int i = 0; i < length; ++i)
            sum += (double) samples[(size_t) (start + i)] * std::polar (1.0, -2.0 * pi * frequency * i / sampleRate);

        return 2.0 * std::abs (sum) / length;
    }

    /** The largest difference between the output and the input delayed by `delay`, from
        `from` to the end. */
    float differenceFromDelayedInput (const Channels& input, const Channels& output, int delay, int from)
    {
        float largest = 0.0f;

        for (size_t c = 0; c < input.size(); ++c)
            for (size_t i = (size_t) from; i < input[c].size(); ++i)
                largest = std::max (largest, std::abs (output[c][i] - input[c][i - (size_t) delay]));

        return largest;
    }

    /** JUCE's client tells the host of a new latency from its message thread. */
    bool waitForIOChanges (const PluginInstance& instance, int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (instance.host().ioChangeCount() < count)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }
} // namespace

TEST (SpectralInHost, FullParameterListInHostOrder)
{
    const auto instance = hosttest::startInstance (library(), {}, 48000.0, 512);

    hosttest::expectParameterList (*instance, {
        { "Threshold", "", "0.0 dB", true },
        { "Range", "", "6", true },
        { "Knee", "", "15.0 ", true },
        { "Output Trim", "", "0.0 dB", true },
        { "Input Meter", "", "0.00", false },
        { "Band 1 Depth", "", "-6.0 dB", true },
        { "Band 2 Depth", "", "-6.0 dB", true },
        { "Band 3 Depth", "", "-6.0 dB", true },
        { "Band 4 Depth", "", "-6.0 dB", true },
        { "Band 5 Depth", "", "-6.0 dB", true },
        { "Band 6 Depth", "", "-6.0 dB", true },
        { "Bypass", "", "Off", true },
        { "Momentary Bypass", "", "Off", false },
    });

    // Typed text snaps to a whole number, and text that is no number leaves the value; the
    // trim never shows a negative zero.
    const std::tuple<int, const char*, const char*> typed[] = {
        { range, "4.6", "5" }, { range, "2.5", "2" }, { range, "nothing", "2" }, { range, "9", "6" },
        { trim, "-0.04", "0.0 dB" }, { knee, "3", "3.0 " },
    };

    for (const auto& [index, text, shown] : typed)
    {
        instance->setParameterFromText (index, text);
        EXPECT_EQ (instance->parameterDisplay (index), shown) << text;
    }
}

TEST (SpectralInHost, ReportsItsLatencyBeforeTheFirstResumeAndAfterEveryRateChange)
{
    const auto instance = std::make_unique<PluginInstance> (library(), 96000.0, 512);
    EXPECT_EQ (instance->initialDelay(), 512) << "before the first resume";

    int latency = instance->initialDelay();
    int changes = 0;

    for (const auto& [rate, expected] : { std::pair { 96000.0, 1024 }, { 44100.0, 512 }, { 48000.0, 512 }, { 96000.0, 1024 } })
    {
        if (instance->isResumed())
            instance->suspend();

        instance->setSampleRate (rate);
        instance->resume();
        EXPECT_EQ (instance->initialDelay(), expected) << rate;

        if (expected != latency)
        {
            EXPECT_TRUE (waitForIOChanges (*instance, ++changes)) << "the host heard of the change to " << rate;
        }

        latency = expected;
    }
}

TEST (SpectralInHost, PassesTheInputDelayedByItsLatencyWhenNothingIsCompressed)
{
    for (double rate : { 48000.0, 96000.0 })
    {
        const auto instance = hosttest::startInstance (library(), {}, rate, 512);

        // Different noise in each channel, well under the 0 dB threshold, for a second:
        // once faded in, each channel comes out on its own, just later.
        const auto length = (int) rate;
        const Channels input { noise (length, 0.1f, 1), noise (length, 0.1f, 2) };
        const auto output = run (*instance, input);

        EXPECT_LT (differenceFromDelayedInput (input, output, instance->initialDelay(), length / 2), 1e-6f) << rate;
    }
}

TEST (SpectralInHost, CutsALoudToneInOneBandAndLeavesAQuietToneInAnother)
{
    const auto instance = startCompressing (48000.0, "-15", "5");

    // 5 kHz at -6 dB RMS in the detectors, far above the threshold in the bands around
    // it; 100 Hz at -50 dB RMS, far below it in its own. Only the far skirts of the
    // upper bands' bells reach down to 100 Hz. Measured over the last half second, which
    // holds whole periods of both.
    const int length = 72000, window = 24000;
    const auto mixture = tones ({ { 5000.0, 0.5f }, { 100.0, 0.003f } }, 48000.0, length);
    const auto output = run (*instance, { mixture, mixture });

    const auto gainDb = [&] (double frequency) {
        return 20.0 * std::log10 (amplitudeAt (output[0], length - window, window, frequency, 48000.0)
                                  / amplitudeAt (mixture, length - window, window, frequency, 48000.0));
    };

    EXPECT_LT (gainDb (5000.0), -12.0);
    EXPECT_NEAR (gainDb (100.0), 0.0, 0.05);
}

TEST (SpectralInHost, BypassPassesAHotSignalDelayedAndUnchanged)
{
    // A tone at +12 dBFS with the hardest settings: far beyond the raised threshold.
    const auto instance = startCompressing (48000.0, "-60", "1");
    const auto hot = tones ({ { 1000.0, 4.0f } }, 48000.0, 24000);
    const auto compressed = run (*instance, { hot, hot });
    ASSERT_GT (differenceFromDelayedInput ({ hot }, { compressed[0] }, 512, 12000), 1.0f) << "the tone is cut first";

    ASSERT_TRUE (instance->setBypass (true));
    const auto length = 48000;
    const auto hotter = tones ({ { 1000.0, 4.0f } }, 48000.0, length);
    const auto bypassed = run (*instance, { hotter, hotter });

    EXPECT_LT (differenceFromDelayedInput ({ hotter }, { bypassed[0] }, 512, length / 2), 4.0f * 1e-5f);
}

TEST (SpectralInHost, PlaysNoOldAudioAfterSuspendAndResume)
{
    const auto instance = hosttest::startInstance (library(), {}, 44100.0, 512);
    run (*instance, { noise (44100, 0.8f, 3), noise (44100, 0.8f, 4) });

    instance->suspend();
    instance->resume();
    const Channels silence (2, std::vector<float> (4096, 0.0f));
    const auto output = run (*instance, silence);

    EXPECT_LT (differenceFromDelayedInput (silence, output, 0, 0), 1e-7f) << "only the anti-denormal noise";
}

TEST (SpectralInHost, OutputStaysFiniteFrom22050To192000Hz)
{
    const auto instance = startCompressing (44100.0, "-60", "1");

    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        instance->suspend();
        instance->setSampleRate (rate);
        instance->resume();

        for (const char* mode : { "5", "6" }) // the ranges with bands up to 18 kHz
        {
            instance->setParameterFromText (range, mode);
            const auto length = (int) (rate / 4);
            const auto output = run (*instance, { noise (length, 1.0f, 5), tones ({ { 17000.0, 1.0f } }, rate, length) });

            for (const auto& channel : output)
                EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float x) { return std::isfinite (x) && std::abs (x) < 10.0f; }))
                    << rate << " Hz, range " << mode;
        }
    }
}
