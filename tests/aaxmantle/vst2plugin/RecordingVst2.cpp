// A VST 2 plug-in for the wrapper's tests: it answers as a small instrument and records how its
// host drives it in a record the tests read through the module's export.
#include "vst2plugin/Vst2Record.h"

#include <algorithm>
#include <cstring>

#ifndef SOLVANE_TEST_VENDOR
#define SOLVANE_TEST_VENDOR "Solvane Tests"
#endif

// C linkage keeps the plain name for lookup, and default visibility exports it even when the build
// hides symbols.
#define VST2_TEST_EXPORT extern "C" __attribute__((visibility("default")))

using SolvaneTest::Vst2Record;

namespace
{
// VSTPluginMain resets this, so settings for the plug-in must be written after the entry point has
// run.
Vst2Record gRecord;
// Event lists handed over since the last block, read only when the block runs (as a plug-in may).
const VstEvents* gPending[8] = {};
// The queue holds pointers, not copies: the host must keep its lists alive until processReplacing
// has read them.
int gPendingCount = 0;
VstMidiSysexEvent gSysex;
// The casts are needed where char is signed, since 0xF0 and 0xF7 do not fit and braces refuse
// narrowing. dumpBytes in SendMidi must match the array's length.
char gSysexBytes[4] = {static_cast<char>(0xF0), 0x01, 0x02, static_cast<char>(0xF7)};

// Writes all of room, because strncpy pads with zeros, so the buffer must be that large and room
// at least 1. The explicit zero ends a text that was cut.
void CopyText(void* ptr, const char* text, size_t room)
{
    if (!ptr)
        return;
    std::strncpy(static_cast<char*>(ptr), text, room - 1);
    static_cast<char*>(ptr)[room - 1] = '\0';
}

void SendMidi()
{
    // Laid out as VstEvents with a longer array: 16 MIDI events and one SysEx. It lives on the
    // stack, so the host has to take what it needs during the call.
    struct
    {
        VstInt32 numEvents = 0;
        VstIntPtr reserved = 0;
        VstEvent* events[17] = {};
    } list;
    // mMidiOutCount is not cleared, so the same events go out again on each call until the test
    // lowers it.
    for (int i = 0; i < gRecord.mMidiOutCount && i < 16; ++i)
        list.events[list.numEvents++] = reinterpret_cast<VstEvent*>(&gRecord.mMidiOut[i]);
    if (gRecord.mSendSysex)
    {
        gSysex.dumpBytes = 4;
        gSysex.sysexDump = gSysexBytes;
        gSysex.byteSize = sizeof(VstMidiSysexEvent);
        list.events[list.numEvents++] = reinterpret_cast<VstEvent*>(&gSysex);
    }
    if (list.numEvents > 0)
        gRecord.mHost(gRecord.mEffect, audioMasterProcessEvents, 0, 0, &list, 0.0f);
}

VstIntPtr Dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Logged before the switch, so unhandled opcodes and effClose appear too. When the log is
    // full, calls are still answered but no longer recorded.
    if (gRecord.mOpcodeCount < Vst2Record::kMaxLog)
    {
        gRecord.mOpcodes[gRecord.mOpcodeCount] = opcode;
        gRecord.mIndexes[gRecord.mOpcodeCount] = index;
        gRecord.mValues[gRecord.mOpcodeCount] = value;
        ++gRecord.mOpcodeCount;
    }
    switch (opcode)
    {
    case effClose:
        ++gRecord.mClosed;
        // Frees what VSTPluginMain allocated. The record is separate and can still be read
        // afterwards.
        delete effect;
        gRecord.mEffect = nullptr;
        return 1;
    case effSetSampleRate:
        gRecord.mSampleRate = opt;
        return 0;
    case effSetBlockSize:
        gRecord.mBlockSize = value;
        return 0;
    case effGetParamName:
        if (index >= 0 && index < 4)
        {
            // Index 2 gives 'A' + 2, hence "Param C".
            const char name[] = {'P', 'a', 'r', 'a', 'm', ' ', static_cast<char>('A' + index), '\0'};
            CopyText(ptr, name, kVstMaxParamStrLen + 24);
        }
        return 0;
    case effGetVendorString:
        CopyText(ptr, SOLVANE_TEST_VENDOR, kVstMaxVendorStrLen);
        return 1;
    case effGetEffectName:
        CopyText(ptr, "Recording VST 2", kVstMaxEffectNameLen);
        return 1;
    case effGetVendorVersion:
        return static_cast<VstIntPtr>(gRecord.mVendorVersion);
    case effGetChunk:
        if (!ptr)
            return 0;
        *static_cast<void**>(ptr) = gRecord.mChunk;
        return gRecord.mChunkSize;
    case effSetChunk:
        ++gRecord.mSetChunkCalls;
        // mSetChunkSize is the size offered, mChunkSize the size kept. An offer of 5000 bytes is
        // recorded, but the old state stays because it exceeds 4096.
        gRecord.mSetChunkSize = static_cast<int>(value);
        gRecord.mSetChunkIndex = index;
        if (gRecord.mRefuseChunks)
            return -1;
        if (ptr && value >= 0 && value <= Vst2Record::kMaxChunk)
        {
            std::memcpy(gRecord.mChunk, ptr, static_cast<size_t>(value));
            gRecord.mChunkSize = static_cast<int>(value);
        }
        return 0;
    case effProcessEvents:
        // Counts null lists and those past the eighth as well, though they are not queued.
        ++gRecord.mEventListsBeforeBlock;
        if (ptr && gPendingCount < 8)
            gPending[gPendingCount++] = static_cast<const VstEvents*>(ptr);
        return 1;
    case effEditGetRect:
        if (ptr)
            *static_cast<ERect**>(ptr) = gRecord.mHasRect ? &gRecord.mRect : nullptr;
        return gRecord.mHasRect ? 1 : 0;
    case effEditOpen:
        gRecord.mEditorParent = ptr;
        return 1;
    case effEditIdle:
        if (gRecord.mSendOnIdle)
            SendMidi();
        return 0;
    case effCanDo:
        return ptr && std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : 0;
    default:
        return 0;
    }
}

void SetParameter(AEffect*, VstInt32 index, float value)
{
    if (index >= 0 && index < 4)
        gRecord.mParams[index] = value;
}

float GetParameter(AEffect*, VstInt32 index)
{
    // -1 lies outside the normalized range of 0 to 1, so it marks a bad index.
    return index >= 0 && index < 4 ? gRecord.mParams[index] : -1.0f;
}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    if (gRecord.mPartCount < Vst2Record::kMaxParts)
        gRecord.mParts[gRecord.mPartCount++] = frames;
    if (gRecord.mAutomateInBlock >= 0)
        gRecord.mHost(effect, audioMasterAutomate, gRecord.mAutomateInBlock, 0, nullptr, gRecord.mAutomateValue);
    for (int l = 0; l < gPendingCount; ++l)
    {
        const VstEvents* list = gPending[l];
        // The list has a variable length, so it is walked through a pointer up to numEvents.
        VstEvent* const* events = list->events;
        for (int i = 0; i < list->numEvents; ++i)
        {
            // MIDI events are copied by value and so outlive the host's list; others are merely
            // counted. Note, SysEx, note adds 2 to mEventCount and 1 to mEventsOfOtherTypes.
            if (events[i]->type != kVstMidiType)
                ++gRecord.mEventsOfOtherTypes;
            else if (gRecord.mEventCount < Vst2Record::kMaxEvents)
                gRecord.mEvents[gRecord.mEventCount++] = *reinterpret_cast<const VstMidiEvent*>(events[i]);
        }
    }
    gPendingCount = 0;
    // A null answer leaves the previous mTime in place and mTimeCalls unchanged.
    if (const auto* time = reinterpret_cast<const VstTimeInfo*>(
            gRecord.mHost(effect, audioMasterGetTime, 0, kVstPpqPosValid | kVstTempoValid, nullptr, 0.0f)))
    {
        gRecord.mTime = *time;
        ++gRecord.mTimeCalls;
    }
    // Summed before the outputs are filled, since a host may pass the same buffers for both.
    for (int c = 0; c < effect->numInputs && c < 8; ++c)
    {
        gRecord.mInputs[c] = inputs[c];
        float sum = 0.0f;
        for (int i = 0; i < frames; ++i)
            sum += inputs[c][i];
        gRecord.mInputSums[c] = sum;
    }
    // At the default level of 0.25, channel 0 holds 0.25 and channel 1 holds 0.5.
    for (int c = 0; c < effect->numOutputs; ++c)
        std::fill(outputs[c], outputs[c] + frames, gRecord.mOutputLevel * static_cast<float>(c + 1));
    if (!gRecord.mSendOnIdle)
        SendMidi();
}
}

VST2_TEST_EXPORT AEffect* VSTPluginMain(audioMasterCallback host)
{
    // Must come first, as it would wipe the host data stored below. The pending count lives
    // outside the record and is cleared separately, or pointers from an earlier instance would be
    // read.
    gRecord = Vst2Record{};
    gPendingCount = 0;
    gRecord.mHost = host;
    // The effect does not exist yet, so the host has to answer these two calls with a null effect.
    gRecord.mHostVersion = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    host(nullptr, audioMasterGetProductString, 0, 0, gRecord.mHostProduct, 0.0f);
    auto* effect = new AEffect;
    effect->magic = kEffectMagic;
    effect->dispatcher = &Dispatcher;
    effect->setParameter = &SetParameter;
    effect->getParameter = &GetParameter;
    effect->processReplacing = &ProcessReplacing;
    // Must agree with the size of mParams and the index checks in the parameter functions.
    effect->numParams = 4;
    effect->numInputs = 2;
    effect->numOutputs = 2;
    effect->flags = effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
    effect->uniqueID = Vst2FourCC('S', 'O', 'L', '3');
    effect->version = 1;
    gRecord.mEffect = effect;
    return effect;
}

VST2_TEST_EXPORT Vst2Record* RecordingVst2Record()
{
    return &gRecord;
}
