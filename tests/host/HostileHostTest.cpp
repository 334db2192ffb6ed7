// What every plug-in we build must survive from a hostile host or a careless user:
// samples that are not audio, calls outside the VST 2.4 contract, odd rates and sizes,
// and what must hold of its saved state. Runs against every plug-in of the build.

#include "PluginList.h"

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>
#include <kro/vsthost/PluginLibrary.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <set>
#include <thread>

using namespace kro::vsthost;

namespace
{
    // Defaults for every instance opened here and the step that run takes through its input; tests
    // that need another rate or block size pass their own to open.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Each call loads the library through a new PluginLibrary object and builds an instance at the
    // given rate and block size. The instance is not resumed here, so callers resume it before
    // processing.
    std::unique_ptr<PluginInstance> open (const PluginFacts& plugin, double rate = sampleRate, int size = blockSize)
    {
        return std::make_unique<PluginInstance> (std::make_shared<const PluginLibrary> (plugin.path), rate, size);
    }

    // A linear search by display name where the first match wins, so the lookup relies on each
    // name being unique among the parameters.
    int parameterIndex (const PluginInstance& instance, const std::string& name)
    {
        for (int i = 0; i < instance.numParameters(); ++i)
            if (instance.parameterName (i) == name)
                return i;

        // Throwing keeps a missing name from becoming an index the caller would use unchecked;
        // gtest reports the exception as a failure of the running test.
        throw std::out_of_range ("no parameter " + name);
    }

    // Sets each busy setting from its text form. A rejected text fails the test under that
    // setting's name; as with any gtest ASSERT in a void helper, the failure returns from this
    // helper only and the caller goes on.
    void applyBusySettings (PluginInstance& instance, const PluginFacts& plugin)
    {
        for (const auto& [name, value] : plugin.busySettings)
            ASSERT_TRUE (instance.setParameterFromText (parameterIndex (instance, name), value)) << name;
    }

    /** Noise at about -18 dBFS RMS, one stream per channel, the same for every run. */
    std::vector<std::vector<float>> noise (int channels, int frames)
    {
        // The fixed seed makes the streams identical on every call, so a reference run and a
        // faulted run see the same samples apart from the fault. Samples spread evenly over ±0.22
        // have an RMS of 0.22/√3 ≈ 0.127, about -18 dBFS.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> sample (-0.22f, 0.22f);
        // One generator feeds the channels in turn, so channel 1 continues the sequence where
        // channel 0 left off instead of repeating it.
        std::vector<std::vector<float>> streams ((size_t) channels, std::vector<float> ((size_t) frames));

        for (auto& stream : streams)
            for (auto& value : stream)
                value = sample (random);

        return streams;
    }

    /** Runs streams through an instance in blocks; the output streams. */
    std::vector<std::vector<float>> run (PluginInstance& instance, const std::vector<std::vector<float>>& input)
    {
        // The length comes from the first stream, so input must hold at least one stream, and at
        // least as many streams as the instance has inputs.
        const int frames = (int) input[0].size();
        std::vector<std::vector<float>> output ((size_t) instance.numOutputs(), std::vector<float> ((size_t) frames));
        AudioBlock in (instance.numInputs(), blockSize), out (instance.numOutputs(), blockSize);

        // Only whole blocks are processed, and output starts zero-filled. With 72704 frames, which
        // is 142 blocks, every frame is covered; a length that is not a multiple of 512 keeps a
        // zero tail.
        for (int start = 0; start + blockSize <= frames; start += blockSize)
        {
            for (int c = 0; c < in.numChannels(); ++c)
                std::copy_n (input[(size_t) c].begin() + start, blockSize, in.channel (c));

            instance.process (in, out);

            for (int c = 0; c < out.numChannels(); ++c)
                std::copy_n (out.channel (c), blockSize, output[(size_t) c].begin() + start);
        }

        return output;
    }

    /** Runs a whole block through an instance in slices of a host's block length. */
    void processInSlices (PluginInstance& instance, AudioBlock& in, AudioBlock& out, int sliceLength)
    {
        // Each slice hands the plug-in pointers offset into the same channels, so the output lands
        // in place in out. With 1297 frames and slices of 256, the calls take 256 frames five
        // times and then the remaining 17.
        for (int start = 0; start < in.numFrames(); start += sliceLength)
        {
            std::vector<float*> inputs, outputs;
            for (int c = 0; c < in.numChannels(); ++c)
                inputs.push_back (in.channel (c) + start);
            for (int c = 0; c < out.numChannels(); ++c)
                outputs.push_back (out.channel (c) + start);

            // The last slice is clipped to what remains, so no call reaches past the block.
            instance.processReplacing (inputs.data(), outputs.data(), std::min (sliceLength, in.numFrames() - start));
        }
    }

    // Copies the first channels streams into a new block as long as the first stream; streams must
    // have at least that many entries of that length.
    AudioBlock blockOf (const std::vector<std::vector<float>>& streams, int channels)
    {
        AudioBlock block (channels, (int) streams[0].size());
        for (int c = 0; c < channels; ++c)
            std::copy (streams[(size_t) c].begin(), streams[(size_t) c].end(), block.channel (c));
        return block;
    }

    // Returns false at the first NaN or infinity in any stream; an empty set of streams counts as
    // finite.
    bool allFinite (const std::vector<std::vector<float>>& streams)
    {
        for (const auto& stream : streams)
            for (auto value : stream)
                if (! std::isfinite (value))
                    return false;

        return true;
    }

    // Root mean square over [begin, end), accumulated in double so that tens of thousands of
    // squared floats keep their precision. Callers pass end > begin.
    double rms (const std::vector<float>& stream, int begin, int end)
    {
        double sum = 0.0;

        for (int i = begin; i < end; ++i)
            sum += (double) stream[(size_t) i] * stream[(size_t) i];

        return std::sqrt (sum / (end - begin));
    }

    // Parameterised fixture: each test below runs once for every plug-in in pluginList.
    class Hostile : public testing::TestWithParam<PluginFacts>
    {
    protected:
        // Refers to the current parameter, which stays valid for the whole test.
        const PluginFacts& plugin = GetParam();
    };
} // namespace

// Puts non-audio values into one block of noise. The output must stay finite, and a second after
// the fault each channel's RMS must be within 12% of a run without it. Runs at default settings
// and, where the plug-in lists busy settings, once more with them.
TEST_P (Hostile, InputThatIsNotAudioLeavesNoTrace)
{
    struct Fault
    {
        const char* name;
        float value;
    };

    // NaN and both infinities, plus two finite values large enough that squaring them overflows a
    // float.
    const Fault faults[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "+Inf", std::numeric_limits<float>::infinity() },
        { "-Inf", -std::numeric_limits<float>::infinity() },
        { "FLT_MAX", FLT_MAX },
        { "1e30", 1.0e30f },
    };

    // A quarter of a second of noise, the fault, then a second and a quarter of noise:
    // the last quarter must sound as it does without the fault.
    const int faultBlock = 24, blocks = faultBlock + 1 + 117;
    // The fault sits in block 24, frames 12288 to 12799. Checking starts one second after the end
    // of that block, at 25 × 512 + 48000 = 60800, and runs to 142 × 512 = 72704, about a quarter
    // of a second.
    const int checkFrom = (faultBlock + 1) * blockSize + (int) sampleRate;
    const int checkTo = blocks * blockSize;

    for (bool busy : { false, true })
    {
        // Without busy settings the second pass would only repeat the first, so it is skipped.
        if (busy && plugin.busySettings.empty())
            continue;

        // Every instance of a pass is built the same way, with settings applied before resume, so
        // reference and faulted runs start from the same state.
        auto makeInstance = [&] {
            auto instance = open (plugin);
            if (busy)
                applyBusySettings (*instance, plugin);
            instance->resume();
            return instance;
        };

        // A throwaway instance only supplies the input count for the noise.
        const auto clean = noise (makeInstance()->numInputs(), blocks * blockSize);
        // The reference comes from its own fresh instance, run on the clean noise.
        const auto reference = run (*makeInstance(), clean);

        for (const auto& fault : faults)
        {
            for (bool wholeBlock : { false, true })
            {
                for (bool allChannels : { false, true })
                {
                    // Each of the 20 variants starts from a fresh copy of the clean noise: 5
                    // faults, times a single sample or a whole block, times one channel or all.
                    auto input = clean;

                    // A single sample means frame 100 of the fault block, frame 12388 overall; a
                    // whole block overwrites all 512 of its frames. With one channel, only channel
                    // 0 is touched.
                    for (size_t c = 0; c < (allChannels ? input.size() : 1); ++c)
                        for (int i = wholeBlock ? 0 : 100; i < (wholeBlock ? blockSize : 101); ++i)
                            input[c][(size_t) (faultBlock * blockSize + i)] = fault.value;

                    // A fresh instance for each variant, so no state left by an earlier fault can
                    // affect this one.
                    auto instance = makeInstance();
                    const auto output = run (*instance, input);
                    const auto what = std::string (busy ? "busy, " : "default, ") + fault.name
                                    + (wholeBlock ? " block" : " sample") + (allChannels ? ", all channels" : ", one channel");

                    EXPECT_TRUE (allFinite (output)) << what;

                    for (size_t c = 0; c < output.size(); ++c)
                    {
                        const auto expected = rms (reference[c], checkFrom, checkTo);
                        // The absolute 1e-6 spares a channel that is silent in the reference from
                        // having to be exactly zero.
                        EXPECT_NEAR (rms (output[c], checkFrom, checkTo), expected, 0.12 * expected + 1.0e-6)
                            << what << ", channel " << c;
                    }
                }
            }
        }
    }
}

// One call with more frames than the declared block size must give the same samples, bit for bit,
// as the same audio fed in declared-size slices. This holds both with separate output buffers and
// with the input buffers used as outputs.
TEST_P (Hostile, OversizedCallsAreCutIntoDeclaredBlocks)
{
    // 256 × 5 + 17 = 1297 frames, so the reference ends with a short slice of 17 frames.
    const int declared = 256, frames = 5 * declared + 17;
    const auto input = noise (4, frames);

    for (bool inPlace : { false, true })
    {
        auto reference = open (plugin, sampleRate, declared);
        auto oversized = open (plugin, sampleRate, declared);
        reference->resume();
        oversized->resume();

        auto in = blockOf (input, reference->numInputs());
        AudioBlock expected (reference->numOutputs(), frames);
        // The reference instance gets the audio in declared-size calls only.
        processInSlices (*reference, in, expected, declared);

        auto buffer = blockOf (input, oversized->numInputs());
        AudioBlock separate (oversized->numOutputs(), frames);

        // In place, the plug-in writes over the very buffers it reads; the comparison below then
        // reads those buffers.
        auto* outputs = inPlace ? buffer.channelPointers() : separate.channelPointers();
        // The whole 1297-frame length goes in as a single call.
        oversized->processReplacingUnchecked (buffer.channelPointers(), outputs, frames);

        // std::equal needs exact equality, so any difference between the long call and the slices
        // fails the channel.
        for (int c = 0; c < expected.numChannels(); ++c)
            EXPECT_TRUE (std::equal (expected.channel (c), expected.channel (c) + frames, outputs[c]))
                << (inPlace ? "in place" : "separate buffers") << ", channel " << c;
    }
}

// A host may point two outputs at one buffer, pass a null output, or put an output on top of an
// input. In every layout the first output pointer must hold the reference's channel 1 output where
// both channels share it, and channel 0 otherwise.
TEST_P (Hostile, SharedAndMissingOutputsAreServed)
{
    // Three blocks of 128 frames, passed in one call.
    const int declared = 128, frames = 3 * declared;
    const auto input = noise (4, frames);

    auto reference = open (plugin, sampleRate, declared);
    reference->resume();
    auto in = blockOf (input, reference->numInputs());
    AudioBlock expected (reference->numOutputs(), frames);
    processInSlices (*reference, in, expected, declared);

    // With fewer than two outputs none of the layouts can be built.
    if (reference->numOutputs() < 2)
        GTEST_SKIP() << "one output: nothing to share";

    // One output block is shared by all three layouts.
    AudioBlock out (reference->numOutputs(), frames);
    enum class Layout { sameOutputTwice, secondOutputMissing, outputOnAnotherInput };

    for (auto layout : { Layout::sameOutputTwice, Layout::secondOutputMissing, Layout::outputOnAnotherInput })
    {
        auto instance = open (plugin, sampleRate, declared);
        instance->resume();
        auto source = blockOf (input, instance->numInputs());

        // Channel 0 is zeroed before each layout, so an earlier layout's result cannot pass as
        // this one's.
        std::fill (out.channel (0), out.channel (0) + frames, 0.0f);
        float* outputs[] = { out.channel (0), out.channel (1) };

        // sameOutputTwice points both pointers at channel 0. secondOutputMissing makes the second
        // pointer null. Otherwise output 0 is written into the memory of input 1, which the
        // plug-in still has to read.
        if (layout == Layout::sameOutputTwice)
            outputs[1] = out.channel (0);
        else if (layout == Layout::secondOutputMissing)
            outputs[1] = nullptr;
        else
            outputs[0] = source.channel (1);

        instance->processReplacingUnchecked (source.channelPointers(), outputs, frames);

        // What each channel's output holds where it has memory of its own.
        const int channel = layout == Layout::sameOutputTwice ? 1 : 0;
        // Where both outputs share memory, the expectation is channel 1, the output the memory
        // holds after the call. In the other layouts output 0 has memory of its own and must match
        // reference channel 0, even when that memory is input 1.
        EXPECT_TRUE (std::equal (expected.channel (channel), expected.channel (channel) + frames, outputs[0]))
            << "layout " << (int) layout;
    }
}

// Uses a sentinel value to check three cases. A plug-in that was never resumed, or is suspended,
// gives silence. Zero or negative frame counts write nothing at all. A normal call afterwards
// gives real output.
TEST_P (Hostile, CallsWithoutFramesOrWhileSuspendedLeaveOutputsAlone)
{
    auto instance = open (plugin);
    AudioBlock in (instance->numInputs(), blockSize), out (instance->numOutputs(), blockSize);
    // A constant 0.25 input, so silence in the output can only come from the plug-in's own state.
    for (int c = 0; c < in.numChannels(); ++c)
        std::fill (in.channel (c), in.channel (c) + blockSize, 0.25f);

    // True only when every frame of every output channel equals value exactly.
    auto outputsAre = [&] (float value) {
        for (int c = 0; c < out.numChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                if (out.channel (c)[i] != value)
                    return false;
        return true;
    };

    // Fills the outputs with 7.0 before each call, so a sample that is still 7.0 afterwards was
    // not written.
    auto call = [&] (int frames) {
        for (int c = 0; c < out.numChannels(); ++c)
            std::fill (out.channel (c), out.channel (c) + blockSize, 7.0f);
        instance->processReplacingUnchecked (in.channelPointers(), out.channelPointers(), frames);
    };

    // The instance has not been resumed yet.
    call (blockSize);
    EXPECT_TRUE (outputsAre (0.0f)) << "before the first resume: silence";

    instance->resume();
    instance->suspend();
    call (blockSize);
    EXPECT_TRUE (outputsAre (0.0f)) << "after a suspend: silence";

    instance->resume();

    // Zero, negative counts and, last, the most negative int: none may write a single frame.
    for (int frames : { 0, -1, -512, std::numeric_limits<int>::min() })
    {
        call (frames);
        EXPECT_TRUE (outputsAre (7.0f)) << frames << " frames: nothing written";
    }

    // After the odd counts a normal call must still work: finite output that replaces the sentinel
    // somewhere.
    call (blockSize);
    EXPECT_TRUE (out.isFinite());
    EXPECT_FALSE (outputsAre (7.0f));
}

// Declares rates and block sizes that a host should never send, then processes in 512-frame blocks
// regardless, with the busy settings on. The output must stay finite and the tail size
// non-negative.
TEST_P (Hostile, AnyDeclaredRateOrBlockSizeIsSafe)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), infinity = std::numeric_limits<double>::infinity();
    // Rates of zero, negative, NaN, infinite and far above audio rates, then block sizes of -512,
    // 0, 1 and 2^40. The rate travels in the dispatcher's float argument, so each double is
    // narrowed first.
    const std::pair<double, VstIntPtr> declarations[] = {
        { 0.0, blockSize }, { 100.0, blockSize }, { 190.0, blockSize }, { -48000.0, blockSize }, { nan, blockSize },
        { infinity, blockSize }, { -infinity, blockSize }, { 650000.0, blockSize }, { 700000.0, blockSize },
        { 780000.0, blockSize }, { 1.3e6, blockSize }, { 2.0e7, blockSize },
        { sampleRate, -512 }, { sampleRate, 0 }, { sampleRate, 1 }, { sampleRate, (VstIntPtr) 1 << 40 },
    };

    for (const auto& [rate, declaredSize] : declarations)
    {
        auto instance = open (plugin);
        applyBusySettings (*instance, plugin);
        // Sent between construction and resume, so the declared values are the ones in force when
        // the plug-in starts.
        instance->dispatch (effSetSampleRate, 0, 0, nullptr, (float) rate);
        instance->dispatch (effSetBlockSize, 0, declaredSize);
        instance->resume();

        // Two seconds of audio in the host's own blocks, whatever was declared.
        const auto input = noise (std::max (instance->numInputs(), instance->numOutputs()), blockSize);
        // One block of noise, reused unchanged for every call; the noise has as many channels as
        // the larger of the two channel counts.
        AudioBlock in (instance->numInputs(), blockSize), out (instance->numOutputs(), blockSize);
        for (int c = 0; c < in.numChannels(); ++c)
            std::copy_n (input[(size_t) c].begin(), blockSize, in.channel (c));

        bool finite = true;

        // 2 × 48000 / 512 rounds down to 187 blocks; the loop stops at the first block with a
        // non-finite sample.
        for (int b = 0; b < 2 * (int) sampleRate / blockSize && finite; ++b)
        {
            instance->processReplacingUnchecked (in.channelPointers(), out.channelPointers(), blockSize);
            finite = out.isFinite();
        }

        EXPECT_TRUE (finite) << rate << " Hz, block size " << declaredSize;
        // A negative tail size fails the declared pair as well.
        EXPECT_GE (instance->dispatch (effGetTailSize), 0) << rate << " Hz, block size " << declaredSize;
    }
}

// The bypass parameter is saved and restored and the momentary one is not. A state that lacks the
// bypass entry restores bypass as off.
TEST_P (Hostile, BypassSurvivesASaveButMomentaryBypassDoesNot)
{
    auto original = open (plugin);
    // By position: the last two parameters are bypass and then the momentary bypass.
    const int bypass = original->numParameters() - 2, momentary = bypass + 1;
    original->setParameter (bypass, 1.0f);
    original->setParameter (momentary, 1.0f);
    const auto chunk = original->getChunk (ChunkScope::program);

    auto restored = open (plugin);
    restored->setChunk (ChunkScope::program, chunk);
    // Both were set to 1 before saving; only the bypass comes back as 1.
    EXPECT_EQ (restored->getParameter (bypass), 1.0f);
    EXPECT_EQ (restored->getParameter (momentary), 0.0f);

    // The same state without its bypass: an older project.
    std::string text (chunk.begin() + 8, chunk.end() - 1);
    // The chunk holds 4 tag bytes, a 4-byte little-endian text length, then the text and a closing
    // zero byte. That is why the text above runs from offset 8 to one byte before the end.
    const auto entry = text.find ("<PARAM id=\"bypass\"");
    ASSERT_NE (entry, std::string::npos);
    // Erases the whole bypass element, from its opening tag through the two characters of its
    // closing "/>".
    text.erase (entry, text.find ("/>", entry) + 2 - entry);
    // Rebuilds the chunk around the shortened text: the same tag, the new length, the text and the
    // closing zero.
    std::vector<unsigned char> older { 'V', 'C', '2', '!' };
    // The length goes lowest byte first; a length of 300, for example, is written as 44, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8)
        older.push_back ((unsigned char) (text.size() >> shift));
    older.insert (older.end(), text.begin(), text.end());
    older.push_back (0);

    // Loaded into the same instance whose bypass is 1, so reading 0 afterwards shows that a
    // missing entry resets the bypass instead of leaving it as it was.
    restored->setChunk (ChunkScope::program, older);
    EXPECT_EQ (restored->getParameter (bypass), 0.0f);
}

// Sets each kept parameter to a value between steps. A fresh instance restored from the saved
// state must read each one back within 0.006 of what the original read after the set.
TEST_P (Hostile, ParametersReadBackWhatTheStateBringsBack)
{
    auto original = open (plugin);
    const float inBetween[] = { 0.22f, 0.5f, 0.78f };
    std::vector<float> readBack;

    // Every parameter that a state keeps.
    for (int i = 0; i < original->numParameters() - 1; ++i)
    {
        // Uses 0.22, 0.5 and 0.78 in turn. The expectation is the read-back, not the value set,
        // since the plug-in may round a value when it is set.
        original->setParameter (i, inBetween[i % 3]);
        readBack.push_back (original->getParameter (i));
    }

    auto restored = open (plugin);
    // A fresh instance, so nothing can carry over except through the chunk.
    restored->setChunk (ChunkScope::program, original->getChunk (ChunkScope::program));

    // A continuous parameter comes back within its own rounding (its range's steps, such
    // as a percent); a switch or a choice left between its steps would be off by far more.
    for (int i = 0; i < original->numParameters() - 1; ++i)
        EXPECT_NEAR (restored->getParameter (i), readBack[(size_t) i], 0.006f) << original->parameterName (i);
}

// Lists the library's defined dynamic symbols with nm; the global ones must be exactly
// VSTPluginMain and main.
TEST_P (Hostile, ExportsOnlyTheEntryPoints)
{
    // The path goes inside single quotes for the shell that popen starts; nm has to be on the
    // search path.
    const auto command = "nm -D --defined-only '" + std::string (plugin.path) + "'";
    auto* pipe = popen (command.c_str(), "r");
    ASSERT_NE (pipe, nullptr);

    std::set<std::string> exported;
    char line[4096];

    while (std::fgets (line, sizeof (line), pipe) != nullptr)
    {
        char type = 0;
        char name[4096] = {};

        // Each line reads as address, type letter and name; lines with fewer fields do not match
        // and are skipped. In nm's output an upper-case type letter marks a global symbol and
        // lower case a local one.
        if (std::sscanf (line, "%*s %c %4095s", &type, name) == 2 && std::isupper ((unsigned char) type))
            exported.insert (name);
    }

    // pclose returns nm's exit status, so a failing nm fails the test even when its output parsed.
    EXPECT_EQ (pclose (pipe), 0);
    EXPECT_EQ (exported, (std::set<std::string> { "VSTPluginMain", "main" }));
}

// Plays a 997 Hz tone at amplitude 0.25, and separately silence, each for one second through a
// fresh instance, at rates from 8 kHz to twice the highest prepared rate. The peak must stay below
// full scale for the tone and below 1e-3 for silence.
TEST_P (Hostile, OutputStaysBoundedAtEveryRate)
{
    // Up to the highest rate we prepare for, and beyond it (which becomes that rate):
    // a -12 dBFS tone and silence, each for a second.
    const double rates[] = { 8000.0, 44100.0, 96000.0, 192000.0, 352800.0, 376000.0, 380000.0, 384000.0, 768000.0 };

    for (double rate : rates)
    {
        for (bool tone : { true, false })
        {
            auto instance = open (plugin, rate);
            instance->resume();
            AudioBlock in (instance->numInputs(), blockSize), out (instance->numOutputs(), blockSize);
            // 2π × 997 over the rate, capped at 384 kHz. Above the cap the tone's phase steps as
            // if at 384 kHz, and the loop below plays 384000 frames.
            const double step = 6.283185307179586 * 997.0 / std::min (rate, 384000.0);
            float peak = 0.0f;

            // Whole 512-frame blocks up to the capped rate: at 8 kHz the starts run from 0 to
            // 7680, which is 16 blocks and 8192 frames.
            for (int start = 0; start < (int) std::min (rate, 384000.0); start += blockSize)
            {
                for (int c = 0; c < in.numChannels(); ++c)
                    for (int i = 0; i < blockSize; ++i)
                        in.channel (c)[i] = tone ? 0.25f * (float) std::sin (step * (start + i)) : 0.0f;

                instance->process (in, out);

                for (int c = 0; c < out.numChannels(); ++c)
                    for (int i = 0; i < blockSize; ++i)
                        peak = std::max (peak, std::abs (out.channel (c)[i]));
            }

            // 0.25 is about -12 dBFS, so the tone fails only if the plug-in adds about 12 dB or
            // more.
            EXPECT_LT (peak, tone ? 1.0f : 1.0e-3f) << rate << " Hz, " << (tone ? "tone" : "silence");
        }
    }
}

// Gets a chunk through the raw dispatcher, changes the parameter, then hands the plug-in its own
// chunk pointer back. For both program and bank scope, the parameter must return to what was read
// after the first set.
TEST_P (Hostile, AChunkHandedBackByItsOwnPointerRestoresTheState)
{
    // Freed memory is overwritten at once, so that reading it after the free shows.
    mallopt (M_PERTURB, 0x5a);

    for (auto scope : { ChunkScope::program, ChunkScope::bank })
    {
        auto instance = open (plugin);
        instance->setParameter (0, 0.25f);
        // The read-back of 0.25, which the plug-in may have rounded.
        const auto saved = instance->getParameter (0);

        void* chunk = nullptr;
        // The plug-in returns the size and stores a pointer to its own memory in chunk; a size of
        // zero or less stops the test.
        const auto size = instance->dispatch (effGetChunk, (VstInt32) scope, 0, &chunk);
        ASSERT_GT (size, 0);
        // A different value, so that a restore which did nothing fails the check.
        instance->setParameter (0, 0.75f);

        // The same pointer and size go back in, so the plug-in reads from memory it owns while it
        // sets its state.
        instance->dispatch (effSetChunk, (VstInt32) scope, size, chunk);
        EXPECT_EQ (instance->getParameter (0), saved) << "scope " << (int) scope;
    }

    // Turns the perturbation off again for the tests that follow in the same process.
    mallopt (M_PERTURB, 0);
}

// For three seconds, one thread keeps suspending, changing rate and block size, and resuming,
// while another processes blocks of changing length. Every output must stay finite, and at least
// one block must have been processed.
TEST_P (Hostile, SuspendRateAndResumeFromAnotherThreadWhileProcessing)
{
    auto instance = open (plugin);
    instance->resume();
    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> blocks { 0 };

    // The host's audio thread goes on with blocks of every length up to beyond the
    // largest we prepare for, whatever the other thread does.
    std::thread audio ([&] {
        // Buffers of 20000 frames, so every length the sequence yields fits in them.
        const int longest = 20000;
        const auto input = noise (std::max (instance->numInputs(), instance->numOutputs()), longest);
        auto in = blockOf (input, instance->numInputs());
        AudioBlock out (instance->numOutputs(), longest);

        // The length runs 1, 8, 57, 400, 2801, 19608, 17257 and so on; the modulo and the +1 keep
        // it between 1 and 20000. Each call adds one to blocks.
        for (int length = 1; ! stop; length = length * 7 % longest + 1, ++blocks)
        {
            instance->processReplacingUnchecked (in.channelPointers(), out.channelPointers(), length);

            for (int c = 0; c < out.numChannels(); ++c)
                finite = finite && std::all_of (out.channel (c), out.channel (c) + length, [] (float x) { return std::isfinite (x); });
        }
    });

    // The rounds cycle rates and sizes in pairs: 44.1 kHz with 512, 384 kHz with 16384, 8 kHz with
    // 1, 96 kHz with 64.
    const float rates[] = { 44100.0f, 384000.0f, 8000.0f, 96000.0f };
    const VstIntPtr sizes[] = { 512, 16384, 1, 64 };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (3);

    for (int round = 0; std::chrono::steady_clock::now() < end; ++round)
    {
        // effMainsChanged with 0 suspends and with 1 resumes. Each round therefore changes rate
        // and size while suspended, while the audio thread keeps calling.
        instance->dispatch (effMainsChanged, 0, 0);
        instance->dispatch (effSetSampleRate, 0, 0, nullptr, rates[round % 4]);
        instance->dispatch (effSetBlockSize, 0, sizes[round % 4]);
        instance->dispatch (effMainsChanged, 0, 1);
        // Pauses of 0, 200 and 400 microseconds in turn vary where the next change lands in the
        // audio thread's work.
        std::this_thread::sleep_for (std::chrono::microseconds (round % 3 * 200));
    }

    // The audio thread sees stop at its next loop check and finishes the call it is in before join
    // returns.
    stop = true;
    audio.join();
    EXPECT_TRUE (finite);
    // Shows that the audio thread ran at all, so the finite check covered real output.
    EXPECT_GT (blocks.load(), 0);
}

// Dispatcher opcodes that take a pointer must return 0 for a null one, and the speaker arrangement
// query must cope with either half missing. Afterwards the instance must still process and save.
// The entry point must return null without a host callback.
TEST_P (Hostile, NullPointersAreAnsweredWithZero)
{
    const std::pair<const char*, VstInt32> opcodes[] = {
        { "effGetChunk", effGetChunk }, { "effGetInputProperties", effGetInputProperties },
        { "effGetOutputProperties", effGetOutputProperties }, { "effCanDo", effCanDo },
        { "effGetSpeakerArrangement", effGetSpeakerArrangement }, { "effEditGetRect", effEditGetRect },
        { "effEditOpen", effEditOpen },
    };

    auto instance = open (plugin);

    // Index and value zero and a null pointer, for each opcode in turn.
    for (const auto& [name, opcode] : opcodes)
        EXPECT_EQ (instance->dispatch (opcode, 0, 0, nullptr), 0) << name;

    // One of the two speaker arrangements missing.
    VstSpeakerArrangement* arrangement = nullptr;
    // In the VST 2.4 dispatcher the value carries the input arrangement's pointer and ptr the
    // output's; here the input half is zero.
    EXPECT_EQ (instance->dispatch (effGetSpeakerArrangement, 0, 0, &arrangement), 0);
    // Here the output half is null instead.
    EXPECT_EQ (instance->dispatch (effGetSpeakerArrangement, 0, (VstIntPtr) &arrangement, nullptr), 0);

    // And it carries on.
    instance->resume();
    // One block processed after the null calls must come out finite, and the chunk must still be
    // non-empty.
    AudioBlock in (instance->numInputs(), blockSize), out (instance->numOutputs(), blockSize);
    instance->process (in, out);
    EXPECT_TRUE (out.isFinite());
    EXPECT_FALSE (instance->getChunk (ChunkScope::program).empty());

    // A second PluginLibrary for the same path, so the entry point is called outside any instance.
    EXPECT_EQ (PluginLibrary (plugin.path).callEntry (nullptr), nullptr) << "VSTPluginMain without a host callback";
}

// Twenty rounds of random values are saved, scrambled and restored. Both the original and a fresh
// instance must read each value back within 1e-6 of what the original read after setting it.
TEST_P (Hostile, ParametersReadBackWhatWasSaved)
{
    auto original = open (plugin);
    const int count = original->numParameters() - 1; // all but the momentary bypass, which no state keeps
    // Seed 5 makes the rounds the same on every run.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> anyValue (0.0f, 1.0f);

    for (int round = 0; round < 20; ++round)
    {
        std::vector<float> readBack;

        for (int i = 0; i < count; ++i)
        {
            original->setParameter (i, anyValue (random));
            readBack.push_back (original->getParameter (i));
        }

        // The state holding this round's values.
        const auto chunk = original->getChunk (ChunkScope::program);

        // Scrambles every kept parameter, so the restore into the original has to change each one.
        for (int i = 0; i < count; ++i)
            original->setParameter (i, anyValue (random));

        original->setChunk (ChunkScope::program, chunk);
        // A fresh instance checks that the chunk alone carries the values, with nothing left over
        // from the original.
        auto fresh = open (plugin);
        fresh->setChunk (ChunkScope::program, chunk);

        // A stepped value exactly; a continuous one within the float rounding of its range's
        // mapping, which is far below any step.
        for (int i = 0; i < count; ++i)
        {
            EXPECT_NEAR (original->getParameter (i), readBack[(size_t) i], 1.0e-6f) << original->parameterName (i) << ", round " << round;
            EXPECT_NEAR (fresh->getParameter (i), readBack[(size_t) i], 1.0e-6f) << original->parameterName (i) << ", fresh, round " << round;
        }

        // Stops at the first failing round, which keeps the report to one round's failures.
        if (HasFailure())
            return;
    }
}

// One copy of each test per entry in pluginList, named after the entry's target.
INSTANTIATE_TEST_SUITE_P (Plugins, Hostile, testing::ValuesIn (pluginList),
                          [] (const auto& test) { return std::string (test.param.target); });
