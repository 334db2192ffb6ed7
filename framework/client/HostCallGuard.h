#pragma once

#include "HostAnnouncements.h"
#include "MemoryForHost.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace juce
{
class AudioProcessor;
}

namespace Velmaren
{

/** The processing settings a plug-in is ever prepared with. Whatever a host declares
    is turned into one of these first, so that no preparation meets a rate or a size it
    cannot handle. */
struct HostLimits
{
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 384000.0;
    static constexpr int largestBlockSize = 16384;

    /** What JUCE's client assumes before a host says anything. */
    static constexpr double fallbackSampleRate = 44100.0;
    static constexpr int fallbackBlockSize = 1024;

    /** A rate outside the supported ones becomes the nearest supported one; a rate that
        is not a number counts as unknown. */
    static double sampleRateFor (double requested);

    /** A size below 1 counts as unknown; a larger one than we prepare for becomes the
        largest, and longer calls are cut into slices. */
    static int blockSizeFor (std::int64_t requested);
};

/** Beyond this level (+60 dBFS) a sample is a fault, not audio: far above the headroom
    any mix uses, and far below what an unstable filter reaches before it overflows. */
constexpr float absurdLevel = 1.0e3f;

/** True when every sample is finite and within the absurd level. Written so that the
    compiler can vectorise it: on normal audio it costs about as much as reading it. */
template <typename Sample>
bool isAudio (const Sample* samples, int count) noexcept
{
    int faults = 0;

    for (int i = 0; i < count; ++i)
        faults |= ! (std::abs (samples[i]) <= (Sample) absurdLevel) ? 1 : 0;

    return faults == 0;
}

/** Silences every sample that is not audio. */
template <typename Sample>
void silenceFaults (Sample* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (! (std::abs (samples[i]) <= (Sample) absurdLevel))
            samples[i] = 0;
}

/** Stands between a host's process calls and the processing behind them, for one
    instance and one sample type. Every call the host may make is turned into calls the
    processing can take:
    - a call longer than the declared block size is cut into slices of at most that size;
    - outputs that are missing, or that share memory with another channel, get the
      guard's own memory, copied back afterwards;
    - samples that are not audio (not finite, or beyond the absurd level) are silenced
      before the processing sees them;
    - output that is not audio means a fault in the processing: the block is silenced and
      the processing state is reset, so the fault cannot ring on.
    On normal audio the samples pass untouched: the result is bit for bit what the
    processing alone gives. */
template <typename Sample>
class ProcessGuard
{
public:
    /** Host's thread, while processing is stopped: makes room for calls of up to
        blockSize frames on numChannels channels. */
    void prepare (int numChannels, int blockSize)
    {
        channels = std::max (0, numChannels);
        sliceLength = std::max (1, blockSize);
        scratch.assign ((std::size_t) channels, std::vector<Sample> ((std::size_t) sliceLength));
        work.assign ((std::size_t) channels, nullptr);
    }

    /** Audio thread. processSlice (Sample** channels, int numFrames) processes in place on
        the working channels; resetState () forgets the processing's signal state. */
    template <typename ProcessSlice, typename ResetState>
    void process (Sample* const* inputs, int numInputs, Sample* const* outputs, int numOutputs, int numFrames,
                  ProcessSlice&& processSlice, ResetState&& resetState)
    {
        if (numFrames <= 0 || (outputs == nullptr && numOutputs > 0))
            return;

        const int total = std::max (std::max (numInputs, numOutputs), 0);

        if (total > channels)
        {
            clearOutputs (outputs, numOutputs, numFrames);
            return;
        }

        for (int offset = 0; offset < numFrames; offset += sliceLength)
        {
            const int length = std::min (sliceLength, numFrames - offset);
            prepareSlice (inputs, numInputs, outputs, numOutputs, total, offset, length);
            processSlice (work.data(), length);
            finishSlice (outputs, numOutputs, offset, length, resetState);
        }
    }

    /** Silences whatever outputs a host handed in. */
    static void clearOutputs (Sample* const* outputs, int numOutputs, int numFrames) noexcept
    {
        if (outputs == nullptr || numFrames <= 0)
            return;

        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                std::fill (outputs[c], outputs[c] + numFrames, (Sample) 0);
    }

private:
    /** A channel writes straight into the host's output only when no other channel reads
        or writes that memory; otherwise filling it would destroy another's input. */
    static bool ownsOutput (int channel, Sample* const* inputs, int numInputs, Sample* const* outputs, int numOutputs) noexcept
    {
        const auto* output = outputs[channel];

        if (output == nullptr)
            return false;

        for (int c = 0; c < numOutputs; ++c)
            if (c != channel && outputs[c] == output)
                return false;

        for (int c = 0; c < numInputs && inputs != nullptr; ++c)
            if (c != channel && inputs[c] == output)
                return false;

        return true;
    }

    void prepareSlice (Sample* const* inputs, int numInputs, Sample* const* outputs, int numOutputs,
                       int total, int offset, int length) noexcept
    {
        bool faulty = false;

        for (int c = 0; c < total; ++c)
        {
            auto* channel = c < numOutputs && ownsOutput (c, inputs, numInputs, outputs, numOutputs)
                                ? outputs[c] + offset
                                : scratch[(std::size_t) c].data();
            const Sample* input = inputs != nullptr && c < numInputs && inputs[c] != nullptr ? inputs[c] + offset : nullptr;

            if (input == nullptr)
                std::fill (channel, channel + length, (Sample) 0);
            else if (input != channel)
                std::copy (input, input + length, channel);

            faulty = faulty || ! isAudio (channel, length);
            work[(std::size_t) c] = channel;
        }

        if (faulty)
            for (int c = 0; c < total; ++c)
                silenceFaults (work[(std::size_t) c], length);
    }

    template <typename ResetState>
    void finishSlice (Sample* const* outputs, int numOutputs, int offset, int length, ResetState& resetState)
    {
        bool faulty = false;

        for (int c = 0; c < numOutputs; ++c)
            faulty = faulty || ! isAudio (work[(std::size_t) c], length);

        if (faulty)
        {
            for (int c = 0; c < numOutputs; ++c)
                std::fill (work[(std::size_t) c], work[(std::size_t) c] + length, (Sample) 0);

            resetState();
        }

        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr && outputs[c] + offset != work[(std::size_t) c])
                std::copy (work[(std::size_t) c], work[(std::size_t) c] + length, outputs[c] + offset);
    }

    int channels = 0, sliceLength = 1;
    std::vector<std::vector<Sample>> scratch;
    std::vector<Sample*> work;
};

/** One instance's guard: whether processing may run, the block size the host declared,
    room for both sample types and the memory its calls hand the host.

    Preparing and processing exclude each other without a lock: a process call announces
    itself and then looks whether processing may run; the host's thread first forbids it
    and then waits for any call in flight to finish. The audio thread never waits. */
struct HostCallGuard
{
    /** Audio thread, for the length of one process call. */
    class ProcessingScope
    {
    public:
        explicit ProcessingScope (HostCallGuard& guardToUse) noexcept
            : guard (guardToUse)
        {
            guard.callsInFlight.fetch_add (1);
            allowed = guard.processingAllowed.load();
        }

        ~ProcessingScope() { guard.callsInFlight.fetch_sub (1); }

        ProcessingScope (const ProcessingScope&) = delete;
        ProcessingScope& operator= (const ProcessingScope&) = delete;

        /** False while the host has the instance suspended or is preparing it: the call
            is served silence and touches nothing else. */
        bool mayProcess() const noexcept { return allowed; }

    private:
        HostCallGuard& guard;
        bool allowed = false;
    };

    /** Host's thread: from now on process calls are served silence; returns once the
        call in flight, if any, has finished. */
    void stopProcessing() noexcept
    {
        processingAllowed.store (false);

        while (callsInFlight.load() != 0)
            std::this_thread::yield();
    }

    /** Host's thread, once everything processing uses is prepared. */
    void startProcessing() noexcept { processingAllowed.store (true); }

    std::atomic<int> blockSize { HostLimits::fallbackBlockSize };

    /** The host's own callback (a VST 2.4 audioMasterCallback): JUCE's client calls the
        host through the VST client's, which queues announcements instead. Set once,
        before the host has the effect. */
    void* hostCallback = nullptr;

    /** What the instance tells its host, delivered when nothing is held. */
    HostAnnouncements announcements;

    /** What the host reads after its saves and after it asks for the speaker arrangements:
        each thread's own, and each nested call's own (MemoryForHost). */
    MemoryForHost savedChunks, speakerArrangements;

    ProcessGuard<float> floatCalls;
    ProcessGuard<double> doubleCalls;

private:
    std::atomic<bool> processingAllowed { false };
    std::atomic<int> callsInFlight { 0 };
};

/** For the VST client, which sees JUCE's processor only: the guard of a processor of the
    framework's kind, and its reset, taken under the processor's callback lock. */
HostCallGuard& hostCallGuardOf (juce::AudioProcessor& processor);
void resetProcessingStateOf (juce::AudioProcessor& processor);

} // namespace Velmaren
