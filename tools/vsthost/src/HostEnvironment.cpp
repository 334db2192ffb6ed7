/*
 * Answers a VST plug-in's host callbacks. createEffect calls the library's entry point with the
 * static callback, then tags the returned AEffect with this environment. callback sends each later
 * call to answer through that tag, or through a thread-local pointer while the entry point is
 * running. answer records edits and passes size requests and automation to hooks that other
 * threads set under separate locks. It also serves the sample rate, block size, transport time,
 * fixed strings and canDo replies.
 */
#include "kro/vsthost/HostEnvironment.h"

#include "kro/vsthost/PluginLibrary.h"

#include <cstring>
#include <string_view>

namespace kro::vsthost
{

namespace
{
    // Plug-ins call back from inside their entry point, before the host has the AEffect
    // pointer it could tag, so during that call the environment is found through here.
    thread_local HostEnvironment* environmentBeingCreated = nullptr;
    // The per-thread nesting count of live AudioThreadScope objects. Above 0, the thread reports
    // the realtime process level.
    thread_local int audioThreadDepth = 0;

    struct CreationScope
    {
        // Set only for the length of the entry-point call. The destructor clears it even if
        // callEntry throws.
        explicit CreationScope (HostEnvironment& environment) noexcept  { environmentBeingCreated = &environment; }
        ~CreationScope()                                                { environmentBeingCreated = nullptr; }
    };

    HostEnvironment* environmentOf (AEffect* effect) noexcept
    {
        if (effect != nullptr && effect->resvd1 != 0)
            return reinterpret_cast<HostEnvironment*> (effect->resvd1);

        // An effect that is not yet tagged also falls back here, which covers calls made with the
        // effect still being built.
        return environmentBeingCreated;
    }

    VstIntPtr copyString (void* destination, const char* text, int capacity) noexcept
    {
        if (destination == nullptr)
            return 0;

        auto* out = static_cast<char*> (destination);
        // Copies at most capacity - 1 characters and terminates the result. A capacity of 8 and a
        // 10-character text give 7 characters and a null.
        std::strncpy (out, text, static_cast<std::size_t> (capacity - 1));
        out[capacity - 1] = '\0';
        return 1;
    }

    struct CanDoAnswer
    {
        std::string_view feature;
        VstIntPtr answer;  // 1 yes, -1 no
    };

    // Unlisted features get 0, "don't know", which plug-ins treat as no.
    constexpr CanDoAnswer canDoAnswers[] = {
        { "sendVstTimeInfo", 1 },
        { "acceptIOChanges", 1 },
        { "sendVstEvents", -1 },
        { "sendVstMidiEvent", -1 },
        { "receiveVstEvents", -1 },
        { "receiveVstMidiEvent", -1 },
        { "sizeWindow", 1 },
        { "offline", -1 },
        { "openFileSelector", -1 },
        { "closeFileSelector", -1 },
        { "startStopProcess", -1 },
        { "shellCategory", -1 },
    };
}

HostEnvironment::HostEnvironment (double initialSampleRate, int initialBlockSize)
    : sampleRate (initialSampleRate), blockSize (initialBlockSize), clock (initialSampleRate)
{
}

AEffect* HostEnvironment::createEffect (const PluginLibrary& library)
{
    AEffect* effect = nullptr;

    {
        const CreationScope scope (*this);
        effect = library.callEntry (&HostEnvironment::callback);
    }

    // Both checks come before the tag is written, so a rejected effect is never tied to this
    // environment.
    if (effect == nullptr)
        throw PluginLoadError (library.path() + ": the entry point returned no effect");

    if (effect->magic != kEffectMagic)
        throw PluginLoadError (library.path() + ": the effect lacks the 'VstP' magic");

    // resvd1 is reserved for the host; ours holds the way back to this environment.
    effect->resvd1 = reinterpret_cast<VstIntPtr> (this);
    return effect;
}

VstIntPtr HostEnvironment::callback (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                     VstIntPtr value, void* ptr, float opt)
{
    // Once tagged, an effect reaches its own environment from any thread.
    if (auto* environment = environmentOf (effect))
        return environment->answer (opcode, index, value, ptr, opt);

    // Unplaceable (say, another thread during creation): still tell it what it's talking to.
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

VstIntPtr HostEnvironment::answer (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept
{
    switch (opcode)
    {
        case audioMasterSizeWindow:
        {
            const std::lock_guard<std::mutex> lock (windowSizerLock);
            // The sizer runs under its lock, so setWindowSizer waits for a request in progress.
            // With no sizer the answer is 0.
            return windowSizer != nullptr && windowSizer (index, static_cast<int> (value)) ? 1 : 0;
        }

        case audioMasterAutomate:
        {
            // The edit is recorded before the hook runs. The hook is copied under the lock and
            // called outside it, so a hook may replace itself, and replacing it does not destroy
            // one that is running.
            recorder.record ({ EditKind::automate, index, opt });
            std::shared_ptr<const AutomateHook> hook;

            {
                const std::lock_guard<std::mutex> lock (automateHookLock);
                hook = automateHook;
            }

            if (hook != nullptr)
                (*hook) (index, opt);

            return 0;
        }

        case audioMasterBeginEdit:
            recorder.record ({ EditKind::beginEdit, index, 0.0f });
            return 1;

        case audioMasterEndEdit:
            recorder.record ({ EditKind::endEdit, index, 0.0f });
            return 1;

        case audioMasterVersion:                return kVstVersion;
        // Truncated to an integer: 44100.0 gives 44100 and 22050.5 gives 22050.
        case audioMasterGetSampleRate:          return static_cast<VstIntPtr> (sampleRate.load());
        case audioMasterGetBlockSize:           return blockSize.load();
        // Points into clock, so it stays valid for as long as this environment lives.
        case audioMasterGetTime:                return reinterpret_cast<VstIntPtr> (&clock.timeInfo());
        case audioMasterGetCurrentProcessLevel: return audioThreadDepth > 0 ? kVstProcessLevelRealtime : kVstProcessLevelUser;
        case audioMasterGetLanguage:            return kVstLangEnglish;
        case audioMasterGetVendorString:        return copyString (ptr, vendorName, kVstMaxVendorStrLen);
        case audioMasterGetProductString:       return copyString (ptr, productName, kVstMaxProductStrLen);
        case audioMasterGetVendorVersion:       return vendorVersion;
        case audioMasterCanDo:                  return canDo (static_cast<const char*> (ptr));

        // Counts, latency and display are read afresh from the effect whenever needed.
        case audioMasterIOChanged:
            ++ioChanges;
            return 1;

        case audioMasterUpdateDisplay:          return 1;

        default:                                return 0;
    }
}

VstIntPtr HostEnvironment::canDo (const char* feature) noexcept
{
    if (feature == nullptr)
        return 0;

    // string_view compares contents with the C string, and the first match wins.
    for (const auto& entry : canDoAnswers)
        if (entry.feature == feature)
            return entry.answer;

    return 0;
}

void HostEnvironment::setWindowSizer (WindowSizer sizer)
{
    const std::lock_guard<std::mutex> lock (windowSizerLock);
    windowSizer = std::move (sizer);
}

void HostEnvironment::setAutomateHook (AutomateHook hook)
{
    // The shared copy is built before the lock is taken. An empty hook clears the current one.
    auto shared = hook != nullptr ? std::make_shared<const AutomateHook> (std::move (hook)) : nullptr;
    const std::lock_guard<std::mutex> lock (automateHookLock);
    automateHook = std::move (shared);
}

void HostEnvironment::setSampleRate (double newRate)
{
    sampleRate = newRate;
    clock.setSampleRate (newRate);
}

// Scopes nest: with two alive on one thread the depth is 2, and the level stays realtime until
// both end.
HostEnvironment::AudioThreadScope::AudioThreadScope() noexcept  { ++audioThreadDepth; }
HostEnvironment::AudioThreadScope::~AudioThreadScope()          { --audioThreadDepth; }

} // namespace kro::vsthost
