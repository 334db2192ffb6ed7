#pragma once

#include "kro/vsthost/AutomationRecorder.h"
#include "kro/vsthost/Transport.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kro::vsthost
{

class PluginLibrary;

// The host side of one plug-in instance: what its audioMasterCallback answers and records.
class HostEnvironment
{
public:
    static constexpr const char* vendorName = "Kro";
    static constexpr const char* productName = "kro-vsthost";
    static constexpr VstIntPtr vendorVersion = 1;

    HostEnvironment (double sampleRate, int blockSize);

    HostEnvironment (const HostEnvironment&) = delete;
    HostEnvironment& operator= (const HostEnvironment&) = delete;

    // Runs the library's entry point with this environment as the host, then tags the
    // returned effect so later callbacks, from any thread, find their way back here.
    AEffect* createEffect (const PluginLibrary& library);

    // The audioMasterCallback handed to every plug-in.
    static VstIntPtr callback (AEffect* effect, VstInt32 opcode, VstInt32 index,
                               VstIntPtr value, void* ptr, float opt);

    VstIntPtr answer (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept;

    void setSampleRate (double newRate);
    void setBlockSize (int newSize) noexcept  { blockSize = newSize; }

    const Transport& transport() const noexcept  { return clock; }
    Transport& transport() noexcept              { return clock; }

    const AutomationRecorder& automation() const noexcept  { return recorder; }
    AutomationRecorder& automation() noexcept              { return recorder; }

    // Carries out audioMasterSizeWindow (width, height) while an editor window is open;
    // without one the request is refused.
    using WindowSizer = std::function<bool (int width, int height)>;
    void setWindowSizer (WindowSizer sizer);

    // Runs on every audioMasterAutomate, once it is recorded, on the thread the plug-in
    // called from: what a host does there besides (say, take a lock of its own). Empty
    // for none.
    using AutomateHook = std::function<void (int index, float value)>;
    void setAutomateHook (AutomateHook hook);

    // How often the plug-in said its counts or latency changed (audioMasterIOChanged);
    // JUCE's client says so from its message thread, some time after the change.
    int ioChangeCount() const noexcept  { return ioChanges.load(); }

    // While one lives, callbacks on this thread report the realtime process level.
    class AudioThreadScope
    {
    public:
        AudioThreadScope() noexcept;
        ~AudioThreadScope();

        AudioThreadScope (const AudioThreadScope&) = delete;
        AudioThreadScope& operator= (const AudioThreadScope&) = delete;
    };

private:
    static VstIntPtr canDo (const char* feature) noexcept;

    std::atomic<double> sampleRate;
    std::atomic<int> blockSize;
    Transport clock;
    AutomationRecorder recorder;
    std::atomic<int> ioChanges { 0 };
    std::mutex windowSizerLock;
    WindowSizer windowSizer;
    std::mutex automateHookLock;
    std::shared_ptr<const AutomateHook> automateHook;
};

} // namespace kro::vsthost
