/*
 * Runs the VST 3 host of the AAX wrapper on a small synth module with two parameters, found
 * through the plug-in locator. Its life goes from construction, which loads the module, through
 * Init and Setup to Quit, and parameters exist only between Init and Quit. A change reaches the
 * controller directly but the processor only with the next Process. State travels as one chunk: a
 * length and the component's bytes, then a length and the controller's bytes. The locator's folder
 * list is shared by the process, so it is set before each test and put back after it.
 */
#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/IFakeHostOwner.h"
#include "aaxmantle/src/PluginLocator.h"
#include "aaxmantle/src/vst3/AAXStateChunk.h"
#include "aaxmantle/src/vst3/CFakeHostVST3.h"
#include "common/LogCapture.h"
#include "platform/aax/AAX_ITransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
const std::string kSynthName = "Vst3TestSynth";

// Keeps the latency and the parameter values the host reports and ignores the other calls.
class RecordingOwner : public IFakeHostOwner
{
public:
    bool GetSampleRate(double& rate) override
    {
        rate = 48000.0;
        return true;
    }
    void SetSignalLatency(int samples) override { mLatency = samples; ++mLatencyReports; }
    void TouchParameter(const std::string&) override {}
    void ReleaseParameter(const std::string&) override {}
    void SetParameterNormalizedValue(const std::string& id, double value) override { mValues.emplace_back(id, value); }
    void SetForwardChanges(const std::string&, bool) override {}
    void RefreshParameters() override {}

    // Starts at -1 because the synth reports a latency of 0, which could not be told from no
    // report at all.
    int mLatency = -1;
    int mLatencyReports = 0;
    std::vector<std::pair<std::string, double>> mValues;
};

class StoppedTransport : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* tempo) const override { *tempo = 120.0; return AAX_SUCCESS; }
    AAX_Result GetCurrentMeter(int32_t* n, int32_t* d) const override { *n = 3; *d = 4; return AAX_SUCCESS; }
    AAX_Result IsTransportPlaying(bool* playing) const override { *playing = mPlaying; return AAX_SUCCESS; }
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override { *ticks = 960000 * 6; return AAX_SUCCESS; }
    AAX_Result GetCurrentNativeSampleLocation(int64_t* s) const override { *s = 1234; return AAX_SUCCESS; }
    bool mPlaying = false;
};

// The synth's state as the tests know it: gain, then tune, as two doubles in the machine's own
// byte order, 16 bytes in all.
std::vector<uint8_t> Doubles(double a, double b)
{
    std::vector<uint8_t> bytes(16);
    std::memcpy(bytes.data(), &a, 8);
    std::memcpy(bytes.data() + 8, &b, 8);
    return bytes;
}

// A chunk in the stored layout, with the 52 unwritten bytes a host keeps after it.
std::vector<uint8_t> Chunk(const std::vector<uint8_t>& component, const std::vector<uint8_t>& controller)
{
    // The 60 bytes are the two four-byte lengths plus the 52 unwritten ones. Two blocks of 16 give
    // 92 bytes, of which the first 40 carry data.
    std::vector<uint8_t> data(component.size() + controller.size() + 60, 0);
    AAXStateChunk::Write(data.data(), component.data(), static_cast<uint32_t>(component.size()), controller.data(),
                         static_cast<uint32_t>(controller.size()));
    return data;
}

// Points the locator at the folder of the test synth. The owner is a member, so it outlives the
// hosts the tests create as locals.
class FakeHostVST3Test : public ::testing::Test
{
protected:
    void SetUp() override { PluginLocator::SetFoldersForTesting({SOLVANE_TEST_SYNTH_FOLDER}); }
    void TearDown() override { PluginLocator::SetFoldersForTesting({}); }

    // Gives a host that is ready to process. Tests that look at the time before Init build their
    // own instead.
    std::unique_ptr<CFakeHostVST3> Started()
    {
        auto host = std::make_unique<CFakeHostVST3>(&mOwner, PluginLocator::FindPluginFile(kSynthName));
        host->Init();
        host->Setup();
        return host;
    }

    // Answers -1 when the host refuses the index, which lies outside the 0 to 1 of a real value
    // and so fails the comparisons.
    float Value(CFakeHostVST3& host, int index)
    {
        std::string name;
        float value = -1.0f;
        bool automatable = false;
        host.GetParameterInfo(index, name, value, automatable);
        return value;
    }

    // Asks for the size with a null buffer first, then for the bytes. What GetState does not write
    // keeps the value 0xAB, so two saves of the same state compare equal over their whole length.
    std::vector<uint8_t> Saved(CFakeHostVST3& host)
    {
        int32_t size = 0;
        EXPECT_EQ(host.GetState(size, nullptr), AAX_SUCCESS);
        std::vector<uint8_t> data(static_cast<size_t>(size), 0xAB);
        EXPECT_EQ(host.GetState(size, data.data()), AAX_SUCCESS);
        return data;
    }

    RecordingOwner mOwner;
};

TEST_F(FakeHostVST3Test, FindsTheBundleOnlyInItsFixedFolders)
{
    // Undoes the fixture's setting, so that the built-in folders are looked at here.
    PluginLocator::SetFoldersForTesting({});
    for (const std::string& candidate : PluginLocator::CandidateFiles(kSynthName))
    {
        ASSERT_EQ(candidate.front(), '/') << candidate;
        EXPECT_EQ(candidate.find("/./"), std::string::npos) << candidate;
        EXPECT_NE(candidate.find("/" + kSynthName + ".vst3/Contents/x86_64-linux/" + kSynthName + ".so"),
                  std::string::npos);
    }
    const auto defaults = PluginLocator::Folders();
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), "/usr/lib/vst3"), defaults.end());
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), "/usr/local/lib/vst3"), defaults.end());

    // Earlier folders win; a folder without the bundle is logged and skipped.
    SolvaneTest::LogCapture log;
    SolvaneTest::TempDir empty;
    PluginLocator::SetFoldersForTesting({empty.Path().string(), SOLVANE_TEST_SYNTH_FOLDER});
    EXPECT_EQ(PluginLocator::FindPluginFile(kSynthName),
              PluginLocator::BundleModule(SOLVANE_TEST_SYNTH_FOLDER, kSynthName));
    // Counted before the search for the missing plug-in, which passes the empty folder again.
    EXPECT_EQ(log.Count("fakehost", CLog::kWarning, "VST file not found on " + empty.Path().string()), 1);
    EXPECT_EQ(PluginLocator::FindPluginFile("NoSuchPlugin"), "");
}

TEST_F(FakeHostVST3Test, LoadsTheModuleAndDescribesItsParameters)
{
    CFakeHostVST3 host(&mOwner, PluginLocator::FindPluginFile(kSynthName));
    // Vendor and version come from the module and are known without Init. The version is given as
    // the plug-in writes it, without the V that the VST 2 host puts in front.
    EXPECT_EQ(host.GetVendor(), "Solvane Tests");
    EXPECT_EQ(host.GetVersion(), "1.2.3.4");
    EXPECT_EQ(host.GetUniqueId(), 0);
    EXPECT_EQ(host.GetParameterCount(), -1); // not before Init
    host.Init();
    host.Setup();
    ASSERT_EQ(host.GetParameterCount(), 2);

    const struct
    {
        int index;
        const char* name;
        float value;
    } expected[] = {{0, "Gain", 0.5f}, {1, "Tune", 0.5f}};
    for (const auto& e : expected)
    {
        std::string name;
        float value = -1.0f;
        bool automatable = false;
        EXPECT_TRUE(host.GetParameterInfo(e.index, name, value, automatable)) << e.name;
        EXPECT_EQ(name, e.name);
        EXPECT_FLOAT_EQ(value, e.value);
        EXPECT_TRUE(automatable);
    }
    std::string name = "kept";
    float value = 0.0f;
    bool automatable = false;
    // Index 2 is the first past the end. The call must fail and leave the caller's name as it was.
    EXPECT_FALSE(host.GetParameterInfo(2, name, value, automatable));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(host.GetChannelMode(), 1);
    EXPECT_EQ(host.GetBypassParameterId(), -1);
    EXPECT_EQ(host.GetBypassParameterIdText(), "");

    // Read back at once, since this goes to the controller and needs no block.
    host.SetControllerParameter(1, 0.25);
    EXPECT_FLOAT_EQ(Value(host, 1), 0.25f);
    host.Quit();
    EXPECT_EQ(host.GetParameterCount(), -1);
}

// Every call has to be harmless without a plug-in. The state is then just the 60 bytes declared
// over it, and the view size keeps the two different values passed in.
TEST_F(FakeHostVST3Test, AHostWithoutAModuleAnswersEmptyValues)
{
    SolvaneTest::LogCapture log;
    for (const char* path : {"", "/nonexistent/Nothing.so"})
    {
        CFakeHostVST3 host(&mOwner, path);
        host.Init();
        host.Setup();
        EXPECT_EQ(host.GetVendor(), "");
        EXPECT_EQ(host.GetVersion(), "");
        EXPECT_EQ(host.GetParameterCount(), -1);
        int32_t size = 0;
        EXPECT_EQ(host.GetState(size, nullptr), AAX_SUCCESS);
        EXPECT_EQ(size, 60);
        float width = 7.0f;
        float height = 9.0f;
        host.GetViewSize(width, height);
        EXPECT_EQ(width, 7.0f);
        EXPECT_EQ(height, 9.0f);
    }
    EXPECT_EQ(log.Count("bundle", CLog::kError, "Invalid Module /nonexistent/Nothing.so"), 1);
}

// Validation depends on the log level alone and must not decide whether the module is used. The
// info case logs nothing of it, and the missing file is validated and fails.
TEST_F(FakeHostVST3Test, TheValidatorRunsOnTheModuleOnlyWhileBundleLogsAtDebug)
{
    const std::string synth = PluginLocator::FindPluginFile(kSynthName);
    struct Case
    {
        const char* name;
        const char* config;
        std::string path;
        bool validated;
        bool passes;
    };
    const Case cases[] = {
        {"bundle at info", "LogInRelease 1\nbundle info\n", synth, false, false},
        {"bundle at debug", "LogInRelease 1\nbundle debug\n", synth, true, true},
        {"a file that is no module", "LogInRelease 1\nbundle debug\n", "/nonexistent/Nothing.so", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Has to exist before the host, because the validator runs in the constructor: its output
        // is counted right after that.
        SolvaneTest::LogCapture log(c.config);
        CFakeHostVST3 host(&mOwner, c.path);
        EXPECT_EQ(log.Count("bundle", CLog::kDebug, "Validating " + c.path), c.validated ? 1 : 0);
        EXPECT_EQ(log.Count("bundle", CLog::kDebug, "Validator result 0 for "), c.passes ? 1 : 0);
        EXPECT_EQ(log.Count("bundle", CLog::kDebug, "[passed] \"Vst3 Test Synth\": component initialised"),
                  c.passes ? 1 : 0);
        // Tells a failed validation from one that did not run, which has no passes either.
        EXPECT_EQ(log.Count("bundle", CLog::kDebug, "[FAILED] module loads"), c.validated && !c.passes ? 1 : 0);
        // Whatever it found, the module is loaded and served as always.
        host.Init();
        host.Setup();
        EXPECT_EQ(host.GetParameterCount(), c.path == synth ? 2 : -1);
        host.Quit();
    }
}

TEST_F(FakeHostVST3Test, SavesTheStateInTheChunkLayout)
{
    auto host = Started();
    // Controller and processor each hold their own gain, and the chunk has a block for each. Both
    // are told, so that both blocks can be expected to hold 0.25.
    host->SetControllerParameter(0, 0.25);
    host->AddInputChangeForProcessing(0, 0.25);
    std::vector<float> left(64), right(64);
    float* outs[] = {left.data(), right.data()};
    int32_t frames = 64;
    float sampleRate = 48000.0f;
    AAXMantle_AlgorithmContext context;
    context.mSampleRate = &sampleRate;
    context.mAudioOut = outs;
    context.mBufferLength = &frames;
    // Hands the queued change to the processor. Without this block the component's part would
    // still hold the default gain of 0.5.
    host->Process(context);

    int32_t size = 0;
    ASSERT_EQ(host->GetState(size, nullptr), AAX_SUCCESS);
    EXPECT_EQ(size, 16 + 16 + 60); // two doubles per block, declared with 60 bytes over

    std::vector<uint8_t> data(static_cast<size_t>(size), 0xAB);
    int32_t room = size;
    ASSERT_EQ(host->GetState(room, data.data()), AAX_SUCCESS);
    EXPECT_EQ(room, size);
    const std::vector<uint8_t> state = Doubles(0.25, 0.5);
    // The length 16 as four bytes, lowest first. It stands at offset 0 for the component and at 4
    // + 16 = 20 for the controller.
    const std::vector<uint8_t> header = {16, 0, 0, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), data.begin()));
    EXPECT_TRUE(std::equal(state.begin(), state.end(), data.begin() + 4));
    EXPECT_TRUE(std::equal(header.begin(), header.end(), data.begin() + 20));
    EXPECT_TRUE(std::equal(state.begin(), state.end(), data.begin() + 24));
    // Exactly 8 + N1 + N2 bytes are written.
    EXPECT_TRUE(std::all_of(data.begin() + 40, data.end(), [](uint8_t b) { return b == 0xAB; }));
}

TEST_F(FakeHostVST3Test, AStateThatGrewIsWrittenWhenItsBytesFitTheHostBuffer)
{
    // The host sized its buffer for a smaller state than the one there is now. The 8 + N1 + N2 =
    // 40 bytes written go in when the buffer holds them (the chunk then declares the buffer's
    // size); a buffer shorter than them is left alone.
    const struct
    {
        const char* what;
        int32_t room;
        AAX_Result result;
    } cases[] = {
        {"one byte less than declared", 16 + 16 + 60 - 1, AAX_SUCCESS},
        {"exactly the written bytes", 40, AAX_SUCCESS},
        {"one byte short of them", 39, AAX_ERROR_INCORRECT_CHUNK_SIZE},
    };
    auto host = Started();
    // The reference for both directions: its first 40 bytes are what each buffer should receive,
    // and the whole of it is what a later save should give.
    const std::vector<uint8_t> saved = Saved(*host);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> data(static_cast<size_t>(c.room), 0xCD);
        int32_t size = c.room;
        EXPECT_EQ(host->GetState(size, data.data()), c.result);
        EXPECT_EQ(size, c.room) << "never more than the buffer";
        if (c.result != AAX_SUCCESS)
        {
            EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0xCD; }));
            continue;
        }
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + 40, saved.begin()));
        EXPECT_TRUE(std::all_of(data.begin() + 40, data.end(), [](uint8_t b) { return b == 0xCD; }));
        // What was written reads back as the state.
        const std::vector<uint8_t> other = Chunk(Doubles(0.75, 0.125), Doubles(0.75, 0.125));
        ASSERT_EQ(host->SetState(static_cast<uint32_t>(other.size()), other.data()), AAX_SUCCESS);
        // The size passed is the whole buffer's, 91 in the first case, with 51 filler bytes at the
        // end. They do no harm because the chunk carries its own lengths, unlike the VST 2 one.
        ASSERT_EQ(host->SetState(static_cast<uint32_t>(size), data.data()), AAX_SUCCESS);
        EXPECT_EQ(Saved(*host), saved);
    }
}

// These chunks pass the length checks and fail only in the plug-in, hence
// AAX_ERROR_INVALID_ARGUMENT and not the chunk size error. Two empty states are refused here as
// well, while the VST 2 host accepts a chunk of 60 bytes as nothing to restore.
TEST_F(FakeHostVST3Test, AStateThePluginRefusesIsReportedAndKept)
{
    auto host = Started();
    const std::vector<uint8_t> good = Chunk(Doubles(0.125, 0.75), Doubles(0.125, 0.75));
    ASSERT_EQ(host->SetState(static_cast<uint32_t>(good.size()), good.data()), AAX_SUCCESS);
    const std::vector<uint8_t> before = Saved(*host);
    // Well-formed chunks whose states the plug-in cannot read.
    const struct
    {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"gain out of range", Chunk(Doubles(2.0, 0.5), Doubles(2.0, 0.5))},
        {"states too short", Chunk(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(8, 0))},
        {"empty states", Chunk({}, {})},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so the one expected message cannot come from the case
        // before.
        SolvaneTest::LogCapture log;
        EXPECT_EQ(host->SetState(static_cast<uint32_t>(c.data.size()), c.data.data()), AAX_ERROR_INVALID_ARGUMENT)
            << c.what;
        EXPECT_EQ(log.Count("fakehost", CLog::kError, "the plug-in refused its state"), 1) << c.what;
        EXPECT_EQ(Saved(*host), before) << c.what;
    }
}

TEST_F(FakeHostVST3Test, RestoresAChunkAndDropsChangesQueuedBeforeIt)
{
    auto host = Started();
    const std::vector<uint8_t> chunk = Chunk(Doubles(0.125, 0.75), Doubles(0.125, 0.75));
    host->AddInputChangeForProcessing(0, 1.0); // queued before the chunk: must not reach the block after it
    ASSERT_EQ(host->SetState(static_cast<uint32_t>(chunk.size()), chunk.data()), AAX_SUCCESS);
    EXPECT_FLOAT_EQ(Value(*host, 0), 0.125f);
    EXPECT_FLOAT_EQ(Value(*host, 1), 0.75f);

    std::vector<float> left(32), right(32);
    float* outs[] = {left.data(), right.data()};
    int32_t frames = 32;
    float sampleRate = 48000.0f;
    StoppedTransport transport;
    AAXMantle_AlgorithmContext context;
    context.mSampleRate = &sampleRate;
    context.mAudioOut = outs;
    context.mBufferLength = &frames;
    context.mTransport = &transport;
    host->Process(context);
    EXPECT_EQ(mOwner.mLatency, 0);
    // Counts from the start of the test, so Init, Setup and SetState have reported no latency; the
    // first block does.
    EXPECT_EQ(mOwner.mLatencyReports, 1);

    const std::vector<uint8_t> saved = Saved(*host);
    // 92 - 60 + 8 gives the 40 bytes compared next, which makes sure they exist.
    ASSERT_GE(saved.size(), chunk.size() - 60 + 8);
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + 40, saved.begin()));

    // A change queued after the chunk does reach the processor.
    host->AddInputChangeForProcessing(0, 1.0);
    host->Process(context);
    const std::vector<uint8_t> later = Saved(*host);
    // Gain from the new change, tune still from the chunk. Only the component's block is compared,
    // since this change was sent to the processor and not to the controller.
    const std::vector<uint8_t> expected = Doubles(1.0, 0.75);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), later.begin() + 4));
}

// The plug-in renders 600 frames in several blocks, but the owner hears of the latency once per
// Process call. The second call makes the count 2, so the report is repeated for each call and not
// limited to the first.
TEST_F(FakeHostVST3Test, AHostBlockCutIntoSeveralReportsTheLatencyOnce)
{
    auto host = Started();
    ASSERT_NE(host->GetLoader(), nullptr);
    std::vector<float> left(600), right(600);
    // The host's array has every channel of the layout; only the main pair is used here.
    float* outs[CFakeHostVST3::kHostOutputChannels] = {left.data(), right.data()};
    int32_t frames = 600; // three plug-in blocks
    float sampleRate = 48000.0f;
    AAXMantle_AlgorithmContext context;
    context.mSampleRate = &sampleRate;
    context.mAudioOut = outs;
    context.mBufferLength = &frames;
    host->Process(context);
    EXPECT_EQ(mOwner.mLatency, 0);
    EXPECT_EQ(mOwner.mLatencyReports, 1);
    host->Process(context);
    EXPECT_EQ(mOwner.mLatencyReports, 2);
}

TEST_F(FakeHostVST3Test, RefusesMalformedChunksAndKeepsTheState)
{
    auto host = Started();
    const std::vector<uint8_t> good = Chunk(Doubles(0.125, 0.75), Doubles(0.125, 0.75));
    ASSERT_EQ(host->SetState(static_cast<uint32_t>(good.size()), good.data()), AAX_SUCCESS);
    const std::vector<uint8_t> before = Saved(*host);

    // Builds a chunk with chosen lengths. The second one is written at 4 + n1, and only if it
    // fits: with n1 = 33 in 40 bytes just 7 remain for two lengths of 4, so it is left out.
    // Comparing n1 with the size first keeps the subtraction from wrapping.
    auto withN = [&](uint32_t n1, uint32_t n2, size_t size) {
        std::vector<uint8_t> d(size, 0x11);
        if (size >= 4)
            AAXStateChunk::WriteUInt32(d.data(), n1);
        if (n1 <= size && size - n1 >= 8)
            AAXStateChunk::WriteUInt32(d.data() + 4 + n1, n2);
        return d;
    };
    // The lengths miss the limit narrowly or by wrapping. In 40 bytes, 8 + 16 + 17 is 41, one too
    // many. With 0xFFFFFFF0 the sum is 8 more than 2^32, so in 32 bits it would come out as 8 and
    // seem to fit. The last case has 8 bytes of data but declares 7, and the declared size counts.
    const struct
    {
        const char* what;
        std::vector<uint8_t> data;
        uint32_t size;
    } cases[] = {
        {"empty", {}, 0},
        {"shorter than the header", std::vector<uint8_t>(7, 0), 7},
        {"component past the end", withN(100, 0, 40), 40},
        {"component one byte too long", withN(33, 0, 40), 40},
        {"component length near 2^32", withN(0xFFFFFFFFu, 0, 40), 40},
        {"controller past the end", withN(16, 17, 40), 40},
        {"controller length wraps the sum", withN(16, 0xFFFFFFF0u, 40), 40},
        {"size larger than the data says", withN(0, 0, 8), 7},
    };
    for (const auto& c : cases)
    {
        SolvaneTest::LogCapture log;
        EXPECT_EQ(host->SetState(c.size, c.data.empty() ? nullptr : c.data.data()), AAX_ERROR_INCORRECT_CHUNK_SIZE)
            << c.what;
        EXPECT_EQ(log.Count("fakehost", CLog::kError, "chunk refused"), 1) << c.what;
        // Compares the whole saved state after each refusal, so a chunk that was applied in part
        // before being refused would show.
        EXPECT_EQ(Saved(*host), before) << c.what;
    }
}

// Mutated chunks: every one is accepted exactly when its blocks lie inside it, and none crashes.
TEST_F(FakeHostVST3Test, MutatedChunksNeverCrash)
{
    auto host = Started();
    const std::vector<uint8_t> seed = Chunk(Doubles(0.25, 0.5), Doubles(0.25, 0.5));
    // A fixed seed gives the same numbers on each run, so the round named in a failure can be
    // repeated.
    std::mt19937 random(20261217);
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> data = seed;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            switch (random() % 4)
            {
            case 0:
                if (!data.empty())
                    data[random() % data.size()] = static_cast<uint8_t>(random());
                break;
            case 1: // lengths are where damage matters most
                // In the unmodified chunk the two lengths lie at offsets 0 to 3 and 20 to 23, and
                // each is picked half of the time. Once an edit has changed the first length, the
                // second is read from elsewhere.
                data[random() % 8 < 4 ? random() % 4 : 20 + random() % 4] = static_cast<uint8_t>(random());
                break;
            case 2:
                // May cut the chunk anywhere, down to nothing. The step after the switch fills it
                // up again.
                data.resize(random() % (data.size() + 1));
                break;
            default:
                data.resize(data.size() + random() % 64, static_cast<uint8_t>(random()));
                break;
            }
            // Done after every edit, because the next one may write to offset 23 and relies on at
            // least 24 bytes.
            if (data.size() < 24)
                data.resize(24, 0);
        }
        // The declared size is drawn separately, from 0 to all the bytes, so a chunk may also be
        // cut short without its data changing.
        const uint32_t size = static_cast<uint32_t>(random() % (data.size() + 1));
        // In 64 bits the sums below cannot wrap, so this reckoning stays right for any two lengths
        // the mutation produces.
        uint64_t n1 = 0;
        uint64_t n2 = 0;
        bool whole = size >= 8;
        if (whole)
        {
            n1 = AAXStateChunk::ReadUInt32(data.data());
            // Leaves room for the second length too, so that reading it at 4 + n1 stays inside the
            // declared size.
            whole = 8 + n1 <= size;
            if (whole)
            {
                n2 = AAXStateChunk::ReadUInt32(data.data() + 4 + n1);
                whole = 8 + n1 + n2 <= size;
            }
        }
        // The plug-in reads two doubles in 0..1 from each block; it refuses anything else.
        const auto readable = [&](uint64_t at, uint64_t n) {
            if (n < 16)
                return false;
            double v[2];
            std::memcpy(v, data.data() + at, 16);
            return v[0] >= 0.0 && v[0] <= 1.0 && v[1] >= 0.0 && v[1] <= 1.0;
        };
        // The lengths are judged before the contents: a chunk that is both cut short and
        // unreadable gives the size error. Both blocks have to be readable for the state to be
        // accepted.
        const AAX_Result expected = !whole                                           ? AAX_ERROR_INCORRECT_CHUNK_SIZE
                                    : readable(4, n1) && readable(8 + n1, n2) ? AAX_SUCCESS
                                                                                      : AAX_ERROR_INVALID_ARGUMENT;
        const AAX_Result result = host->SetState(size, data.data());
        EXPECT_EQ(result, expected) << "round " << round;
        (result == AAX_SUCCESS ? accepted : refused) += 1;
        // Checked after refusals too: whatever the chunk held, the controller must be left with a
        // gain in its range. A failed query gives -1 and is caught here as well.
        const float gain = Value(*host, 0);
        EXPECT_TRUE(gain >= 0.0f && gain <= 1.0f);
    }
    // Both outcomes were exercised.
    EXPECT_GT(accepted, 100);
    // Without these two limits the mutations could drift to one outcome only and the test would
    // still pass.
    EXPECT_GT(refused, 100);
}
}
