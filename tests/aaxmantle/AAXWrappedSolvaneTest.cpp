// The instrument's own plug-in bundle behind the AAX wrapper: found, accepted and played.
#include "FakeAaxHost.h"

#include "aaxmantle/src/AAXMantle_Parameters.h"
#include "aaxmantle/src/PluginLocator.h"
#include "aaxmantle/src/vst3/AAXStateChunk.h"
#include "aaxmantle/src/vst3/CFakeHostVST3.h"
#include "aaxmantle/src/vst3/CVST3Loader.h"
#include "common/LogCapture.h"
#include "platform/aax/AAX_Registration.h"
#include "solvanev/SolvanePluginHost.h"

#include "tools/vst3-host/HostLeakChecks.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace SolvaneTest;

#ifdef SOLVANE_VST3_BUNDLE
TEST(AAXWrappedSolvane, TheInstrumentPlaysANoteAtItsPitchThroughTheWrapper)
{
    PluginLocator::SetFoldersForTesting({std::filesystem::path(PrivateBundle::Get().Path()).parent_path().string()});
    RecordedCollection collection;
    ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
    {
        HostInstance host(collection);
        // The master bypass and the instrument's host-visible parameters.
        EXPECT_GT(host.ParameterIds().size(), 10u);

        constexpr int32_t kBlock = 256;
        constexpr int32_t kBlocks = 48000 / kBlock;
        std::vector<float> left;
        for (int32_t b = 0; b < kBlocks; ++b)
        {
            if (b == 4)
                host.mMidiIn.Add(0x90, 69, 100, 10);
            host.Render(kBlock);
            left.insert(left.end(), host.mOut[0].begin(), host.mOut[0].begin() + kBlock);
        }
        const size_t noteStart = 5 * kBlock;
        EXPECT_LT(Rms(left, 0, 4 * kBlock), 1e-6) << "silence before the note";
        const double level = Rms(left, noteStart + 4800, left.size());
        EXPECT_GT(level, 0.02) << "the note is heard";
        EXPECT_LT(level, 1.0);
        EXPECT_NEAR(FundamentalByAutocorrelation(left, noteStart + 4800, left.size(), 48000.0), 440.0, 440.0 * 0.005);
    }
    PluginLocator::SetFoldersForTesting({});
}

namespace
{
constexpr AAX_CTypeID kProductChunk = AAX_FourCC('S', 'O', 'L', '3');
constexpr int32_t kBlock = 256;
constexpr double kRate = 48000.0;

// One AAX instance of the shipped wrapper, hosting the instrument's bundle through VST 3.
class WrappedSolvane
{
public:
    WrappedSolvane()
    {
        PluginLocator::SetFoldersForTesting(
            {std::filesystem::path(PrivateBundle::Get().Path()).parent_path().string()});
        if (GetEffectDescriptions(&mCollection) != AAX_SUCCESS)
            return;
        mInstance = std::make_unique<HostInstance>(mCollection);
        mHost = dynamic_cast<CFakeHostVST3*>(static_cast<AAXMantle_Parameters*>(mInstance->mParameters)->GetFakeHost());
    }
    ~WrappedSolvane()
    {
        mInstance.reset();
        PluginLocator::SetFoldersForTesting({});
    }

    bool Ready() const { return mInstance && mHost && mHost->GetLoader(); }
    HostInstance& Host() { return *mInstance; }
    CFakeHostVST3& FakeHost() { return *mHost; }

    // The AAX identifier of the parameter the host shows by this name, or "".
    std::string IdOf(const std::string& name) const
    {
        for (const std::string& id : mInstance->ParameterIds())
        {
            std::string shown;
            mInstance->mParameters->GetParameterName(id.c_str(), &shown);
            if (shown == name)
                return id;
        }
        return {};
    }

    std::vector<float> Play(int32_t blocks)
    {
        std::vector<float> left;
        for (int32_t b = 0; b < blocks; ++b)
        {
            mInstance->Render(kBlock);
            left.insert(left.end(), mInstance->mOut[0].begin(), mInstance->mOut[0].begin() + kBlock);
        }
        return left;
    }

    // Half a second of the held note, after a tenth of a second for the change to settle.
    double PitchNow()
    {
        Play(static_cast<int32_t>(kRate / 10) / kBlock);
        const std::vector<float> left = Play(static_cast<int32_t>(kRate / 2) / kBlock);
        return PreciseFundamental(left, 0, left.size(), kRate);
    }

    // The chunk data as the fake host writes it into a buffer of the declared size.
    std::vector<uint8_t> State(uint8_t fill = 0)
    {
        int32_t size = 0;
        if (mHost->GetState(size, nullptr) != AAX_SUCCESS)
            return {};
        std::vector<uint8_t> data(static_cast<size_t>(size), fill);
        if (mHost->GetState(size, data.data()) != AAX_SUCCESS)
            return {};
        return data;
    }

private:
    RecordedCollection mCollection;
    std::unique_ptr<HostInstance> mInstance;
    CFakeHostVST3* mHost = nullptr;
};

double Cents(double hz, double reference)
{
    return 1200.0 * std::log2(hz / reference);
}
}

TEST(AAXWrappedSolvane, TheBundleReportsItsMakerVersionParametersAndSavesInTheChunkLayout)
{
    WrappedSolvane wrapped;
    ASSERT_TRUE(wrapped.Ready());
    CFakeHostVST3& host = wrapped.FakeHost();
    EXPECT_EQ(host.GetVendor(), "Velmora");
    EXPECT_EQ(host.GetVersion(), "3.9.1.1843");
    EXPECT_EQ(host.GetUniqueId(), 0);

    // The published parameters are the plug-in's, by index, each with its title.
    const std::vector<std::string> ids = wrapped.Host().ParameterIds();
    ASSERT_GT(ids.size(), 150u);
    EXPECT_EQ(ids.front(), "MasterBypassID");
    int published = 0;
    for (int32_t i = 0; i < host.GetParameterCount(); ++i)
    {
        std::string name;
        float value = -1.0f;
        bool automatable = false;
        if (!host.GetParameterInfo(i, name, value, automatable))
            continue;
        ++published;
        ASSERT_LT(static_cast<size_t>(published), ids.size());
        EXPECT_EQ(ids[static_cast<size_t>(published)], std::to_string(i));
        std::string shown;
        wrapped.Host().mParameters->GetParameterName(ids[static_cast<size_t>(published)].c_str(), &shown);
        EXPECT_EQ(shown, name) << i;
    }
    EXPECT_EQ(static_cast<size_t>(published) + 1, ids.size());
    EXPECT_NE(wrapped.IdOf("Master Tune"), "");

    // N1, the component state, N2, the controller state; the size declares 52 bytes more.
    uint32_t declared = 0;
    ASSERT_EQ(wrapped.Host().mParameters->GetChunkSize(kProductChunk, &declared), AAX_SUCCESS);
    const std::vector<uint8_t> data = wrapped.State(0xAB);
    ASSERT_EQ(data.size(), declared);
    const uint32_t n1 = AAXStateChunk::ReadUInt32(data.data());
    ASSERT_LE(8u + n1, data.size());
    const uint32_t n2 = AAXStateChunk::ReadUInt32(data.data() + 4 + n1);
    EXPECT_GT(n1, 0u);
    EXPECT_EQ(declared, n1 + n2 + 60);
    EXPECT_TRUE(std::all_of(data.begin() + 8 + n1 + n2, data.end(), [](uint8_t b) { return b == 0xAB; }))
        << "only 8 + N1 + N2 bytes are written";
    // Both blocks hold the same state of this plug-in.
    ASSERT_EQ(n1, n2);
    EXPECT_TRUE(std::equal(data.begin() + 4, data.begin() + 4 + n1, data.begin() + 8 + n1));
}

TEST(AAXWrappedSolvane, AutomationEditsBypassAndChunksActOnTheNoteHeard)
{
    LogCapture log("LogInRelease 1\nparameters debug\n");
    WrappedSolvane wrapped;
    ASSERT_TRUE(wrapped.Ready());
    HostInstance& host = wrapped.Host();
    const std::string tune = wrapped.IdOf("Master Tune");
    ASSERT_NE(tune, "");
    const auto index = static_cast<Steinberg::Vst::ParamID>(std::stoi(tune));

    host.mMidiIn.Add(0x90, 69, 100, 0);
    EXPECT_NEAR(Cents(wrapped.PitchNow(), 440.0), 0.0, 3.0);

    // The host automates the master tune to its top: the note goes up.
    ASSERT_EQ(host.Automate(tune.c_str(), 1.0), AAX_SUCCESS);
    const double up = Cents(wrapped.PitchNow(), 440.0);
    EXPECT_GT(up, 40.0);
    EXPECT_LT(up, 110.0);

    // An edit in the plug-in's own editor (its controller takes the value, then tells the host):
    // the host hears of it and answers it without sending it back, and the note follows.
    host.mRequests.clear();
    CVST3Loader& loader = *wrapped.FakeHost().GetLoader();
    loader.beginEdit(index);
    loader.GetController()->setParamNormalized(index, 0.0);
    loader.performEdit(index, 0.0);
    loader.endEdit(index);
    EXPECT_EQ(host.mRequests,
              (std::vector<std::string>{"touch " + tune, "set " + tune + " 0.000000", "release " + tune}));
    EXPECT_EQ(log.Count("parameters", CLog::kDebug, "Parameter " + tune + " was changed from GUI"), 1);
    EXPECT_DOUBLE_EQ(host.Value(tune.c_str()), 0.0);
    const double down = Cents(wrapped.PitchNow(), 440.0);
    EXPECT_LT(down, -40.0);
    EXPECT_NEAR(down, -up, 10.0) << "the tune's range is the same both ways";

    // Saved down, moved up, restored: down again (the note played anew after the restore).
    std::vector<char> chunk;
    ASSERT_EQ(host.SaveChunk(kProductChunk, chunk), AAX_SUCCESS);
    ASSERT_EQ(host.Automate(tune.c_str(), 1.0), AAX_SUCCESS);
    EXPECT_NEAR(Cents(wrapped.PitchNow(), 440.0), up, 3.0);
    ASSERT_EQ(host.RestoreChunk(kProductChunk, chunk), AAX_SUCCESS);
    host.mMidiIn.Add(0x80, 69, 0, 0);
    host.mMidiIn.Add(0x90, 69, 100, 1);
    EXPECT_NEAR(Cents(wrapped.PitchNow(), 440.0), down, 3.0);

    // The master bypass: the instrument has no bypass of its own, so the input goes through.
    EXPECT_EQ(wrapped.FakeHost().GetBypassParameterId(), -1);
    for (int32_t i = 0; i < HostInstance::kMaxFrames; ++i)
    {
        host.mIn[0][static_cast<size_t>(i)] = 0.25f * std::sin(0.01f * static_cast<float>(i));
        host.mIn[1][static_cast<size_t>(i)] = -0.5f * std::sin(0.02f * static_cast<float>(i));
    }
    ASSERT_EQ(host.Automate("MasterBypassID", 1.0), AAX_SUCCESS);
    host.Render(kBlock);
    for (size_t c = 0; c < 2; ++c)
        EXPECT_TRUE(std::equal(host.mIn[c].begin(), host.mIn[c].begin() + kBlock, host.mOut[c].begin())) << c;
    ASSERT_EQ(host.Automate("MasterBypassID", 0.0), AAX_SUCCESS);
    std::fill(host.mIn[0].begin(), host.mIn[0].end(), 0.0f);
    std::fill(host.mIn[1].begin(), host.mIn[1].end(), 0.0f);
    EXPECT_NEAR(Cents(wrapped.PitchNow(), 440.0), down, 3.0) << "the note plays on after the bypass";
}

TEST(AAXWrappedSolvane, MalformedChunksAreRefusedAndTheSoundKept)
{
    WrappedSolvane wrapped;
    ASSERT_TRUE(wrapped.Ready());
    HostInstance& host = wrapped.Host();
    const std::vector<uint8_t> before = wrapped.State();
    ASSERT_GT(before.size(), 68u);
    const uint32_t n1 = AAXStateChunk::ReadUInt32(before.data());

    const auto withLengths = [&](uint32_t first, uint32_t second) {
        std::vector<uint8_t> data = before;
        AAXStateChunk::WriteUInt32(data.data(), first);
        AAXStateChunk::WriteUInt32(data.data() + 4 + n1, second);
        return data;
    };
    const uint32_t room = static_cast<uint32_t>(before.size()) - 8;
    // Lengths that fit, states that are no states.
    std::vector<uint8_t> garbage = before;
    for (size_t i = 4; i < garbage.size(); ++i)
        if (i < 4 + n1 || i >= 8 + n1)
            garbage[i] = static_cast<uint8_t>((i * 131 + 7) & 0xFF);
    const struct
    {
        const char* mWhat;
        std::vector<uint8_t> mData;
        AAX_Result mResult;
    } cases[] = {
        {"shorter than the two lengths", std::vector<uint8_t>(7, 0), AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"component past the end", withLengths(static_cast<uint32_t>(before.size()), n1),
         AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"component length near 2^32", withLengths(0xFFFFFFFFu, n1), AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"controller past the end", withLengths(n1, room - n1 + 1), AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"controller length wraps the sum", withLengths(n1, 0xFFFFFFFFu - n1), AAX_ERROR_INCORRECT_CHUNK_SIZE},
        // The plug-in refuses it, and the host hears so.
        {"states that are no states", garbage, AAX_ERROR_INVALID_ARGUMENT},
    };
    for (const auto& c : cases)
    {
        std::vector<char> chunk(sizeof(AAX_SPlugInChunk) + c.mData.size(), 0);
        auto* header = reinterpret_cast<AAX_SPlugInChunk*>(chunk.data());
        header->fSize = static_cast<int32_t>(c.mData.size());
        std::memcpy(header->fData, c.mData.data(), c.mData.size());
        EXPECT_EQ(host.RestoreChunk(kProductChunk, chunk), c.mResult) << c.mWhat;
        EXPECT_EQ(wrapped.State(), before) << c.mWhat << ": the state is kept";
    }
    host.mMidiIn.Add(0x90, 69, 100, 0);
    EXPECT_NEAR(Cents(wrapped.PitchNow(), 440.0), 0.0, 3.0);
}

namespace
{
// A window of the host's, on a display of its own, in which the editor is embedded.
class HostWindow : public AAX_IViewContainer
{
public:
    HostWindow()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (!mDisplay)
            return;
        // As hosts do, an X error of any connection in the process is noted, not fatal.
        mPreviousHandler = XSetErrorHandler([](Display*, XErrorEvent*) {
            ++sErrors;
            return 0;
        });
        mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 100, 100, 0, 0, 0);
        XMapWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    ~HostWindow() override
    {
        if (!mDisplay)
            return;
        XDestroyWindow(mDisplay, mWindow);
        XCloseDisplay(mDisplay);
        XSetErrorHandler(mPreviousHandler);
    }

    bool Ready() const { return mDisplay != nullptr; }
    int32_t GetType() override { return eViewContainer_Type_X11; }
    void* GetPtr() override { return reinterpret_cast<void*>(mWindow); }
    AAX_Result SetViewSize(AAX_Point& size) override
    {
        mSizes.push_back(size);
        return AAX_SUCCESS;
    }

    // Waits, for at most two seconds, until the window holds that many child windows.
    bool HasChildren(unsigned wanted)
    {
        unsigned count = 0;
        for (int i = 0; i < 200; ++i)
        {
            XSync(mDisplay, False);
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            count = 0;
            if (XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count) && children)
                XFree(children);
            if (count == wanted)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::vector<AAX_Point> mSizes;
    static inline int sErrors = 0;

private:
    XErrorHandler mPreviousHandler = nullptr;
    Display* mDisplay = nullptr;
    Window mWindow = 0;
};
}

TEST(AAXWrappedSolvane, TheEditorBridgeEmbedsThePluginsEditorAndClosesIt)
{
    HostWindow window;
    if (!window.Ready())
        GTEST_SKIP() << "no X display";
    WrappedSolvane wrapped;
    ASSERT_TRUE(wrapped.Ready());
    AAX_IEffectGUI& gui = *wrapped.Host().mGui;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(gui.SetViewContainer(&window), AAX_SUCCESS);
        // The editor draws through OpenGL: what Mesa keeps for the process is named, not ours.
        HostLeakChecks::KeepOpenGLDriversLoaded();
        EXPECT_TRUE(window.HasChildren(1)) << "the editor's window is inside the host's";
        AAX_Point size;
        size.horz = -1.0f;
        size.vert = -1.0f;
        EXPECT_EQ(gui.GetViewSize(&size), AAX_SUCCESS);
        // One of the editor's sizes (its "GUI Size").
        const std::pair<float, float> sizes[] = {{900, 585}, {1050, 683}, {1200, 780}, {1350, 878}, {1500, 975}};
        EXPECT_NE(std::find(std::begin(sizes), std::end(sizes), std::make_pair(size.horz, size.vert)), std::end(sizes))
            << size.horz << " x " << size.vert;
        EXPECT_EQ(gui.TimerWakeup(), AAX_SUCCESS);
        ASSERT_EQ(gui.SetViewContainer(nullptr), AAX_SUCCESS);
        EXPECT_TRUE(window.HasChildren(0)) << "closed, the editor leaves the host's window";
    }
    // With the editor closed the size stays the caller's.
    AAX_Point untouched;
    untouched.horz = -1.0f;
    untouched.vert = -1.0f;
    EXPECT_EQ(gui.GetViewSize(&untouched), AAX_SUCCESS);
    EXPECT_EQ(untouched.horz, -1.0f);
}
#endif
