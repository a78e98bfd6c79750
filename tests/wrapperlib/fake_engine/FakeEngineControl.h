#pragma once

// What the tests' fake engine library does, and every call it received. The library and the tests
// are built from this one header; the tests reach the library's single control block through
// its export SolvaneFakeEngineControl, looked up by name as any export is.

#include <atomic>
#include <cstdint>

namespace SolvaneTest
{
struct FakeEngineCall
{
    enum Kind : std::int32_t
    {
        Init,
        Terminate,
        Destroy,
        GetParameterInfo,
        SetUpProcessing,
        GetPreferredBlockSize,
        BeginParameterChanges,
        SetParameter,
        EndParameterChanges,
        ProcessMidiEvent,
        ProcessBlock,
        ProcessBlockV3,
        Process,
        SetParameterData,
        GetParameter,
        GetParameterData,
        GetOutputParameterChanges,
        GetOutputDataChanges,
        GetOutputMidiEvents,
        GetLatencySamples,
    };

    Kind mKind;
    std::int32_t mProcessor; // 0: made by the processor factory, 1: by the pre-processor factory
    std::int32_t mId;        // parameter id, or frames for the block calls
    float mValue;            // parameter value, sample rate, or tempo for the block calls
    std::int32_t mOffset;    // MIDI sample offset, data size, or the first input sample for block calls
    std::uint8_t mStatus;
    std::uint8_t mData1;
    std::uint8_t mData2;
    std::uint8_t mPlaying;
    std::uint32_t mCsr;      // the floating-point control word during the call
    float mSongPosition;
};

struct FakeEngineSettings
{
    static constexpr int kMaxParameters = 16;

    std::int32_t mFactoryVersion = 5;
    bool mFactoryReturnsNull = false;
    bool mCreateReturnsNull = false;
    std::int32_t mClassGeneration = 5; // the interface class the processor really implements
    std::int32_t mReportedVersion = 5; // the mVersion its info says
    std::int32_t mParameterNumber = 8;
    std::int32_t mOutputs = 2;
    std::int32_t mInputs = 0;
    std::int32_t mFeedbacks = 0;
    std::int32_t mBlockSize = 32;
    std::int32_t mAuxInputs = 0;
    std::uint8_t mMidiOutputInRecord = 0;
    std::int32_t mPreferredBlockSize = 0; // 0: mBlockSize
    std::int32_t mLatency = 32;
    bool mInitFails = false;
    bool mTerminateFails = false;
    std::int32_t mInfoFailsAt = -1;    // GetParameterInfo refuses this index
    std::int32_t mDuplicateNameAt = -1; // this index reports the name of index 0
    std::int32_t mDuplicateIdAt = -1;   // this index reports id 0
    std::int32_t mValuesNb[kMaxParameters] = {};
    float mInitialValues[kMaxParameters] = {};
    // A parameter with a data size above 0 is a data parameter of that much room (ParameterInfo's
    // mDataSize); GetParameterData answers mDataReturned[index] bytes of (index + 1) when they fit.
    std::uint64_t mDataSize[kMaxParameters] = {};
    std::int32_t mDataReturned[kMaxParameters] = {};
};

struct FakeEngineControl
{
    static constexpr std::uint32_t kMaxCalls = 1u << 16;

    // Processors may be made and initialised on several threads at once: the counts are atomic
    // and each call takes its own place in the log.
    FakeEngineSettings mSettings[2]; // [0] processor factory, [1] pre-processor factory
    std::atomic<std::int32_t> mProcessorsAlive{0};
    std::atomic<std::uint32_t> mCallCount{0};
    std::atomic<bool> mOverflow{false};
    FakeEngineCall mCalls[kMaxCalls];

    // Calls logged so far (the log keeps the first kMaxCalls).
    std::uint32_t LoggedCalls() const
    {
        const std::uint32_t count = mCallCount.load();
        return count < kMaxCalls ? count : kMaxCalls;
    }
};

using FakeEngineControlFunction = FakeEngineControl* (*)();
inline constexpr const char* kFakeEngineControlName = "SolvaneFakeEngineControl";
}
