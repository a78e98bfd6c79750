#pragma once

// The interface between the main library and an engine library loaded by path.
//
// Both sides are compiled from this one header, separately, and meet only through the engine
// library's exported factory function. Everything declared here therefore has a fixed shape:
// records are 64-bit little-endian with natural alignment (checked below), and the virtual
// operations keep their declaration order, which is their order in the shared virtual table. New
// operations are only ever appended by a new interface generation; nothing is reordered.
//
// Ownership: the host owns every factory and processor it obtains and destroys them through their
// virtual destructors (a processor only after Terminate). A processor keeps the handler given to
// Init and never frees it. Audio buffers and the host's lists in a process record belong to the
// host; the lists a processor hands out belong to the processor and stay valid until its next
// call, so the host copies what it needs right after the block.
//
// No exception leaves an engine call: failures are boolean results.

#include <cstddef>
#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace Velmora::Processor
{
class IProcessor;
class IProcessorFactory;

// Names of the engine library's exports: both take no argument and return a new factory that the
// caller owns. The first is required; the second, when present, makes a processor that the host
// runs beside the first one.
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
inline constexpr const char* kGetPreProcessorFactoryName = "GetPreProcessorFactory";
using GetProcessorFactoryFunction = IProcessorFactory* (*)();

inline constexpr int kProcessorTextSize = 256;

// Room a host gives in each engine-block record's MIDI output list to a processor that writes its
// MIDI output there itself (mMidiOutputInRecord); the count starts at 0 and never passes it.
inline constexpr std::uint32_t kEngineBlockMidiOutputRoom = 256;

// The processor's description of itself. A processor of generation 1 provides the first three
// fields, generations 2 and 3 the first six, generation 4 seven and generation 5 all eight; a
// host reads only the fields of the processor's generation (see CopyProcessorInfo).
struct ProcessorInfo
{
    std::int32_t mParameterNumber; // engine parameters
    std::int32_t mOutputsNb;       // audio output channels
    std::int32_t mInputsNb;        // audio input channels
    std::int32_t mFeedbacksNb;     // further output channels the host keeps in its own buffers
    std::int32_t mBlockSize;       // frames per engine block
    std::int32_t mVersion;         // interface generation, 1 to 5
    std::int32_t mAuxInputsNb;     // side-chain input channels
    // True: the processor writes its MIDI output into each engine-block record while it renders
    // and the host never asks for it; false: the host fetches it with GetOutputMidiEvents.
    std::uint8_t mMidiOutputInRecord;
};

// The fields of generations 1 to 3, and of generation 4: the shapes of the records a processor of
// that generation carries.
struct ProcessorInfoV3
{
    std::int32_t mParameterNumber;
    std::int32_t mOutputsNb;
    std::int32_t mInputsNb;
    std::int32_t mFeedbacksNb;
    std::int32_t mBlockSize;
    std::int32_t mVersion;
};

struct ProcessorInfoV4
{
    std::int32_t mParameterNumber;
    std::int32_t mOutputsNb;
    std::int32_t mInputsNb;
    std::int32_t mFeedbacksNb;
    std::int32_t mBlockSize;
    std::int32_t mVersion;
    std::int32_t mAuxInputsNb;
};

// What GetParameterName and GetParameterInfo fill. The host pre-fills every field (name all zero,
// range 0 .. 1, no value count, kind 1, data size 0) and the engine overwrites what it knows.
struct ParameterInfo
{
    char mName[kProcessorTextSize]; // NUL-terminated, unique within the processor
    float mMinValue;                // read by neither side
    float mMaxValue;                // read by neither side
    std::int32_t mValuesNb;         // discrete values; 0 when continuous or not given
    std::int32_t mReserved;         // read by neither side
    std::int32_t mKind;             // 1 a float value, 0 a data block
    std::uint64_t mDataSize;        // bytes of a data parameter's block

    static constexpr std::int32_t kKindValue = 1;
    static constexpr std::int32_t kKindData = 0;
};

// A parameter change: towards a processor the engine parameter index, from a processor the index
// of the parameter it changed. The sample offset serves the host's re-blocking only.
struct ParameterPacket
{
    std::int32_t mId;
    std::int32_t mSampleOffset;
    float mValue;
};

// A data block for a data parameter; SetParameterData receives the low 32 bits of the size.
struct DataPacket
{
    std::int32_t mId;
    std::uint64_t mSize;
    const void* mData;
};

// One MIDI message: status and two data bytes in the low three bytes of the first word.
struct VelmoraMIDIPacket
{
    std::uint8_t mStatus;
    std::uint8_t mData1;
    std::uint8_t mData2;
    std::uint8_t mZero;
    std::int32_t mSampleOffset; // within the block
    std::uint64_t mLength;      // bytes of the message; 3 for channel messages
};

struct TimeInfo
{
    std::int32_t mOffline; // 1 while the host renders offline
    float mSampleRate;     // Hz
    float mTempo;          // beats per minute
    std::uint8_t mPlaying; // 1 while the host's transport runs
};

// The process record of one engine slot and one block. Counts are 32-bit; every list points to
// the first of "count" consecutive records. A fresh record holds 44,100 Hz and 120 BPM in both
// time infos and zero or null everywhere else (see MakeProcessData).
struct VelmoraProcessData
{
    TimeInfo mTimeInfoV1;              // time info of generations 1 and 2
    float** mOutputs;                  // one pointer per output channel, "frames" floats each
    float** mInputs;                   // one pointer per input channel; null when none
    std::int32_t mInputsNb;
    std::int32_t mOutputsNb;
    std::int32_t mFrames;
    std::uint32_t mMidiCount;
    VelmoraMIDIPacket* mMidi;          // incoming MIDI in time order
    std::uint32_t mParamCount;
    ParameterPacket* mParams;          // incoming parameter changes in order
    std::uint32_t mDataCount;
    DataPacket* mData;                 // incoming data blocks
    std::uint32_t mOutParamCount;      // written after the block
    ParameterPacket* mOutParams;       // processor-owned
    std::uint32_t mOutDataCount;       // written after the block
    DataPacket* mOutData;              // processor-owned
    std::uint32_t mMidiOutCount;
    VelmoraMIDIPacket* mMidiOut;       // host-owned room, replaced by the processor's own list
    float** mFeedbacks;                // one pointer per feedback channel
    std::int32_t mFeedbacksNb;
    TimeInfo mTimeInfo;                // time info of generations 3 to 5
    float mSongPosition;               // quarter notes at the block's first frame
    float** mAuxInputs;                // generations 4 and 5; null when none
    std::int32_t mAuxInputsNb;
};

// Implemented by the host, one object per processor.
class IProcessorHandler
{
public:
    static constexpr std::int32_t kSeverityWarning = 1;
    static constexpr std::int32_t kSeverityError = 2;

    // A log line of the processor; severity 1 warning, 2 error, any other value notice.
    virtual void LogMessage(const char* text, std::int32_t severity) = 0;
    // Asks the host to store a block of bytes for diagnosis.
    virtual void DumpData(const void* data, std::uint64_t size) = 0;
    virtual ~IProcessorHandler() = default;
};

// Generation 1. Data members: the generation-3 record, then the handler given to Init; the host
// reads the handler to report a block without output channels on the processor's behalf, and
// writes the chosen block size back into the record of the processor's generation.
class IProcessor
{
public:
    virtual const ProcessorInfo* GetInfo() = 0;
    virtual bool Process(VelmoraProcessData* data) = 0;
    virtual bool SetUpProcessing(const float* sampleRate) = 0;
    virtual bool Init(IProcessorHandler* handler) = 0;
    virtual bool Terminate() = 0;
    virtual bool SetState(const void* /*data*/, std::uint64_t /*size*/) { return true; }
    // A size of 0 asks for the size.
    virtual bool GetState(void* /*data*/, std::uint64_t* /*size*/) { return true; }
    virtual bool GetParameter(std::uint32_t id, float* value) = 0;
    virtual bool SetParameter(std::uint32_t id, float value) = 0;
    virtual bool GetParameterData(std::uint32_t /*id*/, void* /*data*/, std::int32_t* /*size*/) { return false; }
    virtual bool SetParameterData(std::uint32_t /*id*/, const void* /*data*/, std::int32_t* /*size*/) { return false; }
    virtual bool GetParameterName(std::uint32_t index, ParameterInfo* info) = 0;
    virtual bool GetParameterInfo(std::uint32_t index, std::uint32_t* id, ParameterInfo* info)
    {
        if (!GetParameterName(index, info))
            return false;
        *id = index;
        return true;
    }
    virtual ~IProcessor() = default;

    ProcessorInfoV3 mInfoV3{};
    IProcessorHandler* mHandler = nullptr;
};

// Generation 2: MIDI, parameter-change brackets and the three output queries. The output queries
// answer false when there is nothing new, else a processor-owned list valid until the next call.
class IProcessor_V2 : public IProcessor
{
public:
    virtual std::int32_t GetVersion() = 0;
    virtual std::int32_t GetParameterCount() = 0;
    virtual bool ReservedOperation1() = 0; // no caller; engines answer false
    virtual bool ProcessMidiEvent(const VelmoraMIDIPacket* packet) = 0;
    virtual bool Reset() = 0;
    virtual bool Release() = 0;
    virtual bool ReservedOperation2() = 0; // no caller; engines answer false
    virtual bool BeginParameterChanges() = 0;
    virtual bool EndParameterChanges() = 0;
    virtual bool GetOutputParameterChanges(ParameterPacket** list, std::int32_t* count) = 0;
    virtual bool GetOutputDataChanges(DataPacket** list, std::int32_t* count) = 0;
    virtual bool GetOutputMidiEvents(VelmoraMIDIPacket** list, std::int32_t* count) = 0;
    virtual std::int32_t GetPreferredBlockSize(float sampleRate) = 0;
};

// Generation 3: engine blocks cut by the host.
class IProcessor_V3 : public IProcessor_V2
{
public:
    virtual bool ProcessBlockV3(VelmoraProcessData* data) = 0;
};

// Generation 4: the engine-block call of generations 4 and 5, and the reported latency.
class IProcessor_V4 : public IProcessor_V3
{
public:
    virtual bool ProcessBlock(VelmoraProcessData* data) = 0;
    virtual std::int32_t GetLatencySamples() = 0;

    ProcessorInfoV4 mInfoV4{};
};

// Generation 5: internal latency and value texts (reported as the data parameter TOOLTIP_TEXT
// through GetOutputDataChanges).
class IProcessor_V5 : public IProcessor_V4
{
public:
    virtual std::int32_t GetInternalLatency() = 0;
    virtual void RequestValueText(std::uint32_t id) = 0;

    ProcessorInfo mInfoV5{};
};

// Made by the exported factory function; its three texts are written when it is created and read
// by the host directly.
class IProcessorFactory
{
public:
    // The interface generation of the processors this factory creates.
    virtual std::int32_t GetVersion() { return 5; }
    // A new processor owned by the caller, or null.
    virtual IProcessor* CreateProcessor() = 0;
    virtual ~IProcessorFactory() = default;

    char mVersionText[kProcessorTextSize] = {};
    char mVendorText[kProcessorTextSize] = {};
    char mNameText[kProcessorTextSize] = {};
};

// The stored shapes are part of the contract between separately built libraries.
static_assert(sizeof(ProcessorInfoV3) == 24 && sizeof(ProcessorInfoV4) == 28 && sizeof(ProcessorInfo) == 32);
static_assert(offsetof(ProcessorInfo, mVersion) == 20 && offsetof(ProcessorInfo, mMidiOutputInRecord) == 28);
static_assert(sizeof(ParameterInfo) == 288 && offsetof(ParameterInfo, mKind) == 272 &&
              offsetof(ParameterInfo, mDataSize) == 280);
static_assert(sizeof(ParameterPacket) == 12);
static_assert(sizeof(DataPacket) == 24 && offsetof(DataPacket, mSize) == 8 && offsetof(DataPacket, mData) == 16);
static_assert(sizeof(VelmoraMIDIPacket) == 16 && offsetof(VelmoraMIDIPacket, mSampleOffset) == 4 &&
              offsetof(VelmoraMIDIPacket, mLength) == 8);
static_assert(sizeof(TimeInfo) == 16 && offsetof(TimeInfo, mTempo) == 8);
static_assert(offsetof(VelmoraProcessData, mOutputs) == 16 && offsetof(VelmoraProcessData, mFrames) == 40 &&
              offsetof(VelmoraProcessData, mMidiOut) == 128 && offsetof(VelmoraProcessData, mTimeInfo) == 148 &&
              offsetof(VelmoraProcessData, mAuxInputsNb) == 176 && sizeof(VelmoraProcessData) == 184);

// ---- The host's side of the calling sequence -------------------------------------------------

// A fresh process record: 44,100 Hz and 120 BPM in both time infos, zero or null elsewhere.
inline VelmoraProcessData MakeProcessData() noexcept
{
    VelmoraProcessData data{};
    data.mTimeInfoV1.mSampleRate = 44100.0f;
    data.mTimeInfoV1.mTempo = 120.0f;
    data.mTimeInfo = data.mTimeInfoV1;
    return data;
}

// The interface generation of a processor: 0 for none, 1 when it is not a generation-2 processor
// (or when asking fails), otherwise the mVersion its info reports.
inline int InterfaceGeneration(IProcessor* processor) noexcept
{
    if (processor == nullptr)
        return 0;
    try
    {
        auto* v2 = dynamic_cast<IProcessor_V2*>(processor);
        if (v2 == nullptr)
            return 1;
        const ProcessorInfo* info = v2->GetInfo();
        return info != nullptr ? info->mVersion : 1;
    }
    catch (...)
    {
        return 1;
    }
}

// The processor's info as the host keeps it: the fields of its generation copied into a
// zero-filled record of all eight, so an absent field reads 0.
inline ProcessorInfo CopyProcessorInfo(const ProcessorInfo* info, int generation) noexcept
{
    ProcessorInfo copy{};
    if (info == nullptr || generation <= 0)
        return copy;
    copy.mParameterNumber = info->mParameterNumber;
    copy.mOutputsNb = info->mOutputsNb;
    copy.mInputsNb = info->mInputsNb;
    if (generation >= 2)
    {
        copy.mFeedbacksNb = info->mFeedbacksNb;
        copy.mBlockSize = info->mBlockSize;
        copy.mVersion = info->mVersion;
    }
    if (generation >= 4)
        copy.mAuxInputsNb = info->mAuxInputsNb;
    if (generation >= 5)
        copy.mMidiOutputInRecord = info->mMidiOutputInRecord;
    return copy;
}

// Denormals flushed to zero for one engine block; afterwards they are kept again (the mode found
// before is not restored), also when the block ends by an exception.
class EngineBlockDenormals
{
public:
    EngineBlockDenormals() noexcept { SetFlush(true); }
    ~EngineBlockDenormals() { SetFlush(false); }
    EngineBlockDenormals(const EngineBlockDenormals&) = delete;
    EngineBlockDenormals& operator=(const EngineBlockDenormals&) = delete;

private:
    static void SetFlush(bool on) noexcept
    {
#if defined(__SSE__) || defined(__x86_64__)
        constexpr unsigned kFlushToZeroAndDenormalsAreZero = 0x8040u;
        const unsigned csr = _mm_getcsr();
        _mm_setcsr(on ? (csr | kFlushToZeroAndDenormalsAreZero) : (csr & ~kFlushToZeroAndDenormalsAreZero));
#else
        (void)on;
#endif
    }
};

// One engine block of a generation-3, -4 or -5 processor, in the order every host keeps:
// denormals flushed; BeginParameterChanges; SetParameter for each parameter packet of the block
// in list order; EndParameterChanges; ProcessMidiEvent for each MIDI packet in list order; the
// block call (ProcessBlock from generation 4, ProcessBlockV3 for 3); denormals kept again. Only
// the block call's result counts.
inline bool RunEngineBlock(IProcessor_V3& processor, int generation, VelmoraProcessData& block)
{
    EngineBlockDenormals denormals;
    processor.BeginParameterChanges();
    for (std::uint32_t i = 0; i < block.mParamCount; ++i)
        processor.SetParameter(static_cast<std::uint32_t>(block.mParams[i].mId), block.mParams[i].mValue);
    processor.EndParameterChanges();
    for (std::uint32_t i = 0; i < block.mMidiCount; ++i)
        processor.ProcessMidiEvent(&block.mMidi[i]);
    if (generation >= 4)
        return static_cast<IProcessor_V4&>(processor).ProcessBlock(&block);
    return processor.ProcessBlockV3(&block);
}

// After the last engine block of a host block: the output parameter changes, the output data and,
// unless the processor writes its MIDI into the record, its MIDI output, each stored in the record
// when the processor has something new.
inline void CollectBlockOutputs(IProcessor_V2& processor, const ProcessorInfo& info, VelmoraProcessData& record)
{
    ParameterPacket* params = nullptr;
    DataPacket* data = nullptr;
    VelmoraMIDIPacket* midi = nullptr;
    std::int32_t count = 0;
    if (processor.GetOutputParameterChanges(&params, &count))
    {
        record.mOutParams = params;
        record.mOutParamCount = count > 0 ? static_cast<std::uint32_t>(count) : 0u;
    }
    count = 0;
    if (processor.GetOutputDataChanges(&data, &count))
    {
        record.mOutData = data;
        record.mOutDataCount = count > 0 ? static_cast<std::uint32_t>(count) : 0u;
    }
    count = 0;
    if (info.mMidiOutputInRecord == 0 && processor.GetOutputMidiEvents(&midi, &count))
    {
        record.mMidiOut = midi;
        record.mMidiOutCount = count > 0 ? static_cast<std::uint32_t>(count) : 0u;
    }
}
}
