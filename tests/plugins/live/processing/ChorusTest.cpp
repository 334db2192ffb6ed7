/*
 * Drives the chorus block of a fresh processor directly, prepared at 48 kHz with 512-sample
 * blocks. The tests cover the dry/wet split, the fade-in from silence after each prepare, the
 * glide to dry under bypass, and that prepare clears the delay memory. They also check that stereo
 * lanes never mix and that a mono run matches the left lane. A last test steps the voices alone
 * against a marked memory.
 */
#include "EffectBlockTest.h"

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int settle = 4096; // samples for the gains' glide to come to rest
    // Any wet sound before this many samples after the impulse would mean a voice read too close
    // to the write position.
    constexpr int shortestDelay = 16;

    class ChorusBlock : public EffectBlockTest
    {
    protected:
        // Tests that need their glides or memory to start over call prepare again.
        void SetUp() override { chorus.prepare (sampleRate, 512); }

        Chorus& chorus = processor.chorusBlock;
    };
} // namespace

TEST_F (ChorusBlock, MixSharesDryAndWetAtEqualPower)
{
    for (float mix : { 0.0f, 30.0f, 50.0f, 100.0f })
    {
        set ("chorus_mix", mix);
        chorus.prepare (sampleRate, 512);

        // Putting the impulse at settle lets the gains finish gliding first.
        const auto output = run (chorus, { impulse (settle + 4000, settle) })[0];
        // The dry gain is cos(mix·π/2) and the wet gain is sin of the same angle, so their squares
        // sum to 1: at mix 50 both are about 0.7071.
        const float dryShare = std::cos (mix / 100.0f * juce::MathConstants<float>::halfPi);

        EXPECT_NEAR (output[settle], dryShare, 5e-6f) << mix; // the glide settles within a few ulps
        EXPECT_LT (peak (output, settle + 1, settle + shortestDelay), 1e-7f) << "the voices read 16 samples back at the least, " << mix;

        const float wet = peak (output, settle + shortestDelay, settle + 4000);

        if (mix == 0.0f)
            EXPECT_LT (wet, 1e-7f);
        else
            EXPECT_GT (wet, 0.1f * std::sin (mix / 100.0f * juce::MathConstants<float>::halfPi)) << mix;
    }
}

TEST_F (ChorusBlock, FadesInAfterPrepareAndOutToDryWhenBypassed)
{
    set ("chorus_mix", 100.0f);
    const auto input = noise (8000, 1);
    auto output = run (chorus, { input })[0];

    EXPECT_NEAR (output[0], 0.0f, 1e-7f) << "both gains start from silence";
    EXPECT_GT (rms (output, 6000, 8000), 0.1 * rms (input, 6000, 8000));

    chorus.bypassed = true;
    output = run (chorus, { input })[0];

    // By sample 4000 the bypass glide has reached pure dry.
    for (int i : { 4000, 6000, 7999 })
        EXPECT_NEAR (output[(size_t) i], input[(size_t) i], 1e-5f) << i;

    chorus.bypassed = false;
    // Preparing again restarts the gains from silence, so at mix 0 the first output is still well
    // under the input.
    chorus.prepare (sampleRate, 512);
    set ("chorus_mix", 0.0f);
    output = run (chorus, { input })[0];

    EXPECT_LT (std::abs (output[0]), 0.1f * std::abs (input[0])) << "the dry signal fades in too";
    EXPECT_NEAR (output[7999], input[7999], 1e-6f) << "transparent at mix 0";
}

TEST_F (ChorusBlock, RestartReplaysNothing)
{
    set ("chorus_mix", 100.0f);
    // Both lanes are filled with noise so that the next run can only stay silent if prepare
    // cleared the memory.
    run (chorus, { noise (40000, 2), noise (40000, 3) });

    chorus.prepare (sampleRate, 512);
    const auto output = run (chorus, { std::vector<float> (20000), std::vector<float> (20000) });

    EXPECT_EQ (peak (output[0], 0, 20000), 0.0f);
    EXPECT_EQ (peak (output[1], 0, 20000), 0.0f);
}

TEST_F (ChorusBlock, StereoLanesStayApartAndMatchMono)
{
    set ("chorus_mix", 50.0f);
    set ("chorus_detune", 20.0f);
    const auto left = noise (20000, 4);

    const auto stereo = run (chorus, { left, std::vector<float> (20000) });
    EXPECT_EQ (peak (stereo[1], 0, 20000), 0.0f) << "a silent channel stays silent";

    chorus.prepare (sampleRate, 512);
    const auto mono = run (chorus, { left });
    // An exact match shows the left lane's output does not depend on whether a right lane exists.
    EXPECT_EQ (mono[0], stereo[0]);
}

TEST (ChorusVoices, ReadsStayInsideTheMemoryWhateverTheDelay)
{
    // Frames newer than the shortest read, and the frames being written, are marked;
    // a voice that reads one of them has swept round the memory.
    std::vector<float> frames (2 * ChorusVoices::memoryFrames); // two lanes interleaved
    const int writePosition = 0;

    // Negative distances mark frames ahead of the write position: with writePosition 0, distance
    // -1 gives frame 1, at even index 2. The mask folds the rest back into the memory.
    for (int distance = -31; distance < ChorusVoices::baseOffset; ++distance)
        frames[2 * (size_t) ((writePosition - distance) & (ChorusVoices::memoryFrames - 1))] = 1.0f;

    // 150 ms at 192 kHz asks for 921600 frames.
    ChorusVoices voices;
    voices.reset();
    int marked = 0;

    for (int sample = 0; sample < 200000; ++sample)
    {
        voices.advance (0.03f, 921600);
        // Marks sit only on even indexes, lane 0, so only the first value read is checked.
        marked += voices.read (frames.data(), writePosition)[0] != 0.0f ? 1 : 0;
    }

    EXPECT_EQ (marked, 0);
}
