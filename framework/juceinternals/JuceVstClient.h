#pragma once

// Our VST 2.4 ABI header, in the namespace JUCE's client includes it in (where JUCE's client
// came first, it is in already).
namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
}

namespace juce
{
class AudioProcessor;
}

namespace Velmaren::JuceInternals
{

/* JuceVstClient.cpp is JUCE 7.0.5's VST client (juce_audio_plugin_client_VST2.cpp), compiled
   into each plug-in with its JucePlugin_* settings and three reaches, which need its
   source in the same translation unit:
   - Its entry points are renamed by macro before it is included: VSTPluginMain becomes the
     one below, and its legacy "main" (declared with asm ("main")) takes another symbol
     name, so that the client's own entry points can stand in front of them.
   - dispatchNextMessageOnSystemQueue, which its MessageThread::run and HostDrivenEventLoop
     call (juce_LinuxMessageThread.h), is renamed to a function of ours that serves the
     loop through serveMessageLoop; that function tells JUCE's plug-in message thread by a
     dynamic_cast to MessageThread, a class JUCE marks @internal.
   - JuceVSTWrapper, the effect's object, keeps its processor and the host's callback in
     private members (std::unique_ptr<AudioProcessor> processor, Vst2::audioMasterCallback
     hostCallback), reached through explicit template instantiations, which may name a
     private member. The wrapper reads hostCallback afresh for every call to the host, so
     a callback put in its place before the host has the effect sees every one of them.
   A JUCE that renames the wrapper, its members or MessageThread fails to build here, as does
   one that names its entry points otherwise (two symbols "main", or none to call); one
   whose message thread polls through another function builds, and wakes a thousand times
   a second again. */

/** JUCE's own VSTPluginMain. */
Vst2::AEffect* juceEntryPoint (Vst2::audioMasterCallback audioMaster);

/** The processor behind an effect that JUCE's client made. */
juce::AudioProcessor& processorOf (Vst2::AEffect* effect);

/** Puts callback in place of the host's callback that JUCE's client calls for an effect it
    made, and returns the host's. Before the host has the effect: nothing else runs yet. */
Vst2::audioMasterCallback putInFrontOfHost (Vst2::AEffect* effect, Vst2::audioMasterCallback callback);

} // namespace Velmaren::JuceInternals
