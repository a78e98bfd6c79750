#include "aaxmantle/src/vst2/CFakeHostVST2.h"

#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/IFakeHostOwner.h"
#include "basictools/CLog.h"
#include "platform/DynamicLibrary.h"
#include "platform/aax/AAX_IMIDINode.h"
#include "platform/aax/AAX_ITransport.h"
#include "platform/aax/AAX_IViewContainer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
constexpr const char* kEntryNames[] = {"VSTPluginMain", "main", "main_macho"};
// Room for the plug-in's texts: far more than any of its answers may use.
constexpr size_t kTextRoom = 256;

std::string TextOf(const char* buffer, size_t room)
{
    return std::string(buffer, strnlen(buffer, room));
}

const char* CanDoAnswer(VstIntPtr answer)
{
    switch (answer)
    {
    case 1:
        return "yes";
    case -1:
        return "definitely not!";
    case 0:
        return "don't know";
    default:
        return "?????";
    }
}
}

CFakeHostVST2::CFakeHostVST2(IFakeHostOwner* owner, const std::string& path) : IFakeHost(owner)
{
    VELMORA_LOG("bundle", CLog::kInfo, "HOST> Load library...");
    mLibrary = OpenPluginLibrary(path, mErrorText);
    if (!mLibrary)
        return;

    VstPluginMainProc entry = nullptr;
    for (const char* name : kEntryNames)
        if ((entry = reinterpret_cast<VstPluginMainProc>(Platform::DynamicLibrary::Symbol(mLibrary, name))))
            break;
    if (!entry)
    {
        mErrorText = "no VST 2 entry point";
        VELMORA_LOG("bundle", CLog::kError, "VST Plugin main entry not found (", path, ")");
        return;
    }
    VELMORA_LOG("bundle", CLog::kDebug, "HOST> Create effect in progress...");
    AEffect* effect = entry(&CFakeHostVST2::HostCallback);
    // A record without the magic or a dispatcher is no effect this host can drive.
    if (!effect || effect->magic != kEffectMagic || !effect->dispatcher)
    {
        mErrorText = "no effect created";
        VELMORA_LOG("bundle", CLog::kError, "Failed to create effect instance (", path, ")");
        return;
    }
    mEffect = effect;
    // Calls the plug-in makes before Init reach this host already.
    mEffect->user = this;
    mSpareInput.assign(kMaxBlock, 0.0f);
    mSpareOutput.assign(kMaxBlock, 0.0f);
    VELMORA_LOG("bundle", CLog::kNotice, "Audio Effect ok");
}

CFakeHostVST2::~CFakeHostVST2()
{
    VELMORA_LOG("bundle", CLog::kInfo, "HOST> Unload library...");
    // An effect never quit (a host the AAX side discarded) is closed before its code goes away.
    if (mEffect)
    {
        if (mContainer)
            Dispatch(effEditClose);
        if (mOpened)
            Dispatch(effMainsChanged, 0, 0);
        Dispatch(effClose);
    }
    mEffect = nullptr;
    Platform::DynamicLibrary::Close(mLibrary);
    mLibrary = nullptr;
}

VstIntPtr CFakeHostVST2::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (!mEffect || !mEffect->dispatcher)
        return 0;
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

void CFakeHostVST2::Init()
{
    if (!mEffect || mOpened)
        return;
    VELMORA_LOG("bundle", CLog::kInfo, "HOST> Create effect done");
    mEffect->user = this;
    Dispatch(effOpen);
    mAutomatedInBlock.setMaxParameters(std::max(mEffect->numParams, 1));
    Dispatch(effMainsChanged, 0, 1);
    if (CLog::GetInstance()->IsEnabled("bundle", CLog::kDebug))
    {
        VELMORA_LOG("init", CLog::kDebug, "*** This is a 64 Bit Build! ***");
        VELMORA_LOG("init", CLog::kDebug, "VstIntPtr = ", sizeof(VstIntPtr), " Bytes, VstInt32 = ", sizeof(VstInt32),
                    " Bytes, Pointer = ", sizeof(void*), " Bytes, AEffect = ", sizeof(AEffect), " Bytes");
        InitCheckSequence();
    }
    Dispatch(effSetProgram, 0, 0);
    mOpened = true;
}

void CFakeHostVST2::InitCheckSequence()
{
    VELMORA_LOG("init", CLog::kDebug, "HOST> Init check sequence...");
    VELMORA_LOG("init", CLog::kDebug, "HOST> Gathering properties...");
    char name[kTextRoom] = {};
    char vendor[kTextRoom] = {};
    char product[kTextRoom] = {};
    Dispatch(effGetEffectName, 0, 0, name);
    Dispatch(effGetVendorString, 0, 0, vendor);
    Dispatch(effGetProductString, 0, 0, product);
    VELMORA_LOG("init", CLog::kDebug, "Name = ", TextOf(name, kTextRoom));
    VELMORA_LOG("init", CLog::kDebug, "Vendor = ", TextOf(vendor, kTextRoom));
    VELMORA_LOG("init", CLog::kDebug, "Product = ", TextOf(product, kTextRoom));
    VELMORA_LOG("init", CLog::kDebug, "numPrograms = ", mEffect->numPrograms);
    VELMORA_LOG("init", CLog::kDebug, "numParams = ", mEffect->numParams);
    VELMORA_LOG("init", CLog::kDebug, "numInputs = ", mEffect->numInputs);
    VELMORA_LOG("init", CLog::kDebug, "numOutputs = ", mEffect->numOutputs);

    for (VstInt32 i = 0; i < mEffect->numPrograms; ++i)
    {
        char program[kTextRoom] = {};
        if (!Dispatch(effGetProgramNameIndexed, i, -1, program))
        {
            Dispatch(effSetProgram, 0, i);
            Dispatch(effGetProgramName, 0, 0, program);
        }
        VELMORA_LOG("init", CLog::kDebug, "Program ", i, ": ", TextOf(program, kTextRoom));
    }
    VELMORA_LOG("init", CLog::kDebug, "Iterate Program OK");

    for (VstInt32 i = 0; i < mEffect->numParams; ++i)
    {
        char paramName[kTextRoom] = {};
        char label[kTextRoom] = {};
        char display[kTextRoom] = {};
        Dispatch(effGetParamName, i, 0, paramName);
        Dispatch(effGetParamLabel, i, 0, label);
        Dispatch(effGetParamDisplay, i, 0, display);
        const float value = mEffect->getParameter ? mEffect->getParameter(mEffect, i) : 0.0f;
        VELMORA_LOG("init", CLog::kDebug, "Param ", i, ": ", TextOf(paramName, kTextRoom), "[",
                    TextOf(display, kTextRoom), ",", TextOf(label, kTextRoom), "] normalized = ", value);
    }
    VELMORA_LOG("init", CLog::kDebug, "Iterate parameters OK");

    for (const char* capability : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"})
    {
        char text[kTextRoom] = {};
        std::strncpy(text, capability, kTextRoom - 1);
        VELMORA_LOG("init", CLog::kDebug, "Can do ", capability, "... ", CanDoAnswer(Dispatch(effCanDo, 0, 0, text)));
    }
    VELMORA_LOG("init", CLog::kDebug, "Can-Do OK");

    VELMORA_LOG("init", CLog::kDebug, "HOST> Resume effect...");
    Dispatch(effMainsChanged, 0, 1);
    if (mEffect->processReplacing)
    {
        constexpr VstInt32 kFrames = 512;
        const VstInt32 inputs = std::clamp(mEffect->numInputs, 0, kMaxPluginChannels);
        const VstInt32 outputs = std::clamp(mEffect->numOutputs, 0, kMaxPluginChannels);
        std::vector<std::vector<float>> buffers(static_cast<size_t>(inputs + outputs), std::vector<float>(kFrames));
        std::vector<float*> pointers;
        for (auto& buffer : buffers)
            pointers.push_back(buffer.data());
        for (int i = 0; i < 5; ++i)
        {
            VELMORA_LOG("init", CLog::kDebug, "HOST> Process Replacing...");
            mEffect->processReplacing(mEffect, pointers.data(), pointers.data() + inputs, kFrames);
        }
    }
    VELMORA_LOG("init", CLog::kDebug, "HOST> Suspend effect...");
    Dispatch(effMainsChanged, 0, 0);
    VELMORA_LOG("init", CLog::kDebug, "HOST> Done...");
}

void CFakeHostVST2::Setup()
{
    if (!mEffect)
        return;
    double rate = 0.0;
    if (!mOwner || !mOwner->GetSampleRate(rate) || !(rate > 0.0))
    {
        VELMORA_LOG("warning", CLog::kNotice, "CFakeHostVST2::Setup", " Setup hard-coded to 44100");
        rate = 44100.0;
    }
    mSampleRate = rate;
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    // Announced so that the plug-in sizes its buffers for the blocks it will get.
    Dispatch(effSetBlockSize, 0, kMaxBlock);
    Dispatch(effMainsChanged, 0, 1);
}

void CFakeHostVST2::Quit()
{
    if (!mEffect)
        return;
    VELMORA_LOG("fakehost", CLog::kInfo, "CFakeHostVST2::Quit");
    mOwnerCalls.Clear();
    if (mContainer)
        CloseGUI();
    Dispatch(effMainsChanged, 0, 0);
    // The plug-in deletes its effect here: nothing may reach it afterwards.
    Dispatch(effClose);
    mEffect = nullptr;
    mOpened = false;
}

std::string CFakeHostVST2::GetVendor()
{
    char vendor[kTextRoom] = {};
    Dispatch(effGetVendorString, 0, 0, vendor);
    return TextOf(vendor, kTextRoom);
}

std::string CFakeHostVST2::VersionText(uint32_t version)
{
    if (version == 0)
        return {};
    int top = 3;
    while (top > 0 && ((version >> (8 * top)) & 0xFFu) == 0)
        --top;
    std::string text = "V";
    for (int byte = top; byte >= 0; --byte)
    {
        text += std::to_string((version >> (8 * byte)) & 0xFFu);
        if (byte > 0)
            text += ".";
    }
    return text;
}

std::string CFakeHostVST2::GetVersion()
{
    if (!mEffect)
        return {};
    return VersionText(static_cast<uint32_t>(Dispatch(effGetVendorVersion)));
}

int32_t CFakeHostVST2::GetUniqueId()
{
    return mEffect ? mEffect->uniqueID : -1;
}

int32_t CFakeHostVST2::GetParameterCount()
{
    return mEffect ? mEffect->numParams : -1;
}

bool CFakeHostVST2::GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable)
{
    if (!mEffect)
        return false;
    if (index < 0 || index >= mEffect->numParams)
    {
        // Never passed on: a plug-in need not check the index it is asked about.
        VELMORA_LOG("fakehost", CLog::kError, "Bad access to parameters info", "\n[LOG] ## inID = ", index,
                    "\n[LOG] ## GetParameterCount() = ", mEffect->numParams);
        return false;
    }
    char name[kTextRoom] = {};
    Dispatch(effGetParamName, index, 0, name);
    outName = TextOf(name, kTextRoom);
    outValue = mEffect->getParameter ? mEffect->getParameter(mEffect, index) : 0.0f;
    outAutomatable = true;
    return true;
}

void CFakeHostVST2::AddInputChangeForProcessing(int32_t index, double value)
{
    if (!mEffect)
        return;
    VELMORA_LOG("process", CLog::kDebug, "VST2> AddInputChangeForProcessing... ", index, " ", value);
    if (mEffect->setParameter && index >= 0 && index < mEffect->numParams)
        mEffect->setParameter(mEffect, index, static_cast<float>(value));
}

ERect* CFakeHostVST2::EditorRect()
{
    ERect* rect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &rect);
    return rect;
}

void CFakeHostVST2::CloseGUI()
{
    if (!mEffect || !mContainer)
        return;
    VELMORA_LOG("gui", CLog::kInfo, "HOST> Close editor...");
    Dispatch(effEditClose);
    mContainer = nullptr;
    mEditorJustOpened = false;
}

void CFakeHostVST2::CreateGUI(AAX_IViewContainer* container)
{
    if (!mEffect || !container)
        return;
    mEditorJustOpened = true;
    mContainer = container;
    EditorRect();
    char capability[kTextRoom] = "hasCockosViewAsConfig";
    Dispatch(effCanDo, 0, 0, capability);
    Dispatch(effEditOpen, 0, 0, container->GetPtr());
}

void CFakeHostVST2::GetViewSize(float& width, float& height)
{
    if (!mEffect)
        return;
    VELMORA_LOG("gui", CLog::kInfo, "Ask Get View Size...");
    const ERect* rect = EditorRect();
    if (!rect)
    {
        VELMORA_LOG("gui", CLog::kError, "assert fail  => eRect != 0");
        return;
    }
    width = static_cast<float>(rect->right - rect->left);
    height = static_cast<float>(rect->bottom - rect->top);
    VELMORA_LOG("gui", CLog::kInfo, "VST2 Get View Size Width = ", width, " - Height = ", height);
}

int32_t CFakeHostVST2::TimerWakeup()
{
    if (!mEffect)
        return 0;
    Steinberg::Vst::ParamID id = 0;
    Steinberg::Vst::ParamValue value = 0.0;
    Steinberg::int32 offset = 0;
    while (mOwner && mAutomatedInBlock.getNextChange(id, value, offset))
        mOwnerCalls.Call([owner = mOwner, identifier = std::to_string(id), value] {
            owner->SetParameterNormalizedValue(identifier, value);
        });
    mOwnerCalls.Apply();
    Dispatch(effEditIdle);
    if (mEditorJustOpened && mContainer)
    {
        if (const ERect* rect = EditorRect())
        {
            const int width = rect->right - rect->left;
            const int height = rect->bottom - rect->top;
            VELMORA_LOG("gui", CLog::kInfo, "VST2 - TimerWakeup set view size to ", height, "x", width);
            AAX_Point size;
            size.vert = static_cast<float>(height);
            size.horz = static_cast<float>(width);
            mContainer->SetViewSize(size);
        }
        mEditorJustOpened = false;
    }
    return 0;
}

AAX_Result CFakeHostVST2::GetState(int32_t& ioSize, void* data)
{
    const int32_t room = ioSize;
    void* chunk = nullptr;
    VstIntPtr bytes = mEffect ? Dispatch(effGetChunk, 0, 0, &chunk) : 0;
    if (bytes < 0 || (bytes > 0 && !chunk))
    {
        VELMORA_LOG("fakehost", CLog::kError, "GetState: the plug-in gave no chunk");
        bytes = 0;
    }
    if (bytes > static_cast<VstIntPtr>(INT32_MAX - kChunkExtra))
    {
        VELMORA_LOG("fakehost", CLog::kError, "GetState: state too large for a chunk");
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    const int32_t declared = static_cast<int32_t>(bytes) + static_cast<int32_t>(kChunkExtra);
    // The state may have grown since the host asked for the size: never write past its buffer.
    // The chunk has no length of its own (SetState counts the extra bytes off its declared size),
    // so a state only fits with them.
    if (data && declared > room)
    {
        VELMORA_LOG("fakehost", CLog::kError, "GetState: state of ", declared, " bytes no longer fits the chunk of ",
                    room, " bytes");
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    if (data && bytes > 0)
        std::memcpy(data, chunk, static_cast<size_t>(bytes));
    ioSize = declared;
    return AAX_SUCCESS;
}

AAX_Result CFakeHostVST2::SetState(uint32_t size, const void* data)
{
    VELMORA_LOG("fakehost", CLog::kDebug, "SetState ", "\n[LOG] ## inSize = ", size, "\n[LOG] ## inpData = ", data);
    // Every chunk written here declares its extra bytes; one shorter holds no state.
    if (size < kChunkExtra || !data || size - kChunkExtra > static_cast<uint32_t>(INT32_MAX))
    {
        VELMORA_LOG("fakehost", CLog::kError, "SetState: chunk of ", size, " bytes refused, state kept");
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    const uint32_t bytes = size - kChunkExtra;
    if (!mEffect || bytes == 0)
        return AAX_SUCCESS;
    // The plug-in gets a copy of its own: the host's chunk stays untouched.
    std::vector<char> copy(static_cast<const char*>(data), static_cast<const char*>(data) + bytes);
    // A negative answer is a refusal: the plug-in kept its state.
    if (Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bytes), copy.data()) < 0)
    {
        VELMORA_LOG("fakehost", CLog::kError, "SetState: the plug-in refused its state, state kept");
        return AAX_ERROR_INVALID_ARGUMENT;
    }
    return AAX_SUCCESS;
}

void CFakeHostVST2::FillTimeInfo(const AAXMantle_AlgorithmContext& context)
{
    mTimeInfo = VstTimeInfo{};
    mTimeInfo.flags = kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    mTimeInfo.sampleRate = context.mSampleRate ? static_cast<double>(*context.mSampleRate) : mSampleRate;
    if (AAX_ITransport* transport = context.mTransport)
    {
        const TransportState now = ReadTransport(*transport);
        mTimeInfo.tempo = now.mTempo;
        mTimeInfo.timeSigNumerator = now.mNumerator;
        mTimeInfo.timeSigDenominator = now.mDenominator;
        mTimeInfo.ppqPos = now.mQuarterNotes;
        mTimeInfo.samplePos = static_cast<double>(now.mSamples);
        if (now.mPlaying)
            mTimeInfo.flags |= kVstTransportPlaying;
    }
}

void CFakeHostVST2::Process(AAXMantle_AlgorithmContext& context)
{
    if (!mEffect || !mEffect->processReplacing)
        return;
    mProcessingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    mMidiOut = context.mMIDIOut;
    FillTimeInfo(context);
    const int32_t frames = std::clamp(context.mBufferLength ? *context.mBufferLength : 0, 0, kMaxFrames);
    const AAX_CMidiStream* stream = context.mMIDIIn ? context.mMIDIIn->GetNodeBuffer() : nullptr;
    const double startSamples = mTimeInfo.samplePos;
    const double startQuarters = mTimeInfo.ppqPos;
    for (int32_t first = 0; first < frames; first += kMaxBlock)
    {
        const int32_t length = std::min(frames - first, kMaxBlock);
        if (first > 0)
        {
            // Each part of a long block is further on in the song.
            mTimeInfo.samplePos = startSamples + first;
            if (mTimeInfo.sampleRate > 0.0)
                mTimeInfo.ppqPos = startQuarters + first / mTimeInfo.sampleRate * mTimeInfo.tempo / 60.0;
        }
        SendMidiIn(stream, first, length, first + length >= frames);
        RenderPart(context, first, length);
    }
    mMidiOut = nullptr;
    mProcessingThread.store(std::thread::id{}, std::memory_order_relaxed);
}

void CFakeHostVST2::SendMidiIn(const AAX_CMidiStream* stream, int32_t firstFrame, int32_t frames, bool lastPart)
{
    if (!stream || !stream->mBuffer)
        return;
    const int32_t lastOffset = std::max(frames - 1, 0);
    int32_t count = 0;
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        const int32_t stamp = static_cast<int32_t>(std::min<uint32_t>(packet.mTimestamp, INT32_MAX));
        if (stamp < firstFrame || (!lastPart && stamp - firstFrame > lastOffset))
            continue; // another part's message
        VstMidiEvent& event = mMidiEvents[static_cast<size_t>(count)];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
        // A timestamp past the block would have the plug-in read past its buffers.
        event.deltaFrames = std::min(stamp - firstFrame, lastOffset);
        event.flags = packet.mIsImmediate ? kVstMidiEventIsRealtime : 0;
        for (int b = 0; b < 3; ++b)
            event.midiData[b] = static_cast<char>(packet.mData[b]);
        if ((packet.mData[0] & 0xF0) == 0x80)
            event.noteOffVelocity = static_cast<char>(packet.mData[2] & 0x7F);
        mEventList.events[count] = reinterpret_cast<VstEvent*>(&event);
        if (++count == kMaxEvents)
        {
            FlushEvents(count);
            count = 0;
        }
    }
    if (count > 0)
        FlushEvents(count);
}

void CFakeHostVST2::FlushEvents(int32_t count)
{
    mEventList.numEvents = count;
    mEventList.reserved = 0;
    Dispatch(effProcessEvents, 0, 0, &mEventList);
}

void CFakeHostVST2::RenderPart(const AAXMantle_AlgorithmContext& context, int32_t firstFrame, int32_t frames)
{
    const int32_t inputs = std::clamp(mEffect->numInputs, 0, kMaxPluginChannels);
    const int32_t outputs = std::clamp(mEffect->numOutputs, 0, kMaxPluginChannels);
    bool spareInputUsed = false;
    for (int32_t c = 0; c < inputs; ++c)
    {
        float* host = (c < kHostInputChannels && context.mAudioIn) ? context.mAudioIn[c] : nullptr;
        mInputs[static_cast<size_t>(c)] = host ? host + firstFrame : mSpareInput.data();
        spareInputUsed = spareInputUsed || !host;
    }
    if (spareInputUsed)
        std::fill(mSpareInput.begin(), mSpareInput.end(), 0.0f);
    for (int32_t c = 0; c < outputs; ++c)
    {
        float* host = (c < kHostOutputChannels && context.mAudioOut) ? context.mAudioOut[c] : nullptr;
        mOutputs[static_cast<size_t>(c)] = host ? host + firstFrame : mSpareOutput.data();
    }
    mEffect->processReplacing(mEffect, mInputs.data(), mOutputs.data(), frames);
    // The AAX outputs the plug-in has no channel for are silent, not what the host left there.
    for (int32_t c = outputs; c < kHostOutputChannels && context.mAudioOut; ++c)
        if (float* out = context.mAudioOut[c])
            std::fill(out + firstFrame, out + firstFrame + frames, 0.0f);
}

void CFakeHostVST2::PostMidiOut(const VstEvents* events)
{
    // The node belongs to the block: only the thread running it may read it.
    if (std::this_thread::get_id() != mProcessingThread.load(std::memory_order_relaxed) || !events || !mMidiOut)
        return;
    // The list is allocated as long as it needs to be, past the record's two declared entries.
    const VstEvent* const* list = events->events;
    for (VstInt32 i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = list[i];
        if (!event || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const uint32_t length = MidiMessageLength(static_cast<unsigned char>(midi->midiData[0]));
        if (length == 0)
            continue;
        AAX_CMidiPacket packet;
        packet.mTimestamp = static_cast<uint32_t>(std::max(midi->deltaFrames, 0));
        packet.mLength = length;
        for (uint32_t b = 0; b < length; ++b)
            packet.mData[b] = static_cast<unsigned char>(midi->midiData[b]);
        mMidiOut->PostMIDIPacket(&packet);
    }
}

uint32_t CFakeHostVST2::MidiMessageLength(unsigned char status)
{
    if (status < 0x80)
        return 0;
    switch (status & 0xF0)
    {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        break;
    default:
        return 3;
    }
    switch (status)
    {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 1;
    default:
        return 0; // 0xF0 and 0xF7 (system exclusive) and the undefined ones
    }
}

VstIntPtr CFakeHostVST2::HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                      float opt)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterIdle:
        return 1;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr)
        {
            auto* text = static_cast<char*>(ptr);
            const size_t length = std::min(std::strlen(kHostName), static_cast<size_t>(kVstMaxVendorStrLen - 1));
            std::memcpy(text, kHostName, length);
            text[length] = '\0';
        }
        return 1;
    default:
        break;
    }
    auto* host = effect ? static_cast<CFakeHostVST2*>(effect->user) : nullptr;
    return host ? host->Answer(opcode, index, value, ptr, opt) : 0;
}

VstIntPtr CFakeHostVST2::Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Calls made from inside a block are answered without logging.
    const bool onAudioThread = std::this_thread::get_id() == mProcessingThread.load(std::memory_order_relaxed);
    switch (opcode)
    {
    case audioMasterAutomate:
        if (!onAudioThread)
            VELMORA_LOG("fakehost", CLog::kDebug, "Plugin asked us to automate parameter ", index, " ", opt);
        if (mOwner && mEffect && index >= 0 && index < mEffect->numParams)
        {
            if (onAudioThread)
                mAutomatedInBlock.addChange(static_cast<Steinberg::Vst::ParamID>(index), opt, 0);
            else
                mOwnerCalls.Call([owner = mOwner, identifier = std::to_string(index), value = static_cast<double>(opt)] {
                    owner->SetParameterNormalizedValue(identifier, value);
                });
        }
        return 0;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&mTimeInfo);
    case audioMasterProcessEvents:
        PostMidiOut(static_cast<const VstEvents*>(ptr));
        return 0;
    case audioMasterSizeWindow:
        VELMORA_LOG("gui", CLog::kInfo, "VST2 - staticHostCallback - audioMasterSizeWindow ", "\n[LOG] ## index = ",
                    index, "\n[LOG] ## value = ", value);
        if (mContainer && index >= 1 && value >= 1)
        {
            AAX_Point size;
            size.vert = static_cast<float>(value);
            size.horz = static_cast<float>(index);
            mContainer->SetViewSize(size);
        }
        return 1;
    case audioMasterGetSampleRate:
        if (!onAudioThread)
            VELMORA_LOG("fakehost", CLog::kWarning, "VST2 - audioMasterGetSampleRate ");
        return static_cast<VstIntPtr>(mSampleRate);
    case audioMasterGetBlockSize:
        return kMaxBlock;
    default:
        if (!onAudioThread)
            VELMORA_LOG("fakehost", CLog::kDebug, "VST2 - staticHostCallback - .. opcode = ", opcode);
        return 0;
    }
}
