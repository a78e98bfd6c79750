#pragma once

#include <cstdint>

namespace SolvaneTest
{
// What the dumping instrument saw of the last block its host ran, and of how the host set it up.
// The tests read it through the module's export "BlockDumpRecord" (the module is loaded
// privately, so the record lives inside it). Plain data: filling it allocates nothing.
struct DumpedEvent
{
    int32_t mType = -1;
    int32_t mBus = -1;
    int32_t mOffset = -1;
    double mPpq = -1.0;
    uint16_t mFlags = 0;
    int16_t mChannel = -1;
    int16_t mPitch = -1;
    float mTuning = -1.0f;
    float mValue = -1.0f; // velocity or pressure
    int32_t mLength = -1;
    int32_t mNoteId = 0;
};

struct DumpedPoint
{
    uint32_t mId = 0;
    int32_t mOffset = -1;
    double mValue = -1.0;
};

struct DumpedBus
{
    int32_t mChannels = 0;
    uint64_t mSilence = 0;
    float* mBuffers[4] = {};
};

struct BlockDump
{
    int32_t mNumSamples = 0;
    uint32_t mContextState = 0;
    int32_t mNumInputs = 0;
    int32_t mNumOutputs = 0;
    DumpedBus mInputs[4];
    DumpedBus mOutputs[4];
    bool mHasInputEvents = false;
    bool mHasOutputEvents = false;
    int32_t mEventCount = 0;
    DumpedEvent mEvents[64];
    int32_t mQueueCount = 0;
    int32_t mPointCount = 0; // every point of every queue, in queue order
    DumpedPoint mPoints[256];
};

struct BusActivation
{
    int32_t mType = 0;
    int32_t mDirection = 0;
    int32_t mIndex = 0;
    bool mState = false;
};

enum DumpLayout : int32_t
{
    // Instrument: a MIDI input, a stereo main output and a stereo stem output active by default.
    kInstrumentLayout = 0,
    // Effect: mono main input, stereo side-chain input, two stereo main outputs, MIDI in and out.
    kEffectLayout = 1
};

struct DumpRecord
{
    // Set before the host initialises the instrument.
    bool mOfferMidiMapping = true;
    int32_t mLayout = kInstrumentLayout;
    // When set, controller 7 of channel 0 moves to parameter 0 (for a changed assignment).
    bool mMovedVolume = false;
    // When 0 or 1, the next block switches to that layout and asks for the restart from inside
    // process, as some plug-ins do.
    int32_t mRelayoutDuringBlock = -1;
    int32_t mRelayoutDuringBlockResult = 0;
    // When not 0, the next block asks its host to restart with these flags from inside process.
    int32_t mRestartDuringBlock = 0;

    int32_t mBlocks = 0;
    int32_t mMaxNumSamples = 0; // the longest block so far
    // Blocks that gave the instrument a null channel pointer on a bus.
    int32_t mNullChannelBlocks = 0;
    BlockDump mLast;
    // Points of every block so far, per parameter id 0-15.
    int32_t mTotalPoints[16] = {};
    double mLastValue[16] = {};
    double mValueSum[16] = {};
    int32_t mDecreases[16] = {}; // points lower than the parameter's previous point

    // setParamNormalized calls on the controller side, in order.
    int32_t mControllerSetCount = 0;
    uint32_t mControllerSetIds[64] = {};
    double mControllerSetValues[64] = {};

    int32_t mActivationCount = 0;
    BusActivation mActivations[32];

    // Called from inside setState, before the state is read (for what a host does meanwhile).
    void (*mDuringSetState)(void* argument) = nullptr;
    void* mDuringSetStateArgument = nullptr;
    int32_t mSetStateCalls = 0;
};

using DumpRecordFunction = DumpRecord* (*)();
// Rebuilds the buses of the live instrument in that layout and asks its host to restart with
// kIoChanged; answers the host's result (or -1 without an instance).
using DumpRelayoutFunction = int32_t (*)(int32_t layout);
// Edits a parameter from the instrument's side: beginEdit, performEdit, endEdit.
using DumpEditFunction = int32_t (*)(uint32_t id, double value);
// Asks the host to restart with these flags from the instrument's side.
using DumpRestartFunction = int32_t (*)(int32_t flags);
}
