// The VST 2 host of the AAX wrapper, driving a small recording VST 2 plug-in built by the tests.
#include "MidiNode.h"
#include "PluginExport.h"
#include "vst2plugin/Vst2Record.h"

#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/IFakeHostOwner.h"
#include "aaxmantle/src/PluginLocator.h"
#include "aaxmantle/src/vst2/CFakeHostVST2.h"
#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "platform/aax/AAX_ITransport.h"
#include "platform/aax/AAX_IViewContainer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace SolvaneTest;

namespace
{
// The host loads this path, the record's export is looked up in it and one test pins it with
// dlopen. All three must name the same file, or the tests would read a record the host's plug-in
// does not write to.
const std::string kPlugin = SOLVANE_RECORDING_VST2;

// Stands in for the AAX controller. It keeps the parameter values the host passes on and ignores
// the other notifications.
class Owner : public IFakeHostOwner
{
public:
    bool GetSampleRate(double& rate) override
    {
        // The rate is written even when the call answers false, so a caller has to go by the
        // return value: 0.0 arrives here together with a refusal.
        rate = mRate;
        return mRate > 0.0;
    }
    void SetSignalLatency(int) override {}
    void TouchParameter(const std::string&) override {}
    void ReleaseParameter(const std::string&) override {}
    void SetParameterNormalizedValue(const std::string& id, double value) override { mValues.emplace_back(id, value); }
    void SetForwardChanges(const std::string&, bool) override {}
    void RefreshParameters() override {}

    double mRate = 48000.0;
    // One entry per call in order of arrival, with repeated ids kept, so tests can check both the
    // order and the number of notifications.
    std::vector<std::pair<std::string, double>> mValues;
};

// A fixed song position: 90 beats per minute in 3/4. Sample 96000 is 2 seconds at 48 kHz, while 6
// quarter notes at this tempo last 4 seconds, so a position wrongly derived from the other one
// would show.
class Transport : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* tempo) const override { *tempo = 90.0; return AAX_SUCCESS; }
    AAX_Result GetCurrentMeter(int32_t* n, int32_t* d) const override { *n = 3; *d = 4; return AAX_SUCCESS; }
    AAX_Result IsTransportPlaying(bool* playing) const override { *playing = mPlaying; return AAX_SUCCESS; }
    // AAX counts 960000 ticks to a quarter note, so this is quarter note 6, the 6.0 the tests
    // expect as ppqPos.
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override { *ticks = 960000 * 6; return AAX_SUCCESS; }
    AAX_Result GetCurrentNativeSampleLocation(int64_t* s) const override { *s = 96000; return AAX_SUCCESS; }
    bool mPlaying = false;
};

// An editor window that records each size asked of it. Its pointer is a made-up value, compared
// with the parent the plug-in was given and not usable as a real window.
class Container : public AAX_IViewContainer
{
public:
    int32_t GetType() override { return eViewContainer_Type_X11; }
    void* GetPtr() override { return reinterpret_cast<void*>(0x2A00); }
    AAX_Result SetViewSize(AAX_Point& size) override
    {
        mSizes.push_back(size);
        return AAX_SUCCESS;
    }
    std::vector<AAX_Point> mSizes;
};

// One instance's context with the AAX layout's buffers: a stereo input, 34 outputs.
struct Block
{
    // Longer than the longest block rendered here, 2500 frames, so each buffer has a tail in which
    // a write past the block can be seen.
    static constexpr int32_t kFrames = 4096;
    // Differs from what the tests expect as output (0.25, 0.5 and silence), so a sample still
    // holding it was not written.
    static constexpr float kUntouched = 7.0f;

    // The pointer arrays and the context hold addresses inside this object. A copied or moved
    // Block would still refer to the old one, and resizing a channel would leave its pointer
    // stale.
    Block()
    {
        for (size_t c = 0; c < mIn.size(); ++c)
        {
            mIn[c].assign(kFrames, 0.5f);
            mInPtrs[c] = mIn[c].data();
        }
        for (size_t c = 0; c < mOut.size(); ++c)
        {
            mOut[c].assign(kFrames, kUntouched);
            mOutPtrs[c] = mOut[c].data();
        }
        // The context holds pointers, not values, so a test that changes mLength or the transport
        // needs no rebinding before the next Process.
        mContext.mSampleRate = &mRate;
        mContext.mMIDIIn = &mMidiIn;
        mContext.mMIDIOut = &mMidiOut;
        mContext.mTransport = &mTransport;
        mContext.mAudioIn = mInPtrs.data();
        mContext.mAudioOut = mOutPtrs.data();
        mContext.mBufferLength = &mLength;
    }

    std::array<std::vector<float>, 2> mIn;
    std::array<std::vector<float>, 34> mOut;
    std::array<float*, 2> mInPtrs{};
    std::array<float*, 34> mOutPtrs{};
    float mRate = 48000.0f;
    int32_t mLength = 256;
    MidiNode mMidiIn;
    MidiNode mMidiOut;
    Transport mTransport;
    AAXMantle_AlgorithmContext mContext;
};

// Holds the host together with what it talks to: the owner, one block's buffers and the plug-in's
// record. A test calls Load first, since mHost and mRecord are null until then.
class FakeHostVST2Test : public ::testing::Test
{
protected:
    // The host around the recording plug-in, brought up as the AAX side does.
    void Load(bool initialise = true)
    {
        mHost = std::make_unique<CFakeHostVST2>(&mOwner, kPlugin);
        auto recordOf = FindPluginExport<Vst2RecordFunction>(kPlugin, "RecordingVst2Record");
        // A failed ASSERT leaves Load only. The test body goes on, with mRecord still null.
        ASSERT_NE(recordOf, nullptr);
        mRecord = recordOf();
        if (initialise)
        {
            // Init comes before Setup. The opcodes that the two send together are listed in
            // BringsThePluginUpAndDownInTheHostsOrder.
            mHost->Init();
            mHost->Setup();
        }
    }

    void Render(int32_t frames)
    {
        mBlock.mLength = frames;
        mHost->Process(mBlock.mContext);
        // Incoming packets are dropped after the block, so a second Render does not deliver them
        // again. Posted output and the audio buffers keep their contents between calls.
        mBlock.mMidiIn.mPackets.clear();
    }

    // The opcodes the plug-in received from position `from` on.
    std::vector<int> Opcodes(int from = 0) const
    {
        return std::vector<int>(mRecord->mOpcodes + from, mRecord->mOpcodes + mRecord->mOpcodeCount);
    }

    // Asks twice, as the host interface requires: a null buffer yields the size, then a buffer of
    // that size is filled. The 0xAB filling shows which bytes GetState left alone. The checks are
    // EXPECTs because an ASSERT cannot be used in a function that returns a value.
    std::vector<uint8_t> SaveState()
    {
        int32_t size = 0;
        EXPECT_EQ(mHost->GetState(size, nullptr), AAX_SUCCESS);
        std::vector<uint8_t> data(static_cast<size_t>(size), 0xAB);
        EXPECT_EQ(mHost->GetState(size, data.data()), AAX_SUCCESS);
        return data;
    }

    // Replaces the plug-in's state directly in its record, without going through the host. Byte i
    // is seed + 7i modulo 256, so seed 3 gives 3, 10, 17, and another seed gives a chunk that
    // differs in its first byte already.
    void SetPluginChunk(size_t size, uint8_t seed)
    {
        for (size_t i = 0; i < size; ++i)
            mRecord->mChunk[i] = static_cast<unsigned char>(seed + i * 7);
        mRecord->mChunkSize = static_cast<int>(size);
    }

    // The host is given a pointer to the owner. Members are destroyed in reverse order, so the
    // host declared further down goes first and the owner outlives it.
    Owner mOwner;
    Block mBlock;
    std::unique_ptr<CFakeHostVST2> mHost;
    // Not owned: it points into the plug-in's module and may be read only while that module stays
    // loaded.
    Vst2Record* mRecord = nullptr;
};

// Leading zero bytes are dropped but zeros after the first non-zero byte stay: 0x0309 has the
// bytes 0, 0, 3, 9 and gives V3.9, while 0x01000300 gives V1.0.3.0. A version of 0 has no byte to
// start from and gives an empty text.
TEST(FakeHostVST2Version, TheVersionIsItsBytesFromTheHighestNonZeroOneDown)
{
    // The two rows with the top bit set guard against reading the version as signed: 0x80 has to
    // come out as 128.
    const struct
    {
        uint32_t mVersion;
        const char* mText;
    } cases[] = {
        {0x0309, "V3.9"},         {0x01020304, "V1.2.3.4"}, {0, ""},
        {5, "V5"},                {0x01000300, "V1.0.3.0"}, {0xFF0A0000, "V255.10.0.0"},
        {0x03090133, "V3.9.1.51"}, // what the instrument's VST 2 face reports
        {0x80000000, "V128.0.0.0"}, {0xFFFFFFFF, "V255.255.255.255"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFakeHostVST2::VersionText(c.mVersion), c.mText) << std::hex << c.mVersion;
}

TEST_F(FakeHostVST2Test, LoadsThePluginAndReportsWhatItSays)
{
    // Init and Setup are left out, so all that is asked here has to work on an effect that is
    // merely loaded.
    Load(false);
    ASSERT_NE(mHost->GetEffect(), nullptr) << mHost->GetLoadError();
    // The entry point met a 2.4 host that names itself.
    EXPECT_EQ(mRecord->mHostVersion, 2400);
    EXPECT_STREQ(mRecord->mHostProduct, "Velmora AAX Mantle");

    EXPECT_EQ(mHost->GetVendor(), "Velmora");
    // Set after loading, so the right answer shows that GetVersion asks the plug-in at the time of
    // the call.
    mRecord->mVendorVersion = 0x0309;
    EXPECT_EQ(mHost->GetVersion(), "V3.9");
    EXPECT_EQ(static_cast<uint32_t>(mHost->GetUniqueId()), static_cast<uint32_t>(Vst2FourCC('S', 'O', 'L', '3')));
    ASSERT_EQ(mHost->GetParameterCount(), 4);

    std::string name;
    // Outside the parameter range, so a value that was not filled in cannot pass for the plug-in's
    // 0.3.
    float value = -1.0f;
    bool automatable = false;
    EXPECT_TRUE(mHost->GetParameterInfo(2, name, value, automatable));
    EXPECT_EQ(name, "Param C");
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_TRUE(automatable);
    // An index outside the plug-in's count is never asked of it.
    const int asked = mRecord->mOpcodeCount;
    // With four parameters the valid indices are 0 to 3, so -1 and 4 are the nearest ones outside.
    for (int32_t index : {-1, 4, 1000})
        EXPECT_FALSE(mHost->GetParameterInfo(index, name, value, automatable)) << index;
    EXPECT_EQ(mRecord->mOpcodeCount, asked);

    // The value is in the plug-in as soon as the call returns, with no block processed in between.
    mHost->AddInputChangeForProcessing(1, 0.75);
    EXPECT_FLOAT_EQ(mRecord->mParams[1], 0.75f);
}

TEST_F(FakeHostVST2Test, BringsThePluginUpAndDownInTheHostsOrder)
{
    Load();
    EXPECT_EQ(Opcodes(), (std::vector<int>{effOpen, effMainsChanged, effSetProgram, effMainsChanged, effSetSampleRate,
                                           effSetBlockSize, effMainsChanged}));
    EXPECT_FLOAT_EQ(mRecord->mSampleRate, 48000.0f);
    EXPECT_EQ(mRecord->mBlockSize, CFakeHostVST2::kMaxBlock);
    // Each opcode's value is recorded at the same position as the opcode. For effMainsChanged 1
    // means resume, so the plug-in is left ready to process.
    EXPECT_EQ(mRecord->mValues[mRecord->mOpcodeCount - 1], 1) << "resumed last";

    const int before = mRecord->mOpcodeCount;
    mHost->Quit();
    // The effect is suspended before it is closed. Closing first would send the suspend to an
    // effect that is already gone.
    EXPECT_EQ(Opcodes(before), (std::vector<int>{effMainsChanged, effClose}));
    EXPECT_EQ(mRecord->mClosed, 1);
    // After Quit nothing reaches the deleted effect.
    EXPECT_EQ(mHost->GetParameterCount(), -1);
    // Destruction after Quit has to work as well, with no effect left to close.
    mHost.reset();
}

TEST_F(FakeHostVST2Test, ASampleRateIsAssumedWithoutTheAAXController)
{
    // Has to be set before Load, because Setup sends the sample rate to the plug-in. With 0.0 the
    // owner answers false and the host falls back to 44100 for the plug-in and for its own
    // GetSampleRate alike.
    mOwner.mRate = 0.0;
    Load();
    EXPECT_FLOAT_EQ(mRecord->mSampleRate, 44100.0f);
    EXPECT_DOUBLE_EQ(mHost->GetSampleRate(), 44100.0);
}

TEST_F(FakeHostVST2Test, AHostThatIsDiscardedStillClosesItsEffect)
{
    Load(false);
    Vst2Record* record = mRecord;
    // The record lives in the module: kept loaded to be read after the host is gone.
    void* pin = dlopen(kPlugin.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    mHost.reset();
    EXPECT_EQ(record->mClosed, 1);
    EXPECT_EQ(record->mOpcodes[record->mOpcodeCount - 1], effClose);
    // Gives that reference back. The record must not be read after this.
    dlclose(pin);
}

// Covers three ways to end up without an effect: no path, a path with no file, and a module built
// for VST 3. Calls that give a value answer with -1, an empty text or an empty state, and the
// others leave the caller's data as it was.
TEST_F(FakeHostVST2Test, WithoutAnEffectEveryCallIsInert)
{
    const std::string notVst2 = std::string(SOLVANE_RECORDER_FOLDER) +
                                "/RecordingEffect.vst3/Contents/x86_64-linux/RecordingEffect.so";
    for (const std::string& path : {std::string(), std::string("/nonexistent/Solvane V3.so"), notVst2})
    {
        CFakeHostVST2 host(&mOwner, path);
        EXPECT_EQ(host.GetEffect(), nullptr) << path;
        EXPECT_FALSE(host.GetLoadError().empty()) << path;
        host.Init();
        host.Setup();
        EXPECT_EQ(host.GetParameterCount(), -1);
        EXPECT_EQ(host.GetUniqueId(), -1);
        EXPECT_EQ(host.GetVendor(), "");
        EXPECT_EQ(host.GetVersion(), "");
        int32_t size = 0;
        EXPECT_EQ(host.GetState(size, nullptr), AAX_SUCCESS);
        // No plug-in bytes plus the 60 that are declared on top of any state.
        EXPECT_EQ(size, 60);
        float width = -1.0f;
        float height = -1.0f;
        host.GetViewSize(width, height);
        EXPECT_EQ(width, -1.0f);
        mBlock.mLength = 64;
        host.Process(mBlock.mContext);
        // Without an effect the output is not even cleared: the buffer keeps what the caller had
        // in it.
        EXPECT_EQ(mBlock.mOut[0][0], Block::kUntouched);
        host.Quit();
    }
}

// The chunk stores no length for the plug-in's part, so SetState has to derive it from the total:
// 160 declared bytes minus 60 leaves the 100 the plug-in wrote. The size asked for and the size
// given back must therefore agree exactly.
TEST_F(FakeHostVST2Test, TheStateChunkIsThePluginsChunkWithSixtyBytesMoreDeclared)
{
    Load();
    SetPluginChunk(100, 3);
    int32_t size = 0;
    ASSERT_EQ(mHost->GetState(size, nullptr), AAX_SUCCESS);
    EXPECT_EQ(size, 160);

    std::vector<uint8_t> saved = SaveState();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 100, mRecord->mChunk));
    EXPECT_TRUE(std::all_of(saved.begin() + 100, saved.end(), [](uint8_t b) { return b == 0xAB; }))
        << "only the plug-in's bytes are written";

    // Another state, then the saved one back: the plug-in gets exactly its own bytes.
    SetPluginChunk(40, 90);
    ASSERT_EQ(mHost->SetState(static_cast<uint32_t>(saved.size()), saved.data()), AAX_SUCCESS);
    EXPECT_EQ(mRecord->mSetChunkCalls, 1);
    EXPECT_EQ(mRecord->mSetChunkIndex, 0) << "a bank chunk";
    ASSERT_EQ(mRecord->mChunkSize, 100);
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 100, mRecord->mChunk));
}

// A refusal must come back as an error and be logged once, with the plug-in's present 40 bytes
// intact. The same saved bytes are accepted afterwards, so the refusal leaves nothing behind in
// the host.
TEST_F(FakeHostVST2Test, AStateThePluginRefusesIsReportedAndKept)
{
    Load();
    SetPluginChunk(100, 3);
    const std::vector<uint8_t> saved = SaveState();
    SetPluginChunk(40, 90);
    const std::vector<unsigned char> before(mRecord->mChunk, mRecord->mChunk + 40);
    mRecord->mRefuseChunks = true;
    LogCapture log;
    EXPECT_EQ(mHost->SetState(static_cast<uint32_t>(saved.size()), saved.data()), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(mRecord->mSetChunkCalls, 1);
    EXPECT_EQ(log.Count("fakehost", CLog::kError, "the plug-in refused its state"), 1);
    EXPECT_EQ(mRecord->mChunkSize, 40);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), mRecord->mChunk));

    mRecord->mRefuseChunks = false;
    EXPECT_EQ(mHost->SetState(static_cast<uint32_t>(saved.size()), saved.data()), AAX_SUCCESS);
    EXPECT_EQ(mRecord->mChunkSize, 100);
}

// The chunk keeps no length of the plug-in's state: it fits only with its 60 extra bytes.
TEST_F(FakeHostVST2Test, AStateGrownBeyondTheHostsBufferIsRefused)
{
    Load();
    SetPluginChunk(100, 3);
    int32_t size = 0;
    ASSERT_EQ(mHost->GetState(size, nullptr), AAX_SUCCESS);
    std::vector<uint8_t> buffer(static_cast<size_t>(size), 0xAB);
    // One byte more makes the declared size 161, over the buffer's 160. The 101 bytes themselves
    // would fit, but a chunk stored as 160 bytes would later be restored as 160 - 60 = 100 and
    // lose the last one.
    SetPluginChunk(101, 3);
    int32_t room = size;
    EXPECT_EQ(mHost->GetState(room, buffer.data()), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(room, size);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xAB; }));
}

// A size below 60 cannot hold the extra bytes, and taking 60 from it would wrap round to a huge
// length. The table therefore has 59 and 60 on either side of the limit, and one size far beyond
// the 200 bytes there are.
TEST_F(FakeHostVST2Test, MalformedChunksAreRefusedAndTheStateKept)
{
    Load();
    SetPluginChunk(32, 5);
    const std::vector<unsigned char> before(mRecord->mChunk, mRecord->mChunk + 32);
    std::vector<uint8_t> data(200, 0x11);
    const struct
    {
        const char* mWhat;
        uint32_t mSize;
        const void* mData;
        AAX_Result mResult;
    } cases[] = {
        {"empty", 0, data.data(), AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"one byte", 1, data.data(), AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"one short of the extra bytes", 59, data.data(), AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"no data", 160, nullptr, AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"larger than any state", 0xFFFFFFFFu, data.data(), AAX_ERROR_INCORRECT_CHUNK_SIZE},
        // Exactly the extra bytes: a plug-in that had no state; nothing to restore.
        {"only the extra bytes", 60, data.data(), AAX_SUCCESS},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(mHost->SetState(c.mSize, c.mData), c.mResult) << c.mWhat;
        // The counter is not reset between cases, so 0 here means that no case so far has reached
        // the plug-in, including the accepted one with nothing to restore.
        EXPECT_EQ(mRecord->mSetChunkCalls, 0) << c.mWhat;
        EXPECT_EQ(mRecord->mChunkSize, 32) << c.mWhat;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), mRecord->mChunk)) << c.mWhat;
    }
}

TEST_F(FakeHostVST2Test, IncomingMidiReachesTheBlockAsEventsOfTheirOwn)
{
    Load();
    // The arguments are status, two data bytes, the time in frames and a flag that marks the
    // packet as immediate, which comes out as kVstMidiEventIsRealtime.
    mBlock.mMidiIn.Add(0x90, 60, 100, 0, true);
    mBlock.mMidiIn.Add(0x81, 62, 64, 10);       // note off with a release velocity
    mBlock.mMidiIn.Add(0x92, 64, 0, 20, true);  // note on of velocity 0 stays what it is
    mBlock.mMidiIn.Add(0xB0, 7, 99, 30);
    // Frame 500 does not exist in a block of 256, so the event is moved to frame 255 instead of
    // being dropped.
    mBlock.mMidiIn.Add(0xC3, 5, 0, 500);        // past the block: at its last frame
    Render(256);

    // Every event still holds its own message when the plug-in reads them with the block.
    EXPECT_EQ(mRecord->mEventListsBeforeBlock, 1);
    ASSERT_EQ(mRecord->mEventCount, 5);
    // A release velocity appears twice, in the third MIDI byte and in noteOffVelocity: 64 for the
    // 0x81 message. The 0x92 message with velocity 0 keeps its note on status and leaves
    // noteOffVelocity at 0.
    const struct
    {
        unsigned char mStatus, mD1, mD2;
        int32_t mDelta;
        int32_t mFlags;
        char mNoteOffVelocity;
    } expected[] = {
        {0x90, 60, 100, 0, kVstMidiEventIsRealtime, 0}, {0x81, 62, 64, 10, 0, 64},
        {0x92, 64, 0, 20, kVstMidiEventIsRealtime, 0},  {0xB0, 7, 99, 30, 0, 0},
        {0xC3, 5, 0, 255, 0, 0},
    };
    for (int i = 0; i < 5; ++i)
    {
        const VstMidiEvent& e = mRecord->mEvents[i];
        const auto& x = expected[i];
        EXPECT_EQ(e.type, kVstMidiType) << i;
        EXPECT_EQ(e.byteSize, static_cast<VstInt32>(sizeof(VstMidiEvent))) << i;
        EXPECT_EQ(static_cast<unsigned char>(e.midiData[0]), x.mStatus) << i;
        EXPECT_EQ(e.midiData[1], x.mD1) << i;
        EXPECT_EQ(e.midiData[2], x.mD2) << i;
        EXPECT_EQ(e.midiData[3], 0) << i;
        EXPECT_EQ(e.deltaFrames, x.mDelta) << i;
        EXPECT_EQ(e.flags, x.mFlags) << i;
        EXPECT_EQ(e.noteOffVelocity, x.mNoteOffVelocity) << i;
        EXPECT_EQ(e.noteLength, 0) << i;
        EXPECT_EQ(e.detune, 0) << i;
    }

    // A block without MIDI hands over no list.
    mRecord->mEventListsBeforeBlock = 0;
    Render(256);
    EXPECT_EQ(mRecord->mEventListsBeforeBlock, 0);
}

// The plug-in was promised blocks of at most 1024 frames, so 2500 frames become 1024, 1024 and
// 452. Frame 1500 lies in the second part, which starts at 1024, and its event time is counted
// from there: 476.
TEST_F(FakeHostVST2Test, ALongBlockIsRenderedInPartsTheMidiInItsOwnPart)
{
    Load();
    mBlock.mTransport.mPlaying = true;
    mBlock.mMidiIn.Add(0x90, 60, 100, 1500);
    Render(2500);
    ASSERT_EQ(mRecord->mPartCount, 3);
    EXPECT_EQ(mRecord->mParts[0], 1024);
    EXPECT_EQ(mRecord->mParts[1], 1024);
    EXPECT_EQ(mRecord->mParts[2], 452);
    ASSERT_EQ(mRecord->mEventCount, 1);
    EXPECT_EQ(mRecord->mEvents[0].deltaFrames, 1500 - 1024);
    // The last part is 2048 samples further on in the song.
    EXPECT_DOUBLE_EQ(mRecord->mTime.samplePos, 96000.0 + 2048);
    // 2048 samples at 48 kHz and 90 beats per minute are 0.064 quarter notes, so the last part
    // starts at 6.064. The record keeps the time info of the latest part only.
    EXPECT_DOUBLE_EQ(mRecord->mTime.ppqPos, 6.0 + 2048.0 / 48000.0 * 90.0 / 60.0);
    // Every sample of the block was written.
    EXPECT_TRUE(std::all_of(mBlock.mOut[0].begin(), mBlock.mOut[0].begin() + 2500, [](float v) { return v == 0.25f; }));
    EXPECT_EQ(mBlock.mOut[0][2500], Block::kUntouched);
}

TEST_F(FakeHostVST2Test, TheTimeInfoCarriesTheTransport)
{
    Load();
    for (bool playing : {false, true})
    {
        mBlock.mTransport.mPlaying = playing;
        Render(128);
        const VstTimeInfo& t = mRecord->mTime;
        // The transport's state may change this one flag only. The positions, tempo and meter
        // below are expected alike when it is stopped.
        EXPECT_EQ(t.flags, 0x2600 | (playing ? kVstTransportPlaying : 0)) << playing;
        EXPECT_DOUBLE_EQ(t.sampleRate, 48000.0);
        EXPECT_DOUBLE_EQ(t.samplePos, 96000.0);
        EXPECT_DOUBLE_EQ(t.ppqPos, 6.0);
        EXPECT_DOUBLE_EQ(t.tempo, 90.0);
        EXPECT_EQ(t.timeSigNumerator, 3);
        EXPECT_EQ(t.timeSigDenominator, 4);
        // The bar start stays at 0 although the song position is quarter note 6.
        EXPECT_DOUBLE_EQ(t.barStartPos, 0.0);
    }
}

TEST_F(FakeHostVST2Test, TheAudioGoesToTheAAXChannelsAndTheRestIsSilent)
{
    Load();
    // Four inputs: the two the AAX layout lacks read silence, not past the host's array.
    mRecord->mEffect->numInputs = 4;
    Render(256);
    // The plug-in reads the AAX buffers themselves, not a copy. Their 256 samples of 0.5 add up to
    // the 128 checked below.
    EXPECT_EQ(mRecord->mInputs[0], mBlock.mIn[0].data());
    EXPECT_EQ(mRecord->mInputs[1], mBlock.mIn[1].data());
    EXPECT_FLOAT_EQ(mRecord->mInputSums[0], 128.0f);
    EXPECT_FLOAT_EQ(mRecord->mInputSums[2], 0.0f);
    EXPECT_FLOAT_EQ(mRecord->mInputSums[3], 0.0f);
    EXPECT_EQ(mBlock.mOut[0][255], 0.25f);
    EXPECT_EQ(mBlock.mOut[1][255], 0.5f);
    // The plug-in fills the first two of the 34 outputs. The host has to clear the others, and
    // just for the block's length: frame 255 is silent and frame 256 untouched.
    for (size_t c = 2; c < mBlock.mOut.size(); ++c)
    {
        EXPECT_EQ(mBlock.mOut[c][0], 0.0f) << c;
        EXPECT_EQ(mBlock.mOut[c][255], 0.0f) << c;
        EXPECT_EQ(mBlock.mOut[c][256], Block::kUntouched) << c;
    }
}

TEST_F(FakeHostVST2Test, ABlockAllocatesNothing)
{
    Load();
    // Gives the plug-in a note to send, so the counted block takes the outgoing MIDI path too.
    mRecord->mMidiOut[0].type = kVstMidiType;
    mRecord->mMidiOut[0].midiData[0] = static_cast<char>(0x90);
    mRecord->mMidiOutCount = 1;
    // What is allocated on first use is allocated in these two rounds. The second call also leaves
    // mLength at 2048 for the counted block.
    for (int warm = 0; warm < 2; ++warm)
        Render(2048);
    // Times 0 to 1400 spread the notes over both parts of the 2048 frames: six before frame 1024
    // and two after it. They are added before the counter exists, so their own storage is not
    // counted.
    for (int i = 0; i < 8; ++i)
        mBlock.mMidiIn.Add(0x90, static_cast<unsigned char>(60 + i), 100, static_cast<uint32_t>(i * 200));
    AllocationCounter counter;
    // Called directly instead of through Render, so that only the host's and the plug-in's work is
    // measured.
    mHost->Process(mBlock.mContext);
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(mRecord->mEventCount, 8);
}

TEST_F(FakeHostVST2Test, OutgoingMidiCarriesEachMessagesOwnLength)
{
    Load();
    // Channel messages take their length from the upper half of the status byte, so the channel
    // must not matter: 0xC3 and 0xD4 have two bytes. System messages from 0xF1 up differ one by
    // one. 0xF0 and 0xF7 frame system exclusive data, and 0x40 is a data byte and no status at
    // all.
    const struct
    {
        unsigned char mStatus;
        uint32_t mLength; // 0: not passed on
    } messages[] = {
        {0x90, 3}, {0x85, 3}, {0xA1, 3}, {0xB2, 3}, {0xC3, 2}, {0xD4, 2}, {0xE5, 3}, {0xF1, 2},
        {0xF2, 3}, {0xF3, 2}, {0xF6, 1}, {0xF8, 1}, {0xFE, 1}, {0xF0, 0}, {0xF7, 0}, {0x40, 0},
    };
    int n = 0;
    for (const auto& m : messages)
    {
        VstMidiEvent& e = mRecord->mMidiOut[n];
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        // A different time for each message, by which a packet can be matched to the event it came
        // from.
        e.deltaFrames = 10 + n;
        e.midiData[0] = static_cast<char>(m.mStatus);
        e.midiData[1] = 0x11;
        e.midiData[2] = 0x22;
        e.midiData[3] = 0x33;
        ++n;
    }
    mRecord->mMidiOutCount = n;
    mRecord->mSendSysex = true; // a system exclusive event is not passed on either
    Render(256);

    std::vector<AAX_CMidiPacket> posted = mBlock.mMidiOut.mPosted;
    size_t p = 0;
    for (int i = 0; i < n; ++i)
    {
        if (messages[i].mLength == 0)
            continue;
        ASSERT_LT(p, posted.size()) << std::hex << int(messages[i].mStatus);
        const AAX_CMidiPacket& packet = posted[p++];
        EXPECT_EQ(packet.mData[0], messages[i].mStatus);
        EXPECT_EQ(packet.mLength, messages[i].mLength) << std::hex << int(messages[i].mStatus);
        EXPECT_EQ(packet.mTimestamp, static_cast<uint32_t>(10 + i));
        const unsigned char data[] = {messages[i].mStatus, 0x11, 0x22};
        // Bytes past the length have to be 0, not left over from the event: 0xC3 arrives as 0xC3,
        // 0x11, 0, 0. The 0x33 in the fourth byte must never appear.
        for (uint32_t b = 1; b < 4; ++b)
            EXPECT_EQ(packet.mData[b], b < packet.mLength ? data[b] : 0) << "only the message's bytes";
    }
    // 13 of the 16 messages are expected. A further packet would be one that should have been held
    // back.
    EXPECT_EQ(p, posted.size());
}

// Output events belong to the block being processed, so a plug-in that sends while idle has no
// packet stream to write to. Both the main thread and another one are tried.
TEST_F(FakeHostVST2Test, MidiSentOutsideABlockIsNotPosted)
{
    Load();
    Render(64); // a block has been processed: the node is known
    // Set up after the block, so that the block itself posts nothing and the empty list at the end
    // means what it says.
    mRecord->mMidiOut[0].type = kVstMidiType;
    mRecord->mMidiOut[0].midiData[0] = static_cast<char>(0x90);
    mRecord->mMidiOutCount = 1;
    mRecord->mSendOnIdle = true;
    mHost->TimerWakeup();
    std::thread other([this] { mHost->TimerWakeup(); });
    other.join();
    EXPECT_TRUE(mBlock.mMidiOut.mPosted.empty());
}

TEST_F(FakeHostVST2Test, TheHostAnswersThePluginsRequests)
{
    Load();
    Container container;
    mHost->CreateGUI(&container);
    EXPECT_EQ(mRecord->mEditorParent, container.GetPtr());
    // The callback the plug-in was given when it was loaded. The test calls it directly, in the
    // plug-in's place.
    audioMasterCallback host = mRecord->mHost;
    AEffect* effect = mRecord->mEffect;

    EXPECT_EQ(host(effect, audioMasterAutomate, 3, 0, nullptr, 0.25f), 0);
    // An index past the four parameters gets the same answer as a good one, but the owner does not
    // hear of it.
    EXPECT_EQ(host(effect, audioMasterAutomate, 9, 0, nullptr, 0.5f), 0); // no such parameter
    ASSERT_EQ(mOwner.mValues.size(), 1u);
    // The AAX side knows a parameter by its index written as decimal text.
    EXPECT_EQ(mOwner.mValues[0].first, "3");
    EXPECT_DOUBLE_EQ(mOwner.mValues[0].second, 0.25);

    EXPECT_EQ(host(effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 48000);
    EXPECT_EQ(host(effect, audioMasterIdle, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(host(effect, audioMasterWantMidi, 0, 1, nullptr, 0.0f), 0);
    char vendor[kVstMaxVendorStrLen];
    // With no zero byte in the buffer beforehand, the comparison passes only if the host ends the
    // text itself.
    std::memset(vendor, 'x', sizeof vendor);
    EXPECT_EQ(host(effect, audioMasterGetVendorString, 0, 0, vendor, 0.0f), 1);
    EXPECT_STREQ(vendor, "Velmora AAX Mantle");

    // A window size with a side of 0 changes nothing but is agreed to.
    const struct
    {
        // The callback carries the width in its index argument and the height in its value
        // argument.
        VstInt32 mWidth;
        VstIntPtr mHeight;
        bool mResized;
    } sizes[] = {{0, 300, false}, {400, 0, false}, {400, 300, true}};
    for (const auto& s : sizes)
    {
        const size_t before = container.mSizes.size();
        EXPECT_EQ(host(effect, audioMasterSizeWindow, s.mWidth, s.mHeight, nullptr, 0.0f), 1);
        ASSERT_EQ(container.mSizes.size(), before + (s.mResized ? 1 : 0)) << s.mWidth << "x" << s.mHeight;
    }
    EXPECT_FLOAT_EQ(container.mSizes.back().horz, 400.0f);
    EXPECT_FLOAT_EQ(container.mSizes.back().vert, 300.0f);

    // Once the editor is closed, a size request reaches no container.
    mHost->CloseGUI();
    EXPECT_EQ(host(effect, audioMasterSizeWindow, 500, 500, nullptr, 0.0f), 1);
    EXPECT_EQ(container.mSizes.size(), 1u);
}

TEST_F(FakeHostVST2Test, AutomationFromThePluginsOtherThreadsReachesTheAAXSideAtItsTimer)
{
    Load();
    audioMasterCallback host = mRecord->mHost;
    AEffect* effect = mRecord->mEffect;
    // From the plug-in's own message thread (its editor): the AAX side hears of it on its main
    // thread, in order.
    std::thread editor([&] {
        host(effect, audioMasterAutomate, 1, 0, nullptr, 0.5f);
        host(effect, audioMasterAutomate, 2, 0, nullptr, 0.75f);
    });
    // Joined before the check, so both calls are over and an empty list means they were held back,
    // not that they were late.
    editor.join();
    EXPECT_TRUE(mOwner.mValues.empty());
    // From inside a block: nothing allocated there, heard of at the timer too.
    Render(256);
    mRecord->mAutomateInBlock = 3;
    mRecord->mAutomateValue = 0.125f;
    {
        AllocationCounter counter;
        mHost->Process(mBlock.mContext);
        EXPECT_EQ(counter.Count(), 0u);
    }
    mRecord->mAutomateInBlock = -1;
    EXPECT_TRUE(mOwner.mValues.empty());

    mHost->TimerWakeup();
    // Changes from different threads come out in the order they were made, the two from the editor
    // thread before the one from the block.
    const std::vector<std::pair<std::string, double>> expected = {{"1", 0.5}, {"2", 0.75}, {"3", 0.125}};
    EXPECT_EQ(mOwner.mValues, expected);
    // On the main thread, with nothing waiting, at once.
    host(effect, audioMasterAutomate, 0, 0, nullptr, 0.25f);
    ASSERT_EQ(mOwner.mValues.size(), 4u);
    EXPECT_EQ(mOwner.mValues.back(), (std::pair<std::string, double>{"0", 0.25}));
}

TEST_F(FakeHostVST2Test, TheEditorOpensInTheContainerAndTakesItsSizeOnce)
{
    Load();
    // An ERect lists top, left, bottom, right, so this is 640 wide and 480 high.
    mRecord->mRect = ERect{0, 0, 480, 640};
    Container container;
    float width = -1.0f;
    float height = -1.0f;
    mHost->CreateGUI(&container);
    mHost->GetViewSize(width, height);
    EXPECT_FLOAT_EQ(width, 640.0f);
    EXPECT_FLOAT_EQ(height, 480.0f);
    mHost->TimerWakeup();
    mHost->TimerWakeup();
    ASSERT_EQ(container.mSizes.size(), 1u) << "resized after opening only";
    EXPECT_FLOAT_EQ(container.mSizes[0].horz, 640.0f);
    EXPECT_FLOAT_EQ(container.mSizes[0].vert, 480.0f);

    // Without a rectangle the caller's values stay.
    mRecord->mHasRect = false;
    width = height = -1.0f;
    mHost->GetViewSize(width, height);
    EXPECT_EQ(width, -1.0f);
    EXPECT_EQ(height, -1.0f);

    const int before = mRecord->mOpcodeCount;
    mHost->CloseGUI();
    mHost->CloseGUI();
    const std::vector<int> closes = Opcodes(before);
    // The second CloseGUI finds no open editor and must not send effEditClose again.
    EXPECT_EQ(std::count(closes.begin(), closes.end(), effEditClose), 1);
}

TEST_F(FakeHostVST2Test, FindsTheVst2FileOnlyInItsFixedFolders)
{
    // An empty list brings back the built-in folders. The setting is shared by the whole process,
    // so the test ends with the same call to leave later tests the defaults.
    PluginLocator::SetFoldersForTesting({});
    const auto folders = PluginLocator::Vst2Folders();
    EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/lib/vst"), folders.end());
    EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/local/lib/vst"), folders.end());
    const char* home = std::getenv("HOME");
    for (const std::string& candidate : PluginLocator::Vst2CandidateFiles("Solvane V3"))
    {
        ASSERT_EQ(candidate.front(), '/') << candidate;
        // The text compared is 14 characters long: the slash, the ten of the name and the three of
        // the extension.
        EXPECT_EQ(candidate.substr(candidate.size() - 14), "/Solvane V3.so");
        // An unset HOME would be a null pointer, and an empty one is a prefix of every path, which
        // would make the check below fail each time.
        if (home && *home)
        {
            EXPECT_NE(candidate.rfind(home, 0), 0u) << "no user folder: " << candidate;
        }
    }

    LogCapture log;
    TempDir empty;
    const std::string folder = std::filesystem::path(kPlugin).parent_path().string();
    PluginLocator::SetFoldersForTesting({empty.Path().string(), folder});
    EXPECT_EQ(PluginLocator::FindVst2PluginFile("RecordingVst2"), kPlugin);
    // Counted before the next search, which goes through the empty folder again and would log the
    // same warning.
    EXPECT_EQ(log.Count("fakehost", CLog::kWarning, "VST file not found on " + empty.Path().string()), 1);
    EXPECT_EQ(PluginLocator::FindVst2PluginFile("NoSuchPlugin"), "");
    PluginLocator::SetFoldersForTesting({});
}
}
