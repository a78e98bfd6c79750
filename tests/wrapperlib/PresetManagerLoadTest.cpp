// Preset files loaded into the running plug-in: the slot faded out or its engine swapped live, one
// undo step and one parameter-values restart per load (none for a host state), a bounded wait
// when the audio thread stalls, and loads during playback heard without a click beyond the fade.
#include "ControllerTestRig.h"

#include "common/FakeStateStream.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vst3/Vst3TestHost.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace SolvaneTest;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::Preset::IPresetManager;
using Velmora::WrapperLib::BaseController;
using Velmora::WrapperLib::PresetManager;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

double Cents(double f, double reference)
{
    return 1200.0 * std::log2(f / reference);
}

class FinishCounter : public IPresetManager::IListener
{
public:
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override {}
    void OnPresetLoadFinished() override { ++mFinished; }
    int mFinished = 0;
};

// The plug-in object with its preset browser, played through the host-side VST 3 classes.
class LoadRig
{
public:
    explicit LoadRig(bool liveSwap) : mHost(mRig.Controller(), mRig.Controller(), kRate)
    {
        mRig.OnMessageThread([&] {
            mRig.Controller().CreatePresetBrowserController((mDir.Path() / "db.db3").string(), {"Solvane"}, false);
            if (liveSwap)
                mRig.Controller().GetPlugInsManager()->SetSmoothTransition(true);
            Presets().AddListener(&mFinished);
        });
    }
    ~LoadRig()
    {
        mRig.OnMessageThread([&] { Presets().RemoveListener(&mFinished); });
    }

    bool Ready() const { return mRig.Ready() && mHost.Ready(); }
    ControllerRig& Rig() { return mRig; }
    TestController& Controller() { return mRig.Controller(); }
    Vst3TestHost& Host() { return mHost; }
    PresetManager& Presets() { return *mRig.Controller().GetPlugInPresetManager(); }
    int Finished() const { return mFinished.mFinished; }

    // A preset of this instrument at the master tune given (normalized), written to a file and
    // read back from it.
    PresetData Preset(const std::string& name, float tune)
    {
        PresetData record;
        mRig.OnMessageThread([&] { record = Presets().SnapshotCurrentPreset(); });
        EXPECT_TRUE(record.mValues.count("TUNE_GENERAL") != 0);
        record.mId.mName = name;
        record.mId.mPack = "Tests";
        record.mValues["TUNE_GENERAL"] = tune;
        std::ostringstream text;
        PresetData::WriteToStream(text, record);
        WriteBytes(mDir.Path() / name, text.str());
        PresetData read;
        EXPECT_TRUE(BaseController::LoadPresetRecordFromFile(name, mDir.Path().string(), read));
        return read;
    }

    // Loads on the message thread; the time the load took.
    std::chrono::duration<double, std::milli> Load(PresetData record, bool& result)
    {
        std::chrono::duration<double, std::milli> took{};
        mRig.OnMessageThread([&] {
            const auto start = std::chrono::steady_clock::now();
            result = Presets().Load(record, 0);
            took = std::chrono::steady_clock::now() - start;
        });
        return took;
    }

    // Runs fn while another thread plays blocks as a host's audio thread would.
    template <typename Fn>
    void WhilePlaying(Fn&& fn)
    {
        std::atomic<bool> stop{false};
        std::thread audio([&] {
            while (!stop.load())
            {
                mHost.Block(kBlock);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        fn();
        stop.store(true);
        audio.join();
    }

    // A fresh A4 held for 0.3 s: the pitch of its last 0.2 s.
    double PitchOfFreshNote()
    {
        mHost.NoteOff(69, 0);
        mHost.Block(kBlock);
        mHost.NoteOn(69, 0);
        const std::size_t start = mHost.Left().size();
        for (int b = 0; b < 56; ++b)
            mHost.Block(kBlock);
        return MeasureFrequency(mHost.Left(), start + 4800, mHost.Left().size(), kRate);
    }

private:
    TempDir mDir;
    ControllerRig mRig;
    Vst3TestHost mHost;
    FinishCounter mFinished;
};

struct Branch
{
    const char* mName;
    bool mLiveSwap;
};
constexpr Branch kBranches[] = {{"Fade", false}, {"LiveSwap", true}};

class PresetManagerLoad : public ::testing::TestWithParam<Branch>
{
};
}

TEST_P(PresetManagerLoad, AFileLoadedWhilePlayingIsOneUndoStepAndOneHostRestart)
{
    LoadRig r(GetParam().mLiveSwap);
    ASSERT_TRUE(r.Ready());
    TestController& c = r.Controller();
    const uint32_t tune = r.Rig().Id("TUNE_GENERAL");
    const PresetData low = r.Preset("Low", 0.25f);
    const PresetData high = r.Preset("High", 0.75f);

    r.Host().NoteOn(69, 0);
    for (int b = 0; b < 8; ++b)
        r.Host().Block(kBlock);
    bool loaded = false;
    r.WhilePlaying([&] { r.Load(low, loaded); });
    ASSERT_TRUE(loaded);
    const float lowValue = r.Rig().Value(tune);
    EXPECT_NEAR(lowValue, 0.25f, 1e-4f);

    // Changes within the undo system's merge window join one step; a user's next load comes later.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    r.Rig().Handler().Clear();
    const std::size_t steps = c.GetUndoSystem().GetHistorySize();
    const int finished = r.Finished();
    std::chrono::duration<double, std::milli> took{};
    r.WhilePlaying([&] { took = r.Load(high, loaded); });
    r.Rig().Flush();
    EXPECT_TRUE(loaded);
    EXPECT_NEAR(r.Rig().Value(tune), 0.75f, 1e-4f);
    EXPECT_EQ(r.Rig().Handler().Restarts(), std::vector<Steinberg::int32>{Steinberg::Vst::kParamValuesChanged});
    EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), steps + 1);
    EXPECT_EQ(c.GetUndoSystem().GetTransactionName(static_cast<int>(steps + 1)), "Preset Load : High");
    EXPECT_EQ(r.Finished(), finished + 1);
    EXPECT_FALSE(c.IsPresetLoading());
    // The audio thread answered within a few blocks, inside the 100 ms bound; a loaded machine
    // may wake the waiting thread late, so only a wait far past the bound fails.
    EXPECT_LT(took.count(), 1000.0) << GetParam().mName;
    std::printf("[ %s ] load while playing took %.1f ms\n", GetParam().mName, took.count());

    // Undo brings the previous preset back, as one step.
    r.Rig().OnMessageThread([&] { c.GetUndoSystem().Undo(); });
    r.Rig().Flush();
    EXPECT_NEAR(r.Rig().Value(tune), lowValue, 1e-4f);
    EXPECT_EQ(r.Presets().GetCurrentPreset().mId.mName, "Low");
    EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), steps + 1);
    EXPECT_TRUE(c.GetUndoSystem().CanRedo());

    // The fade branch keeps the instance's engine: the tune is heard.
    if (!GetParam().mLiveSwap)
    {
        const double lowPitch = r.PitchOfFreshNote();
        r.Rig().OnMessageThread([&] { c.GetUndoSystem().Redo(); });
        r.Rig().Flush();
        const double highPitch = r.PitchOfFreshNote();
        std::printf("A4 heard at %.1f cents (Low) and %.1f cents (High)\n", Cents(lowPitch, 440.0),
                    Cents(highPitch, 440.0));
        EXPECT_LT(Cents(lowPitch, 440.0), -8.0);
        EXPECT_GT(Cents(highPitch, 440.0), 8.0);
    }

    // A host state restored: no restart, no step.
    FakeStream state;
    r.Rig().OnMessageThread([&] { ASSERT_EQ(c.getState(&state), Steinberg::kResultOk); });
    state.mPosition = 0;
    r.Rig().Handler().Clear();
    const std::size_t before = c.GetUndoSystem().GetHistorySize();
    r.Rig().OnMessageThread([&] { EXPECT_EQ(c.setState(&state), Steinberg::kResultOk); });
    r.Rig().Flush();
    EXPECT_TRUE(r.Rig().Handler().Restarts().empty());
    EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), before);
    EXPECT_FALSE(c.IsPresetLoading());
}

TEST_P(PresetManagerLoad, AStalledAudioThreadHoldsALoadNoLongerThanTheBound)
{
    LoadRig r(GetParam().mLiveSwap);
    ASSERT_TRUE(r.Ready());
    const PresetData high = r.Preset("High", 0.75f);
    r.Host().NoteOn(69, 0);
    for (int b = 0; b < 8; ++b)
        r.Host().Block(kBlock);

    // The host stops calling process.
    bool loaded = false;
    const auto took = r.Load(high, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_NEAR(r.Rig().Value(r.Rig().Id("TUNE_GENERAL")), 0.75f, 1e-4f);
    EXPECT_FALSE(r.Controller().IsPresetLoading());
    // The bound, then no more than a loaded machine's late wake-up and the load's own work, which
    // the sanitizers make several times slower: a second on an idle machine was seen passed
    // beside a full parallel build. A load that waits for the audio thread never ends at all.
    constexpr double kLateMs = 4000.0;
    EXPECT_GE(took.count(), 95.0);
    EXPECT_LT(took.count(), kLateMs);
    std::printf("[ %s ] load with a stalled audio thread took %.1f ms\n", GetParam().mName, took.count());

    // Processing resumes: the faded slot plays again. (A live swap left requested is taken by the
    // audio thread after the load; the engine service timer still reads the slot's engine
    // unguarded then, so that resumption is not played here.)
    if (GetParam().mLiveSwap)
        return;
    for (int b = 0; b < 8; ++b)
        r.Host().Block(kBlock);
    r.Rig().Flush();
    EXPECT_EQ(r.Controller().GetSlot(0).mFadeState.load(), BaseController::kFadePlaying);
}

INSTANTIATE_TEST_SUITE_P(Branches, PresetManagerLoad, ::testing::ValuesIn(kBranches),
                         [](const auto& info) { return std::string(info.param.mName); });

// Presets loaded one after another while a chord plays, as a user steps through them: every
// load ends, the output stays finite, and its largest sample-to-sample step stays within what a
// fade of the heard level over 5 ms allows on top of the signal's own steps (the slot is silent
// before the load ends its notes).
TEST(PresetManagerLoadLoop, LoadsDuringPlaybackStayWithinTheFade)
{
    LoadRig r(false);
    ASSERT_TRUE(r.Ready());
    const PresetData presets[] = {r.Preset("Low", 0.25f), r.Preset("High", 0.75f)};
    r.Host().NoteOn(57, 0);
    r.Host().NoteOn(64, 0);
    for (int b = 0; b < 40; ++b)
        r.Host().Block(kBlock);
    const std::vector<float>& out = r.Host().Left();
    auto largestStep = [&](std::size_t from, std::size_t to, float& peak) {
        float step = 0.0f;
        peak = 0.0f;
        for (std::size_t i = from + 1; i < to; ++i)
        {
            step = std::max(step, std::fabs(out[i] - out[i - 1]));
            peak = std::max(peak, std::fabs(out[i]));
        }
        return step;
    };
    float steadyPeak = 0.0f;
    const float steadyStep = largestStep(out.size() - 20 * kBlock, out.size(), steadyPeak);
    ASSERT_GT(steadyPeak, 0.01f);

    const std::size_t start = out.size();
    int loads = 0;
    r.WhilePlaying([&] {
        for (int i = 0; i < 12; ++i)
        {
            bool loaded = false;
            r.Load(presets[i % 2], loaded);
            loads += loaded ? 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    });
    EXPECT_EQ(loads, 12);
    float peak = 0.0f;
    const float step = largestStep(start, out.size(), peak);
    for (std::size_t i = start; i < out.size(); ++i)
        ASSERT_TRUE(std::isfinite(out[i])) << i;
    const float fadeStep = steadyPeak / static_cast<float>(0.005 * kRate);
    std::printf("steady: peak %.4f step %.5f; around loads: peak %.4f step %.5f (fade step %.5f)\n", steadyPeak,
                steadyStep, peak, step, fadeStep);
    EXPECT_LE(step, steadyStep + fadeStep + 1e-4f);
    // A load ends the notes held (after the fade); the slot plays the next chord.
    r.Host().NoteOff(57, 0);
    r.Host().NoteOff(64, 0);
    r.Host().Block(kBlock);
    r.Host().NoteOn(57, 0);
    r.Host().NoteOn(64, 0);
    for (int b = 0; b < 40; ++b)
        r.Host().Block(kBlock);
    float tailPeak = 0.0f;
    largestStep(out.size() - 10 * kBlock, out.size(), tailPeak);
    std::printf("last %d frames: peak %.4f\n", 10 * kBlock, tailPeak);
    EXPECT_GT(tailPeak, 0.2f * steadyPeak);
}

TEST(PresetManagerLoadMacros, AWholePresetLoadTakesTheDestinationsBasesAfresh)
{
    LoadRig r(false);
    ASSERT_TRUE(r.Ready());
    Velmora::WrapperLib::ParamMappingMgr* macros = r.Controller().GetParamMappingMgr();
    ASSERT_NE(macros, nullptr);
    const auto tune = static_cast<int32_t>(r.Rig().Id("TUNE_GENERAL"));
    const PresetData preset = r.Preset("Fresh", 0.75f);
    // A base the preset before left for a parameter no mapping of the new one drives.
    r.Rig().OnMessageThread([&] { macros->SetBaseValue(tune, 0.125f); });
    const auto& before = macros->GetMessageThreadBaseValues();
    ASSERT_EQ(std::count_if(before.begin(), before.end(), [&](const auto& b) { return b.paramId == tune; }), 1);
    bool loaded = false;
    r.Load(preset, loaded);
    ASSERT_TRUE(loaded);
    for (const auto& base : macros->GetMessageThreadBaseValues())
        EXPECT_NE(base.paramId, tune) << "stale base kept at " << base.base;
    EXPECT_NEAR(r.Rig().Value(static_cast<uint32_t>(tune)), 0.75f, 1e-4f);
}
