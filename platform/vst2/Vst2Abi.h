#pragma once

// The VST 2.4 binary interface as far as this program uses it: the effect record, the event and
// time records, the editor rectangle, and the opcode and flag numbers on both sides of the
// dispatcher. Written for our adapter and our VST 2 host; the layouts are the 64-bit host-facing
// ones (natural alignment, sizes checked below), the numbers those every 2.4 host and plug-in use.

#include <cstddef>
#include <cstdint>

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstInt64 = std::int64_t;
using VstIntPtr = std::intptr_t;

struct AEffect;

extern "C" {
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);
// The plug-in's exported entry ("VSTPluginMain", "main").
using VstPluginMainProc = AEffect* (*)(audioMasterCallback host);
}

// Four characters as a 32-bit value, the first character in the top byte ('VstP', 'SOL3', ...).
constexpr VstInt32 Vst2FourCC(char a, char b, char c, char d)
{
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kEffectMagic = Vst2FourCC('V', 's', 't', 'P');
constexpr VstInt32 kVstVersion = 2400;

// String capacities (with the terminator) of the dispatcher's text answers.
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxNameLen = 64;
constexpr int kVstMaxLabelLen = 64;
constexpr int kVstMaxShortLabelLen = 8;

// The effect record the plug-in hands to the host.
struct AEffect
{
    VstInt32 magic = 0;
    AEffectDispatcherProc dispatcher = nullptr;
    void* process = nullptr; // accumulating process, unused since 2.4
    AEffectSetParameterProc setParameter = nullptr;
    AEffectGetParameterProc getParameter = nullptr;
    VstInt32 numPrograms = 0;
    VstInt32 numParams = 0;
    VstInt32 numInputs = 0;
    VstInt32 numOutputs = 0;
    VstInt32 flags = 0;
    VstIntPtr resvd1 = 0;
    VstIntPtr resvd2 = 0;
    VstInt32 initialDelay = 0;
    VstInt32 realQualities = 0;
    VstInt32 offQualities = 0;
    float ioRatio = 0.0f;
    void* object = nullptr; // the AudioEffect behind the record
    void* user = nullptr;   // the host's own pointer
    VstInt32 uniqueID = 0;
    VstInt32 version = 0;
    AEffectProcessProc processReplacing = nullptr;
    AEffectProcessDoubleProc processDoubleReplacing = nullptr;
    char future[56] = {};
};

enum VstAEffectFlags : VstInt32
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Requests of the host to the plug-in (the dispatcher's opcode).
enum AEffectOpcodes : VstInt32
{
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Requests of the plug-in to the host (the host callback's opcode).
enum AudioMasterOpcodes : VstInt32
{
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Answers of audioMasterGetCurrentProcessLevel.
enum VstProcessLevels : VstInt32
{
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

// Answers of effGetPlugCategory.
enum VstPlugCategory : VstInt32
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugCategRestoration = 8,
    kPlugCategGenerator = 11,
};

// effSetProcessPrecision.
enum VstProcessPrecision : VstInt32
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

// Events handed to effProcessEvents and audioMasterProcessEvents.
enum VstEventTypes : VstInt32
{
    kVstMidiType = 1,
    kVstSysExType = 6,
};

enum VstMidiEventFlags : VstInt32
{
    kVstMidiEventIsRealtime = 1 << 0,
};

// Any event; the type says which record it really is.
struct VstEvent
{
    VstInt32 type = 0;
    VstInt32 byteSize = 0; // of the record after these first two fields
    VstInt32 deltaFrames = 0;
    VstInt32 flags = 0;
    char data[16] = {};
};

struct VstMidiEvent
{
    VstInt32 type = kVstMidiType;
    VstInt32 byteSize = 0;
    VstInt32 deltaFrames = 0;
    VstInt32 flags = 0;
    VstInt32 noteLength = 0; // in sample frames, 0 when unknown
    VstInt32 noteOffset = 0;
    char midiData[4] = {}; // status, data 1, data 2, 0
    char detune = 0;       // -64 .. +63 cents
    char noteOffVelocity = 0;
    char reserved1 = 0;
    char reserved2 = 0;
};

struct VstMidiSysexEvent
{
    VstInt32 type = kVstSysExType;
    VstInt32 byteSize = 0;
    VstInt32 deltaFrames = 0;
    VstInt32 flags = 0;
    VstInt32 dumpBytes = 0;
    VstIntPtr resvd1 = 0;
    char* sysexDump = nullptr;
    VstIntPtr resvd2 = 0;
};

// A list of events; the record is allocated larger when it carries more than two.
struct VstEvents
{
    VstInt32 numEvents = 0;
    VstIntPtr reserved = 0;
    VstEvent* events[2] = {};
};

// Host transport and musical time, answered to audioMasterGetTime.
struct VstTimeInfo
{
    double samplePos = 0.0;
    double sampleRate = 0.0;
    double nanoSeconds = 0.0;
    double ppqPos = 0.0;
    double tempo = 0.0;
    double barStartPos = 0.0;
    double cycleStartPos = 0.0;
    double cycleEndPos = 0.0;
    VstInt32 timeSigNumerator = 0;
    VstInt32 timeSigDenominator = 0;
    VstInt32 smpteOffset = 0;
    VstInt32 smpteFrameRate = 0;
    VstInt32 samplesToNextClock = 0;
    VstInt32 flags = 0;
};

// VstTimeInfo::flags; the same bits ask for fields in audioMasterGetTime's value.
enum VstTimeInfoFlags : VstInt32
{
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Editor rectangle answered to effEditGetRect.
struct ERect
{
    VstInt16 top = 0;
    VstInt16 left = 0;
    VstInt16 bottom = 0;
    VstInt16 right = 0;
};

// A key for effEditKeyDown / effEditKeyUp: the index carries the character, the value the
// virtual key, the float the modifier bits.
struct VstKeyCode
{
    VstInt32 character = 0;
    unsigned char virt = 0;
    unsigned char modifier = 0;
};

// A pin of the plug-in, answered to effGetInputProperties / effGetOutputProperties.
enum VstPinPropertiesFlags : VstInt32
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties
{
    char label[kVstMaxLabelLen] = {};
    VstInt32 flags = 0;
    VstInt32 arrangementType = 0;
    char shortLabel[kVstMaxShortLabelLen] = {};
    char future[48] = {};
};

// A parameter's kind, answered to effGetParameterProperties.
enum VstParameterFlags : VstInt32
{
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

struct VstParameterProperties
{
    float stepFloat = 0.0f;
    float smallStepFloat = 0.0f;
    float largeStepFloat = 0.0f;
    char label[kVstMaxLabelLen] = {};
    VstInt32 flags = 0;
    VstInt32 minInteger = 0;
    VstInt32 maxInteger = 0;
    VstInt32 stepInteger = 0;
    VstInt32 largeStepInteger = 0;
    char shortLabel[kVstMaxShortLabelLen] = {};
    VstInt16 displayIndex = 0;
    VstInt16 category = 0;
    VstInt16 numParametersInCategory = 0;
    VstInt16 reserved = 0;
    char categoryLabel[24] = {};
    char future[16] = {};
};

// Speaker arrangement types (effGetSpeakerArrangement, pin properties).
enum VstSpeakerArrangementType : VstInt32
{
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
    kSpeakerArrLast = 28, // the highest defined type
};

// Speaker types; a speaker of no known position is undefined.
constexpr VstInt32 kSpeakerM = 0;
constexpr VstInt32 kSpeakerUndefined = 0x7FFFFFFF;

struct VstSpeakerProperties
{
    float azimuth = 0.0f;
    float elevation = 0.0f;
    float radius = 0.0f;
    float reserved = 0.0f;
    char name[kVstMaxNameLen] = {};
    VstInt32 type = 0;
    char future[28] = {};
};

// Room for 8 speakers; a record for more is allocated larger.
struct VstSpeakerArrangement
{
    VstInt32 type = 0;
    VstInt32 numChannels = 0;
    VstSpeakerProperties speakers[8] = {};
};

// MIDI program names and categories (effGetMidiProgramName and the requests after it).
struct MidiProgramName
{
    VstInt32 thisProgramIndex = 0;
    char name[kVstMaxNameLen] = {};
    char midiProgram = 0;
    char midiBankMsb = 0;
    char midiBankLsb = 0;
    char reserved = 0;
    VstInt32 parentCategoryIndex = 0;
    VstInt32 flags = 0;
};

struct MidiProgramCategory
{
    VstInt32 thisCategoryIndex = 0;
    char name[kVstMaxNameLen] = {};
    VstInt32 parentCategoryIndex = 0;
    VstInt32 flags = 0;
};

struct MidiKeyName
{
    VstInt32 thisProgramIndex = 0;
    VstInt32 thisKeyNumber = 0;
    char keyName[kVstMaxNameLen] = {};
    VstInt32 reserved = 0;
    VstInt32 flags = 0;
};

// SMPTE frame rates of VstTimeInfo::smpteFrameRate.
enum VstSmpteFrameRate : VstInt32
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
};

// Vendor-specific calls of the NKS host integration, both directions: the index carries two
// characters in its high 16 bits and a code or property number in its low 16 bits.
constexpr VstInt32 kNksNotifyPrefix = 0x4B49;      // "KI", plug-in to host
constexpr VstInt32 kNksReadPropertyPrefix = 0x4E49;     // "NI"
constexpr VstInt32 kNksDescribePropertyPrefix = 0x4E69; // "Ni"
constexpr VstInt32 kNksSetPropertyPrefix = 0x6E69;      // "ni"

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(AEffect) == 192, "host-facing effect record");
static_assert(offsetof(AEffect, dispatcher) == 8 && offsetof(AEffect, resvd1) == 64 &&
                  offsetof(AEffect, object) == 96 && offsetof(AEffect, uniqueID) == 112 &&
                  offsetof(AEffect, processReplacing) == 120 && offsetof(AEffect, future) == 136,
              "host-facing effect record");
static_assert(sizeof(VstEvents) == 32);
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(sizeof(VstTimeInfo) == 88);
#endif
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(sizeof(ERect) == 8);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(sizeof(VstParameterProperties) == 152);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112);
static_assert(sizeof(MidiProgramName) == 80);
static_assert(sizeof(MidiProgramCategory) == 76);
static_assert(sizeof(MidiKeyName) == 80);
