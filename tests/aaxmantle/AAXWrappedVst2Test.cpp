// The AAX wrapper of a build that hosts its plug-in through VST 2: found in its folder, described to
// the AAX host, played, automated and saved through the AAX calls.
#include "FakeAaxHost.h"
#include "PluginExport.h"
#include "vst2plugin/Vst2Record.h"

#include "aaxmantle/src/AAXMantle_Parameters.h"
#include "aaxmantle/src/PluginLocator.h"
#include "platform/aax/AAX_Registration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SolvaneTest;

namespace
{
constexpr AAX_CTypeID kProductChunk = AAX_FourCC('S', 'O', 'L', '3');

// An AAX instance of a wrapper built for VST 2, with its plug-in searched for in `folder`.
class WrappedVst2
{
public:
    explicit WrappedVst2(const std::string& folder)
    {
        PluginLocator::SetFoldersForTesting({folder});
        if (GetEffectDescriptions(&mCollection) != AAX_SUCCESS)
            return;
        mInstance = std::make_unique<HostInstance>(mCollection, [] {
            return new AAXMantle_Parameters(AAXMantle_Parameters::PluginFormat{"vst"});
        });
    }
    ~WrappedVst2()
    {
        mInstance.reset();
        PluginLocator::SetFoldersForTesting({});
    }

    HostInstance& Host() { return *mInstance; }
    bool Ready() const { return mInstance != nullptr; }

private:
    RecordedCollection mCollection;
    std::unique_ptr<HostInstance> mInstance;
};
}

TEST(AAXWrappedVst2, TheRecordingPluginIsPublishedPlayedAutomatedAndSaved)
{
    const std::string folder = std::string(SOLVANE_AS_PLUGIN_FOLDER) + "/vst2";
    WrappedVst2 wrapped(folder);
    ASSERT_TRUE(wrapped.Ready());
    HostInstance& host = wrapped.Host();
    auto recordOf = FindPluginExport<Vst2RecordFunction>(PluginLocator::Vst2Module(folder, "Solvane V3"),
                                                         "RecordingVst2Record");
    ASSERT_NE(recordOf, nullptr) << "the wrapper hosts the plug-in file of its folder";
    Vst2Record* record = recordOf();

    EXPECT_EQ(host.ParameterIds(), (std::vector<std::string>{"MasterBypassID", "0", "1", "2", "3"}));
    std::string name;
    host.mParameters->GetParameterName("1", &name);
    EXPECT_EQ(name, "Param B");
    EXPECT_FLOAT_EQ(record->mSampleRate, 48000.0f);

    // A note reaches the plug-in, and its output the main pair; the stems are silent.
    host.mMidiIn.Add(0x90, 69, 100, 12);
    host.Render(256);
    ASSERT_EQ(record->mEventCount, 1);
    EXPECT_EQ(record->mEvents[0].midiData[1], 69);
    EXPECT_EQ(record->mEvents[0].deltaFrames, 12);
    EXPECT_EQ(host.mOut[0][100], 0.25f);
    EXPECT_EQ(host.mOut[1][100], 0.5f);
    EXPECT_EQ(host.mOut[2][100], 0.0f);

    // The host's automation reaches the plug-in's parameter.
    EXPECT_EQ(host.Automate("2", 0.625), AAX_SUCCESS);
    EXPECT_FLOAT_EQ(record->mParams[2], 0.625f);

    // The plug-in's chunk goes into the product chunk, 60 bytes more declared, and comes back.
    for (int i = 0; i < 100; ++i)
        record->mChunk[i] = static_cast<unsigned char>(i * 3);
    record->mChunkSize = 100;
    std::vector<char> chunk;
    ASSERT_EQ(host.SaveChunk(kProductChunk, chunk), AAX_SUCCESS);
    EXPECT_EQ(reinterpret_cast<const AAX_SPlugInChunk*>(chunk.data())->fSize, 160);
    record->mChunkSize = 0;
    ASSERT_EQ(host.RestoreChunk(kProductChunk, chunk), AAX_SUCCESS);
    ASSERT_EQ(record->mChunkSize, 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(record->mChunk[i], static_cast<unsigned char>(i * 3)) << i;

    // A chunk too short to be one is refused through the AAX call as well.
    std::vector<char> tooShort(sizeof(AAX_SPlugInChunk) + 59, 0);
    reinterpret_cast<AAX_SPlugInChunk*>(tooShort.data())->fSize = 59;
    const int calls = record->mSetChunkCalls;
    EXPECT_EQ(host.RestoreChunk(kProductChunk, tooShort), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(record->mSetChunkCalls, calls);
}

TEST(AAXWrappedVst2, WithoutThePluginFileTheWrapperHasNoHost)
{
    WrappedVst2 wrapped(std::string(SOLVANE_AS_PLUGIN_FOLDER) + "/synth");
    ASSERT_TRUE(wrapped.Ready());
    HostInstance& host = wrapped.Host();
    EXPECT_EQ(host.ParameterIds(), (std::vector<std::string>{"MasterBypassID"}));
    host.Render(64);
    EXPECT_EQ(host.mOut[0][0], HostInstance::kUntouched) << "nothing is rendered without a plug-in";
}
