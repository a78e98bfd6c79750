/*
 * Drives a real VST3 module through CFakeHostVST3 and compares what the module recorded with what
 * the test fed in. The fixture finds the module, lets the host load it, clears the module's record
 * through an exported function and only then runs Init and Setup. Tests then change the shared
 * context, transport or record between Process calls. Results come back on two paths: the record
 * shows what reached the plug-in, and Owner shows what the wrapper reported to the AAX side.
 */
#include "PluginExport.h"

#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/IFakeHostOwner.h"
#include "aaxmantle/src/PluginLocator.h"
#include "aaxmantle/src/vst3/CFakeHostVST3.h"
#include "aaxmantle/src/vst3/CVST3Loader.h"
#include "common/AllocationCounter.h"
#include "platform/aax/AAX_ITransport.h"
#include "recorder/EffectRecord.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using SolvaneTest::EffectRecord;

namespace
{
class Owner : public IFakeHostOwner
{
public:
    bool GetSampleRate(double& rate) override
    {
        rate = mRate;
        return mRate > 0.0;
    }
    void SetSignalLatency(int samples) override { mLatency = samples; }
    void TouchParameter(const std::string&) override {}
    void ReleaseParameter(const std::string&) override {}
    void SetParameterNormalizedValue(const std::string& id, double value) override { mValues[id] = value; }
    void SetForwardChanges(const std::string&, bool) override {}
    void RefreshParameters() override { ++mRefreshes; }

    double mRate = 96000.0;
    // -1 means that no latency has been reported yet; a test can set it back to -1 to tell a fresh
    // report from an old one.
    int mLatency = -1;
    int mRefreshes = 0;
    std::map<std::string, double> mValues;
};

class Transport : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* tempo) const override { *tempo = 90.0; return AAX_SUCCESS; }
    AAX_Result GetCurrentMeter(int32_t* n, int32_t* d) const override { *n = 7; *d = 8; return AAX_SUCCESS; }
    AAX_Result IsTransportPlaying(bool* playing) const override { *playing = mPlaying; return AAX_SUCCESS; }
    // AAX counts 960000 ticks to a quarter note, so 2400000 ticks are the 2.5 quarter notes
    // expected in mProjectTimeMusic.
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override { *ticks = 2400000; return AAX_SUCCESS; }
    AAX_Result GetCurrentNativeSampleLocation(int64_t* s) const override { *s = 44100; return AAX_SUCCESS; }
    bool mPlaying = true;
};

// The recording module hosted through the wrapper, with its record reset before Init.
class VST3LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PluginLocator::SetFoldersForTesting({SOLVANE_RECORDER_FOLDER});
        mPath = PluginLocator::FindPluginFile("RecordingEffect");
        ASSERT_FALSE(mPath.empty());
        mHost = std::make_unique<CFakeHostVST3>(&mOwner, mPath);
        // The lookup finds only a module that is already loaded, so it has to follow the host's
        // constructor. It also has to come before Init, because clearing the record later would
        // wipe the initialize and connect counts that the tests check.
        auto function = SolvaneTest::FindPluginExport<SolvaneTest::RecordFunction>(mPath, "RecordingEffectRecord");
        ASSERT_NE(function, nullptr);
        mRecord = function();
        *mRecord = EffectRecord{};
        mHost->Init();
        mHost->Setup();
        for (auto& b : mIn)
            b.assign(64, 0.0f);
        for (auto& b : mOut)
            b.assign(64, 0.0f);
        for (int i = 0; i < 3; ++i)
            mInPtrs[i] = mIn[i].data();
        for (int i = 0; i < 2; ++i)
            mOutPtrs[i] = mOut[i].data();
        // The context holds pointers into the fixture, not copies, so a test that changes
        // mTransport or mFrames changes what the next Process call sees.
        mContext.mSampleRate = &mSampleRate;
        mContext.mAudioIn = mInPtrs;
        mContext.mAudioOut = mOutPtrs;
        mContext.mBufferLength = &mFrames;
        mContext.mTransport = &mTransport;
    }

    void TearDown() override
    {
        mHost.reset();
        PluginLocator::SetFoldersForTesting({});
    }

    Owner mOwner;
    // The same path is given to the host and to FindPluginExport, so both refer to the same loaded
    // module.
    std::string mPath;
    std::unique_ptr<CFakeHostVST3> mHost;
    EffectRecord* mRecord = nullptr;
    std::vector<float> mIn[3];
    std::vector<float> mOut[2];
    float* mInPtrs[3] = {};
    float* mOutPtrs[2] = {};
    int32_t mFrames = 64;
    float mSampleRate = 96000.0f;
    Transport mTransport;
    AAXMantle_AlgorithmContext mContext;
};

TEST_F(VST3LoaderTest, ChoosesTheAudioClassAndBringsOneObjectUpAsAHostWould)
{
    EXPECT_EQ(mHost->GetVersion(), "2.0.1"); // the audio class, not the controller listed before it
    EXPECT_EQ(mRecord->mInitializeCalls, 1);
    EXPECT_STREQ(mRecord->mHostName, "Velmora AAX Mantle");
    EXPECT_EQ(mRecord->mConnectCalls, 2);
    // Component and controller are one object here, so both connect calls hand the object to
    // itself.
    EXPECT_EQ(mRecord->mConnectedToItself, 2);
    EXPECT_EQ(mRecord->mMessagesAllocated, 2);
    // Starts as a non-null value, so the null check below proves that a refused request clears the
    // pointer. The request is refused because it names the message class but asks for the
    // attribute list interface.
    void* object = reinterpret_cast<void*>(1);
    Steinberg::TUID cid;
    Steinberg::Vst::IMessage::iid.toTUID(cid);
    Steinberg::TUID other;
    Steinberg::Vst::IAttributeList::iid.toTUID(other);
    EXPECT_EQ(mHost->GetLoader()->createInstance(cid, other, &object), Steinberg::kResultFalse);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(mRecord->mSetupRate, 96000.0);
    EXPECT_EQ(mRecord->mSetupMaxBlock, CVST3Loader::kMaxBlock);
    EXPECT_EQ(mRecord->mActivations, 1);
    EXPECT_STREQ(mRecord->mProcessingLog, "");

    mHost->Quit();
    EXPECT_EQ(mRecord->mTerminateCalls, 1);
    EXPECT_EQ(mRecord->mDeactivations, 1);
}

TEST_F(VST3LoaderTest, PublishesOnlyParametersThatAreNeitherHiddenNorReadOnly)
{
    const struct
    {
        int index;
        const char* name;
        bool published;
        bool automatable;
    } expected[] = {{0, "Level", true, true}, {1, "Meter", false, false}, {2, "Bypass", true, true},
                    {3, "Hidden", false, false}};
    // The count includes the parameters that are not published, so an index here is the plug-in's
    // own parameter index and has no gaps.
    ASSERT_EQ(mHost->GetParameterCount(), 4);
    for (const auto& e : expected)
    {
        std::string name;
        float value = -1.0f;
        // Starts as the opposite of the expected value, so an output left unwritten fails the
        // check, also for the parameters that are refused.
        bool automatable = !e.automatable;
        EXPECT_EQ(mHost->GetParameterInfo(e.index, name, value, automatable), e.published) << e.name;
        EXPECT_EQ(name, e.name);
        EXPECT_EQ(automatable, e.automatable) << e.name;
    }
    EXPECT_EQ(mHost->GetBypassParameterId(), 2);
    EXPECT_EQ(mHost->GetBypassParameterIdText(), "2");
    EXPECT_EQ(mHost->GetLoader()->GetMeterParameterId(), 1);
}

TEST_F(VST3LoaderTest, BindsChannelsByChannelModeAndSideChain)
{
    int32_t side0 = 0;
    // An index into mAudioIn: 2 selects mInPtrs[2], the channel after the two main inputs. Index 0
    // counts as no side chain, just like a null pointer, although mInPtrs[0] exists.
    int32_t side2 = 2;
    // nullptr here: a channel the host's layout leaves out, bound to a buffer of the wrapper's
    // (never a null pointer the plug-in could read or write, never one of the host's channels).
    const struct
    {
        int32_t mode;
        int32_t* side;
        float* in1;  // second main input channel
        float* out1; // second main output channel
        float* sideChannel;
    } cases[] = {
        {1, nullptr, mInPtrs[1], mOutPtrs[1], nullptr},
        {0, &side0, nullptr, nullptr, nullptr},
        {2, &side2, nullptr, mOutPtrs[1], mInPtrs[2]},
        {1, &side2, mInPtrs[1], mOutPtrs[1], mInPtrs[2]},
    };
    auto expectBound = [&](float* bound, float* expected, const char* what, int mode) {
        if (expected)
        {
            EXPECT_EQ(bound, expected) << what << ", mode " << mode;
            return;
        }
        EXPECT_NE(bound, nullptr) << what << ", mode " << mode;
        // A substitute buffer must differ from all five of the host's channels. Were it one of
        // them, the plug-in would read another channel's signal or write over it.
        for (float* p : {mInPtrs[0], mInPtrs[1], mInPtrs[2], mOutPtrs[0], mOutPtrs[1]})
            EXPECT_NE(bound, p) << what << ", mode " << mode;
    };
    for (const auto& c : cases)
    {
        mHost->GetLoader()->SetChannelMode(c.mode);
        mContext.mSideChainIndex = c.side;
        mHost->Process(mContext);
        EXPECT_EQ(mRecord->mMainIn[0], mInPtrs[0]) << "mode " << c.mode;
        expectBound(mRecord->mMainIn[1], c.in1, "second input", c.mode);
        EXPECT_EQ(mRecord->mMainOut[0], mOutPtrs[0]) << "mode " << c.mode;
        expectBound(mRecord->mMainOut[1], c.out1, "second output", c.mode);
        expectBound(mRecord->mSideIn[0], c.sideChannel, "side chain", c.mode);
        // The side chain is a single host channel, so both sides of the plug-in's stereo
        // side-chain bus are bound to the same pointer.
        expectBound(mRecord->mSideIn[1], c.sideChannel, "side chain", c.mode);
        // The bus stays stereo in every mode; a mono mode changes only where its second channel
        // points.
        EXPECT_EQ(mRecord->mMainInChannels, 2);
    }
    EXPECT_EQ(mOwner.mLatency, 7);
}

TEST_F(VST3LoaderTest, CarriesTheTransportAndRestartsProcessingOnceWhenItStops)
{
    mHost->Process(mContext);
    EXPECT_EQ(mRecord->mNumSamples, 64);
    // 0x2600 is 0x200 for a valid musical position, 0x400 for a valid tempo and 0x2000 for a valid
    // time signature.
    EXPECT_EQ(mRecord->mContextState, 0x2600u | Steinberg::Vst::ProcessContext::kPlaying);
    mHost->Process(mContext);
    mTransport.mPlaying = false;
    mHost->Process(mContext);
    mHost->Process(mContext);
    // One digit for each change of the processing state: 1 at the first block, then 0 and 1 at the
    // first stopped block. The second playing block and the second stopped block add nothing.
    EXPECT_STREQ(mRecord->mProcessingLog, "101");
    EXPECT_EQ(mRecord->mProcessCalls, 4);
    // Stopped: still tempo, meter and musical position, without the playing flag.
    EXPECT_EQ(mRecord->mContextState, 0x2600u);
    EXPECT_EQ(mRecord->mTempo, 90.0);
    EXPECT_EQ(mRecord->mTimeSigNumerator, 7);
    EXPECT_EQ(mRecord->mTimeSigDenominator, 8);
    EXPECT_EQ(mRecord->mProjectTimeMusic, 2.5);
    EXPECT_EQ(mRecord->mProjectTimeSamples, 44100);
}

TEST_F(VST3LoaderTest, ABlockAllocatesNothing)
{
    mRecord->mOutputChange = 0.75;
    mHost->Process(mContext); // the first block starts processing
    // The changes are queued before the counter exists, so it covers only the two Process calls:
    // the first one has the queued changes to deliver, and both have an output change to collect.
    for (int i = 0; i < 3; ++i)
        mHost->AddInputChangeForProcessing(0, 0.1 * i);
    SolvaneTest::AllocationCounter counter;
    mHost->Process(mContext);
    mHost->Process(mContext);
    EXPECT_EQ(counter.Count(), 0u);
}

TEST_F(VST3LoaderTest, OutputChangesReachTheControllerOnTheTimerAndInputChangesTheBlock)
{
    mHost->AddInputChangeForProcessing(0, 0.3);
    mHost->AddInputChangeForProcessing(2, 1.0);
    mRecord->mOutputChange = 0.75;
    mHost->Process(mContext);
    EXPECT_EQ(mRecord->mInputChangeQueues, 2);
    Steinberg::Vst::IEditController* controller = mHost->GetLoader()->GetController();
    // Still the default: neither the queued input change of 0.3 nor the plug-in's output change of
    // 0.75 touches the controller during the block. TimerWakeup carries the output change over.
    EXPECT_EQ(controller->getParamNormalized(0), 0.5);
    EXPECT_EQ(mHost->TimerWakeup(), 0);
    EXPECT_EQ(controller->getParamNormalized(0), 0.75);
    mRecord->mOutputChange = -1.0;
    mHost->Process(mContext);
    // The earlier block used up both queued changes, so they are not sent a second time.
    EXPECT_EQ(mRecord->mInputChangeQueues, 0);
}

TEST_F(VST3LoaderTest, RestartFlagsAreAnsweredAsHandled)
{
    CVST3Loader& loader = *mHost->GetLoader();
    EXPECT_EQ(loader.restartComponent(0), Steinberg::kResultFalse);
    EXPECT_EQ(loader.restartComponent(Steinberg::Vst::kReloadComponent), Steinberg::kResultFalse);
    mOwner.mLatency = -1;
    EXPECT_EQ(loader.restartComponent(Steinberg::Vst::kLatencyChanged), Steinberg::kResultOk);
    EXPECT_EQ(mOwner.mLatency, 7);
    // Parameter 3 is hidden, yet its value is among the four passed to the owner below: a value
    // refresh does not filter by what is published.
    mHost->SetControllerParameter(3, 0.625);
    EXPECT_EQ(loader.restartComponent(Steinberg::Vst::kParamValuesChanged), Steinberg::kResultOk);
    // Checked before the lookup by key, because operator[] on a map would add a missing "3" and
    // change the size.
    EXPECT_EQ(mOwner.mValues.size(), 4u);
    EXPECT_EQ(mOwner.mValues["3"], 0.625);
    EXPECT_EQ(loader.restartComponent(Steinberg::Vst::kParamTitlesChanged), Steinberg::kResultOk);
    // One refresh in total, so the latency and value restarts above caused none.
    EXPECT_EQ(mOwner.mRefreshes, 1);
    EXPECT_EQ(loader.restartComponent(Steinberg::Vst::kIoChanged), Steinberg::kResultOk);
    mHost->Process(mContext);
    EXPECT_EQ(mRecord->mMainOut[0], mOutPtrs[0]);
}
}
