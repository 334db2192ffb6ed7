// Core VST 2.4 binary interface: the effect object, its callbacks and the basic opcodes.
// Written from the published binary layout for x86_64 Linux (LP64). It includes nothing,
// so that it compiles both at global scope and wrapped in a namespace (JUCE wraps it in
// namespace Vst2); every layout fact is pinned by static_assert so a mistake fails the build.

#ifndef KRO_VST2_AEFFECT_H
#define KRO_VST2_AEFFECT_H

// Lets our build prove that JUCE picked up this header rather than some other copy.
#define KRO_VST2_ABI_HEADER 1

// A macro, not a constant: JUCE uses it unqualified although it includes us in a namespace.
#define kVstVersion 2400

// Calling convention of every function crossing the interface. x86_64 Linux has only one,
// but hosts (JUCE's among them) spell it out in their own declarations.
#ifndef VSTCALLBACK
 #define VSTCALLBACK
#endif

typedef __INT16_TYPE__ VstInt16;
typedef __INT32_TYPE__ VstInt32;
typedef __INT64_TYPE__ VstInt64;
typedef __INTPTR_TYPE__ VstIntPtr;

static_assert (sizeof (VstInt16) == 2 && sizeof (VstInt32) == 4 && sizeof (VstInt64) == 8, "fixed-width ints");
static_assert (sizeof (VstIntPtr) == sizeof (void*), "VstIntPtr must hold a pointer");

struct AEffect;

typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);
typedef void (VSTCALLBACK* AEffectProcessProc) (AEffect* effect, float** inputs, float** outputs,
                                                VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs,
                                                      VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (AEffect* effect, VstInt32 index);

// 'VstP' read as a big-endian four-character code.
enum { kEffectMagic = 0x56737450 };

struct AEffect
{
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;               // accumulating process, obsolete since 2.4
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;                           // VstAEffectFlags
    VstIntPtr resvd1;                         // both reserved words belong to the host
    VstIntPtr resvd2;
    VstInt32 initialDelay;                    // latency in samples
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;                             // the plug-in's own instance pointer
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

static_assert (sizeof (AEffect) == 192, "AEffect size");
static_assert (__builtin_offsetof (AEffect, magic) == 0, "AEffect::magic");
static_assert (__builtin_offsetof (AEffect, dispatcher) == 8, "AEffect::dispatcher");
static_assert (__builtin_offsetof (AEffect, process) == 16, "AEffect::process");
static_assert (__builtin_offsetof (AEffect, setParameter) == 24, "AEffect::setParameter");
static_assert (__builtin_offsetof (AEffect, getParameter) == 32, "AEffect::getParameter");
static_assert (__builtin_offsetof (AEffect, numPrograms) == 40, "AEffect::numPrograms");
static_assert (__builtin_offsetof (AEffect, numParams) == 44, "AEffect::numParams");
static_assert (__builtin_offsetof (AEffect, numInputs) == 48, "AEffect::numInputs");
static_assert (__builtin_offsetof (AEffect, numOutputs) == 52, "AEffect::numOutputs");
static_assert (__builtin_offsetof (AEffect, flags) == 56, "AEffect::flags");
static_assert (__builtin_offsetof (AEffect, resvd1) == 64, "AEffect::resvd1");
static_assert (__builtin_offsetof (AEffect, resvd2) == 72, "AEffect::resvd2");
static_assert (__builtin_offsetof (AEffect, initialDelay) == 80, "AEffect::initialDelay");
static_assert (__builtin_offsetof (AEffect, realQualities) == 84, "AEffect::realQualities");
static_assert (__builtin_offsetof (AEffect, offQualities) == 88, "AEffect::offQualities");
static_assert (__builtin_offsetof (AEffect, ioRatio) == 92, "AEffect::ioRatio");
static_assert (__builtin_offsetof (AEffect, object) == 96, "AEffect::object");
static_assert (__builtin_offsetof (AEffect, user) == 104, "AEffect::user");
static_assert (__builtin_offsetof (AEffect, uniqueID) == 112, "AEffect::uniqueID");
static_assert (__builtin_offsetof (AEffect, version) == 116, "AEffect::version");
static_assert (__builtin_offsetof (AEffect, processReplacing) == 120, "AEffect::processReplacing");
static_assert (__builtin_offsetof (AEffect, processDoubleReplacing) == 128, "AEffect::processDoubleReplacing");
static_assert (__builtin_offsetof (AEffect, future) == 136, "AEffect::future");

enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsHasClip            = 1 << 1,
    effFlagsHasVu              = 1 << 2,
    effFlagsCanMono            = 1 << 3,
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsExtIsAsync         = 1 << 10,
    effFlagsExtHasBuffer       = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12
};

// Host to plug-in, through AEffect::dispatcher. 25 and up continue in aeffectx.h.
enum AEffectOpcodes
{
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,          // 10
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,                // 20
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effNumOpcodes
};

static_assert (effSetSampleRate == 10 && effEditTop == 20 && effSetChunk == 24, "AEffectOpcodes numbering");

// Plug-in to host, through audioMasterCallback. 6 and up continue in aeffectx.h; 5 is unused.
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected
};

enum VstStringConstants
{
    kVstMaxProgNameLen   = 24,
    kVstMaxParamStrLen   = 8,
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

#endif
