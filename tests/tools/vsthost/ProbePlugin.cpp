// A minimal VST2 effect for testing the host: a gain stage (parameter 0) with soft bypass
// that reports what it saw of the host (see ProbeQuery) and echoes every setParameter
// back as an edit gesture.

#include "ProbePluginQueries.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <atomic>
#include <cstring>

namespace
{

// Counts effects that are open and not yet closed across every instance in the process. The
// liveInstances query reports it.
std::atomic<int> liveProbes { 0 };

// One Probe per instance owns its AEffect, and the effect's object points back at it. The two
// InProcess fields stay -1 until processReplacing first runs, so a query can tell whether
// processing happened.
struct Probe
{
    AEffect effect {};
    audioMasterCallback host = nullptr;
    VstIntPtr sampleRateAtEntry = 0;
    VstIntPtr processLevelInProcess = -1;
    VstIntPtr samplePosInProcess = -1;
    std::atomic<float> parameters[probeNumParameters] {};
    std::atomic<bool> bypassed { false };
};

Probe& probeOf (AEffect* effect)
{
    // This relies on VSTPluginMain having stored the Probe in effect->object.
    return *static_cast<Probe*> (effect->object);
}

VstIntPtr callHost (AEffect* effect, VstInt32 opcode, VstInt32 index = 0, float opt = 0.0f)
{
    // The value is always 0 and the pointer is always null, so this covers only opcodes that need
    // neither.
    return probeOf (effect).host (effect, opcode, index, 0, nullptr, opt);
}

VstIntPtr answer (AEffect* effect, ProbeQuery query)
{
    auto& probe = probeOf (effect);

    // processLevelNow asks the host at query time, while processLevelInProcess returns what was
    // recorded during the last processReplacing. A query value outside the enum returns -1.
    switch (query)
    {
        case ProbeQuery::sampleRateAtEntry:     return probe.sampleRateAtEntry;
        case ProbeQuery::processLevelNow:       return callHost (effect, audioMasterGetCurrentProcessLevel);
        case ProbeQuery::processLevelInProcess: return probe.processLevelInProcess;
        case ProbeQuery::samplePosInProcess:    return probe.samplePosInProcess;
        case ProbeQuery::liveInstances:         return liveProbes.load();
    }

    return -1;
}

VstIntPtr dispatcher (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    switch (opcode)
    {
        case effOpen:
            ++liveProbes;
            return 0;

        // This frees the Probe, and with it the AEffect it holds, so the effect must not be used
        // after effClose returns.
        case effClose:
            --liveProbes;
            delete &probeOf (effect);
            return 1;

        case effGetEffectName:
            std::strcpy (static_cast<char*> (ptr), "Kro Probe");
            return 1;

        case effSetBypass:
            probeOf (effect).bypassed = value != 0;
            return 1;

        case effVendorSpecific:
            // The vendor-specific index carries the ProbeQuery.
            return answer (effect, static_cast<ProbeQuery> (index));

        default:
            return 0;
    }
}

// Behaves as if the user dragged the control to where the host just put it.
void setParameter (AEffect* effect, VstInt32 index, float value)
{
    // The value is stored before the gesture is sent, so a getParameter the host makes while
    // handling automate already reads the new value.
    probeOf (effect).parameters[index] = value;
    callHost (effect, audioMasterBeginEdit, index);
    callHost (effect, audioMasterAutomate, index, value);
    callHost (effect, audioMasterEndEdit, index);
}

float getParameter (AEffect* effect, VstInt32 index)
{
    return probeOf (effect).parameters[index];
}

void processReplacing (AEffect* effect, float** inputs, float** outputs, VstInt32 numFrames)
{
    auto& probe = probeOf (effect);
    probe.processLevelInProcess = callHost (effect, audioMasterGetCurrentProcessLevel);

    // If the host returns no time info, the previous sample position is kept.
    if (const auto* time = reinterpret_cast<const VstTimeInfo*> (callHost (effect, audioMasterGetTime)))
        probe.samplePosInProcess = static_cast<VstIntPtr> (time->samplePos);

    // Bypass forces unity gain, so the output equals the input; otherwise parameter 0 alone sets
    // the gain.
    const float gain = probe.bypassed ? 1.0f : probe.parameters[0].load();

    for (int channel = 0; channel < effect->numOutputs; ++channel)
        for (int frame = 0; frame < numFrames; ++frame)
            outputs[channel][frame] = inputs[channel][frame] * gain;
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host)
{
    // The version is asked with a null effect because none exists yet; a host answering 0 gets no
    // effect.
    if (host (nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    auto* probe = new Probe;
    probe->host = host;
    // The rate is read before effOpen and kept for the sampleRateAtEntry query.
    probe->sampleRateAtEntry = host (nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);

    AEffect& effect = probe->effect;
    effect.magic = kEffectMagic;
    effect.dispatcher = dispatcher;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.processReplacing = processReplacing;
    effect.numPrograms = 1;
    effect.numParams = probeNumParameters;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing;
    effect.uniqueID = 0x4b50726f;  // 'KPro'
    effect.version = 1;
    // This is the link probeOf follows. The Probe is deleted at effClose.
    effect.object = probe;
    return &effect;
}
