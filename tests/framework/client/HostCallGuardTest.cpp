/*
 * Checks that HostLimits turns any declared sample rate or block size into a supported one. It
 * also checks that ProcessGuard splits a long call into slices no longer than the prepared block
 * size, serves each output layout, and zeroes non-finite or huge input samples before processing.
 * A block whose processing yields a non-finite sample comes out silent and triggers one reset. A
 * call with more channels than prepared comes out silent without processing.
 */
#include <framework/client/HostCallGuard.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Velmaren;

namespace
{
    /** Processing that doubles every sample and remembers each slice it was given. */
    struct Doubler
    {
        // Records the slice length before touching samples, so slices lists every call in order,
        // and doubles the first numChannels channels.
        void operator() (float** channels, int length)
        {
            slices.push_back (length);
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < length; ++i)
                    channels[c][i] *= 2.0f;
        }

        // Matches the two channels the guard is prepared for. The one-channel test sets 1 so that
        // channels[1] is never read.
        int numChannels = 2;
        std::vector<int> slices;
    };
} // namespace

TEST (HostLimits, EveryDeclarationBecomesOneWeSupport)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), infinity = std::numeric_limits<double>::infinity();
    // Pairs of declared and expected rate. Zero, negatives, 190 and minus infinity become 8000;
    // 700000 and infinity become 384000; NaN becomes 44100 instead of being clamped.
    const std::pair<double, double> rates[] = {
        { 48000.0, 48000.0 }, { 0.0, 8000.0 }, { -44100.0, 8000.0 }, { 190.0, 8000.0 }, { 700000.0, 384000.0 },
        { infinity, 384000.0 }, { -infinity, 8000.0 }, { nan, 44100.0 },
    };
    for (auto [requested, expected] : rates)
        EXPECT_EQ (HostLimits::sampleRateFor (requested), expected) << requested;

    // Zero and negative sizes fall back to 1024, not to 1. A size of 1 << 40, beyond int, is
    // capped at 16384.
    const std::pair<std::int64_t, int> sizes[] = { { 512, 512 }, { 1, 1 }, { 0, 1024 }, { -512, 1024 }, { 1LL << 40, 16384 } };
    for (auto [requested, expected] : sizes)
        EXPECT_EQ (HostLimits::blockSizeFor (requested), expected) << requested;
}

TEST (ProcessGuard, CutsLongCallsAndServesEveryOutputLayout)
{
    ProcessGuard<float> guard;
    // With at most 64 samples a slice, the 150 samples below become 64 + 64 + 22.
    guard.prepare (2, 64);

    std::vector<float> left (150, 0.25f), right (150, -0.5f), out0 (150), out1 (150);
    float* inputs[] = { left.data(), right.data() };

    // (outputs, what channel 0's memory and channel 1's memory hold afterwards)
    struct Layout
    {
        const char* what;
        float* outputs[2];
        float first, second;
    };

    // With one memory for both outputs, channel 1's -1.0 is written last and wins. With output 0
    // on the right input's memory, it still ends as 0.5 and output 1 as -1.0, so both inputs are
    // read before either output is written.
    const Layout layouts[] = {
        { "separate", { out0.data(), out1.data() }, 0.5f, -1.0f },
        { "in place", { left.data(), right.data() }, 0.5f, -1.0f },
        { "one memory for both", { out0.data(), out0.data() }, -1.0f, 0.0f },
        { "second missing", { out0.data(), nullptr }, 0.5f, 0.0f },
        { "first on the second input", { right.data(), out1.data() }, 0.5f, -1.0f },
    };

    for (const auto& layout : layouts)
    {
        // Refilled each round because the in-place layouts overwrite the inputs.
        std::fill (left.begin(), left.end(), 0.25f);
        std::fill (right.begin(), right.end(), -0.5f);
        std::fill (out0.begin(), out0.end(), 0.0f);
        std::fill (out1.begin(), out1.end(), 0.0f);

        Doubler doubler;
        bool reset = false;
        guard.process (inputs, 2, layout.outputs, 2, 150, doubler, [&] { reset = true; });

        EXPECT_EQ (doubler.slices, (std::vector<int> { 64, 64, 22 })) << layout.what;
        EXPECT_FALSE (reset) << layout.what;
        EXPECT_EQ (layout.outputs[0][149], layout.first) << layout.what;

        if (layout.outputs[1] != nullptr && layout.outputs[1] != layout.outputs[0])
        {
            EXPECT_EQ (layout.outputs[1][0], layout.second) << layout.what;
        }
    }
}

TEST (ProcessGuard, SilencesFaultsAndResetsAfterFaultyOutput)
{
    ProcessGuard<float> guard;
    guard.prepare (1, 8);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> in { 0.5f, nan, -INFINITY, 1.0e30f, 400.0f, -0.25f, 0.0f, -0.125f }, out (8);
    float* inputs[] = { in.data() };
    float* outputs[] = { out.data() };
    int resets = 0;

    Doubler doubler;
    doubler.numChannels = 1;
    guard.process (inputs, 1, outputs, 1, 8, doubler, [&] { ++resets; });
    // NaN, minus infinity and 1.0e30 arrive at the processing as 0; 400 passes and doubles to 800.
    EXPECT_EQ (out, (std::vector<float> { 1.0f, 0.0f, 0.0f, 0.0f, 800.0f, -0.5f, 0.0f, -0.25f }));
    EXPECT_EQ (resets, 0) << "a fault at the input never reaches the processing";

    std::vector<float> calm (8, 0.1f);
    inputs[0] = calm.data();
    // Only sample 3 becomes NaN, yet the whole block is zeroed and reset runs once.
    guard.process (inputs, 1, outputs, 1, 8, [nan] (float** channels, int) { channels[0][3] = nan; }, [&] { ++resets; });
    EXPECT_EQ (out, std::vector<float> (8, 0.0f)) << "a faulty block comes out silent";
    EXPECT_EQ (resets, 1);

    // More channels than prepared for: silence, and nothing processed.
    std::vector<float> other (8, 1.0f);
    float* two[] = { out.data(), other.data() };
    // The same two buffers serve as inputs and outputs. The other buffer, channel 1, ends zeroed,
    // so every output channel is silenced.
    guard.process (two, 2, two, 2, 8, [&] (float**, int) { ADD_FAILURE(); }, [] {});
    EXPECT_EQ (other, std::vector<float> (8, 0.0f));
}
