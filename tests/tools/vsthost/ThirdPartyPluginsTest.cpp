// Drives VST2 effects we did not write (Debian's dpf-plugins-vst) the way a DAW does,
// which is the real check that our ABI header and host agree with the rest of the world.

#include "kro/vsthost/AudioBlock.h"
#include "kro/vsthost/PluginInstance.h"
#include "kro/vsthost/PluginLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kro::vsthost
{
namespace
{

// Packs the first four characters with the first one most significant: "ABCD" gives 0x41424344.
// The fifth element is the string's terminating NUL and is ignored.
constexpr VstInt32 fourCharCode (const char (&code)[5])
{
    return static_cast<VstInt32> ((static_cast<unsigned> (code[0]) << 24) | (static_cast<unsigned> (code[1]) << 16)
                                  | (static_cast<unsigned> (code[2]) << 8) | static_cast<unsigned> (code[3]));
}

// The identity and parameter facts expected from one third-party effect.
struct ThirdPartyEffect
{
    const char* file;
    const char* name;
    const char* vendor;
    VstInt32 uniqueId;
    int numParameters;
    const char* firstParameterName;
    const char* firstParameterTextAtQuarter;  // display text once parameter 0 is set to 0.25
};

// Keeps the text before the first '-': "3BandEQ-vst.so" gives "3BandEQ". With no '-', find returns
// npos and substr keeps the whole string.
std::string shortName (const ThirdPartyEffect& effect)
{
    const std::string file = effect.file;
    return file.substr (0, file.find ('-'));
}

// googletest finds this by argument-dependent lookup and prints the file name in failure messages
// instead of raw bytes.
void PrintTo (const ThirdPartyEffect& effect, std::ostream* out)
{
    *out << effect.file;
}

// Kept separate from the table below so the non-parameterised tests can load the EQ by name.
const ThirdPartyEffect threeBandEq { "3BandEQ-vst.so", "3 Band EQ", "DISTRHO", fourCharCode ("D3EQ"), 6, "Low", "-12.000000" };

const ThirdPartyEffect effects[] = {
    threeBandEq,
    { "PingPongPan-vst.so", "Ping Pong Pan", "DISTRHO", fourCharCode ("DPPP"), 2, "Frequency", "25.000000" },
    { "MVerb-vst.so", "MVerb", "Martin Eastwood, falkTX", fourCharCode ("MVrb"), 9, "Damping", "25.000000" },
};

// A missing file raises an error that says which package to install, rather than a bare load
// failure.
std::shared_ptr<const PluginLibrary> loadThirdParty (const char* file)
{
    const auto path = std::filesystem::path (KRO_THIRD_PARTY_VST_DIR) / file;

    if (! std::filesystem::exists (path))
        throw std::runtime_error (path.string() + " is missing: install Debian's dpf-plugins-vst");

    return std::make_shared<const PluginLibrary> (path.string());
}

// A 1 kHz tone with a little noise, at a level that leaves headroom for gain.
class TestSignal
{
public:
    explicit TestSignal (double rate) : sampleRate (rate) {}

    void fill (AudioBlock& block)
    {
        // position carries over between calls, so consecutive blocks continue one unbroken tone.
        // The peak is at most 0.4 + 0.01.
        for (int frame = 0; frame < block.numFrames(); ++frame, ++position)
        {
            const auto tone = static_cast<float> (0.4 * std::sin (2.0 * M_PI * 1000.0 * static_cast<double> (position) / sampleRate));

            for (int channel = 0; channel < block.numChannels(); ++channel)
                block.channel (channel)[frame] = tone + noise (random);
        }
    }

private:
    double sampleRate;
    long position = 0;
    // The fixed seed gives the same noise on every run.
    std::mt19937 random { 7 };
    std::uniform_real_distribution<float> noise { -0.01f, 0.01f };
};

// Processes `numBlocks` blocks; true if every output sample was finite.
bool processSignal (PluginInstance& plugin, double sampleRate, int numBlocks, AudioBlock& inputs, AudioBlock& outputs)
{
    // A new TestSignal on each call, so every run of processSignal starts its tone at position 0.
    TestSignal signal (sampleRate);
    bool finite = true;

    for (int block = 0; block < numBlocks; ++block)
    {
        signal.fill (inputs);
        plugin.process (inputs, outputs);
        // Once one block is non-finite the result stays false, but the remaining blocks are still
        // processed.
        finite = finite && outputs.isFinite();
    }

    return finite;
}

class ThirdPartyEffectTest : public testing::TestWithParam<ThirdPartyEffect>
{
};

TEST_P (ThirdPartyEffectTest, ReportsItsIdentity)
{
    const auto& expected = GetParam();
    PluginInstance plugin (loadThirdParty (expected.file));

    EXPECT_EQ (plugin.effectName(), expected.name);
    EXPECT_EQ (plugin.vendorName(), expected.vendor);
    EXPECT_EQ (plugin.uniqueId(), expected.uniqueId);
    EXPECT_EQ (plugin.numParameters(), expected.numParameters);
    EXPECT_EQ (plugin.numInputs(), 2);
    EXPECT_EQ (plugin.numOutputs(), 2);
    EXPECT_TRUE (plugin.canProcessReplacing());
    EXPECT_EQ (plugin.plugCategory(), kPlugCategEffect);
    // effGetVstVersion takes no arguments here; its answer must equal the version our header
    // declares.
    EXPECT_EQ (plugin.dispatch (effGetVstVersion), kVstVersion);
}

TEST_P (ThirdPartyEffectTest, NamesAndDescribesEveryParameter)
{
    const auto& expected = GetParam();
    PluginInstance plugin (loadThirdParty (expected.file));

    EXPECT_EQ (plugin.parameterName (0), expected.firstParameterName);

    for (int index = 0; index < plugin.numParameters(); ++index)
    {
        EXPECT_FALSE (plugin.parameterName (index).empty()) << index;
        EXPECT_FALSE (plugin.parameterDisplay (index).empty()) << index;
        EXPECT_TRUE (plugin.canBeAutomated (index)) << index;
    }
}

TEST_P (ThirdPartyEffectTest, KeepsAParameterWhereTheHostPutsIt)
{
    const auto& expected = GetParam();
    PluginInstance plugin (loadThirdParty (expected.file));

    // The value is normalised, so 0.25 is a quarter of the parameter's range; the expected display
    // text in the table is what each plug-in shows for it.
    plugin.setParameter (0, 0.25f);

    EXPECT_NEAR (plugin.getParameter (0), 0.25f, 1e-6f);
    EXPECT_EQ (plugin.parameterDisplay (0), expected.firstParameterTextAtQuarter);

    // Text entry is optional; declining it must leave the value alone.
    if (! plugin.setParameterFromText (0, "0.5"))
    {
        // Reached only when the plug-in refused the text; its stored value must still be 0.25.
        EXPECT_NEAR (plugin.getParameter (0), 0.25f, 1e-6f);
    }
}

TEST_P (ThirdPartyEffectTest, GivesAChunkExactlyWhenItClaimsChunks)
{
    PluginInstance plugin (loadThirdParty (GetParam().file));

    // An empty chunk counts as no chunk, so both the program and bank chunks must be non-empty
    // exactly when the effect claims program chunks.
    EXPECT_EQ (! plugin.getChunk (ChunkScope::program).empty(), plugin.hasProgramChunks());
    EXPECT_EQ (! plugin.getChunk (ChunkScope::bank).empty(), plugin.hasProgramChunks());
}

std::string effectTestName (const testing::TestParamInfo<ThirdPartyEffect>& test)
{
    return shortName (test.param);
}

// One instance per table entry, each named by shortName, for example ".../3BandEQ".
INSTANTIATE_TEST_SUITE_P (Dpf, ThirdPartyEffectTest, testing::ValuesIn (effects), effectTestName);

class ThirdPartyProcessingTest : public testing::TestWithParam<std::tuple<ThirdPartyEffect, double>>
{
};

TEST_P (ThirdPartyProcessingTest, ProducesFiniteAudibleStereo)
{
    const auto& [effect, sampleRate] = GetParam();
    constexpr int blockSize = 512;

    // Built at 44100 and then switched to the test's rate before resume, since rate changes are
    // only allowed while suspended.
    PluginInstance plugin (loadThirdParty (effect.file), 44100.0, blockSize);
    plugin.setSampleRate (sampleRate);
    plugin.resume();

    AudioBlock inputs (2, blockSize), outputs (2, blockSize);

    EXPECT_TRUE (processSignal (plugin, sampleRate, 40, inputs, outputs));
    // outputs holds only the last of the 40 blocks, so this checks that the effect is still
    // audible at the end.
    EXPECT_GT (outputs.rms (0) + outputs.rms (1), 0.01);
}

std::string processingTestName (const testing::TestParamInfo<std::tuple<ThirdPartyEffect, double>>& test)
{
    const auto& [effect, sampleRate] = test.param;
    // For example "MVerb_48000".
    return shortName (effect) + "_" + std::to_string (static_cast<int> (sampleRate));
}

// 3 effects × 2 rates gives 6 cases.
INSTANTIATE_TEST_SUITE_P (Dpf, ThirdPartyProcessingTest,
                          testing::Combine (testing::ValuesIn (effects), testing::Values (44100.0, 48000.0)),
                          processingTestName);

TEST (ThirdPartyEq, PassesAudioUnchangedInLevelAtDefaultSettings)
{
    constexpr int blockSize = 256;
    PluginInstance eq (loadThirdParty (threeBandEq.file), 48000.0, blockSize);
    AudioBlock inputs (2, blockSize), outputs (2, blockSize);

    eq.resume();
    // This is an ASSERT so non-finite output stops the test before the ratios are computed.
    ASSERT_TRUE (processSignal (eq, 48000.0, 50, inputs, outputs));

    // inputs and outputs hold the last block fed and produced, so the ratio compares matching
    // audio and must lie between 0.9 and 1.1.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR (outputs.rms (channel) / inputs.rms (channel), 1.0, 0.1) << "channel " << channel;
}

TEST (ThirdPartyLibrary, LoadsAndUnloadsRepeatedly)
{
    // Each round builds its own library and instance, and drops both when the iteration ends, so
    // the second round loads the file again.
    for (int round = 0; round < 2; ++round)
    {
        PluginInstance eq (loadThirdParty (threeBandEq.file));
        AudioBlock inputs (2, 512), outputs (2, 512);

        eq.resume();
        EXPECT_TRUE (processSignal (eq, 44100.0, 4, inputs, outputs)) << "round " << round;
        EXPECT_EQ (eq.effectName(), threeBandEq.name) << "round " << round;
    }
}

TEST (ThirdPartyLibrary, RunsTwoInstancesAtOnceWithoutSharingState)
{
    const auto library = loadThirdParty (threeBandEq.file);
    PluginInstance loud (library), quiet (library);

    quiet.setParameter (3, 0.0f);  // master gain fully down

    // loud still holds 0.5, which shows that setting quiet's parameter did not reach the other
    // instance.
    EXPECT_NEAR (loud.getParameter (3), 0.5f, 1e-6f);
    EXPECT_NEAR (quiet.getParameter (3), 0.0f, 1e-6f);

    double rms[2] {};
    std::vector<std::thread> audioThreads;
    PluginInstance* instances[] = { &loud, &quiet };

    for (int i = 0; i < 2; ++i)
        audioThreads.emplace_back ([&rms, instance = instances[i], i] {
            AudioBlock inputs (2, 512), outputs (2, 512);
            instance->resume();
            EXPECT_TRUE (processSignal (*instance, 44100.0, 40, inputs, outputs));
            rms[i] = outputs.rms (0);
        });

    for (auto& thread : audioThreads)
        thread.join();

    // Gain fully down must leave quiet more than ten times below loud, measured on the left
    // channel of the last block.
    EXPECT_GT (rms[0], 10.0 * rms[1]);
}

} // namespace
} // namespace kro::vsthost
