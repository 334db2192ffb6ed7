#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace Velmaren
{

/** Tells whether a plug-in's input has gone quiet: for about four seconds of blocks at
    or below -120 dBFS, or because the host stopped processing altogether (the activity
    countdown runs out when no block arrives for four ticks). The audio thread feeds it;
    the message thread ticks and asks it. */
class SilenceDetector
{
public:
    static constexpr int countdownTicks = 4;
    static constexpr float silenceThreshold = 0.000001f;

    /** Silent blocks that may pass before the input counts as silent: four seconds'
        worth at this rate and block size, or none when either is still unknown. */
    static int limitFor (double sampleRate, int blockSize);

    /** Audio thread: feeds one block and answers whether the input has been silent
        for longer than the limit. */
    bool detect (const juce::AudioBuffer<float>& block, int silentBlockLimit);

    bool isSilent (int silentBlockLimit) const;
    void reset();

    /** Message thread, every 25 ms while it counts down: false once the countdown has
        run out, when further ticks change nothing until a block arrives. */
    bool tick();

    /** A block arrived since the countdown last ran out. */
    bool isCountingDown() const;

private:
    std::atomic<int> activityCountdown { 0 };
    std::atomic<int> silentBlocks { 0 };
};

} // namespace Velmaren
