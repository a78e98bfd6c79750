/*
 * Drives the handler of one engine processor, and the handler of a pair, through their whole life:
 * initialisation, set-up, blocks and termination. The fake engine plays any interface generation,
 * can be told to fail at a given step, and records the calls it receives, so the tests compare
 * call order as well as results. Engine settings that shape initialisation are changed before
 * Initialize(), because the handler reads the processor's description there. Refusals are checked
 * by their log text, or by recorded events when the handler works for the audio thread.
 */
#include "EngineHostTestSupport.h"
#include "FakeEngineLibrary.h"

#include "basictools/Resources.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "wrapperlib/src/VelmoraProcessor/AudioThreadEvents.h"
#include "wrapperlib/src/VelmoraProcessor/MultiPlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <xmmintrin.h>

using namespace Velmora::Processor;
using namespace Velmora::WrapperLib;
using SolvaneTest::FakeEngineCall;
using SolvaneTest::FakeEngineLibrary;
using SolvaneTest::HostBlock;
using SolvaneTest::LogCapture;

namespace
{
// The flush-to-zero bit (0x8000) and the denormals-are-zero bit (0x0040) of the SSE control
// register.
constexpr unsigned kFlushBits = 0x8040u;

// Reduces the record to the sequence of call kinds, so that a whole order can be compared in one
// expectation.
std::vector<FakeEngineCall::Kind> Kinds(const std::vector<FakeEngineCall>& calls)
{
    std::vector<FakeEngineCall::Kind> kinds;
    for (const FakeEngineCall& call : calls)
        kinds.push_back(call.mKind);
    return kinds;
}
}

TEST(PlugInHandler, LearnsParametersByNameAndIndex)
{
    FakeEngineLibrary engine;
    ASSERT_TRUE(engine.Ready());
    // Has to be set before Initialize(), which asks for the parameter descriptions once and keeps
    // them.
    engine.Settings().mValuesNb[3] = 4;
    PlugInHandler handler("Fake", engine.Factory());
    ASSERT_TRUE(handler.Initialize(nullptr, false));

    EXPECT_EQ(handler.GetParameterCount(), 8u);
    EXPECT_EQ(handler.FindParameterIndex("P3"), 3u);
    // The eight parameters are P0 to P7, so this is the first name past the end; the result is
    // empty, not an index.
    EXPECT_FALSE(handler.FindParameterIndex("P8"));
    ASSERT_NE(handler.FindParameterInfo(3), nullptr);
    EXPECT_EQ(handler.FindParameterInfo(3)->mValuesNb, 4);
    // Pre-filled fields the engine left alone keep the host's values.
    EXPECT_EQ(handler.FindParameterInfo(3)->mMaxValue, 1.0f);
    EXPECT_EQ(handler.FindParameterInfo(3)->mKind, ParameterInfo::kKindValue);
    EXPECT_EQ(engine.Count(FakeEngineCall::Init), 1u);
    // One query per parameter: the lookups above are answered from what the handler kept and do
    // not ask the engine again.
    EXPECT_EQ(engine.Count(FakeEngineCall::GetParameterInfo), 8u);
}

TEST(PlugInHandler, DuplicatesKeepTheFirstEntry)
{
    struct Case
    {
        int mDuplicateName;
        int mDuplicateId;
        const char* mMessage;
        const char* mName;
        std::uint32_t mIndex;
    };
    // -1 switches a duplication off. In the first case parameter 5 is also called P0, and the name
    // keeps index 0. In the second, parameter 6 reports id 0, so the name P6 leads to index 0,
    // whose description stays that of P0.
    const Case cases[] = {
        {5, -1, "Duplicate param name: P0, idx: 5, paramId:5", "P0", 0},
        {-1, 6, "Duplicate param id: 0 for param: P6, idx: 6", "P6", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mMessage);
        LogCapture log;
        FakeEngineLibrary engine;
        engine.Settings().mDuplicateNameAt = c.mDuplicateName;
        engine.Settings().mDuplicateIdAt = c.mDuplicateId;
        PlugInHandler handler("Fake", engine.Factory());
        // A duplicate is logged as an error but does not make the initialisation fail.
        EXPECT_TRUE(handler.Initialize(nullptr, false));
        EXPECT_EQ(log.Count("process", CLog::kError, c.mMessage), 1);
        EXPECT_EQ(handler.FindParameterIndex(c.mName), c.mIndex);
        // The first registration of index 0 is P0's.
        EXPECT_STREQ(handler.FindParameterInfo(0)->mName, "P0");
    }
}

TEST(PlugInHandler, InitialisationFailuresAreLoggedAndLeaveNoUsableHandler)
{
    struct Case
    {
        const char* mName;
        void (*mSet)(SolvaneTest::FakeEngineSettings&);
        bool mResult;
        const char* mMessage;
    };
    // An engine without parameters is the exception: the error is logged, yet the handler is
    // usable. Both block sizes fail in the re-blocker, for which 0 and 4096 frames lie outside the
    // accepted range.
    const Case cases[] = {
        {"init refused", [](auto& s) { s.mInitFails = true; }, false, "Processor init failed"},
        {"info refused", [](auto& s) { s.mInfoFailsAt = 2; }, false,
         "ERROR : Processor Parameters info can not be accessed for idx 2"},
        {"no processor", [](auto& s) { s.mCreateReturnsNull = true; }, false, "Processor has not been initialized"},
        {"no parameters", [](auto& s) { s.mParameterNumber = 0; }, true,
         "ERROR : inProcessor.GetInfo().mParameterNumber empty !"},
        {"engine block of no frames", [](auto& s) { s.mBlockSize = 0; }, false, "Rebufferizer init failed"},
        {"engine block too long", [](auto& s) { s.mBlockSize = 4096; }, false, "Rebufferizer init failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        LogCapture log;
        FakeEngineLibrary engine;
        c.mSet(engine.Settings());
        PlugInHandler handler("Fake", engine.Factory());
        EXPECT_EQ(handler.Initialize(nullptr, false), c.mResult);
        EXPECT_EQ(handler.IsInitialized(), c.mResult);
        EXPECT_EQ(log.Count("process", CLog::kError, c.mMessage), 1);
        HostBlock block(32);
        // After a failed initialisation a block must be refused, not passed to a processor that is
        // half set up.
        EXPECT_EQ(handler.Process(&block.Record()), c.mResult);
    }
}

// Generation by generation: which fields of the processor's description are kept, which block
// path runs and which output queries follow.
TEST(PlugInHandler, TheGenerationDecidesTheDescriptionAndTheBlockPath)
{
    struct Case
    {
        int mGeneration;
        bool mLegacy;
        std::int32_t mBlockSize, mVersion, mAux;
        std::uint8_t mMidiInRecord;
        std::vector<FakeEngineCall::Kind> mCalls;
    };
    using K = FakeEngineCall;
    // The three lists are derived from one another. Generation 5 says in its record whether it
    // gives MIDI output, and here no query for it follows; generation 4 has the query appended.
    // Generation 3 differs from 4 in the block call, which is the third entry.
    const std::vector<K::Kind> engineBlock5 = {K::BeginParameterChanges, K::EndParameterChanges, K::ProcessBlock,
                                                K::GetOutputParameterChanges, K::GetOutputDataChanges};
    std::vector<K::Kind> engineBlock4 = engineBlock5;
    engineBlock4.push_back(K::GetOutputMidiEvents);
    std::vector<K::Kind> engineBlock3 = engineBlock4;
    engineBlock3[2] = K::ProcessBlockV3;
    // A field the generation does not describe reads as 0: the block size appears from generation
    // 2 on, the auxiliary inputs from 4 and the MIDI flag at 5. In legacy mode even generation 5
    // is treated like generation 1, with the plain Process call and no extra fields.
    const Case cases[] = {
        {1, false, 0, 0, 0, 0, {K::Process}},
        {2, false, 32, 2, 0, 0, {K::Process}},
        {3, false, 32, 3, 0, 0, engineBlock3},
        {4, false, 32, 4, 3, 0, engineBlock4},
        {5, false, 32, 5, 3, 1, engineBlock5},
        {5, true, 0, 0, 0, 0, {K::Process}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "generation " << c.mGeneration << (c.mLegacy ? " legacy" : ""));
        FakeEngineLibrary engine;
        auto& s = engine.Settings();
        s.mClassGeneration = s.mReportedVersion = c.mGeneration;
        // Offered in every case, so a 0 in the handler's description shows that the field was left
        // out and not that the engine had nothing to say.
        s.mAuxInputs = 3;
        s.mMidiOutputInRecord = 1;
        PlugInHandler handler("Fake", engine.Factory());
        ASSERT_TRUE(handler.Initialize(nullptr, c.mLegacy));
        const ProcessorInfo& info = *handler.GetProcessorInfo();
        EXPECT_EQ(info.mParameterNumber, 8);
        EXPECT_EQ(info.mOutputsNb, 2);
        EXPECT_EQ(info.mBlockSize, c.mBlockSize);
        EXPECT_EQ(info.mVersion, c.mVersion);
        EXPECT_EQ(info.mAuxInputsNb, c.mAux);
        EXPECT_EQ(info.mMidiOutputInRecord, c.mMidiInRecord);

        // Initialize() has already left calls in the record; the comparison below is about the
        // block alone.
        engine.ClearCalls();
        HostBlock block(32);
        EXPECT_TRUE(handler.Process(&block.Record()));
        EXPECT_EQ(Kinds(engine.Calls()), c.mCalls);
    }
}

// A processor the handler cannot drive is refused before it is initialised, and so is a library
// whose factory names a generation outside 1-5; the errors name the file.
TEST(PlugInHandler, RefusesProcessorsOfGenerationsItCannotDrive)
{
    struct Case
    {
        const char* mName;
        int mClassGeneration;
        int mReportedVersion;
        const char* mMessage;
    };
    // In the first three cases the reported number is out of range or negative. In the last one 5
    // is a valid number, but the object implements generation 3, so the number alone is not enough
    // and the interface has to be checked too.
    const Case cases[] = {
        {"generation 0", 5, 0, "reports interface generation 0; only generations 1 to 5 can be driven"},
        {"generation 6", 5, 6, "reports interface generation 6; only generations 1 to 5 can be driven"},
        {"negative", 3, -2, "reports interface generation -2; only generations 1 to 5 can be driven"},
        {"claims more than it is", 3, 5, "reports interface generation 5 but does not implement it"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        LogCapture log;
        FakeEngineLibrary engine;
        engine.Settings().mClassGeneration = c.mClassGeneration;
        engine.Settings().mReportedVersion = c.mReportedVersion;
        // The third argument is the library's path, which the handler puts into its errors.
        PlugInHandler handler("Fake", engine.Factory(), SOLVANE_FAKE_ENGINE);
        EXPECT_FALSE(handler.Initialize(nullptr, false));
        EXPECT_EQ(log.Count("process", CLog::kError, c.mMessage), 1);
        EXPECT_EQ(log.Count("process", CLog::kError, SOLVANE_FAKE_ENGINE), 1);
        // The check comes before Init, so a processor that is refused has not been initialised and
        // needs no Terminate.
        EXPECT_EQ(engine.Count(FakeEngineCall::Init), 0u);
        HostBlock block(32);
        EXPECT_FALSE(handler.Process(&block.Record()));
        // Counts both block paths, since either one would mean the refused processor was run.
        EXPECT_EQ(engine.Count(FakeEngineCall::Process) + engine.Count(FakeEngineCall::ProcessBlock), 0u);
    }
}

TEST(PlugInHandler, RunsEngineBlocksInTheHostsCallOrderWithDenormalsFlushed)
{
    FakeEngineLibrary engine;
    PlugInHandler handler("Fake", engine.Factory());
    ASSERT_TRUE(handler.Initialize(nullptr, false));
    const float rate = 48000.0f;
    ASSERT_TRUE(handler.SetUpProcessing(&rate));

    HostBlock block(32);
    block.mParams = {{2, 0, 0.25f}, {5, 0, 0.75f}};
    block.mMidi = {SolvaneTest::Midi(0x90, 60, 100, 3), SolvaneTest::Midi(0x80, 60, 0, 9)};
    // Six bytes with the terminating zero; the fake engine records this size in mOffset, which is
    // the 6 expected for the first call.
    const char bytes[6] = "abcde";
    DataPacket data{4, sizeof(bytes), bytes};
    VelmoraProcessData& record = block.Record();
    record.mData = &data;
    record.mDataCount = 1;
    engine.ClearCalls();
    // Sets the bits on purpose before the block, so that the check after it shows the handler
    // clearing them and not a mode that was clear from the start.
    _mm_setcsr(_mm_getcsr() | kFlushBits);
    ASSERT_TRUE(handler.Process(&record));
    // Kept again after the block, whatever the mode before.
    EXPECT_EQ(_mm_getcsr() & kFlushBits, 0u);

    using K = FakeEngineCall;
    const std::vector<K> calls = engine.Calls();
    // Data packets go in before the bracket of parameter changes, the MIDI events follow its end,
    // and the outputs are asked for after the block. An engine thus sees all its input before it
    // renders.
    EXPECT_EQ(Kinds(calls), (std::vector<K::Kind>{K::SetParameterData, K::BeginParameterChanges, K::SetParameter,
                                                   K::SetParameter, K::EndParameterChanges, K::ProcessMidiEvent,
                                                   K::ProcessMidiEvent, K::ProcessBlock, K::GetOutputParameterChanges,
                                                   K::GetOutputDataChanges, K::GetOutputMidiEvents}));
    EXPECT_EQ(calls[0].mId, 4);
    EXPECT_EQ(calls[0].mOffset, 6);
    EXPECT_EQ(calls[2].mId, 2);
    EXPECT_EQ(calls[2].mValue, 0.25f);
    EXPECT_EQ(calls[5].mOffset, 3);
    EXPECT_EQ(calls[6].mOffset, 9);
    // Calls 1 to 7 run from the opening of the parameter changes to the block itself. The data
    // call before them and the output queries after them are not part of this check.
    for (std::size_t i = 1; i <= 7; ++i)
        EXPECT_EQ(calls[i].mCsr & kFlushBits, kFlushBits) << "call " << i;
    // The processor's output lists are handed over by pointer.
    ASSERT_EQ(record.mOutParamCount, 2u);
    // The fake engine gives the block's input back as output, so the second entry is the parameter
    // 5 sent above.
    EXPECT_EQ(record.mOutParams[1].mId, 5);
    ASSERT_EQ(record.mMidiOutCount, 2u);
    EXPECT_EQ(record.mMidiOut[0].mData1, 60);
}

// An engine may prefer another block size than the one it first described. Set-up adopts it for
// the re-blocker and, from generation 4 on, writes it to both the handler's description and the
// processor's own record.
TEST(PlugInHandler, SetUpPassesThePreferredBlockSizeOn)
{
    struct Case
    {
        int mGeneration;
        std::int32_t mInfoBlockSize; // the handler's description after set-up
    };
    // The engine describes 32 frames and prefers 16. Generations 2 and 3 keep 32 in the
    // description although the re-blocker works with 16.
    for (const Case& c : {Case{2, 32}, Case{3, 32}, Case{4, 16}, Case{5, 16}})
    {
        SCOPED_TRACE(c.mGeneration);
        LogCapture log("LogInRelease 1\nprocess debug\n");
        FakeEngineLibrary engine;
        engine.Settings().mClassGeneration = engine.Settings().mReportedVersion = c.mGeneration;
        engine.Settings().mPreferredBlockSize = 16;
        PlugInHandler handler("Fake", engine.Factory());
        const float rate = 96000.0f;
        // Set-up needs the processor that Initialize() creates, so the order is fixed; the attempt
        // made too early is logged and has no other effect on what follows.
        EXPECT_FALSE(handler.SetUpProcessing(&rate));
        EXPECT_EQ(log.Count("init", CLog::kError, "PlugInHandler : audio engine not yet initialized"), 1);
        ASSERT_TRUE(handler.Initialize(nullptr, false));
        ASSERT_TRUE(handler.SetUpProcessing(&rate));

        // Also a generation-2 processor, which is never re-blocked, has its re-blocker set.
        EXPECT_EQ(handler.GetRebufferizer().GetBlockSize(), 16);
        EXPECT_EQ(handler.GetProcessorInfo()->mBlockSize, c.mInfoBlockSize);
        EXPECT_EQ(log.Count("process", CLog::kNotice, "Changed rebufferized buffer size to 16 samples"), 1);
        EXPECT_EQ(log.Count("process", CLog::kNotice, "SetUpProcessing to audio engine, samplerate=96000"), 1);
        const auto setUps = engine.Calls({FakeEngineCall::SetUpProcessing});
        // The refused attempt did not reach the engine, so just one set-up is recorded.
        ASSERT_EQ(setUps.size(), 1u);
        EXPECT_EQ(setUps[0].mValue, 96000.0f);
        // Generations 4 and 5 find the chosen size in their own record.
        if (c.mGeneration == 4)
        {
            EXPECT_EQ(dynamic_cast<IProcessor_V4*>(handler.GetProcessor())->mInfoV4.mBlockSize, 16);
        }
        if (c.mGeneration == 5)
        {
            EXPECT_EQ(dynamic_cast<IProcessor_V5*>(handler.GetProcessor())->mInfoV5.mBlockSize, 16);
        }
    }
}

TEST(PlugInHandler, FixedHostBlockSizeAndLatency)
{
    LogCapture log;
    FakeEngineLibrary engine;
    engine.Settings().mLatency = 40;
    PlugInHandler handler("Fake", engine.Factory());
    ASSERT_TRUE(handler.Initialize(nullptr, false));
    // A generation 5 engine states its own latency, and without a fixed host block size nothing is
    // added to it.
    EXPECT_EQ(handler.GetLatencySamples(), 40);

    EXPECT_TRUE(handler.SetHostBlockSize(64u));
    // 64 frames are two engine blocks of 32, so the blocks line up and no delay is needed.
    EXPECT_EQ(handler.GetRebufferizer().GetAddedLatency(), 0);
    HostBlock wrongSize(32);
    // With a fixed size agreed, a block of another length is refused, because the added latency
    // was worked out for that size.
    EXPECT_FALSE(handler.Process(&wrongSize.Record()));
    EXPECT_EQ(log.Count("process", CLog::kError,
                        "Standalone error: called setUpProcessing with a buffer size of 64, but called process with a "
                        "buffer size of 32."),
              1);
    // 4096 is just past the limit. The refusal also drops the earlier fixed size of 64, which is
    // why the block of 32 frames is accepted next.
    EXPECT_FALSE(handler.SetHostBlockSize(4096u));
    EXPECT_FALSE(handler.GetRebufferizer().GetFixedHostBlockSize());
    EXPECT_TRUE(handler.Process(&wrongSize.Record()));
    EXPECT_TRUE(handler.SetHostBlockSize(4095u));
    // 4095 is 127 blocks of 32 and 31 frames more. The host's blocks do not line up with the
    // engine's, and one engine block of delay makes up for it.
    EXPECT_EQ(handler.GetRebufferizer().GetAddedLatency(), 32);
    EXPECT_TRUE(handler.SetHostBlockSize(std::nullopt));
    EXPECT_FALSE(handler.GetRebufferizer().GetFixedHostBlockSize());

    // Older generations lag one engine block.
    FakeEngineLibrary older;
    older.Settings().mClassGeneration = older.Settings().mReportedVersion = 3;
    PlugInHandler v3("Fake", older.Factory());
    ASSERT_TRUE(v3.Initialize(nullptr, false));
    EXPECT_EQ(v3.GetLatencySamples(), 32);
}

TEST(PlugInHandler, RefusesBlocksWithoutOutputs)
{
    struct Case
    {
        bool mNullList;
        const char* mMessage;
    };
    for (const Case& c : {Case{true, "Ctor failed or no output channel"},
                          Case{false, "Output channel 1 empty (2 should have been allocated)"}})
    {
        SCOPED_TRACE(c.mMessage);
        LogCapture log;
        FakeEngineLibrary engine;
        PlugInHandler handler("Fake", engine.Factory());
        ASSERT_TRUE(handler.Initialize(nullptr, false));
        HostBlock block(32);
        VelmoraProcessData& record = block.Record();
        // The two ways of missing outputs: no list at all, or a list with one empty channel. The
        // second is changed after Record() was called and still seen, so the record refers to the
        // block's pointers.
        if (c.mNullList)
            record.mOutputs = nullptr;
        else
            block.mOutputPointers[1] = nullptr;
        engine.ClearCalls();
        EXPECT_FALSE(handler.Process(&record));
        EXPECT_EQ(log.Count("external", CLog::kError, c.mMessage), 1);
        // Checked up front, so the engine does not run with a missing output.
        EXPECT_EQ(engine.Count(FakeEngineCall::ProcessBlock), 0u);
    }
}

// On the audio thread the same refusals are recorded for the message thread, never logged there.
TEST(PlugInHandler, RefusalsOnTheAudioThreadAreRecordedNotLogged)
{
    struct Case
    {
        const char* mName;
        AudioThreadEvents::Kind mKind;
        // The number that goes with the event: the size that was passed, the empty channel, or 0
        // if there is none. It is expected inside the reported text and otherwise labels a
        // failure.
        int64_t mDetail;
        const char* mReported;
    };
    for (const Case& c : {Case{"wrong block size", AudioThreadEvents::kHostBlockMismatch, 32,
                               "Standalone error: process called with a buffer size of 32, other than the one set up"},
                          Case{"no output list", AudioThreadEvents::kNoOutputs, 0, "Ctor failed or no output channel"},
                          Case{"empty channel", AudioThreadEvents::kOutputChannelEmpty, 1,
                               "Output channel 1 empty (should have been allocated)"}})
    {
        SCOPED_TRACE(c.mName);
        LogCapture log;
        FakeEngineLibrary engine;
        PlugInHandler handler("Fake", engine.Factory());
        ASSERT_TRUE(handler.Initialize(nullptr, false));
        AudioThreadEvents events;
        // From here on the handler records refusals in this object instead of logging them, since
        // writing a log line may block the audio thread.
        handler.SetAudioEvents(&events);
        HostBlock block(32);
        VelmoraProcessData& record = block.Record();
        // The block has 32 frames in all cases; agreeing on 64 is what makes the first one a
        // mismatch.
        if (c.mKind == AudioThreadEvents::kHostBlockMismatch)
            ASSERT_TRUE(handler.SetHostBlockSize(64u));
        else if (c.mKind == AudioThreadEvents::kNoOutputs)
            record.mOutputs = nullptr;
        else
            block.mOutputPointers[1] = nullptr;
        const size_t before = log.Lines().size();
        EXPECT_FALSE(handler.Process(&record));
        // The line count, not a particular text, is compared, so any logging from Process() would
        // be noticed.
        EXPECT_EQ(log.Lines().size(), before);
        EXPECT_EQ(events.Pending(c.mKind), 1u);
        // The events become log lines here, so this belongs on the message thread. Channel and
        // level come from the table row of the event's kind.
        events.ReportRecorded([](uint32_t) { return std::string(); });
        const AudioThreadEvents::Row& row = AudioThreadEvents::RowOf(c.mKind);
        EXPECT_EQ(log.Count(row.mChannel, row.mLevel, c.mReported), 1) << c.mDetail;
    }
}

TEST(PlugInHandler, TerminateAndDestruction)
{
    LogCapture log("LogInRelease 1\nprocess debug\n");
    FakeEngineLibrary engine;
    {
        PlugInHandler handler("Fake", engine.Factory());
        // Ending, reading and writing are refused before Initialize(), as there is no processor to
        // pass them to.
        EXPECT_FALSE(handler.Terminate());
        EXPECT_EQ(log.Count("process", CLog::kError, "ERROR : Handler is not initialized, always call initialize first"), 1);
        float value = 0.0f;
        EXPECT_FALSE(handler.GetParameter(0, &value));
        EXPECT_FALSE(handler.SetParameter(0, 0.5f));

        ASSERT_TRUE(handler.Initialize(nullptr, false));
        EXPECT_TRUE(handler.SetParameter(1, 0.5f));
        EXPECT_TRUE(handler.GetParameter(1, &value));
        EXPECT_EQ(value, 0.5f);
        EXPECT_TRUE(handler.Terminate());
        // Terminate() also forgets the parameter table, and Initialize() builds it again.
        EXPECT_EQ(handler.GetParameterCount(), 0u);
        EXPECT_FALSE(handler.IsInitialized());
        // Initialised again, and left initialised for the destructor.
        ASSERT_TRUE(handler.Initialize(nullptr, false));
        engine.ClearCalls();
    }
    using K = FakeEngineCall;
    // The destructor ends a processor that is still initialised and then releases it. The inner
    // scope lets the test look at the record after that, with the engine still alive.
    EXPECT_EQ(Kinds(engine.Calls()), (std::vector<K::Kind>{K::Terminate, K::Destroy}));
    EXPECT_EQ(log.Count("process", CLog::kInfo, "Dtor (call terminate) for plugins Fake..."), 1);
    EXPECT_EQ(engine.ProcessorsAlive(), 0);

    // A processor that refuses to terminate keeps the handler initialised.
    engine.Settings().mTerminateFails = true;
    // The setting is changed after the first handler has gone, so it affects this one alone.
    PlugInHandler stubborn("Fake", engine.Factory());
    ASSERT_TRUE(stubborn.Initialize(nullptr, false));
    EXPECT_FALSE(stubborn.Terminate());
    // The state follows the processor's answer: a handler that called itself uninitialised here
    // would lose track of a processor that is still running.
    EXPECT_TRUE(stubborn.IsInitialized());
}

TEST(PlugInHandler, ProcessorLogLinesAndDumps)
{
    LogCapture log("LogInRelease 1\nexternal debug\n");
    FakeEngineLibrary engine;
    PlugInHandler handler("Fake", engine.Factory());
    struct Case
    {
        std::int32_t mSeverity;
        int mLevel;
    };
    // Severity 1 is a warning and 2 an error; other numbers, such as 0 and 7, become notices.
    for (const Case& c : {Case{1, CLog::kWarning}, Case{2, CLog::kError}, Case{0, CLog::kNotice}, Case{7, CLog::kNotice}})
    {
        // The severity is part of the text, so the two cases with the same level are counted
        // apart.
        const std::string text = "engine says " + std::to_string(c.mSeverity);
        handler.LogMessage(text.c_str(), c.mSeverity);
        EXPECT_EQ(log.Count("external", c.mLevel, text), 1) << c.mSeverity;
    }

    // The dump goes to the data folder's "tmp", never to the folder the host runs in.
    SolvaneTest::TempDir folder;
    const std::filesystem::path tmp = std::filesystem::path(Velmora::Resources::GetInstance()->GetUserDataFolder()) / "tmp";
    // Leftovers from earlier runs would spoil the check for exactly one file.
    std::filesystem::remove_all(tmp);
    const auto saved = std::filesystem::current_path();
    // Moves the process into an empty folder, where a dump written to a relative path would show
    // up.
    std::filesystem::current_path(folder.Path());
    handler.DumpData("", 0);
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // would leave later tests in a folder that no longer exists.
    std::filesystem::current_path(saved);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(tmp), {});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".dumplog");
    // The file name is made without blanks.
    EXPECT_EQ(files[0].filename().string().find(' '), std::string::npos);
    // A dump of no data still creates its file, and the file is empty.
    EXPECT_EQ(std::filesystem::file_size(files[0]), 0u);
    EXPECT_EQ(log.Count("external", CLog::kNotice, "Dump data in file " + files[0].string()), 1);
}

TEST(MultiPlugInHandler, TwoProcessorsShareOneIndexSpace)
{
    FakeEngineLibrary engine(SOLVANE_FAKE_ENGINE_PAIR);
    ASSERT_TRUE(engine.Ready());
    ASSERT_NE(engine.PreFactory(), nullptr);
    engine.Settings(1).mParameterNumber = 4;
    MultiPlugInHandler handler("Fake", engine.Factory(), engine.PreFactory());
    ASSERT_TRUE(handler.Initialize(nullptr, false));
    // The first processor's 8 parameters come first and the second's 4 follow from index 8: Q2 is
    // 8 + 2 = 10, and the total is 12.
    EXPECT_EQ(handler.GetIndexOffset(), 8);
    EXPECT_EQ(handler.GetParameterCount(), 12u);
    EXPECT_EQ(handler.FindParameterIndex("Q2"), 10u);
    EXPECT_EQ(handler.FindParameterIndex("P2"), 2u);
    const float rate = 44100.0f;
    ASSERT_TRUE(handler.SetUpProcessing(&rate));

    engine.ClearCalls();
    EXPECT_TRUE(handler.SetParameter(10, 0.5f));
    EXPECT_TRUE(handler.SetParameter(3, 0.25f));
    EXPECT_FALSE(handler.SetParameter(12, 0.25f)); // beyond the second processor's parameters
    const auto sets = engine.Calls({FakeEngineCall::SetParameter});
    // Three calls although one was refused: index 12 becomes 12 - 8 = 4 for the second processor,
    // which has 0 to 3 and turns it down itself. The refusal is that processor's answer, not a
    // check made beforehand.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].mProcessor, 1);
    EXPECT_EQ(sets[0].mId, 2);
    EXPECT_EQ(sets[1].mProcessor, 0);
    EXPECT_EQ(sets[1].mId, 3);

    // Blocks go to the first processor; the second only when asked, with its own indexes.
    HostBlock block(32);
    block.mParams = {{9, 0, 0.125f}};
    engine.ClearCalls();
    ASSERT_TRUE(handler.Process(&block.Record()));
    ASSERT_TRUE(handler.ProcessSecondary(&block.Record()));
    const auto blocks = engine.Calls({FakeEngineCall::ProcessBlock, FakeEngineCall::SetParameter});
    // Two calls per processor, the parameter change and then the block.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].mProcessor, 0);
    // The first processor receives the index as it came, even though 9 lies past its own 8
    // parameters; for the second it is reduced to 9 - 8 = 1.
    EXPECT_EQ(blocks[0].mId, 9);
    EXPECT_EQ(blocks[2].mProcessor, 1);
    EXPECT_EQ(blocks[2].mId, 1);
    EXPECT_EQ(blocks[3].mProcessor, 1);

    engine.ClearCalls();
    EXPECT_TRUE(handler.Terminate());
    const auto ends = engine.Calls({FakeEngineCall::Terminate});
    ASSERT_EQ(ends.size(), 2u);
    // Ended in reverse order of the index space, the second processor before the first.
    EXPECT_EQ(ends[0].mProcessor, 1);
    EXPECT_EQ(ends[1].mProcessor, 0);
}

TEST(MultiPlugInHandler, ASecondProcessorThatFailsReleasesTheFirst)
{
    FakeEngineLibrary engine(SOLVANE_FAKE_ENGINE_PAIR);
    // Index 1 is the second processor, so the first has already been initialised when the failure
    // happens.
    engine.Settings(1).mInitFails = true;
    {
        MultiPlugInHandler handler("Fake", engine.Factory(), engine.PreFactory());
        EXPECT_FALSE(handler.Initialize(nullptr, false));
        EXPECT_FALSE(handler.IsInitialized());
        const auto ends = engine.Calls({FakeEngineCall::Terminate});
        // A single Terminate, for the first processor: the second refused its Init and has nothing
        // to end.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].mProcessor, 0);
    }
    // Checked after the scope, when the handler's destructor has run; both processor objects must
    // be gone by then, the failed one included.
    EXPECT_EQ(engine.ProcessorsAlive(), 0);
}

// Generations 1 and 2 take the host's record as it is, without the keys they cannot play.
TEST(PlugInHandler, DirectBlocksLoseKeysOutsideMidi)
{
    FakeEngineLibrary engine;
    engine.Settings().mClassGeneration = engine.Settings().mReportedVersion = 2;
    PlugInHandler handler("Fake", engine.Factory());
    ASSERT_TRUE(handler.Initialize(nullptr, false));
    HostBlock block(64);
    // MIDI keys end at 127, so the note with key 200 and the key pressure for 128 are dropped. The
    // last event is a controller change, and its first data byte is a controller number, not a
    // key.
    block.mMidi = {SolvaneTest::Midi(0x90, 200, 90, 1), SolvaneTest::Midi(0x90, 60, 90, 2),
                   SolvaneTest::Midi(0xA0, 128, 10, 3), SolvaneTest::Midi(0xB0, 7, 100, 4)};
    VelmoraProcessData& record = block.Record();
    ASSERT_TRUE(handler.Process(&record));
    EXPECT_EQ(engine.Count(FakeEngineCall::Process), 1u);
    // The host's record itself is shortened: the two remaining events move up and keep their
    // order, so a caller finds the smaller count after the block.
    ASSERT_EQ(record.mMidiCount, 2u);
    EXPECT_EQ(record.mMidi[0].mData1, 60);
    EXPECT_EQ(record.mMidi[1].mStatus, 0xB0);
}
