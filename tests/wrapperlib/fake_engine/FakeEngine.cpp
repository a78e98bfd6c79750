// An engine library for the tests: processors of any interface generation that render a
// counting signal and record every call they receive in the shared control block.

#include "FakeEngineControl.h"
#include "processorinterface/ProcessorInterface.h"

#include <cstdio>
#include <cstring>
#include <xmmintrin.h>

using namespace Velmora::Processor;
using SolvaneTest::FakeEngineCall;
using SolvaneTest::FakeEngineControl;
using SolvaneTest::FakeEngineSettings;

namespace
{
// The one block shared by the processors, the factories and, through SolvaneFakeEngineControl, the
// tests. Index 0 of the settings belongs to the processor and index 1 to the pre-processor.
FakeEngineControl gControl;

// Room in each list of waiting MIDI events and parameter changes. What comes in beyond it is left
// out of the list, though the call itself is still recorded.
constexpr int kMaxEchoes = 256;

// State and call recording shared by every generation.
class FakeState
{
public:
    // Copies the settings, so a later change in the control block reaches only processors created
    // after it.
    FakeState(int which) : mWhich(which), mSettings(gControl.mSettings[which])
    {
        ++gControl.mProcessorsAlive;
        mInfo = ProcessorInfo{mSettings.mParameterNumber, mSettings.mOutputs,    mSettings.mInputs,
                              mSettings.mFeedbacks,       mSettings.mBlockSize,  mSettings.mReportedVersion,
                              mSettings.mAuxInputs,       mSettings.mMidiOutputInRecord};
        for (int i = 0; i < FakeEngineSettings::kMaxParameters; ++i)
            mValues[i] = mSettings.mInitialValues[i];
    }

    ~FakeState()
    {
        // Recorded before the count goes down, so the Destroy entry is already taken when the
        // count shows the processor gone.
        Record(FakeEngineCall::Destroy);
        --gControl.mProcessorsAlive;
    }

    // The atomic add gives each call its own place, even when several threads record at once. Past
    // kMaxCalls the counter keeps rising, the overflow flag is set and the caller gets a spare
    // entry of its own thread, so it can fill in further fields without checking.
    FakeEngineCall& Record(FakeEngineCall::Kind kind, std::int32_t id = 0, float value = 0.0f, std::int32_t offset = 0)
    {
        thread_local FakeEngineCall spare;
        const std::uint32_t place = gControl.mCallCount.fetch_add(1);
        if (place >= FakeEngineControl::kMaxCalls)
        {
            gControl.mOverflow = true;
            return spare;
        }
        FakeEngineCall& call = gControl.mCalls[place];
        // _mm_getcsr reads the calling thread's SSE control register, so a test can see which
        // floating-point mode the host had set for the call.
        call = FakeEngineCall{kind, mWhich, id, value, offset, 0, 0, 0, 0, _mm_getcsr(), 0.0f};
        return call;
    }

    // Both limits are needed: the configured number may be larger than the arrays, and a negative
    // one turns into a huge value when cast.
    bool ValidId(std::uint32_t id) const
    {
        return id < static_cast<std::uint32_t>(mSettings.mParameterNumber) && id < FakeEngineSettings::kMaxParameters;
    }

    // Channel 0 counts frames from 1, channel 1 the same negated; an input, when there is one,
    // passes through instead. Feedback channels carry channel 0.
    void Render(VelmoraProcessData& block)
    {
        for (std::int32_t i = 0; i < block.mFrames; ++i)
        {
            // The count runs on across blocks: after a first block of 64 frames the next starts at
            // 65, so a lost or repeated block shows as a jump. A float holds these whole numbers
            // exactly up to 16777216.
            const float count = static_cast<float>(mFramesRendered + i + 1);
            for (std::int32_t c = 0; c < block.mOutputsNb; ++c)
            {
                float sample = c % 2 == 0 ? count : -count;
                // With fewer inputs than outputs the inputs repeat: two inputs feed four outputs
                // as 0, 1, 0, 1.
                if (block.mInputs != nullptr && block.mInputsNb > 0)
                    sample = block.mInputs[c % block.mInputsNb][i];
                block.mOutputs[c][i] = sample;
            }
            for (std::int32_t c = 0; c < block.mFeedbacksNb; ++c)
                block.mFeedbacks[c][i] = count;
        }
        mFramesRendered += block.mFrames;
        // Echoes of this block's MIDI go into the record when the processor says it writes them there.
        if (mSettings.mMidiOutputInRecord != 0 && block.mMidiOut != nullptr)
        {
            // Appends after events already in the record and stops when it is full. The count is
            // then cleared, so echoes that did not fit are dropped and none is reported again by
            // GetOutputMidiEvents.
            for (int e = 0; e < mEchoCount && block.mMidiOutCount < kEngineBlockMidiOutputRoom; ++e)
                block.mMidiOut[block.mMidiOutCount++] = mEchoes[e];
            mEchoCount = 0;
        }
    }

    bool RecordBlock(FakeEngineCall::Kind kind, VelmoraProcessData* block)
    {
        // A null block is still recorded, with -1 in place of the frame count, before the call is
        // refused.
        FakeEngineCall& call = Record(kind, block != nullptr ? block->mFrames : -1);
        if (block == nullptr)
            return false;
        call.mValue = block->mTimeInfo.mTempo;
        call.mPlaying = block->mTimeInfo.mPlaying;
        call.mSongPosition = block->mSongPosition;
        // The first input sample, cut to a whole number, shows which input data this block was
        // given.
        if (block->mInputs != nullptr && block->mInputsNb > 0)
            call.mOffset = static_cast<std::int32_t>(block->mInputs[0][0]);
        // Without outputs nothing is rendered and the frame count stays where it was.
        if (block->mOutputs == nullptr)
            return false;
        Render(*block);
        return true;
    }

    int mWhich;
    FakeEngineSettings mSettings;
    ProcessorInfo mInfo{};
    float mValues[FakeEngineSettings::kMaxParameters] = {};
    long long mFramesRendered = 0;
    VelmoraMIDIPacket mEchoes[kMaxEchoes] = {};
    int mEchoCount = 0;
    ParameterPacket mChanges[kMaxEchoes] = {};
    int mChangeCount = 0;
    // The lists handed to the host are copies, so calls that come in while it reads them do not
    // change them. They hold until the next non-empty fetch overwrites them.
    ParameterPacket mChangesOut[kMaxEchoes] = {};
    VelmoraMIDIPacket mEchoesOut[kMaxEchoes] = {};
};

// One implementation for every interface version: Base is the interface to fill in, and FakeState
// holds what does not depend on it. Members that come from the template parameter are reached
// through this->, as the compiler cannot look them up otherwise.
template <class Base>
class G1 : public Base, public FakeState
{
public:
    explicit G1(int which) : FakeState(which) {}

    const ProcessorInfo* GetInfo() override { return &mInfo; }
    bool Process(VelmoraProcessData* data) override { return RecordBlock(FakeEngineCall::Process, data); }
    bool SetUpProcessing(const float* rate) override
    {
        Record(FakeEngineCall::SetUpProcessing, 0, rate != nullptr ? *rate : -1.0f);
        return true;
    }
    bool Init(IProcessorHandler* handler) override
    {
        Record(FakeEngineCall::Init);
        // The handler is kept even when the settings make Init report failure.
        this->mHandler = handler;
        return !mSettings.mInitFails;
    }
    bool Terminate() override
    {
        Record(FakeEngineCall::Terminate);
        return !mSettings.mTerminateFails;
    }
    bool GetParameter(std::uint32_t id, float* value) override
    {
        // Recorded before the checks, so refused calls show up in the record too.
        Record(FakeEngineCall::GetParameter, static_cast<std::int32_t>(id));
        if (!ValidId(id) || value == nullptr)
            return false;
        *value = mValues[id];
        return true;
    }
    bool SetParameter(std::uint32_t id, float value) override
    {
        Record(FakeEngineCall::SetParameter, static_cast<std::int32_t>(id), value);
        if (!ValidId(id))
            return false;
        mValues[id] = value;
        // A full change list does not stop the value from being set; only its report to the host
        // is missing.
        if (mChangeCount < kMaxEchoes)
            mChanges[mChangeCount++] = ParameterPacket{static_cast<std::int32_t>(id), 0, value};
        return true;
    }
    bool GetParameterData(std::uint32_t id, void* data, std::int32_t* size) override
    {
        Record(FakeEngineCall::GetParameterData, static_cast<std::int32_t>(id), 0.0f, size != nullptr ? *size : -1);
        if (!ValidId(id) || mSettings.mDataSize[id] == 0 || data == nullptr || size == nullptr)
            return false;
        // Set apart from mDataSize, so a test can have the engine return less than it announces. A
        // negative size or one beyond the caller's room fails without touching the buffer.
        const std::int32_t returned = mSettings.mDataReturned[id];
        if (returned < 0 || returned > *size)
            return false;
        // Fills with id + 1, so the data of parameter 0 differs from a zeroed buffer: three bytes
        // of parameter 2 read 3, 3, 3.
        std::memset(data, static_cast<int>(id + 1), static_cast<std::size_t>(returned));
        *size = returned;
        return true;
    }
    // Only the id and the size are recorded; the data is not read or kept.
    bool SetParameterData(std::uint32_t id, const void*, std::int32_t* size) override
    {
        Record(FakeEngineCall::SetParameterData, static_cast<std::int32_t>(id), 0.0f, size != nullptr ? *size : -1);
        return ValidId(id);
    }
    bool GetParameterName(std::uint32_t index, ParameterInfo* info) override
    {
        if (info == nullptr || !ValidId(index))
            return false;
        // The chosen index repeats the name of parameter 0: with mDuplicateNameAt at 3, index 3 is
        // called "P0" like index 0.
        const int named = static_cast<int>(index) == mSettings.mDuplicateNameAt ? 0 : static_cast<int>(index);
        std::snprintf(info->mName, sizeof(info->mName), mWhich == 0 ? "P%d" : "Q%d", named);
        info->mValuesNb = mSettings.mValuesNb[index];
        // For other parameters the kind and data size stay as the caller left them.
        if (mSettings.mDataSize[index] > 0)
        {
            info->mKind = 0;
            info->mDataSize = mSettings.mDataSize[index];
        }
        return true;
    }
    bool GetParameterInfo(std::uint32_t index, std::uint32_t* id, ParameterInfo* info) override
    {
        Record(FakeEngineCall::GetParameterInfo, static_cast<std::int32_t>(index));
        // On failure the id is not written, and at the chosen index the info is not filled in
        // either.
        if (static_cast<int>(index) == mSettings.mInfoFailsAt || !GetParameterName(index, info))
            return false;
        *id = static_cast<int>(index) == mSettings.mDuplicateIdAt ? 0 : index;
        return true;
    }
};

template <class Base>
class G2 : public G1<Base>
{
public:
    using G1<Base>::G1;

    std::int32_t GetVersion() override { return this->mInfo.mVersion; }
    std::int32_t GetParameterCount() override { return this->mInfo.mParameterNumber; }
    bool ReservedOperation1() override { return false; }
    bool ProcessMidiEvent(const VelmoraMIDIPacket* packet) override
    {
        // Recorded before the null check; a null packet leaves an entry with its MIDI fields at
        // zero.
        FakeEngineCall& call = this->Record(FakeEngineCall::ProcessMidiEvent);
        if (packet == nullptr)
            return false;
        call.mOffset = packet->mSampleOffset;
        call.mStatus = packet->mStatus;
        call.mData1 = packet->mData1;
        call.mData2 = packet->mData2;
        if (this->mEchoCount < kMaxEchoes)
            this->mEchoes[this->mEchoCount++] = *packet;
        return true;
    }
    bool Reset() override { return true; }
    bool Release() override { return true; }
    bool ReservedOperation2() override { return false; }
    bool BeginParameterChanges() override
    {
        this->Record(FakeEngineCall::BeginParameterChanges);
        return true;
    }
    bool EndParameterChanges() override
    {
        this->Record(FakeEngineCall::EndParameterChanges);
        return true;
    }
    bool GetOutputParameterChanges(ParameterPacket** list, std::int32_t* count) override
    {
        this->Record(FakeEngineCall::GetOutputParameterChanges);
        // With nothing to report, the list and count stay as the caller set them. Otherwise the
        // count is cleared after copying, so each change is reported once.
        if (this->mChangeCount == 0)
            return false;
        std::memcpy(this->mChangesOut, this->mChanges, sizeof(ParameterPacket) * static_cast<std::size_t>(this->mChangeCount));
        *list = this->mChangesOut;
        *count = this->mChangeCount;
        this->mChangeCount = 0;
        return true;
    }
    bool GetOutputDataChanges(DataPacket**, std::int32_t*) override
    {
        this->Record(FakeEngineCall::GetOutputDataChanges);
        return false;
    }
    bool GetOutputMidiEvents(VelmoraMIDIPacket** list, std::int32_t* count) override
    {
        this->Record(FakeEngineCall::GetOutputMidiEvents);
        // Also empty after a block whose record took the echoes, so an event does not reach the
        // host by both ways.
        if (this->mEchoCount == 0)
            return false;
        std::memcpy(this->mEchoesOut, this->mEchoes, sizeof(VelmoraMIDIPacket) * static_cast<std::size_t>(this->mEchoCount));
        *list = this->mEchoesOut;
        *count = this->mEchoCount;
        this->mEchoCount = 0;
        return true;
    }
    std::int32_t GetPreferredBlockSize(float rate) override
    {
        this->Record(FakeEngineCall::GetPreferredBlockSize, 0, rate);
        // A setting of 0 means no preference and gives the ordinary block size.
        return this->mSettings.mPreferredBlockSize != 0 ? this->mSettings.mPreferredBlockSize
                                                        : this->mSettings.mBlockSize;
    }
};

template <class Base>
class G3 : public G2<Base>
{
public:
    using G2<Base>::G2;
    // Same rendering as the older call but recorded under its own kind, so a test can tell which
    // entry point the host chose.
    bool ProcessBlockV3(VelmoraProcessData* data) override { return this->RecordBlock(FakeEngineCall::ProcessBlockV3, data); }
};

template <class Base>
class G4 : public G3<Base>
{
public:
    using G3<Base>::G3;
    bool ProcessBlock(VelmoraProcessData* data) override { return this->RecordBlock(FakeEngineCall::ProcessBlock, data); }
    std::int32_t GetLatencySamples() override
    {
        this->Record(FakeEngineCall::GetLatencySamples);
        return this->mSettings.mLatency;
    }
};

template <class Base>
class G5 : public G4<Base>
{
public:
    using G4<Base>::G4;
    std::int32_t GetInternalLatency() override { return 0; }
    void RequestValueText(std::uint32_t) override {}
};

// Reads the control block at each call, so a test can change the version or generation without
// getting a new factory.
class FakeFactory final : public IProcessorFactory
{
public:
    explicit FakeFactory(int which) : mWhich(which)
    {
        std::snprintf(mVersionText, sizeof(mVersionText), "0.%d", which);
        std::snprintf(mVendorText, sizeof(mVendorText), "Tests");
        std::snprintf(mNameText, sizeof(mNameText), which == 0 ? "FakeEngine" : "FakePreEngine");
    }

    std::int32_t GetVersion() override { return gControl.mSettings[mWhich].mFactoryVersion; }

    IProcessor* CreateProcessor() override
    {
        const FakeEngineSettings& settings = gControl.mSettings[mWhich];
        if (settings.mCreateReturnsNull)
            return nullptr;
        // Decides which interface the object really implements, apart from the version number it
        // reports. Values other than 1 to 4, 0 included, give the fifth generation.
        switch (settings.mClassGeneration)
        {
        case 1: return new G1<IProcessor>(mWhich);
        case 2: return new G2<IProcessor_V2>(mWhich);
        case 3: return new G3<IProcessor_V3>(mWhich);
        case 4: return new G4<IProcessor_V4>(mWhich);
        default: return new G5<IProcessor_V5>(mWhich);
        }
    }

private:
    int mWhich;
};

// Both callers depend on build macros, so a build with neither would otherwise warn about an
// unused function.
[[maybe_unused]] IProcessorFactory* MakeFactory(int which)
{
    return gControl.mSettings[which].mFactoryReturnsNull ? nullptr : new FakeFactory(which);
}
}

// C linkage keeps the names unmangled for lookup in the loaded library, and default visibility
// exports them even when the build hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT FakeEngineControl* SolvaneFakeEngineControl()
{
    return &gControl;
}

#ifndef FAKE_ENGINE_WITHOUT_FACTORY
// Left out of builds that define FAKE_ENGINE_WITHOUT_FACTORY, so a lookup of the name fails there.
// A null factory is a separate case, chosen by mFactoryReturnsNull.
FAKE_EXPORT IProcessorFactory* GetProcessorFactory()
{
    return MakeFactory(0);
}
#endif

#ifdef FAKE_ENGINE_WITH_PRE_PROCESSOR
FAKE_EXPORT IProcessorFactory* GetPreProcessorFactory()
{
    return MakeFactory(1);
}
#endif
