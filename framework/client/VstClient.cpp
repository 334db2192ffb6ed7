// JUCE's VST 2.4 client, compiled once per plug-in with that plug-in's JucePlugin_*
// settings, against our own ABI header.

#include <cmath>
#include <atomic>

// JUCE exports the entry points itself; they are renamed here so that ours can stand in
// front of them and guard what the host hands in.
#define VSTPluginMain juceVSTPluginMain
#define asm(label) __asm__ ("juceVSTLegacyMain")
#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>
#undef asm
#undef VSTPluginMain

#ifndef KRO_VST2_ABI_HEADER
 #error "JUCE's VST client must compile against our ABI header in platform/vst2, not any other"
#endif

namespace
{
    std::atomic<Vst2::AEffectSetParameterProc> juceSetParameter { nullptr };

    // A host that automates NaN or infinity must not reach a parameter: JUCE would pass
    // the value on to the parameter tree's listeners, and from there to the audio code.
    void setFiniteParameter (Vst2::AEffect* effect, int32 index, float value)
    {
        if (std::isfinite (value))
            juceSetParameter.load() (effect, index, value);
    }

    Vst2::AEffect* guardEntry (Vst2::AEffect* effect)
    {
        if (effect != nullptr && effect->setParameter != setFiniteParameter)
        {
            juceSetParameter = effect->setParameter;
            effect->setParameter = setFiniteParameter;
        }

        return effect;
    }
} // namespace

JUCE_EXPORTED_FUNCTION Vst2::AEffect* VSTPluginMain (Vst2::audioMasterCallback audioMaster);
JUCE_EXPORTED_FUNCTION Vst2::AEffect* VSTPluginMain (Vst2::audioMasterCallback audioMaster)
{
    return guardEntry (juceVSTPluginMain (audioMaster));
}

JUCE_EXPORTED_FUNCTION Vst2::AEffect* kroLegacyMain (Vst2::audioMasterCallback audioMaster) __asm__ ("main");
JUCE_EXPORTED_FUNCTION Vst2::AEffect* kroLegacyMain (Vst2::audioMasterCallback audioMaster)
{
    return VSTPluginMain (audioMaster);
}
