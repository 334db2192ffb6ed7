#pragma once

// What the host-level tests of several plug-ins share: typed settings, test signals,
// the filter responses expected values are worked out from, and the parameter list check.

#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hosttest
{
    constexpr double pi = 3.14159265358979323846;

    /** Parameter index and the text typed into it. */
    using Settings = std::vector<std::pair<int, std::string>>;

    inline Settings operator+ (Settings first, const Settings& second)
    {
        first.insert (first.end(), second.begin(), second.end());
        return first;
    }

    /** A sample for each sample index. */
    using Signal = std::function<float (long)>;

    inline Signal constant (double level)
    {
        return [level] (long) { return (float) level; };
    }

    /** Starts at phase 0: a 1 kHz sine at 48 kHz has a sample on every crest. */
    inline Signal sine (double frequency, double amplitude, double sampleRate = 48000.0)
    {
        return [=] (long n) { return (float) (amplitude * std::sin (2.0 * pi * frequency * (double) n / sampleRate)); };
    }

    /** |H| of a bilinear fourth-order Butterworth low-pass (true) or high-pass at `corner`. */
    inline double butterworth4 (double frequency, double corner, bool lowPass, double sampleRate = 48000.0)
    {
        const auto ratio = std::tan (pi * frequency / sampleRate) / std::tan (pi * corner / sampleRate);
        return 1.0 / std::sqrt (1.0 + std::pow (lowPass ? ratio : 1.0 / ratio, 8.0));
    }

    /** A new instance with the settings typed in, resumed and ready to process. */
    inline std::unique_ptr<kro::vsthost::PluginInstance> startInstance (std::shared_ptr<const kro::vsthost::PluginLibrary> library,
                                                                        const Settings& settings, double sampleRate, int blockSize)
    {
        auto instance = std::make_unique<kro::vsthost::PluginInstance> (std::move (library), sampleRate, blockSize);

        for (const auto& [index, text] : settings)
            EXPECT_TRUE (instance->setParameterFromText (index, text)) << index << " " << text;

        instance->resume();
        return instance;
    }

    /** JUCE's binary XML, as a host stores it. */
    inline std::vector<unsigned char> chunkOf (const std::string& xml)
    {
        const auto size = (std::uint32_t) xml.size();
        std::string bytes { 'V', 'C', '2', '!', (char) size, (char) (size >> 8), (char) (size >> 16), (char) (size >> 24) };
        bytes += xml;
        bytes += '\0';
        return { bytes.begin(), bytes.end() };
    }

    struct ParameterFacts
    {
        const char* name;
        const char* label;
        const char* text; // the default value as the host shows it
        bool automatable;
    };

    /** The whole list, in host order. */
    inline void expectParameterList (const kro::vsthost::PluginInstance& instance, const std::vector<ParameterFacts>& expected)
    {
        ASSERT_EQ (instance.numParameters(), (int) expected.size());

        for (int i = 0; i < instance.numParameters(); ++i)
        {
            const auto& facts = expected[(size_t) i];
            EXPECT_EQ (instance.parameterName (i), facts.name) << i;
            EXPECT_EQ (instance.parameterLabel (i), facts.label) << facts.name;
            EXPECT_EQ (instance.parameterDisplay (i), facts.text) << facts.name;
            EXPECT_EQ (instance.canBeAutomated (i), facts.automatable) << facts.name;
        }
    }
} // namespace hosttest
