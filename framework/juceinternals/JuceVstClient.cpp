// JUCE's VST 2.4 client, compiled once per plug-in with that plug-in's JucePlugin_*
// settings, against our own ABI header. What it relies on: JuceVstClient.h.

// JUCE exports the entry points itself; they are renamed here so that ours can stand in
// front of them and guard what the host hands in. The link keeps only ours visible.
#define VSTPluginMain juceVSTPluginMain
#define asm(label) __asm__ ("juceVSTLegacyMain")
// JUCE's message thread for a plug-in with no editor open polls its event loop and sleeps
// a millisecond between polls, so a loaded plug-in would wake a thousand times a second.
// The call it polls with is renamed here to one that blocks on the loop's own file
// descriptors when the message thread has nothing to do.
#define dispatchNextMessageOnSystemQueue dispatchNextMessageOrWait
#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>
#undef dispatchNextMessageOnSystemQueue
#undef asm
#undef VSTPluginMain

#ifndef KRO_VST2_ABI_HEADER
 #error "JUCE's VST client must compile against our ABI header in platform/vst2, not any other"
#endif

#include "JuceInternals.h"
#include "JuceVstClient.h"

// Only the client's own header: the framework's processor brings in GUI headers, which
// must not meet the client's configuration of them.
#include <framework/client/EventLoopWait.h>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

    bool dispatchNextMessageOrWait (bool returnIfNoPendingMessages)
    {
        return Velmaren::serveMessageLoop (returnIfNoPendingMessages,
                                           dynamic_cast<MessageThread*> (Thread::getCurrentThread()),
                                           dispatchNextMessageOnSystemQueue);
    }
}

namespace
{
    // An explicit instantiation may name a private member: each tag's reach returns one.
    template <typename Tag, typename Tag::Member member>
    struct PrivateMember
    {
        friend typename Tag::Member reach (Tag) { return member; }
    };

    struct Processor
    {
        using Member = std::unique_ptr<juce::AudioProcessor> JuceVSTWrapper::*;
        friend Member reach (Processor);
    };

    struct HostCallback
    {
        using Member = Vst2::audioMasterCallback JuceVSTWrapper::*;
        friend Member reach (HostCallback);
    };

    template struct PrivateMember<Processor, &JuceVSTWrapper::processor>;
    template struct PrivateMember<HostCallback, &JuceVSTWrapper::hostCallback>;
}

namespace Velmaren::JuceInternals
{

Vst2::AEffect* juceEntryPoint (Vst2::audioMasterCallback audioMaster)
{
    return juceVSTPluginMain (audioMaster);
}

juce::AudioProcessor& processorOf (Vst2::AEffect* effect)
{
    auto& wrapper = *static_cast<JuceVSTWrapper*> (effect->object);
    return *(wrapper.*reach (Processor {}));
}

Vst2::audioMasterCallback putInFrontOfHost (Vst2::AEffect* effect, Vst2::audioMasterCallback callback)
{
    auto& wrapper = *static_cast<JuceVSTWrapper*> (effect->object);
    const auto host = wrapper.*reach (HostCallback {});
    wrapper.*reach (HostCallback {}) = callback;
    return host;
}

} // namespace Velmaren::JuceInternals
