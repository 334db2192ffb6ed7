#pragma once

// What the probe plug-in answers to effVendorSpecific, by index: facts it learnt
// from the host, so tests can see the host through a plug-in's eyes.
enum class ProbeQuery
{
    sampleRateAtEntry,        // audioMasterGetSampleRate asked from inside VSTPluginMain
    processLevelNow,          // audioMasterGetCurrentProcessLevel asked during this very call
    processLevelInProcess,    // the same, asked during the last processReplacing
    samplePosInProcess,       // VstTimeInfo::samplePos seen during the last processReplacing
    liveInstances             // probes opened and not yet closed, across the library
};

constexpr int probeNumParameters = 4;
