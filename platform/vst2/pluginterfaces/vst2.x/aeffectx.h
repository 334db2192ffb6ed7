// Extended VST 2.x binary interface: the opcodes past 2.0's core set and the structures
// exchanged through them. Same rules as aeffect.h: no includes, LP64 layout pinned below.

#ifndef KRO_VST2_AEFFECTX_H
#define KRO_VST2_AEFFECTX_H

#include "aeffect.h"

// Host to plug-in, continuing AEffectOpcodes. Numbers are the wire values, so spell them out.
enum AEffectXOpcodes
{
    // Passed as the opcode argument of AEffect::dispatcher, with index, value, ptr and opt holding
    // that opcode's own arguments and the VstIntPtr return carrying its answer.
    effProcessEvents            = 25,
    effCanBeAutomated           = 26,
    effString2Parameter         = 27,
    effGetNumProgramCategories  = 28,
    effGetProgramNameIndexed    = 29,
    effCopyProgram              = 30,
    effConnectInput             = 31,
    effConnectOutput            = 32,
    effGetInputProperties       = 33,
    effGetOutputProperties      = 34,
    effGetPlugCategory          = 35,
    effGetCurrentPosition       = 36,
    effGetDestinationBuffer     = 37,
    effOfflineNotify            = 38,
    effOfflinePrepare           = 39,
    effOfflineRun               = 40,
    effProcessVarIo             = 41,
    effSetSpeakerArrangement    = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass                = 44,
    effGetEffectName            = 45,
    effGetErrorText             = 46,
    effGetVendorString          = 47,
    effGetProductString         = 48,
    effGetVendorVersion         = 49,
    effVendorSpecific           = 50,
    effCanDo                    = 51,
    effGetTailSize              = 52,
    effIdle                     = 53,
    effGetIcon                  = 54,
    effSetViewPosition          = 55,
    effGetParameterProperties   = 56,
    effKeysRequired             = 57,
    effGetVstVersion            = 58,
    effEditKeyDown              = 59,
    effEditKeyUp                = 60,
    effSetEditKnobMode          = 61,
    effGetMidiProgramName       = 62,
    effGetCurrentMidiProgram    = 63,
    effGetMidiProgramCategory   = 64,
    effHasMidiProgramsChanged   = 65,
    effGetMidiKeyName           = 66,
    effBeginSetProgram          = 67,
    effEndSetProgram            = 68,
    effGetSpeakerArrangement    = 69,
    effShellGetNextPlugin       = 70,
    effStartProcess             = 71,
    effStopProcess              = 72,
    effSetTotalSampleToProcess  = 73,
    effSetPanLaw                = 74,
    effBeginLoadBank            = 75,
    effBeginLoadProgram         = 76,
    effSetProcessPrecision      = 77,
    effGetNumMidiInputChannels  = 78,
    effGetNumMidiOutputChannels = 79
};

// effNumOpcodes follows effSetChunk (24) in aeffect.h, so it is 25 and the two enums join with no
// gap or overlap. The casts are needed because the operands are different enum types, whose direct
// comparison compilers warn about and C++20 deprecates.
static_assert ((int) effProcessEvents == (int) effNumOpcodes, "extended opcodes continue the core ones");

// Plug-in to host, continuing AudioMasterOpcodes.
enum AudioMasterOpcodesX
{
    // Passed as the opcode argument of audioMasterCallback, the plug-in's route back to the host;
    // this list runs without gaps from 6 to 49.
    audioMasterWantMidi                    = 6,
    audioMasterGetTime                     = 7,
    audioMasterProcessEvents               = 8,
    audioMasterSetTime                     = 9,
    audioMasterTempoAt                     = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization    = 12,
    audioMasterIOChanged                   = 13,
    audioMasterNeedIdle                    = 14,
    audioMasterSizeWindow                  = 15,
    audioMasterGetSampleRate               = 16,
    audioMasterGetBlockSize                = 17,
    audioMasterGetInputLatency             = 18,
    audioMasterGetOutputLatency            = 19,
    audioMasterGetPreviousPlug             = 20,
    audioMasterGetNextPlug                 = 21,
    audioMasterWillReplaceOrAccumulate     = 22,
    audioMasterGetCurrentProcessLevel      = 23,
    audioMasterGetAutomationState          = 24,
    audioMasterOfflineStart                = 25,
    audioMasterOfflineRead                 = 26,
    audioMasterOfflineWrite                = 27,
    audioMasterOfflineGetCurrentPass       = 28,
    audioMasterOfflineGetCurrentMetaPass   = 29,
    audioMasterSetOutputSampleRate         = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString             = 32,
    audioMasterGetProductString            = 33,
    audioMasterGetVendorVersion            = 34,
    audioMasterVendorSpecific              = 35,
    audioMasterSetIcon                     = 36,
    audioMasterCanDo                       = 37,
    audioMasterGetLanguage                 = 38,
    audioMasterOpenWindow                  = 39,
    audioMasterCloseWindow                 = 40,
    audioMasterGetDirectory                = 41,
    audioMasterUpdateDisplay               = 42,
    audioMasterBeginEdit                   = 43,
    audioMasterEndEdit                     = 44,
    audioMasterOpenFileSelector            = 45,
    audioMasterCloseFileSelector           = 46,
    audioMasterEditFile                    = 47,
    audioMasterGetChunkFile                = 48,
    audioMasterGetInputSpeakerArrangement  = 49
};

enum VstStringConstantsX
{
    // Byte counts of fixed char arrays: kVstMaxNameLen sizes VstSpeakerProperties::name, and the
    // two label lengths size VstPinProperties::label and shortLabel, so changing one moves offsets
    // that the static_asserts below pin.
    kVstMaxNameLen       = 64,
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen   = 100
};

//------------------------------------------------------------------------------------------
// Editor

struct ERect
{
    // Edges in this order, not a position and a size: width is right minus left, and each edge
    // must fit a signed 16-bit value, -32768 to 32767.
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// Four 2-byte fields with no padding between them.
static_assert (sizeof (ERect) == 8, "ERect size");
static_assert (__builtin_offsetof (ERect, top) == 0, "ERect::top");
static_assert (__builtin_offsetof (ERect, left) == 2, "ERect::left");
static_assert (__builtin_offsetof (ERect, bottom) == 4, "ERect::bottom");
static_assert (__builtin_offsetof (ERect, right) == 6, "ERect::right");

//------------------------------------------------------------------------------------------
// Events

enum VstEventTypes
{
    kVstMidiType      = 1,
    kVstAudioType     = 2,
    kVstVideoType     = 3,
    kVstParameterType = 4,
    kVstTriggerType   = 5,
    kVstSysExType     = 6
};

enum VstMidiEventFlags
{
    // Bit 0 of VstMidiEvent::flags; no other bit is named.
    kVstMidiEventIsRealtime = 1 << 0
};

struct VstEvent
{
    // Every event struct below shares these four fields at offsets 0, 4, 8 and 12, as their
    // static_asserts check, so type can be read through a VstEvent pointer before casting to the
    // specific struct.
    VstInt32 type;
    VstInt32 byteSize;     // size of the event minus the first two fields
    VstInt32 deltaFrames;  // offset into the current block
    VstInt32 flags;
    // A 16-byte payload that brings the struct to 32 bytes, the same size as VstMidiEvent.
    char data[16];
};

static_assert (sizeof (VstEvent) == 32, "VstEvent size");
static_assert (__builtin_offsetof (VstEvent, type) == 0, "VstEvent::type");
static_assert (__builtin_offsetof (VstEvent, byteSize) == 4, "VstEvent::byteSize");
static_assert (__builtin_offsetof (VstEvent, deltaFrames) == 8, "VstEvent::deltaFrames");
static_assert (__builtin_offsetof (VstEvent, flags) == 12, "VstEvent::flags");
static_assert (__builtin_offsetof (VstEvent, data) == 16, "VstEvent::data");

// Really a variable-length array of numEvents pointers; allocated larger than declared.
struct VstEvents
{
    // Four bytes of padding follow, so the pointer-sized reserved starts at 8.
    VstInt32 numEvents;
    VstIntPtr reserved;
    // The array starts at 16 and each entry takes 8 bytes, so a block holding 5 events needs 16 +
    // 5 × 8 = 56 bytes.
    VstEvent* events[2];
};

// 16 bytes of header plus the two declared pointers.
static_assert (sizeof (VstEvents) == 32, "VstEvents size");
static_assert (__builtin_offsetof (VstEvents, numEvents) == 0, "VstEvents::numEvents");
static_assert (__builtin_offsetof (VstEvents, reserved) == 8, "VstEvents::reserved");
static_assert (__builtin_offsetof (VstEvents, events) == 16, "VstEvents::events");

struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;             // VstMidiEventFlags
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Bytes of one short message; char is signed on x86_64 Linux, so bytes of 128 and above read
    // as negative numbers here.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// Exactly the size of VstEvent, with its 16-byte payload replaced by the fields from noteLength
// on.
static_assert (sizeof (VstMidiEvent) == 32, "VstMidiEvent size");
static_assert (__builtin_offsetof (VstMidiEvent, type) == 0, "VstMidiEvent::type");
static_assert (__builtin_offsetof (VstMidiEvent, byteSize) == 4, "VstMidiEvent::byteSize");
static_assert (__builtin_offsetof (VstMidiEvent, deltaFrames) == 8, "VstMidiEvent::deltaFrames");
static_assert (__builtin_offsetof (VstMidiEvent, flags) == 12, "VstMidiEvent::flags");
static_assert (__builtin_offsetof (VstMidiEvent, noteLength) == 16, "VstMidiEvent::noteLength");
static_assert (__builtin_offsetof (VstMidiEvent, noteOffset) == 20, "VstMidiEvent::noteOffset");
static_assert (__builtin_offsetof (VstMidiEvent, midiData) == 24, "VstMidiEvent::midiData");
static_assert (__builtin_offsetof (VstMidiEvent, detune) == 28, "VstMidiEvent::detune");
static_assert (__builtin_offsetof (VstMidiEvent, noteOffVelocity) == 29, "VstMidiEvent::noteOffVelocity");
static_assert (__builtin_offsetof (VstMidiEvent, reserved1) == 30, "VstMidiEvent::reserved1");
static_assert (__builtin_offsetof (VstMidiEvent, reserved2) == 31, "VstMidiEvent::reserved2");

struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    // Four bytes of padding follow, so resvd1 begins on the 8-byte boundary at 24.
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    // The payload is reached through this pointer rather than stored in the event, so a message of
    // any length fits a 48-byte event.
    char* sysexDump;
    VstIntPtr resvd2;
};

// At 48 bytes this event is larger than VstEvent, so a copy made with sizeof (VstEvent) holds only
// its first 32 bytes.
static_assert (sizeof (VstMidiSysexEvent) == 48, "VstMidiSysexEvent size");
static_assert (__builtin_offsetof (VstMidiSysexEvent, type) == 0, "VstMidiSysexEvent::type");
static_assert (__builtin_offsetof (VstMidiSysexEvent, byteSize) == 4, "VstMidiSysexEvent::byteSize");
static_assert (__builtin_offsetof (VstMidiSysexEvent, deltaFrames) == 8, "VstMidiSysexEvent::deltaFrames");
static_assert (__builtin_offsetof (VstMidiSysexEvent, flags) == 12, "VstMidiSysexEvent::flags");
static_assert (__builtin_offsetof (VstMidiSysexEvent, dumpBytes) == 16, "VstMidiSysexEvent::dumpBytes");
static_assert (__builtin_offsetof (VstMidiSysexEvent, resvd1) == 24, "VstMidiSysexEvent::resvd1");
static_assert (__builtin_offsetof (VstMidiSysexEvent, sysexDump) == 32, "VstMidiSysexEvent::sysexDump");
static_assert (__builtin_offsetof (VstMidiSysexEvent, resvd2) == 40, "VstMidiSysexEvent::resvd2");

//------------------------------------------------------------------------------------------
// Transport

enum VstTimeInfoFlags
{
    // Bits 4 and 5 are left unassigned.
    kVstTransportChanged     = 1 << 0,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

// Not contiguous: 8 and 9 were never assigned.
enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

struct VstTimeInfo
{
    // The eight doubles fill offsets 0 to 63.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    // The six 4-byte fields fill 64 to 87; 88 is already a multiple of the doubles' 8-byte
    // alignment, so no tail padding follows.
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;     // VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 flags;              // VstTimeInfoFlags
};

static_assert (sizeof (VstTimeInfo) == 88, "VstTimeInfo size");
static_assert (__builtin_offsetof (VstTimeInfo, samplePos) == 0, "VstTimeInfo::samplePos");
static_assert (__builtin_offsetof (VstTimeInfo, sampleRate) == 8, "VstTimeInfo::sampleRate");
static_assert (__builtin_offsetof (VstTimeInfo, nanoSeconds) == 16, "VstTimeInfo::nanoSeconds");
static_assert (__builtin_offsetof (VstTimeInfo, ppqPos) == 24, "VstTimeInfo::ppqPos");
static_assert (__builtin_offsetof (VstTimeInfo, tempo) == 32, "VstTimeInfo::tempo");
static_assert (__builtin_offsetof (VstTimeInfo, barStartPos) == 40, "VstTimeInfo::barStartPos");
static_assert (__builtin_offsetof (VstTimeInfo, cycleStartPos) == 48, "VstTimeInfo::cycleStartPos");
static_assert (__builtin_offsetof (VstTimeInfo, cycleEndPos) == 56, "VstTimeInfo::cycleEndPos");
static_assert (__builtin_offsetof (VstTimeInfo, timeSigNumerator) == 64, "VstTimeInfo::timeSigNumerator");
static_assert (__builtin_offsetof (VstTimeInfo, timeSigDenominator) == 68, "VstTimeInfo::timeSigDenominator");
static_assert (__builtin_offsetof (VstTimeInfo, smpteOffset) == 72, "VstTimeInfo::smpteOffset");
static_assert (__builtin_offsetof (VstTimeInfo, smpteFrameRate) == 76, "VstTimeInfo::smpteFrameRate");
static_assert (__builtin_offsetof (VstTimeInfo, samplesToNextClock) == 80, "VstTimeInfo::samplesToNextClock");
static_assert (__builtin_offsetof (VstTimeInfo, flags) == 84, "VstTimeInfo::flags");

//------------------------------------------------------------------------------------------
// Host state answered through audioMaster

enum VstProcessLevels
{
    kVstProcessLevelUnknown  = 0,
    kVstProcessLevelUser     = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline  = 4
};

enum VstHostLanguage
{
    // Numbering starts at 1, so 0 names no language.
    kVstLangEnglish  = 1,
    kVstLangGerman   = 2,
    kVstLangFrench   = 3,
    kVstLangItalian  = 4,
    kVstLangSpanish  = 5,
    kVstLangJapanese = 6
};

//------------------------------------------------------------------------------------------
// Plug-in description

enum VstPlugCategory
{
    kPlugCategUnknown        = 0,
    kPlugCategEffect         = 1,
    kPlugCategSynth          = 2,
    kPlugCategAnalysis       = 3,
    kPlugCategMastering      = 4,
    kPlugCategSpacializer    = 5,
    kPlugCategRoomFx         = 6,
    kPlugSurroundFx          = 7,
    kPlugCategRestoration    = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell          = 10,
    kPlugCategGenerator      = 11,
    // One past the last category, kPlugCategGenerator at 11: a count, not a category.
    kPlugCategMaxCount       = 12
};

enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1
};

enum VstPinPropertiesFlags
{
    // Single bits, combined with bitwise or.
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

struct VstPinProperties
{
    // kVstMaxLabelLen is 64, so this fills offsets 0 to 63 and flags starts at 64 with no padding.
    char label[kVstMaxLabelLen];
    VstInt32 flags;              // VstPinPropertiesFlags
    VstInt32 arrangementType;    // VstSpeakerArrangementType
    // kVstMaxShortLabelLen bytes, 72 to 79; future then fills 80 to 127.
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

// 64 + 4 + 4 + 8 + 48 = 128, with no padding anywhere.
static_assert (sizeof (VstPinProperties) == 128, "VstPinProperties size");
static_assert (__builtin_offsetof (VstPinProperties, label) == 0, "VstPinProperties::label");
static_assert (__builtin_offsetof (VstPinProperties, flags) == 64, "VstPinProperties::flags");
static_assert (__builtin_offsetof (VstPinProperties, arrangementType) == 68, "VstPinProperties::arrangementType");
static_assert (__builtin_offsetof (VstPinProperties, shortLabel) == 72, "VstPinProperties::shortLabel");
static_assert (__builtin_offsetof (VstPinProperties, future) == 80, "VstPinProperties::future");

//------------------------------------------------------------------------------------------
// Speakers

enum VstSpeakerType
{
    // 0x7fffffff is the largest signed 32-bit value, so the enum still fits a 32-bit int; listing
    // it first changes no other value, since each is written out.
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM    = 0,
    kSpeakerL    = 1,
    kSpeakerR    = 2,
    kSpeakerC    = 3,
    kSpeakerLfe  = 4,
    kSpeakerLs   = 5,
    kSpeakerRs   = 6,
    kSpeakerLc   = 7,
    kSpeakerRc   = 8,
    kSpeakerS    = 9,
    // An alias with the same value as kSpeakerS: a switch over this enum may name only one of the
    // two, since duplicate case values fail to compile.
    kSpeakerCs   = kSpeakerS,
    kSpeakerSl   = 10,
    kSpeakerSr   = 11,
    kSpeakerTm   = 12,
    kSpeakerTfl  = 13,
    kSpeakerTfc  = 14,
    kSpeakerTfr  = 15,
    kSpeakerTrl  = 16,
    kSpeakerTrc  = 17,
    kSpeakerTrr  = 18,
    kSpeakerLfe2 = 19
};

enum VstSpeakerArrangementType
{
    // Only these two are negative; kNumSpeakerArr counts the 29 non-negative values 0 to 28 and is
    // no arrangement itself.
    kSpeakerArrUserDefined     = -2,
    kSpeakerArrEmpty           = -1,
    kSpeakerArrMono            = 0,
    kSpeakerArrStereo          = 1,
    kSpeakerArrStereoSurround  = 2,
    kSpeakerArrStereoCenter    = 3,
    kSpeakerArrStereoSide      = 4,
    kSpeakerArrStereoCLfe      = 5,
    kSpeakerArr30Cine          = 6,
    kSpeakerArr30Music         = 7,
    kSpeakerArr31Cine          = 8,
    kSpeakerArr31Music         = 9,
    kSpeakerArr40Cine          = 10,
    kSpeakerArr40Music         = 11,
    kSpeakerArr41Cine          = 12,
    kSpeakerArr41Music         = 13,
    kSpeakerArr50              = 14,
    kSpeakerArr51              = 15,
    kSpeakerArr60Cine          = 16,
    kSpeakerArr60Music         = 17,
    kSpeakerArr61Cine          = 18,
    kSpeakerArr61Music         = 19,
    kSpeakerArr70Cine          = 20,
    kSpeakerArr70Music         = 21,
    kSpeakerArr71Cine          = 22,
    kSpeakerArr71Music         = 23,
    kSpeakerArr80Cine          = 24,
    kSpeakerArr80Music         = 25,
    kSpeakerArr81Cine          = 26,
    kSpeakerArr81Music         = 27,
    kSpeakerArr102             = 28,
    kNumSpeakerArr             = 29
};

struct VstSpeakerProperties
{
    // The four floats take offsets 0 to 15.
    float azimuth;      // radians, -pi..pi
    float elevation;    // radians, -pi/2..pi/2
    float radius;       // metres
    float reserved;
    // kVstMaxNameLen bytes, 16 to 79; type follows at 80 and future fills to 112, a multiple of 4,
    // so consecutive elements in an array need no gap.
    char name[kVstMaxNameLen];
    VstInt32 type;      // VstSpeakerType
    char future[28];
};

static_assert (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties size");
static_assert (__builtin_offsetof (VstSpeakerProperties, azimuth) == 0, "VstSpeakerProperties::azimuth");
static_assert (__builtin_offsetof (VstSpeakerProperties, elevation) == 4, "VstSpeakerProperties::elevation");
static_assert (__builtin_offsetof (VstSpeakerProperties, radius) == 8, "VstSpeakerProperties::radius");
static_assert (__builtin_offsetof (VstSpeakerProperties, reserved) == 12, "VstSpeakerProperties::reserved");
static_assert (__builtin_offsetof (VstSpeakerProperties, name) == 16, "VstSpeakerProperties::name");
static_assert (__builtin_offsetof (VstSpeakerProperties, type) == 80, "VstSpeakerProperties::type");
static_assert (__builtin_offsetof (VstSpeakerProperties, future) == 84, "VstSpeakerProperties::future");

// Declared with 8 speakers; JUCE (both sides) sizes larger arrangements as
// sizeof (VstSpeakerArrangement) + (n - 8) * sizeof (VstSpeakerProperties), so 8 it must be.
struct VstSpeakerArrangement
{
    VstInt32 type;          // VstSpeakerArrangementType
    VstInt32 numChannels;
    // Only 8 slots are declared: a 10-channel arrangement takes 904 + 2 × 112 = 1128 bytes,
    // allocated by whoever builds it, with the extra speakers past index 7.
    VstSpeakerProperties speakers[8];
};

// 8 bytes for type and numChannels, then 8 × 112 for the speakers: 904 in all.
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * 112, "VstSpeakerArrangement size");
static_assert (__builtin_offsetof (VstSpeakerArrangement, type) == 0, "VstSpeakerArrangement::type");
static_assert (__builtin_offsetof (VstSpeakerArrangement, numChannels) == 4, "VstSpeakerArrangement::numChannels");
static_assert (__builtin_offsetof (VstSpeakerArrangement, speakers) == 8, "VstSpeakerArrangement::speakers");

#endif
