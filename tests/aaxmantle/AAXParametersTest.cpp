/*
 * Tests the wrapper from both of its ends: a fake AAX host drives it on one side and a scripted
 * plug-in answers on the other. Scripted joins the two, handing the plug-in to the wrapper but
 * keeping a raw pointer, so a test can script its behaviour and read its call log. A typical test
 * acts on one side, by automating, restoring a chunk or rendering a block, and checks what arrived
 * at the other. Evidence is exact text such as "controller 0 0.500000", result codes and sample
 * values; output buffers hold kUntouched until something writes them, which tells silence from no
 * output.
 */
#include "FakeAaxHost.h"
#include "ScriptedFakeHost.h"

#include "aaxmantle/src/AAXMantleDefines.h"
#include "aaxmantle/src/AAXMantle_Parameters.h"
#include "aaxmantle/src/CWrapperGUI.h"
#include "common/LogCapture.h"
#include "platform/aax/AAX_Registration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace SolvaneTest;

namespace
{
// Identifies the chunk holding the plug-in's own state, as against AAX_ControlsChunkID, which
// holds the wrapper's parameter values. It has to match the id the wrapper reports at chunk index
// 1.
constexpr AAX_CTypeID kProductChunk = AAX_FourCC('S', 'O', 'L', '3');

// One instance around a scripted plug-in, created by our AAX host from the wrapper's description.
struct Scripted
{
    // The configure callback runs before the instance exists, so parameters it adds are in place
    // when the wrapper initialises. Passing false for resetFields gives an instance whose context
    // fields were not reset, the state the silence test needs.
    explicit Scripted(const std::function<void(ScriptedFakeHost&)>& configure = {}, bool withPlugin = true,
                      AAX_EStemFormat input = AAX_eStemFormat_Stereo, bool resetFields = true)
    {
        GetEffectDescriptions(&mCollection);
        auto fake = std::make_unique<ScriptedFakeHost>();
        if (configure)
            configure(*fake);
        // Taken before the factory moves the object out, since fake is empty afterwards. Without a
        // plug-in the fake dies at the end of this constructor, so the pointer stays null and
        // tests must not follow it.
        mHost = withPlugin ? fake.get() : nullptr;
        mInstance = std::make_unique<HostInstance>(
            mCollection,
            [&]() -> AAX_IEffectParameters* {
                // The lambda captures the local fake by reference, so the host has to call it
                // while this constructor runs. It yields a plug-in once; a second call would pass
                // an empty pointer.
                return new AAXMantle_Parameters(withPlugin ? std::move(fake) : nullptr);
            },
            input, AAX_eStemFormat_Stereo, resetFields);
    }

    // The cast holds because the factory in the constructor creates exactly this type.
    AAXMantle_Parameters& Parameters() const { return *static_cast<AAXMantle_Parameters*>(mInstance->mParameters); }
    HostInstance& Host() const { return *mInstance; }
    // Meant for comparing two readings taken around an action, so the count reached during set-up
    // does not matter.
    int32_t Changes() const
    {
        int32_t changes = 0;
        mInstance->mParameters->GetNumberOfChanges(&changes);
        return changes;
    }

    // Declared before mInstance, so it is built first and destroyed last; the instance is
    // constructed from it.
    RecordedCollection mCollection;
    // Not an owner: the plug-in was handed to the wrapper, so the pointer must not be followed
    // once mInstance is reset.
    ScriptedFakeHost* mHost = nullptr;
    std::unique_ptr<HostInstance> mInstance;
};

// Gives parameters "0" to "7", automatable and exposed, at 0.25. The tolerance case in the host
// update test relies on that starting value.
void EightParameters(ScriptedFakeHost& h)
{
    for (int i = 0; i < 8; ++i)
        h.mParams.push_back({"P" + std::to_string(i), 0.25f, true, true});
}

// Builds the text the scripted plug-in logs for a value it receives. std::to_string writes six
// decimals, so ("audio", 3, 0.625) becomes "audio 3 0.625000"; a log format that differs by one
// character would no longer match.
std::string Call(const char* what, int index, double value)
{
    return std::string(what) + " " + std::to_string(index) + " " + std::to_string(value);
}
}

TEST(AAXParameters, PublishesTheMasterBypassAndEveryExposedParameter)
{
    // The two flags are automatable, then exposed. A parameter's id is its index as text, so
    // hiding index 1 leaves a gap and "Meter" is still "2", not "1".
    Scripted s([](ScriptedFakeHost& h) {
        h.mParams = {{"Cutoff", 0.25f, true, true}, {"Hidden", 0.5f, true, false}, {"Meter", 0.75f, false, true}};
    });
    HostInstance& host = s.Host();
    EXPECT_EQ(host.mInitializeResult, AAX_SUCCESS);
    EXPECT_EQ(host.ParameterIds(), (std::vector<std::string>{"MasterBypassID", "0", "2"}));

    struct Expect
    {
        const char* mId;
        const char* mName;
        int32_t mSteps;
        bool mAutomatable;
        double mValue;
        const char* mText;
    };
    // The bypass is a two-step switch with a text of its own, while plug-in parameters get 50
    // steps at set-up. "Meter" shows that a parameter closed to automation is still published.
    const Expect expected[] = {{"MasterBypassID", "Master Bypass", 2, true, 0.0, "bypass"},
                               {"0", "Cutoff", 50, true, 0.25, "0.25"},
                               {"2", "Meter", 50, false, 0.75, "0.75"}};
    for (const Expect& e : expected)
    {
        std::string name;
        std::string text;
        int32_t steps = 0;
        bool automatable = false;
        EXPECT_EQ(host.mParameters->GetParameterName(e.mId, &name), AAX_SUCCESS);
        host.mParameters->GetParameterNumberOfSteps(e.mId, &steps);
        host.mParameters->GetParameterIsAutomatable(e.mId, &automatable);
        host.mParameters->GetParameterValueString(e.mId, &text);
        EXPECT_EQ(name, e.mName) << e.mId;
        EXPECT_EQ(steps, e.mSteps) << e.mId;
        EXPECT_EQ(automatable, e.mAutomatable) << e.mId;
        EXPECT_NEAR(host.Value(e.mId), e.mValue, 1e-7) << e.mId;
        EXPECT_EQ(text, e.mText) << e.mId;
    }
    EXPECT_TRUE(s.mHost->Called("setup"));
    // The bypass state reached its context field as an integer.
    EXPECT_GE(host.mPackets, 1);
    EXPECT_EQ(host.mDataIn[0], 0);
    // No block is rendered in between: automating the bypass is enough to update the context
    // field.
    host.Automate("MasterBypassID", 1.0);
    EXPECT_EQ(host.mDataIn[0], 1);
}

TEST(AAXParameters, HostUpdatesReachThePluginOnlyWhenNewAndNotWhileItsEditorEdits)
{
    struct Case
    {
        const char* mWhat;
        const char* mEdited; // the parameter the plug-in's editor is editing meanwhile, if any
        const char* mId;
        double mValue;
        AAX_Result mResult;
        bool mReachesPlugin;
    };
    // 0.2500005 lies 5e-7 from the 0.25 the plug-in holds, inside the tolerance, so it is not sent
    // on. "0x" begins with a digit that a lenient parse would read as parameter 0, which is why
    // the checks below look at index 0 even for ids that are refused.
    const Case cases[] = {
        {"a new value", nullptr, "0", 0.5, AAX_SUCCESS, true},
        {"the value the plug-in holds, within 1e-6", nullptr, "0", 0.2500005, AAX_SUCCESS, false},
        {"during an edit of it in the plug-in's editor", "0", "0", 0.5, AAX_SUCCESS, false},
        {"during an edit of another parameter", "1", "0", 0.5, AAX_SUCCESS, true},
        {"an identifier no parameter has", nullptr, "99", 0.5, AAX_ERROR_INVALID_PARAMETER_ID, false},
        {"an identifier that is not a number", nullptr, "0x", 0.5, AAX_ERROR_INVALID_PARAMETER_ID, false},
    };
    for (const Case& k : cases)
    {
        // A fresh instance per case puts the parameters back at 0.25, so no case depends on the
        // one before.
        Scripted s(EightParameters);
        // Switching forwarding off for an id is how an open edit is announced. It holds back that
        // parameter alone, as the case editing "1" while "0" moves shows.
        if (k.mEdited)
            s.Parameters().SetForwardChanges(k.mEdited, false);
        const int32_t changesBefore = s.Changes();
        EXPECT_EQ(s.Host().Automate(k.mId, k.mValue), k.mResult) << k.mWhat;
        // A host change has two destinations, the plug-in's controller and its audio side, and
        // must reach both or neither.
        EXPECT_EQ(s.mHost->Called(Call("controller", 0, k.mValue)), k.mReachesPlugin) << k.mWhat;
        EXPECT_EQ(s.mHost->Called(Call("audio", 0, k.mValue)), k.mReachesPlugin) << k.mWhat;
        if (k.mResult == AAX_SUCCESS)
        {
            // The AAX side takes the value in every case.
            EXPECT_DOUBLE_EQ(s.Host().Value(k.mId), k.mValue) << k.mWhat;
            EXPECT_EQ(s.Changes(), changesBefore + 1) << k.mWhat;
        }
    }
}

TEST(AAXParameters, AnEditInThePluginsEditorGoesToTheHostAndIsNotEchoedBack)
{
    Scripted s(EightParameters);
    // Called through the interface rather than the concrete class, as the plug-in side would.
    IFakeHostOwner& owner = s.Parameters();
    // What the VST 3 host side does for beginEdit, performEdit and endEdit.
    owner.TouchParameter("3");
    // Forwarding goes off before the value is set and on again after the release. With it on,
    // setting 0.625 would count as a host change and be sent back to the plug-in that produced it.
    owner.SetForwardChanges("3", false);
    owner.SetParameterNormalizedValue("3", 0.625);
    owner.ReleaseParameter("3");
    owner.SetForwardChanges("3", true);

    // The request list is compared whole, so an extra request or another order fails as well as a
    // missing one.
    EXPECT_EQ(s.Host().mRequests, (std::vector<std::string>{"touch 3", "set 3 0.625000", "release 3"}));
    EXPECT_DOUBLE_EQ(s.Host().Value("3"), 0.625);
    EXPECT_FALSE(s.mHost->Called(Call("controller", 3, 0.625)));
    EXPECT_FALSE(s.mHost->Called(Call("audio", 3, 0.625)));
}

TEST(AAXParameters, MasterBypassAndThePluginsBypassFollowEachOther)
{
    Scripted s([](ScriptedFakeHost& h) {
        EightParameters(h);
        // Makes the last of the eight parameters the plug-in's own bypass. The number and the text
        // must name the same parameter.
        h.mBypassId = 7;
        h.mBypassText = "7";
    });
    HostInstance& host = s.Host();

    host.Automate("MasterBypassID", 1.0);
    EXPECT_TRUE(s.mHost->Called(Call("controller", 7, 1.0)));
    EXPECT_TRUE(s.mHost->Called(Call("audio", 7, 1.0)));
    EXPECT_EQ(host.mDataIn[0], 1);

    // Drops the requests caused by the first half, so the list compared below holds just what the
    // next change triggers.
    host.mRequests.clear();
    // Now the plug-in's parameter moves and the master bypass has to follow. Exactly one request
    // is expected: the master's new value must not set off a further round.
    host.Automate("7", 0.0);
    EXPECT_EQ(host.mRequests, std::vector<std::string>{"set MasterBypassID 0.000000"});
    EXPECT_DOUBLE_EQ(host.Value("MasterBypassID"), 0.0);
    EXPECT_EQ(host.mDataIn[0], 0);
}

TEST(AAXParameters, RefreshReplacesOnlyParametersWhoseNameOrFlagChanged)
{
    Scripted s([](ScriptedFakeHost& h) {
        // One parameter per outcome: index 0 stays as it is, 1 is renamed, 2 is hidden and 3 loses
        // its automatable flag.
        h.mParams = {{"Same", 0.1f, true, true}, {"Old", 0.2f, true, true}, {"Gone", 0.3f, true, true},
                     {"Flag", 0.4f, true, true}};
    });
    s.mHost->mParams[1].mName = "New";
    s.mHost->mParams[2].mExposed = false;
    s.mHost->mParams[3].mAutomatable = false;
    s.Parameters().RefreshParameters();

    HostInstance& host = s.Host();
    // Hiding "2" does not renumber what follows: "3" keeps its id, which stays tied to the
    // plug-in's index.
    EXPECT_EQ(host.ParameterIds(), (std::vector<std::string>{"MasterBypassID", "0", "1", "3"}));
    // The step count tells a kept parameter from a replaced one: those published at set-up have 50
    // steps, those recreated by the refresh 128. "Same" still at 50 proves it was left alone.
    const std::map<std::string, std::pair<std::string, int32_t>> expected = {
        {"0", {"Same", 50}}, {"1", {"New", 128}}, {"3", {"Flag", 128}}};
    for (const auto& [id, nameSteps] : expected)
    {
        std::string name;
        int32_t steps = 0;
        host.mParameters->GetParameterName(id.c_str(), &name);
        host.mParameters->GetParameterNumberOfSteps(id.c_str(), &steps);
        EXPECT_EQ(name, nameSteps.first) << id;
        EXPECT_EQ(steps, nameSteps.second) << id;
    }
}

TEST(AAXParameters, ChunksAreFoundByIndexAndIdAndRefuseWhatTheyDoNotKnow)
{
    Scripted s(EightParameters);
    AAX_IEffectParameters& p = *s.Host().mParameters;
    int32_t count = 0;
    p.GetNumberOfChunks(&count);
    EXPECT_EQ(count, 2);

    // Index 2 is one past the last chunk. The call fails there, yet still overwrites the id with
    // 0.
    const std::pair<AAX_CTypeID, AAX_Result> byIndex[] = {
        {AAX_FourCC('e', 'l', 'c', 'k'), AAX_SUCCESS}, {kProductChunk, AAX_SUCCESS}, {0, AAX_ERROR_INVALID_CHUNK_INDEX}};
    for (int32_t i = 0; i < 3; ++i)
    {
        // A start value that is none of the expected ids, so an id left unwritten shows up. The
        // size of 99 further down serves the same end.
        AAX_CTypeID id = 12345;
        EXPECT_EQ(p.GetChunkIDFromIndex(i, &id), byIndex[i].second) << i;
        EXPECT_EQ(id, byIndex[i].first) << i;
    }

    const AAX_CTypeID unknown = AAX_FourCC('n', 'o', 'p', 'e');
    uint32_t size = 99;
    EXPECT_EQ(p.GetChunkSize(unknown, &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    // A chunk is a header followed by its data, so the buffer needs room for both, while fSize
    // counts the data alone.
    std::vector<char> buffer(sizeof(AAX_SPlugInChunk) + 64, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(buffer.data());
    chunk->fSize = 64;
    EXPECT_EQ(p.GetChunk(unknown, chunk), AAX_ERROR_INVALID_CHUNK_ID);
    // The controls chunk is written only in the size the host was told.
    EXPECT_EQ(p.GetChunk(AAX_ControlsChunkID, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
}

TEST(AAXParameters, ChunksRoundTripThePluginStateAndTheControls)
{
    Scripted s(EightParameters);
    HostInstance& host = s.Host();
    s.mHost->mState = {'a', 'b', 'c'};
    std::vector<char> product;
    ASSERT_EQ(host.SaveChunk(kProductChunk, product), AAX_SUCCESS);
    const auto* saved = reinterpret_cast<const AAX_SPlugInChunk*>(product.data());
    // The three state bytes and not the header: "abc" gives 3.
    EXPECT_EQ(saved->fSize, 3);
    EXPECT_EQ(std::string(saved->fData, 3), "abc");
    // Overwritten so that the restore has something to bring back; otherwise the comparison would
    // pass without it.
    s.mHost->mState = {'x'};
    EXPECT_EQ(host.RestoreChunk(kProductChunk, product), AAX_SUCCESS);
    EXPECT_EQ(s.mHost->mState, (std::vector<char>{'a', 'b', 'c'}));

    host.Automate("2", 0.75);
    host.Automate("MasterBypassID", 1.0);
    std::vector<char> controls;
    ASSERT_EQ(host.SaveChunk(AAX_ControlsChunkID, controls), AAX_SUCCESS);
    const auto* header = reinterpret_cast<const AAX_SPlugInChunk*>(controls.data());
    EXPECT_STREQ(header->fName, "Complete Controls State");
    // Both values move away from the saved ones, 0.75 and 1.0, so finding those again is the work
    // of the restore.
    host.Automate("2", 0.125);
    host.Automate("MasterBypassID", 0.0);
    ASSERT_EQ(host.RestoreChunk(AAX_ControlsChunkID, controls), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(host.Value("2"), 0.75);
    EXPECT_DOUBLE_EQ(host.Value("MasterBypassID"), 1.0);
    // Restored values go to the plug-in as any host change does.
    EXPECT_TRUE(s.mHost->Called(Call("controller", 2, 0.75)));
    EXPECT_EQ(host.mDataIn[0], 1);

    // Data cut short changes nothing.
    std::vector<char> cut(controls.begin(), controls.end() - 5);
    // The header is shortened along with the buffer, so the chunk is consistent in itself and must
    // be refused for its length compared with what the wrapper expects.
    reinterpret_cast<AAX_SPlugInChunk*>(cut.data())->fSize -= 5;
    // Differs from the 0.75 inside the cut data, so a restore that applied some values before
    // giving up would be noticed.
    host.Automate("2", 0.5);
    EXPECT_EQ(host.RestoreChunk(AAX_ControlsChunkID, cut), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_DOUBLE_EQ(host.Value("2"), 0.5);
}

TEST(AAXParameters, AnInstanceWithoutAPluginHasOnlyTheBypassAndLeavesEverythingAlone)
{
    Scripted s({}, false);
    HostInstance& host = s.Host();
    EXPECT_EQ(host.ParameterIds(), std::vector<std::string>{"MasterBypassID"});

    // Filled with a recognisable byte, so that anything written into the header or the data shows
    // in the comparison with the copy.
    std::vector<char> buffer(sizeof(AAX_SPlugInChunk) + 8, 'q');
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(buffer.data());
    chunk->fSize = 8;
    const std::vector<char> before = buffer;
    // Having no plug-in is not an error to the host: saving reports success and leaves the buffer
    // as it was.
    EXPECT_EQ(host.mParameters->GetChunk(kProductChunk, chunk), AAX_SUCCESS);
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(host.mParameters->SetChunk(kProductChunk, chunk), AAX_SUCCESS);

    host.Render(64);
    // Without a plug-in the outputs are not even cleared, unlike in the silent cases of the next
    // test.
    for (int32_t c = 0; c < HostInstance::kOutputs; ++c)
        EXPECT_EQ(host.mOut[c][0], HostInstance::kUntouched) << c;
}

TEST(AAXProcess, SilenceWhileAChunkLoadsAndBeforeTheInstanceIsKnown)
{
    auto expectSilence = [](HostInstance& host, const char* what) {
        for (int32_t c = 0; c < HostInstance::kOutputs; ++c)
        {
            // Silence means that channels 0 to 31 are zeroed while the ones above stay unwritten.
            // Checking samples 0 and 63 covers both ends of the 64-frame block.
            const float expected = c < 32 ? 0.0f : HostInstance::kUntouched;
            EXPECT_EQ(host.mOut[c][0], expected) << what << ", channel " << c;
            EXPECT_EQ(host.mOut[c][63], expected) << what << ", channel " << c;
        }
    };

    Scripted unknown(EightParameters, true, AAX_eStemFormat_Stereo, false);
    unknown.Host().Render(64);
    expectSilence(unknown.Host(), "before field 10 was reset");
    EXPECT_EQ(unknown.mHost->mProcessed, 0);

    Scripted loading(EightParameters);
    HostInstance& host = loading.Host();
    // An ordinary block first: it shows that this instance does produce sound (1.0), so later
    // silence has to come from the loading, and it brings mProcessed to 1.
    host.Render(64);
    EXPECT_EQ(host.mOut[0][0], 1.0f);
    bool rendered = false;
    // The plug-in calls this from inside its state restore, so the block is rendered exactly while
    // the load is under way, with no second thread and no timing to get right.
    loading.mHost->mDuringSetState = [&] {
        // Wipes the 1.0 left by the first block, so the zeros checked later must have been written
        // by this render.
        for (auto& buffer : host.mOut)
            std::fill(buffer.begin(), buffer.end(), HostInstance::kUntouched);
        host.Render(64);
        rendered = true;
    };
    std::vector<char> chunk;
    host.SaveChunk(kProductChunk, chunk);
    ASSERT_EQ(host.RestoreChunk(kProductChunk, chunk), AAX_SUCCESS);
    // Without this the silence checks would say nothing about loading, since the callback might
    // not have run.
    ASSERT_TRUE(rendered);
    expectSilence(host, "while the chunk loads");
    EXPECT_EQ(loading.mHost->mProcessed, 1);
    EXPECT_FALSE(loading.Parameters().IsChunkLoading());
    host.Render(64);
    EXPECT_EQ(loading.mHost->mProcessed, 2);
    EXPECT_EQ(host.mOut[0][0], 1.0f);
}

TEST(AAXProcess, BypassCopiesTheInputUnlessThePluginBypassesItself)
{
    constexpr float U = HostInstance::kUntouched;
    struct Case
    {
        const char* mWhat;
        int32_t mMode;
        int32_t mPluginBypass;
        bool mProcessed;
        float mOut[4]; // channels 0-3 after the block
    };
    // The inputs are 0.5 on the left and -0.5 on the right. With mono input the left sample feeds
    // both main outputs; with mono output the second channel of a pair is left alone, hence U at 1
    // and 3. When the plug-in bypasses itself it still processes, and it writes 1.0 to channel 0
    // only.
    const Case cases[] = {
        {"stereo in and out", 1, -1, false, {0.5f, -0.5f, 0.0f, 0.0f}},
        {"mono in, stereo out", 2, -1, false, {0.5f, 0.5f, 0.0f, 0.0f}},
        {"mono in and out", 0, -1, false, {0.5f, U, 0.0f, U}},
        {"the plug-in's own bypass", 1, 7, true, {1.0f, U, U, U}},
    };
    for (const Case& k : cases)
    {
        Scripted s([&](ScriptedFakeHost& h) {
            EightParameters(h);
            h.mChannelMode = k.mMode;
            // A value of -1 stands for a plug-in without a bypass parameter; 7 names the last of
            // the eight.
            h.mBypassId = k.mPluginBypass;
            h.mBypassText = std::to_string(k.mPluginBypass);
        });
        HostInstance& host = s.Host();
        std::fill(host.mIn[0].begin(), host.mIn[0].end(), 0.5f);
        std::fill(host.mIn[1].begin(), host.mIn[1].end(), -0.5f);
        host.Automate("MasterBypassID", 1.0);
        ASSERT_EQ(host.mDataIn[0], 1) << k.mWhat;
        host.Render(64);
        EXPECT_EQ(s.mHost->mProcessed > 0, k.mProcessed) << k.mWhat;
        for (int32_t c = 0; c < 4; ++c)
        {
            EXPECT_EQ(host.mOut[c][0], k.mOut[c]) << k.mWhat << ", channel " << c;
            EXPECT_EQ(host.mOut[c][63], k.mOut[c]) << k.mWhat << ", channel " << c;
        }
        // The last aux stem is never written by the procedure itself.
        EXPECT_EQ(host.mOut[33][0], U) << k.mWhat;
        // Channel 30 is looked at rather than 31 because in mono just the first channel of a pair
        // is cleared. When the plug-in handled the block, nothing cleared the outputs, so 31 is
        // still untouched.
        EXPECT_EQ(host.mOut[k.mProcessed ? 31 : 30][0], k.mProcessed ? U : 0.0f) << k.mWhat;
    }
}

TEST(AAXProcess, AnExceptionIsLoggedAndEndsTheCall)
{
    // The two kinds throw different things: the log shows a message for the first, "the plug-in
    // failed", and the fixed text "not ours" for the second.
    for (int32_t kind : {1, 2})
    {
        LogCapture log("LogInRelease 1\nprocess error\n");
        Scripted first(EightParameters);
        Scripted second([&](ScriptedFakeHost& h) {
            EightParameters(h);
            h.mThrowInProcess = kind;
        });
        Scripted third(EightParameters);
        // All three instances go into one call of the procedure. The second one throws, so the
        // first has been rendered, and the third is neither processed nor silenced.
        HostInstance::RenderAll({&first.Host(), &second.Host(), &third.Host()}, 64);
        EXPECT_EQ(first.mHost->mProcessed, 1) << kind;
        EXPECT_EQ(second.mHost->mProcessed, 1) << kind;
        EXPECT_EQ(third.mHost->mProcessed, 0) << kind;
        EXPECT_EQ(third.Host().mOut[0][0], HostInstance::kUntouched) << kind;
        EXPECT_EQ(log.Count("process", CLog::kError, "Exception in Process - "), 1) << kind;
        EXPECT_EQ(log.Count("process", CLog::kError, kind == 1 ? "the plug-in failed" : "not ours"), 1) << kind;
    }
}

TEST(AAXEntryPoints, NoExceptionFromThePluginReachesTheHost)
{
    struct Case
    {
        const char* mThrowFrom;
        std::function<AAX_Result(Scripted&)> mCall;
    };
    // Pairs a plug-in call that throws with a host entry point that leads to it. "info", for
    // instance, is reached by automating a parameter.
    const std::vector<Case> cases = {
        {"info", [](Scripted& s) { return s.Host().Automate("1", 0.5); }},
        {"get state",
         [](Scripted& s) {
             uint32_t size = 0;
             return s.Host().mParameters->GetChunkSize(kProductChunk, &size);
         }},
        {"set state",
         [](Scripted& s) {
             std::vector<char> chunk(sizeof(AAX_SPlugInChunk) + 4, 0);
             reinterpret_cast<AAX_SPlugInChunk*>(chunk.data())->fSize = 4;
             return s.Host().RestoreChunk(kProductChunk, chunk);
         }},
        {"timer", [](Scripted& s) { return s.Host().mParameters->TimerWakeup(); }},
        {"create gui", [](Scripted& s) { return s.Host().mGui->SetViewContainer(&s.Host().mContainer); }},
    };
    for (const Case& k : cases)
    {
        Scripted s(EightParameters);
        // Set after construction, so the instance comes up normally and just the call under test
        // meets the exception.
        s.mHost->mThrowFrom = k.mThrowFrom;
        // Starts as success, so an entry point that swallowed the exception without reporting it
        // would fail the check.
        AAX_Result result = AAX_SUCCESS;
        EXPECT_NO_THROW(result = k.mCall(s)) << k.mThrowFrom;
        EXPECT_EQ(result, AAX_ERROR_UNKNOWN_EXCEPTION) << k.mThrowFrom;
        // Matters most for "set state": a loading flag left on by the exception would keep the
        // instance silent from then on.
        EXPECT_FALSE(s.Parameters().IsChunkLoading()) << k.mThrowFrom;
        // Stops the throwing before the instance is torn down at the end of this round.
        s.mHost->mThrowFrom.clear();
    }

    // Set-up and tear-down too: the instance comes up and goes away.
    Scripted setup([](ScriptedFakeHost& h) {
        EightParameters(h);
        h.mThrowFrom = "setup";
    });
    EXPECT_EQ(setup.Host().mInitializeResult, AAX_ERROR_UNKNOWN_EXCEPTION);
    // The plug-in is still there although initialising failed, so it can be told to throw once
    // more, this time while it is shut down.
    setup.mHost->mThrowFrom = "quit";
    EXPECT_NO_THROW(setup.mInstance.reset());
}

TEST(AAXEditorBridge, OpensClosesAndReopensThePluginEditorAndForwardsSizeAndTimer)
{
    Scripted s(EightParameters);
    HostInstance& host = s.Host();
    AAX_IEffectGUI& gui = *host.mGui;
    // The log also holds calls such as "setup"; this keeps the four that concern the editor, in
    // their order.
    auto guiCalls = [&] {
        std::vector<std::string> calls;
        for (const std::string& call : s.mHost->mCalls)
            if (call == "create gui" || call == "close gui" || call == "view size" || call == "timer")
                calls.push_back(call);
        return calls;
    };

    // With no editor open, asking for the size succeeds and leaves the point alone. 3 and 4 cannot
    // be mistaken for the 640 by 480 reported once it is open.
    AAX_Point point;
    point.vert = 3.0f;
    point.horz = 4.0f;
    EXPECT_EQ(gui.GetViewSize(&point), AAX_SUCCESS);
    EXPECT_EQ(point.vert, 3.0f);
    EXPECT_EQ(point.horz, 4.0f);

    EXPECT_EQ(gui.SetViewContainer(&host.mContainer), AAX_SUCCESS);
    EXPECT_EQ(s.mHost->mContainer, &host.mContainer);
    EXPECT_EQ(gui.GetViewSize(&point), AAX_SUCCESS);
    EXPECT_EQ(point.horz, 640.0f);
    EXPECT_EQ(point.vert, 480.0f);
    EXPECT_EQ(gui.TimerWakeup(), AAX_SUCCESS);
    EXPECT_EQ(gui.SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui.SetViewContainer(&host.mContainer), AAX_SUCCESS);
    // The size was asked for twice but "view size" appears once: the request made before the
    // editor opened never got to the plug-in.
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"create gui", "view size", "timer", "close gui", "create gui"}));
    EXPECT_EQ(static_cast<CWrapperGUI&>(gui).GetFakeHost(), s.mHost);
}

TEST(AAXEditorBridge, WithoutAPluginEveryCallSucceedsAndDoesNothing)
{
    LogCapture log("LogInRelease 1\ngui debug\n");
    Scripted s({}, false);
    HostInstance& host = s.Host();
    AAX_IEffectGUI& gui = *host.mGui;
    AAX_Point point;
    point.vert = 3.0f;
    point.horz = 4.0f;
    EXPECT_EQ(gui.SetViewContainer(&host.mContainer), AAX_SUCCESS);
    EXPECT_EQ(gui.GetViewSize(&point), AAX_SUCCESS);
    EXPECT_EQ(point.vert, 3.0f);
    EXPECT_EQ(point.horz, 4.0f);
    EXPECT_EQ(gui.TimerWakeup(), AAX_SUCCESS);
    EXPECT_EQ(gui.SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(static_cast<CWrapperGUI&>(gui).GetFakeHost(), nullptr);
    // The container was still created and deleted on the wrapper's side; just the step into the
    // plug-in was left out.
    EXPECT_EQ(log.Count("gui", CLog::kDebug, "CWrapperGUI::CreateViewContainer"), 1);
    EXPECT_EQ(log.Count("gui", CLog::kDebug, "CWrapperGUI::DeleteViewContainer"), 1);
}

TEST(AAXMantleLogger, DestroyingOneInstanceKeepsTheLoggerTheOthersShare)
{
    LogCapture log("LogInRelease 1\nparameters info\n");
    // The count is shared by the whole process, so this also requires that earlier tests destroyed
    // their instances.
    ASSERT_EQ(AAXMantle_Parameters::LiveInstances(), 0);
    auto* a = new AAXMantle_Parameters(nullptr);
    auto* b = new AAXMantle_Parameters(nullptr);
    delete a;
    // The remaining instance still logs through the configured logger.
    delete b;
    // Two lines are expected, one per destructor. Had deleting the first instance released the
    // shared logger, the second line would be missing.
    EXPECT_EQ(log.Count("parameters", CLog::kInfo, "~AAXMantle_Parameters"), 2);
    EXPECT_EQ(AAXMantle_Parameters::LiveInstances(), 0);
    // The last one lets the logger go: later lines no longer reach this capture.
    CLog::GetInstance()->Log("parameters", CLog::kError, "after the last instance");
    EXPECT_EQ(log.Count("parameters", CLog::kError, "after the last instance"), 0);
}
