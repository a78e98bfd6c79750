#pragma once

#include "platform/vst2/Vst2Abi.h"

#include <cstdint>

namespace SolvaneTest
{
// What the recording VST 2 plug-in saw of its host, and what the test asks it to do. Read through
// the module's export "RecordingVst2Record" (the module is loaded privately, so the record lives
// inside it).
struct Vst2Record
{
    static constexpr int kMaxLog = 512;
    static constexpr int kMaxEvents = 64;
    static constexpr int kMaxChunk = 4096;
    static constexpr int kMaxParts = 16;

    // The host as the entry point met it.
    audioMasterCallback mHost = nullptr;
    AEffect* mEffect = nullptr;
    VstIntPtr mHostVersion = 0;
    char mHostProduct[kVstMaxProductStrLen] = {};

    // Every dispatcher opcode in order, with its index and value.
    int mOpcodes[kMaxLog] = {};
    VstInt32 mIndexes[kMaxLog] = {};
    VstIntPtr mValues[kMaxLog] = {};
    int mOpcodeCount = 0;
    float mSampleRate = 0.0f;
    VstIntPtr mBlockSize = 0;
    void* mEditorParent = nullptr;
    int mClosed = 0;

    // The plug-in's state: handed out by effGetChunk, replaced by effSetChunk.
    unsigned char mChunk[kMaxChunk] = {};
    int mChunkSize = 0;
    int mSetChunkCalls = 0;
    int mSetChunkSize = 0;
    VstInt32 mSetChunkIndex = -1;

    // MIDI received: each event as it was when processReplacing ran (read there, not when
    // handed over), and the processEvents calls before that block.
    VstMidiEvent mEvents[kMaxEvents] = {};
    int mEventCount = 0;
    int mEventListsBeforeBlock = 0;
    int mEventsOfOtherTypes = 0;

    // Blocks: the frames of each processReplacing call and the time info asked for in it.
    int mParts[kMaxParts] = {};
    int mPartCount = 0;
    VstTimeInfo mTime = {};
    int mTimeCalls = 0;
    float* mInputs[8] = {};
    float mInputSums[8] = {};

    // What the plug-in sends: MIDI from its next block (or, with mSendOnIdle, from effEditIdle).
    VstMidiEvent mMidiOut[16] = {};
    int mMidiOutCount = 0;
    bool mSendSysex = false;
    bool mSendOnIdle = false;

    // Set by the test.
    uint32_t mVendorVersion = 0;
    ERect mRect = {};
    bool mHasRect = true;
    float mParams[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    float mOutputLevel = 0.25f; // written to every output sample, times the channel number + 1
    bool mRefuseChunks = false; // effSetChunk answers -1 and keeps the state
    // With an index of 0-3, each block asks its host to automate that parameter to the value.
    int mAutomateInBlock = -1;
    float mAutomateValue = 0.0f;
};

using Vst2RecordFunction = Vst2Record* (*)();
}
