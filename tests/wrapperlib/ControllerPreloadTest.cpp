// Part slots loaded with an instrument of their own, in process with the real engine: the
// instrument's description is the product's with a second engine declared for the part
// instrument "Brisken" (the same engine library under the part's name), so a part slot gets its
// own engine, parameters, actions and MIDI helpers, and both slots are heard at once.
#include "ProcessorRegistryGuard.h"
#include "ControllerTestRig.h"
#include "StereoHostBlock.h"
#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "common/ScopedEnv.h"
#include "engine/SpectrumMeasure.h"

#include "basictools/Resources.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/dialogs/SampleMissingPopup.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/widgets/VuMeter.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/GUI/ZirovViewComp.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "platform/vst3/EventList.h"

#include <gtest/gtest.h>
#include <chrono>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <sstream>
#include <atomic>
#include <thread>

using namespace Velmora;
using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
namespace fs = std::filesystem;
using Steinberg::kResultOk;

namespace
{
constexpr uint32_t kPartId = 2; // "Brisken" in the instrument table
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// One prefmidi file assigning controller 64 on channel 0 to a parameter index.
std::string PrefMidi(int paramIndex)
{
    return "<rootnode><defaultmidiconfig name=\"Default\"/><midiconfig name=\"Default\">"
           "<assignment controller=\"64\" channel=\"0\" paramid=\"" +
           std::to_string(paramIndex) +
           "\" min=\"0\" max=\"1\" isrelative=\"0\"/></midiconfig><midiconfig name=\"Empty\"/></rootnode>";
}

// The plug-in object over a resources folder of its own: the product's description with the
// part engine and the "SlotActive" pair added, the part instrument's description (the product's,
// bound to the part engine, without the sustain pedal parameter) and its actions, and a
// program-data folder of its own for the part's MIDI configurations.
class PartRig
{
public:
    // Without the part engine the product's own description, which declares one engine, is
    // used as it ships.
    // With limiters, slot 0's actions file and the part's each declare a polyphony limiter.
    explicit PartRig(bool partEngine = true, bool limiters = false)
        : mProgramData("XDG_DATA_HOME", (mHome / "data").string())
    {
        const fs::path source = fs::path(SOLVANE_FIXTURES_DIR).parent_path().parent_path() / "resources";
        const fs::path resources = mHome / "Solvane V3" / "resources";
        const std::string original = ReadText(source / "Solvane V3.xml");
        const std::string processor =
            R"(<processor instance="SolvaneV" libname="solvanevProcessor" libpath="." libpath64="."/>)";
        std::string main = Replaced(original, processor,
                                    R"(<processor instance="SolvaneV" libname="solvanevProcessor" libpath="." )"
                                    R"(libpath64="." is_main="1"/>
  <processor instance="BriskenEngine" libname="Brisken" libpath="." libpath64="."/>)");
        main = Replaced(main, "  </internal>",
                        R"(    <param name="SlotActive1" transmittedtoprocessor="0" defaultvalnorm="0"/>
    <param name="SlotActive2" transmittedtoprocessor="0" defaultvalnorm="0"/>
  </internal>)");
        WriteText(resources / "Solvane V3.xml", partEngine ? main : original);

        std::string part = Replaced(original, processor,
                                    R"(<processor instance="BriskenEngine" libname="Brisken" libpath="." )"
                                    R"(libpath64="."/>)");
        const std::size_t sustain = part.find("<param name=\"VST3_CtrlSustainOnOff\"");
        const std::size_t end = part.find("</param>", sustain);
        if (sustain != std::string::npos && end != std::string::npos)
            part.erase(sustain, end + 8 - sustain);
        WriteText(resources / "Brisken.xml", part);
        const std::string partLimiter =
            limiters ? R"(<poly_limiter slot_id="1"><instrument name="Brisken" max_voices="32" budget="250"/></poly_limiter>)"
                     : "";
        WriteText(resources / "Brisken_actions.xml",
                  R"(<rootnode><param_linked><param name="CUTOFF_FILTER"/><param name="RESONANCE_FILTER"/></param_linked>)" +
                      partLimiter + "</rootnode>");
        if (limiters)
            WriteText(resources / "Solvane V3_actions.xml",
                      Replaced(ReadText(source / "Solvane V3_actions.xml"), "</rootnode>",
                               R"(<poly_limiter><instrument name="Solvane" max_voices="64" budget="500"/></poly_limiter>
</rootnode>)"));
        else
            fs::create_symlink(source / "Solvane V3_actions.xml", resources / "Solvane V3_actions.xml");
        fs::create_symlink(SOLVANE_PROCESSOR_LIBRARY, resources / "solvanevProcessor.so");
        fs::create_symlink(SOLVANE_PROCESSOR_LIBRARY, resources / "Brisken.so");
        mResources = resources;
    }

    // Files the part's MIDI configuration is looked for in, written before Start.
    fs::path DataFolder() const { return mHome / "data" / "Velmora"; }
    const fs::path& ResourcesFolder() const { return mResources; }

    bool Start()
    {
        // The program-data folder is read when the resources object is made.
        Resources::DestroyInstance();
        ProcessorDescriptors::DestroyInstance();
        Resources::GetInstance()->AddNewResourcesPath(mResources.string() + "/");
        mController = new TestController;
        mController->LoadInstrumentResources("Solvane V3");
        if (mController->initialize(nullptr) != kResultOk)
            return false;
        mController->setComponentHandler(&mHandler);
        return true;
    }

    ~PartRig()
    {
        if (mController == nullptr)
            return;
        if (mPlaying)
        {
            mController->setProcessing(false);
            mController->setActive(false);
        }
        Run([] {});
        mController->terminate();
        static_cast<Steinberg::Vst::IEditController*>(mController)->release();
    }

    PartRig(const PartRig&) = delete;
    PartRig& operator=(const PartRig&) = delete;

    TestController& C() { return *mController; }
    void Run(const std::function<void()>& fn) { VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn); }
    uint32_t Id(const std::string& name, uint32_t slot = 0) const { return mController->GetSlotParamId(slot, name); }
    float SlotActive(uint32_t slot)
    {
        const int32_t first = mController->GetReservedIds().GetGeneral(ReservedIdTables::General::kSlotActive1);
        return first == -1 ? -1.0f : mController->GetParamValue(static_cast<uint32_t>(first) + slot - 1);
    }
    void Preload(uint32_t slot, uint32_t id)
    {
        Run([&] { mController->PreloadEngine(slot, id); });
    }
    // Loads the whole of a preset as the browser would (call once: it creates the browser).
    bool LoadPreset(VeziVarozedOra::PresetData record)
    {
        bool loaded = false;
        Run([&] {
            mController->CreatePresetBrowserController((mHome / "db.db3").string(), {"Solvane"}, false);
            loaded = mController->GetPlugInPresetManager()->Load(record, 0);
        });
        return loaded;
    }
    VeziVarozedOra::PresetData Snapshot()
    {
        VeziVarozedOra::PresetData record;
        Run([&] { record = mController->GetPlugInPresetManager()->SnapshotCurrentPreset(); });
        return record;
    }
    // The current values as a preset of the preset-library host whose parts are of those instruments.
    VeziVarozedOra::PresetData MultiPartSnapshot(const std::vector<uint32_t>& partInstruments)
    {
        VeziVarozedOra::PresetData record = Snapshot();
        record.mId.mName = "Two Parts";
        record.mId.mPack = "Tests";
        record.mId.mInstrumentId = VeziVarozedOra::Preset::InstrumentTable::kLibraryInstrumentId;
        for (const uint32_t instrument : partInstruments)
        {
            VeziVarozedOra::PresetDataId part;
            part.mName = "Part";
            part.mPack = "Tests";
            part.mInstrumentId = instrument;
            record.mSlotIds.push_back(part);
        }
        return record;
    }
    void Set(uint32_t slot, const std::string& name, float value)
    {
        const uint32_t id = Id(name, slot);
        ASSERT_NE(id, ParamIds::kNoParam) << name << " slot " << slot;
        Run([&] { mController->performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(value)); });
    }

    void Play()
    {
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, kRate};
        ASSERT_EQ(mController->setupProcessing(setup), kResultOk);
        ASSERT_EQ(mController->setActive(true), kResultOk);
        ASSERT_EQ(mController->setProcessing(true), kResultOk);
        mPlaying = true;
        mBlock.mData.inputEvents = &mEvents;
    }

    // Holds the note for the given time and answers the left channel of its last 8192 samples.
    std::vector<float> Hold(int pitch, double seconds)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOnEvent;
        e.noteOn.pitch = static_cast<Steinberg::int16>(pitch);
        e.noteOn.velocity = 0.9f;
        e.noteOn.noteId = -1;
        mEvents.addEvent(e);
        std::vector<float> out;
        const auto blocks = static_cast<int>(seconds * kRate / kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            mBlock.Refill(0.0f);
            EXPECT_EQ(mController->process(mBlock.mData), kResultOk);
            mEvents.clear();
            out.insert(out.end(), mBlock.mLeft.begin(), mBlock.mLeft.end());
        }
        e.type = Steinberg::Vst::Event::kNoteOffEvent;
        mEvents.addEvent(e);
        for (int b = 0; b < static_cast<int>(kRate / kBlock); ++b)
        {
            mBlock.Refill(0.0f);
            mController->process(mBlock.mData);
            mEvents.clear();
        }
        return std::vector<float>(out.end() - std::min<std::ptrdiff_t>(8192, static_cast<std::ptrdiff_t>(out.size())),
                                  out.end());
    }

    // A note-on for the next block.
    void NoteOn(int pitch, float velocity)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOnEvent;
        e.noteOn.pitch = static_cast<Steinberg::int16>(pitch);
        e.noteOn.velocity = velocity;
        e.noteOn.noteId = -1;
        mEvents.addEvent(e);
    }
    // One block; its larger absolute sample of each channel raises peaks (left, right).
    bool Render(std::array<float, 2>& peaks)
    {
        mBlock.Refill(0.0f);
        const bool ok = mController->process(mBlock.mData) == kResultOk;
        mEvents.clear();
        for (std::size_t i = 0; i < mBlock.mLeft.size(); ++i)
        {
            peaks[0] = std::max(peaks[0], std::fabs(mBlock.mLeft[i]));
            peaks[1] = std::max(peaks[1], std::fabs(mBlock.mRight[i]));
        }
        return ok;
    }

    // One block with a held note (the first call starts it); false when process failed.
    bool Block(bool start)
    {
        if (start)
        {
            Steinberg::Vst::Event e{};
            e.type = Steinberg::Vst::Event::kNoteOnEvent;
            e.noteOn.pitch = 57;
            e.noteOn.velocity = 0.9f;
            e.noteOn.noteId = -1;
            mEvents.addEvent(e);
        }
        mBlock.Refill(0.0f);
        const bool ok = mController->process(mBlock.mData) == kResultOk;
        mEvents.clear();
        return ok;
    }

private:
    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    TempDir mHome;
    ScopedEnv mProgramData;
    fs::path mResources;
    RecordingComponentHandler mHandler;
    TestController* mController = nullptr;
    Steinberg::Vst::EventList mEvents{16};
    StereoHostBlock mBlock{kBlock, 0.0f};
    bool mPlaying = false;
};

double Level(const std::vector<float>& x, double frequency)
{
    return ToneAmplitude(x, frequency, kRate);
}
}

TEST(ControllerPreload, APartSlotGetsItsOwnEngineParametersAndActionsAndBothSlotsSound)
{
    PartRig rig;
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    ASSERT_EQ(c.GetPlugInsManager()->GetSlotCount(), 3u) << "two engines declared: three slots";
    EXPECT_FLOAT_EQ(rig.SlotActive(1), 0.0f) << "no part at start";
    EXPECT_FLOAT_EQ(rig.SlotActive(2), 0.0f);

    // A fifth above the played note in the part; 220 Hz from slot 0, 329.6 Hz from slot 1.
    const double root = 220.0;
    const double fifth = root * std::pow(2.0, 7.0 / 12.0);
    rig.Play();
    const std::vector<float> alone = rig.Hold(57, 0.5);

    rig.Preload(1, kPartId);
    const BaseController::SlotData& part = c.GetSlot(1);
    EXPECT_EQ(part.mKind, static_cast<int32_t>(kPartId));
    EXPECT_EQ(part.mInstrumentName, "Brisken");
    EXPECT_FLOAT_EQ(rig.SlotActive(1), 1.0f);
    EXPECT_FLOAT_EQ(rig.SlotActive(2), 0.0f);
    EXPECT_EQ(part.mActions.mActions.size(), 1u) << "the part's own actions file";
    ASSERT_NE(rig.Id("COARSE_TUNE_OSC1", 1), ParamIds::kNoParam);
    EXPECT_EQ(ParamIds::GetSlot(rig.Id("COARSE_TUNE_OSC1", 1)), 1u);
    const PlugInsManager::Plugin& engine = c.GetPlugInsManager()->GetPluginSlots()[1];
    ASSERT_NE(engine.mHandler, nullptr);
    EXPECT_EQ(engine.mProcessorId, 1) << "the part engine, not the main one";
    // The part's helpers: by name where its description has them.
    EXPECT_EQ(c.GetSlotTransferMap().GetControllerParam(1, 0), rig.Id("VST3_PitchBend", 1));
    EXPECT_EQ(c.GetSlotTransferMap().GetTargets(rig.Id("VST3_PitchBend")),
              std::vector<uint32_t>{rig.Id("VST3_PitchBend", 1)})
        << "the host's pitch bend reaches the part";
    EXPECT_EQ(c.GetSlotTransferMap().GetControllerParam(1, 6), rig.Id("VST3_CtrlModWheel", 1));
    EXPECT_FALSE(c.GetSlotTransferMap().GetControllerParam(1, 2)) << "no sustain parameter, no configuration";
    // The part's actions act on the part: its link moves its own resonance.
    rig.Set(1, "CUTOFF_FILTER", 0.31f);
    EXPECT_FLOAT_EQ(c.GetParamValue(rig.Id("RESONANCE_FILTER", 1)), 0.31f);
    EXPECT_NE(c.GetParamValue(rig.Id("RESONANCE_FILTER")), 0.31f);

    const float up = 0.5f + 7.0f / 48.0f;
    rig.Set(1, "COARSE_TUNE_OSC1", up);
    rig.Set(1, "COARSE_TUNE_OSC2", up);
    rig.Set(1, "CUTOFF_FILTER", 1.0f);
    const std::vector<float> both = rig.Hold(57, 0.5);

    const double rootAlone = Level(alone, root);
    const double fifthAlone = Level(alone, fifth);
    const double rootBoth = Level(both, root);
    const double fifthBoth = Level(both, fifth);
    std::cout << "[ measured ] slot 0 alone: " << root << " Hz " << rootAlone << ", " << fifth << " Hz " << fifthAlone
              << "; with the part: " << rootBoth << ", " << fifthBoth << "\n";
    EXPECT_GT(rootAlone, 0.01);
    EXPECT_LT(fifthAlone, rootAlone * 0.05) << "no fifth from slot 0 alone";
    EXPECT_GT(rootBoth, rootAlone * 0.5) << "slot 0 still plays its pitch";
    EXPECT_GT(fifthBoth, fifthAlone * 100.0) << "the part plays the fifth";
    EXPECT_GT(fifthBoth, rootBoth * 0.1);

    // Emptied: no engine, parameters or actions, inactive, silent again.
    rig.Preload(1, 0);
    EXPECT_EQ(part.mKind, 0);
    EXPECT_EQ(part.mInstrumentName, "");
    EXPECT_FLOAT_EQ(rig.SlotActive(1), 0.0f);
    EXPECT_TRUE(part.mActions.mActions.empty());
    EXPECT_EQ(rig.Id("COARSE_TUNE_OSC1", 1), ParamIds::kNoParam);
    EXPECT_EQ(c.GetPlugInsManager()->GetPluginSlots()[1].mHandler, nullptr);
    EXPECT_TRUE(c.GetSlotTransferMap().GetTargets(rig.Id("VST3_PitchBend")).empty())
        << "the host's pitch bend reaches no empty part";
    const std::vector<float> again = rig.Hold(57, 0.5);
    EXPECT_LT(Level(again, fifth), Level(again, root) * 0.05);
}

TEST(ControllerPreload, AMissingHelperComesFromThePartsMidiConfigurationFoundFirst)
{
    // The part lacks the sustain pedal parameter that slot 0 binds to controller 64: the part's
    // configuration names which of its parameters controller 64 drives. Each copy names another.
    PartRig rig;
    const fs::path folder = rig.DataFolder();
    const fs::path user = folder / "Brisken" / "tmp" / "plugin.prefmidi.xml";
    const fs::path own = folder / "Brisken" / "resources" / "plugin.prefmidi.xml";
    // The preset-library host product's own folder holds a copy for each instrument it hosts.
    const std::string library = VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(60);
    ASSERT_FALSE(library.empty());
    const fs::path host = folder / library / "resources" / "Brisken" / "resources" / "plugin.prefmidi.xml";
    WriteText(user, PrefMidi(150));
    WriteText(own, PrefMidi(151));
    WriteText(host, PrefMidi(152));
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    constexpr uint32_t kSustain = 2; // its place in the helper table
    ASSERT_EQ(SlotTransferMap::ControllerName(kSustain), "VST3_CtrlSustainOnOff");
    ASSERT_NE(rig.Id("VST3_CtrlSustainOnOff"), ParamIds::kNoParam);

    struct Case
    {
        const char* mWhat;
        std::vector<fs::path> mRemove;
        std::optional<uint32_t> mExpected;
    } cases[] = {
        {"the user's copy first", {}, 1000150u},
        {"without it the instrument's own", {user}, 1000151u},
        {"without both the host product's", {own}, 1000152u},
        {"none: by name only", {host}, std::nullopt},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mWhat);
        for (const fs::path& path : test.mRemove)
            fs::remove(path);
        rig.Preload(1, 0);
        rig.Preload(1, kPartId);
        EXPECT_EQ(c.GetSlotTransferMap().GetControllerParam(1, kSustain), test.mExpected);
        // The host's sustain pedal reaches the part's parameter through the map.
        const std::vector<uint32_t> targets = c.GetSlotTransferMap().GetTargets(rig.Id("VST3_CtrlSustainOnOff"));
        EXPECT_EQ(targets.empty(), !test.mExpected.has_value());
        // Helpers the part has keep their own parameter whatever the configuration says.
        EXPECT_EQ(c.GetSlotTransferMap().GetControllerParam(1, 6), rig.Id("VST3_CtrlModWheel", 1));
    }

    // A configuration naming a parameter the part does not have gives no helper.
    WriteText(own, PrefMidi(99999));
    rig.Preload(1, 0);
    rig.Preload(1, kPartId);
    EXPECT_FALSE(c.GetSlotTransferMap().GetControllerParam(1, kSustain));
}

TEST(ControllerPreload, TheSameInstrumentTwiceKeepsThePartAndReportsItActive)
{
    PartRig rig;
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    rig.Preload(2, kPartId);
    const uint32_t tune = rig.Id("COARSE_TUNE_OSC1", 2);
    ASSERT_NE(tune, ParamIds::kNoParam);
    const ParamInterface* before = c.GetParamInterface(tune);
    const PlugInHandler* engine = c.GetPlugInsManager()->GetPluginSlots()[2].mHandler.get();
    ASSERT_NE(engine, nullptr);
    rig.Set(2, "COARSE_TUNE_OSC1", 0.75f);
    EXPECT_FLOAT_EQ(rig.SlotActive(2), 1.0f);
    EXPECT_FLOAT_EQ(rig.SlotActive(1), 0.0f) << "the other part stays empty";

    // Set back by hand, then loaded again: the part is not rebuilt, only reported active.
    rig.Run([&] { c.performEdit(ChangeSource::kSystem, rig.Id("SlotActive2"), ParamValue::FromFloat(0.0f)); });
    rig.Preload(2, kPartId);
    EXPECT_FLOAT_EQ(rig.SlotActive(2), 1.0f);
    EXPECT_EQ(c.GetParamInterface(tune), before) << "same parameter objects";
    EXPECT_FLOAT_EQ(c.GetParamValue(tune), 0.75f) << "values kept";
    EXPECT_EQ(c.GetPlugInsManager()->GetPluginSlots()[2].mHandler.get(), engine) << "no live swap: same engine";

    // Ids outside the instrument table change nothing; slot 0 outside live swap neither.
    rig.Preload(2, 77);
    rig.Preload(3, kPartId);
    rig.Preload(0, kPartId);
    EXPECT_EQ(c.GetSlot(2).mInstrumentName, "Brisken");
    EXPECT_EQ(c.GetSlot(0).mKind, BaseController::kOwnInstrumentKind);
    EXPECT_EQ(c.GetPlugInsManager()->GetPluginSlots()[0].mProcessorId, 0);
    EXPECT_FALSE(c.SlotActive(0, kPartId));
    EXPECT_FALSE(c.SlotActive(3, kPartId));
}

TEST(ControllerPreload, APresetLoadedIntoSlotZeroResetsEveryPickUpEntry)
{
    PartRig rig;
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    auto& midi = c.GetMidiConfig();
    using VeziVarozedOra::MidiConfigManager;
    const auto count = [&] {
        int held = 0;
        for (int32_t table : {MidiConfigManager::kMessageThreadTable, MidiConfigManager::kAudioThreadTable})
            for (int32_t channel = 0; channel < 16; ++channel)
                for (int32_t controller = 0; controller < 130; ++controller)
                    held += midi.GetTakeoverCell(table, controller, channel).IsReset() ? 0 : 1;
        return held;
    };
    rig.Run([&] {
        for (int32_t table : {MidiConfigManager::kMessageThreadTable, MidiConfigManager::kAudioThreadTable})
            for (int32_t channel = 0; channel < 16; ++channel)
                for (int32_t controller = 0; controller < 130; ++controller)
                {
                    float value = 0.7f;
                    midi.ApplyTakeoverMode(table, controller, channel, VeziVarozedOra::TakeoverMode::Hook, 0.2f,
                                           value);
                }
    });
    int before = 0;
    rig.Run([&] { before = count(); });
    EXPECT_EQ(before, 4160);

    // A part's load leaves them; slot 0's resets both tables whole.
    rig.Run([&] { c.OnPresetLoadedInSlot(1); });
    int afterPart = 0;
    rig.Run([&] { afterPart = count(); });
    EXPECT_EQ(afterPart, 4160);
    rig.Run([&] { c.OnPresetLoadedInSlot(0); });
    int after = -1;
    rig.Run([&] { after = count(); });
    EXPECT_EQ(after, 0);
}

// After a part of a preset is loaded with a part selected, a browse step still waiting for its
// confirmation is dropped: it would load over the preset just loaded. With no part selected the
// browser's step stays.
TEST(ControllerPreload, APartLoadWithAPartSelectedDropsAWaitingBrowseStep)
{
    ControllerRig rig({{"Solvane V3_gui.xml", "<rootnode/>"}}, true);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    PresetManager& presets = *c.GetPlugInPresetManager();
    auto* browser = presets.FindBrowserController();
    ASSERT_NE(browser, nullptr);
    using Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController;
    for (const uint32_t selected : {0u, 1u})
    {
        SCOPED_TRACE(selected);
        bool waiting = false;
        rig.OnMessageThread([&] {
            presets.GetCurrentPreset().mSlotIds.assign(2, Velmora::VeziVarozedOra::PresetDataId());
            presets.SetSelectedPart(selected);
            browser->startTimer(PresetBrowserController::kBrowseTimer, 60'000);
            c.OnPresetLoadedInSlot(1);
            waiting = browser->isTimerRunning(PresetBrowserController::kBrowseTimer);
            browser->stopTimer(PresetBrowserController::kBrowseTimer);
        });
        EXPECT_EQ(waiting, selected == 0);
    }
}

TEST(ControllerPreload, APartComesAndGoesWhileTheAudioThreadPlays)
{
    // The audio thread renders without pause while the message thread fills and empties slot 1:
    // the slot changes under its processing lock (run under ThreadSanitizer too).
    PartRig rig;
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    rig.Play();
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        bool first = true;
        while (!stop.load())
        {
            if (!rig.Block(first))
                ++failed;
            first = false;
            ++blocks;
        }
    });
    for (int round = 0; round < 4; ++round)
    {
        rig.Preload(1, kPartId);
        EXPECT_EQ(c.GetSlot(1).mKind, static_cast<int32_t>(kPartId));
        rig.Preload(2, kPartId);
        rig.Preload(1, 0);
        rig.Preload(2, 0);
    }
    rig.Preload(1, kPartId);
    const int seen = blocks.load();
    while (blocks.load() < seen + 8)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_FLOAT_EQ(rig.SlotActive(1), 1.0f);
    EXPECT_FLOAT_EQ(rig.SlotActive(2), 0.0f);
    EXPECT_NE(c.GetPlugInsManager()->GetPluginSlots()[1].mHandler, nullptr);
    EXPECT_EQ(c.GetPlugInsManager()->GetPluginSlots()[2].mHandler, nullptr);
}

TEST(ControllerPreload, ADescriptionThatFailsToParseLeavesThePartEmptyAndInactive)
{
    PartRig rig;
    WriteText(rig.ResourcesFolder() / "Marrowline.xml", "<rootnode version=\"1.0\"><vst><param name=");
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    ASSERT_EQ(VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(4), "Marrowline");
    rig.Preload(1, kPartId);
    ASSERT_FLOAT_EQ(rig.SlotActive(1), 1.0f);

    rig.Preload(1, 4);
    const BaseController::SlotData& part = c.GetSlot(1);
    EXPECT_EQ(part.mInstrumentName, "Marrowline") << "the slot keeps the name it was asked for";
    EXPECT_EQ(part.mKind, 0);
    EXPECT_EQ(rig.Id("COARSE_TUNE_OSC1", 1), ParamIds::kNoParam) << "nothing of the instrument it held";
    EXPECT_TRUE(part.mActions.mActions.empty());
    EXPECT_EQ(c.GetPlugInsManager()->GetPluginSlots()[1].mHandler, nullptr);
    EXPECT_FLOAT_EQ(rig.SlotActive(1), 0.0f) << "an empty part is not reported in use";
    EXPECT_EQ(Resources::GetInstance()->GetResourcesFolder(), rig.ResourcesFolder().string() + "/")
        << "the instrument's own resources folder is current again";

    // The part can still take an instrument afterwards.
    rig.Preload(1, kPartId);
    EXPECT_NE(rig.Id("COARSE_TUNE_OSC1", 1), ParamIds::kNoParam);
    EXPECT_FLOAT_EQ(rig.SlotActive(1), 1.0f);
}

// The controllers file is optional equipment: a damaged one must not stop the instrument loading.
TEST(ControllerPreload, ADamagedControllersFileLeavesMidiOutputOffAndTheInstrumentStarts)
{
    PartRig rig;
    WriteText(rig.ResourcesFolder() / "controllers" / "controllers.prefmidi.xml", "<rootnode><controller name=");
    ASSERT_TRUE(rig.Start());
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    ASSERT_NE(cutoff, ParamIds::kNoParam);
    rig.Run([&] { rig.C().setParamNormalized(cutoff, 0.25); });
    EXPECT_DOUBLE_EQ(rig.C().getParamNormalized(cutoff), 0.25);
}

// A two-part preset loaded as a whole prepares its second part's engine before its values go in:
// the part is reported in use and plays beside slot 0.
TEST(ControllerPreload, ATwoPartPresetLoadBringsItsSecondPartInAndBothSound)
{
    PartRig rig;
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    ASSERT_EQ(c.GetPlugInsManager()->GetSlotCount(), 3u);
    rig.Play();

    VeziVarozedOra::PresetData record = rig.MultiPartSnapshot({kPartId});
    // Saved with its part in use, as a two-part preset is (the snapshot was taken without one).
    if (record.mValues.count("SlotActive1") != 0)
        record.mValues["SlotActive1"] = 1.0f;
    ASSERT_TRUE(rig.LoadPreset(record));

    EXPECT_EQ(c.GetSlot(1).mInstrumentName, "Brisken");
    EXPECT_FLOAT_EQ(rig.SlotActive(1), 1.0f);
    EXPECT_FLOAT_EQ(rig.SlotActive(2), 0.0f);
    ASSERT_NE(c.GetPlugInsManager()->GetPluginSlots()[1].mHandler, nullptr);

    const double root = 220.0;
    const double fifth = root * std::pow(2.0, 7.0 / 12.0);
    const float up = 0.5f + 7.0f / 48.0f;
    rig.Set(1, "COARSE_TUNE_OSC1", up);
    rig.Set(1, "COARSE_TUNE_OSC2", up);
    rig.Set(1, "CUTOFF_FILTER", 1.0f);
    const std::vector<float> both = rig.Hold(57, 0.5);
    std::cout << "[ measured ] two-part load: " << root << " Hz " << Level(both, root) << ", " << fifth << " Hz "
              << Level(both, fifth) << "\n";
    EXPECT_GT(Level(both, root), 0.01) << "slot 0 plays";
    EXPECT_GT(Level(both, fifth), Level(both, root) * 0.1) << "the loaded part plays its fifth";
}

TEST(ControllerPreload, AnInstrumentWithOneEngineSlotPlaysATwoPartPresetsMainPartAlone)
{
    // The logger is replaced before the rig's threads start and outlives them: its timers log.
    LogCapture log("LogInRelease 1\nprocess error\ndescription error\n");
    PartRig rig(false);
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    ASSERT_EQ(c.GetPlugInsManager()->GetSlotCount(), 1u);
    rig.Play();

    const uint32_t own = VeziVarozedOra::Preset::InstrumentTable::kOwnInstrumentId;
    VeziVarozedOra::PresetData record = rig.MultiPartSnapshot({own, own});
    ASSERT_TRUE(rig.LoadPreset(record));

    EXPECT_EQ(c.GetSlot(1).mKind, 0);
    EXPECT_EQ(c.GetSlot(2).mKind, 0);
    const std::vector<float> played = rig.Hold(57, 0.5);
    EXPECT_GT(Level(played, 220.0), 0.05) << "the main part plays";
    EXPECT_EQ(log.Count("process", CLog::kError, "invalid processor slot id"), 0)
        << "no slot the engine host lacks is named, least of all on the audio thread";
    EXPECT_EQ(log.Count("description", CLog::kError, "PreloadEngine: this instrument has no engine slot 1"), 1);
}

// A polyphony limiter declared in an actions file acts on its slot: slot 0's takes slot 0's
// instrument when the slot is bound and again whenever processing is set up, a part's when the
// part's engine is activated. Neither instrument has a polyphony parameter, so the limit goes to
// the slot's "PolyLimiter" parameter (voices / 512) and the budget to "PolyBudget" (/ 1000).
TEST(ControllerPreload, DeclaredPolyLimitersActOnTheirSlots)
{
    PartRig rig(true, true);
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    const uint32_t limit0 = rig.Id("PolyLimiter");
    const uint32_t budget0 = rig.Id("PolyBudget");
    ASSERT_NE(limit0, ParamIds::kNoParam);
    ASSERT_NE(budget0, ParamIds::kNoParam);
    EXPECT_FLOAT_EQ(c.GetParamValue(limit0), 64.0f / 512.0f);
    EXPECT_FLOAT_EQ(c.GetParamValue(budget0), 0.5f);

    rig.Set(0, "PolyLimiter", 0.0f);
    rig.Play();
    EXPECT_FLOAT_EQ(c.GetParamValue(limit0), 64.0f / 512.0f) << "set again when processing is set up";

    rig.Preload(1, kPartId);
    const uint32_t partLimit = rig.Id("PolyLimiter", 1);
    const uint32_t partBudget = rig.Id("PolyBudget", 1);
    ASSERT_NE(partLimit, ParamIds::kNoParam);
    ASSERT_NE(partBudget, ParamIds::kNoParam);
    EXPECT_FLOAT_EQ(c.GetParamValue(partLimit), 32.0f / 512.0f);
    EXPECT_FLOAT_EQ(c.GetParamValue(partBudget), 0.25f);
    EXPECT_FLOAT_EQ(c.GetParamValue(limit0), 64.0f / 512.0f) << "slot 0 keeps its own limit";
}

TEST(ControllerPreload, TheScopeStreamsCarryTheEnginesRenderedOutputByCheckedHandle)
{
    PartRig rig;
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    rig.Play();
    const uint32_t scope = rig.Id("ScopeStream");
    const uint32_t right = rig.Id("GLScopeStream");
    ASSERT_NE(scope, ParamIds::kNoParam);
    ASSERT_NE(right, ParamIds::kNoParam);
    VeziVarozedOra::SampleHistoryBuffer* left = nullptr;
    VeziVarozedOra::SampleHistoryBuffer* odd = nullptr;
    rig.Run([&] {
        left = c.ResolveSampleStream(*c.GetParamInterface(scope)->GetValue());
        odd = c.ResolveSampleStream(*c.GetParamInterface(right)->GetValue());
    });
    ASSERT_NE(left, nullptr) << "the shell published the handle";
    ASSERT_NE(odd, nullptr);
    EXPECT_NE(left, odd);
    EXPECT_EQ(left->GetSampleRate(), static_cast<float>(kRate));

    const std::vector<float> played = rig.Hold(69, 0.1);
    std::vector<float> streamed(20000);
    streamed.resize(left->ReadLocked(streamed.data(), streamed.size()));
    ASSERT_GE(streamed.size(), played.size());
    // The stream holds the left channel as rendered, from the note's first block on.
    EXPECT_TRUE(std::equal(played.begin(), played.end(), streamed.begin()));
    // A4: rising zero crossings about 48000 / 440 = 109.1 samples apart.
    std::vector<double> crossings;
    for (std::size_t i = 1000; i + 1 < played.size(); ++i)
        if (played[i] < 0.0f && played[i + 1] >= 0.0f)
            crossings.push_back(static_cast<double>(i) + played[i] / (played[i] - played[i + 1]));
    ASSERT_GE(crossings.size(), 10u);
    const double spacing = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
    std::cout << "[ measured ] A4 zero crossings " << spacing << " samples apart\n";
    EXPECT_NEAR(spacing, kRate / 440.0, 1.0);

    // A value a preset or the console could bring names nothing.
    ParamValue crafted;
    const uint8_t bytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    crafted.SetData(bytes, sizeof(bytes));
    rig.Run([&] { EXPECT_EQ(c.ResolveSampleStream(crafted), nullptr); });
    rig.Run([&] { EXPECT_EQ(c.ResolveSampleStream(ParamValue::FromFloat(0.5f)), nullptr); });
    // One reader per stream, through the parameter.
    int a = 0;
    int b = 0;
    rig.Run([&] {
        EXPECT_TRUE(c.ClaimSampleStream(scope, &a));
        EXPECT_FALSE(c.ClaimSampleStream(scope, &b));
        EXPECT_FALSE(c.ClaimSampleStream(rig.Id("CUTOFF_FILTER"), &b)) << "no stream parameter";
        c.ReleaseSampleStream(scope, &a);
        EXPECT_TRUE(c.ClaimSampleStream(scope, &b));
        c.ReleaseSampleStream(scope, &b);
    });
}

// Every tick of the shell's exchange timer writes the output peaks rendered since the last one:
// the level parameters read on the meters' law as the rendered peak does, the tracer's data is
// their larger one, and the audio side allocates nothing for it. Blocks and ticks run on the message thread here, so the timer's
// own ticks cannot fall between them.
TEST(ControllerPreload, OutputLevelsFollowTheRenderedPeaksTickByTick)
{
    PartRig rig;
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    rig.Play();
    const uint32_t left = rig.Id("OutputLevelL");
    const uint32_t right = rig.Id("OutputLevelR");
    const uint32_t history = rig.Id("OutputLevelHistory");
    ASSERT_NE(left, ParamIds::kNoParam);
    ASSERT_NE(right, ParamIds::kNoParam);
    ASSERT_NE(history, ParamIds::kNoParam);
    const auto tracerValue = [&] {
        const ParamValue* value = c.GetParamInterface(history)->GetValue();
        float v = -1.0f;
        if (value != nullptr && value->GetSize() == sizeof(float))
            std::memcpy(&v, value->GetData(), sizeof(v));
        return v;
    };
    // 4 blocks of 256 at 48 kHz: about the 20 ms of a tick. The levels are read in the same
    // call: the timer's own next tick, with no block before it, writes 0.
    struct Read
    {
        float mLeft = -1.0f;
        float mRight = -1.0f;
        float mTracer = -1.0f;
    };
    const auto tick = [&](std::array<float, 2>& peaks, std::size_t& allocations) {
        Read read;
        rig.Run([&] {
            SolvaneTest::AllocationCounter counter;
            for (int b = 0; b < 4; ++b)
                EXPECT_TRUE(rig.Render(peaks));
            allocations += counter.Count();
            c.PublishOutputLevels();
            read = Read{c.GetParamValue(left), c.GetParamValue(right), tracerValue()};
        });
        return read;
    };
    std::array<float, 2> peaks{};
    std::size_t allocations = 0;
    EXPECT_EQ(tick(peaks, allocations).mLeft, 0.0f); // silence, and the first blocks warm up
    rig.NoteOn(57, 0.9f);
    allocations = 0;
    int sounding = 0;
    for (int t = 0; t < 25; ++t)
    {
        peaks = {};
        const Read read = tick(peaks, allocations);
        const float l = read.mLeft;
        const float r = read.mRight;
        EXPECT_NEAR(VeziVarozedOra::VuMeter::VuLaw(l), VeziVarozedOra::VuMeter::VuLaw(std::min(peaks[0], 1.0f)), 0.01f) << t;
        EXPECT_NEAR(VeziVarozedOra::VuMeter::VuLaw(r), VeziVarozedOra::VuMeter::VuLaw(std::min(peaks[1], 1.0f)), 0.01f) << t;
        EXPECT_FLOAT_EQ(read.mTracer, std::min(std::max(peaks[0], peaks[1]), 1.0f)) << t;
        sounding += l > 0.01f ? 1 : 0;
    }
    EXPECT_GE(sounding, 20) << "the note is heard";
    EXPECT_EQ(allocations, 0u) << "the audio side of the level feed allocates nothing";

    // A tick between two of the host's blocks (a large buffer, a late audio thread) keeps the
    // levels: a steady note must not read as dips towards 0.
    Read held;
    Read last;
    rig.Run([&] {
        last = Read{c.GetParamValue(left), c.GetParamValue(right), tracerValue()};
        c.PublishOutputLevels();
        held = Read{c.GetParamValue(left), c.GetParamValue(right), tracerValue()};
    });
    EXPECT_GT(last.mLeft, 0.01f);
    EXPECT_EQ(held.mLeft, last.mLeft);
    EXPECT_EQ(held.mRight, last.mRight);
    // No block for longer than the hold: the host stopped processing, the levels read 0.
    std::this_thread::sleep_for(std::chrono::duration<double>(BaseController::kLevelHoldSeconds + 0.05));
    Read quiet;
    rig.Run([&] {
        c.PublishOutputLevels();
        quiet = Read{c.GetParamValue(left), c.GetParamValue(right), tracerValue()};
    });
    EXPECT_EQ(quiet.mLeft, 0.0f);
    EXPECT_EQ(quiet.mRight, 0.0f);
    EXPECT_EQ(quiet.mTracer, 0.0f);
}

// A part's view holds the part's parameters and samples manager: emptying the part closes its
// view first, so nothing of the view outlives what it shows.
TEST(ControllerPreload, EmptyingAPartClosesItsViewFirst)
{
    PartRig rig;
    WriteText(rig.ResourcesFolder() / "Solvane V3_gui.xml", R"(<rootnode>
  <components x="0" y="0" w="600" h="300">
    <smartcomponent title="Slot 1 View" x="0" y="0" w="600" h="300"/>
  </components>
</rootnode>)");
    WriteText(rig.ResourcesFolder() / "Brisken_gui.xml", R"(<rootnode>
  <components x="0" y="0" w="300" h="200">
    <fader title="Part Cutoff" x="10" y="10" w="20" h="80" param="CUTOFF_FILTER" style="kVerticalBar"/>
  </components>
</rootnode>)");
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    rig.Preload(1, kPartId);
    Steinberg::IPlugView* view = nullptr;
    rig.Run([&] {
        view = c.createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        // No toolbar of its own: false, but the view is open.
        c.OpenInstrumentView(1, "Brisken", false);
        ASSERT_NE(c.GetUIBuilder(1), nullptr);
        EXPECT_EQ(c.GetGuiBuildMessage(1), "");
        EXPECT_TRUE(c.IsGuiVisible(1));
    });
    rig.Preload(1, 0);
    rig.Run([&] {
        EXPECT_EQ(c.GetUIBuilder(1), nullptr) << "the part's builder went with its view";
        EXPECT_FALSE(c.IsGuiVisible(1));
        {
            auto* slotView = c.GetRootView()->FindChild("Slot 1 View", true);
            ASSERT_NE(slotView, nullptr);
            EXPECT_EQ(slotView->getNumChildComponents(), 0) << "no widget of the part is left";
        }
        EXPECT_FLOAT_EQ(rig.SlotActive(1), 0.0f);
        view->release();
    });
}

// The editor's missing-sample list follows every part's samples manager: a sample the part
// already holds when the editor is built is shown at once, the list lets go of the part's
// samples when the part is emptied, and a part loaded while the editor is open joins it at once. The part is an instrument that plays samples, bound to the
// part engine like the other part; no other test loads its description.
TEST(ControllerPreload, APartsMissingSampleShowsInTheNewEditorAndGoesWithThePart)
{
    constexpr uint32_t kSamplesPartId = 26;
    const std::string name = VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(kSamplesPartId);
    ASSERT_EQ(name, "Orvalith");
    PartRig rig;
    const fs::path resources = rig.ResourcesFolder();
    const fs::path main = resources / "Solvane V3.xml";
    WriteText(main, Replaced(ReadText(main), R"(<processor instance="BriskenEngine" libname="Brisken" libpath="." libpath64="."/>)",
                             R"(<processor instance="BriskenEngine" libname="Brisken" libpath="." libpath64="."/>
  <processor instance="OrvalithEngine" libname="Orvalith" libpath="." libpath64="."/>)"));
    std::string part = Replaced(ReadText(resources / "Brisken.xml"), R"(instance="BriskenEngine" libname="Brisken")",
                                R"(instance="OrvalithEngine" libname="Orvalith")");
    part = Replaced(part, "  </internal>", R"(    <param name="SampleIndexer" is_file_indexer="1" transmittedtoprocessor="0"/>
    <param name="SampleRecord" is_audio_sample_object="1" transmittedtoprocessor="0"/>
    <param name="SamplePath" is_audio_sample_path="1" transmittedtoprocessor="0"/>
  </internal>)");
    WriteText(resources / "Orvalith.xml", part);
    WriteText(resources / "Orvalith_actions.xml", R"(<rootnode><samplesmanager>
    <indexer param="SampleIndexer" extension=".wav"/>
    <sample param="SampleRecord" processor_param="SamplePath"/>
  </samplesmanager></rootnode>)");
    fs::create_symlink(SOLVANE_PROCESSOR_LIBRARY, resources / "Orvalith.so");
    WriteText(resources / "Solvane V3_gui.xml", R"(<rootnode>
  <components x="0" y="0" w="600" h="300">
    <smartcomponent title="Slot 1 View" x="0" y="0" w="600" h="200"/>
    <sample-missing-popup title="SampleMissingPopup" x="0" y="200" w="480" h="100">
      <smartcomponent title="SampleMissingPopup Top" x="0" y="0" w="480" h="40"/>
      <smartcomponent title="SampleMissingPopup Bottom" x="0" y="60" w="480" h="40">
        <button title="SampleMissingPopup Ok Button" x="380" y="8" w="80" h="24"/>
      </smartcomponent>
    </sample-missing-popup>
  </components>
</rootnode>)");
    const fs::path folder = resources.parent_path() / "part samples";
    fs::create_directories(folder);
    ASSERT_TRUE(rig.Start());
    TestController& c = rig.C();
    // A samples manager works with the plug-in's own preset manager.
    c.mOwnPresets = true;
    rig.Preload(1, kSamplesPartId);
    ASSERT_EQ(c.GetSlot(1).mKind, static_cast<int32_t>(kSamplesPartId));

    const uint32_t record = rig.Id("SampleRecord", 1);
    ASSERT_NE(record, ParamIds::kNoParam);
    SamplesManager* samples = nullptr;
    std::string expected;
    rig.Run([&] {
        samples = c.GetSlot(1).mActions.mSamplesManager.get();
        ASSERT_NE(samples, nullptr) << "the part's actions file declares a samples manager";
        // The part holds a sample whose file is gone before any editor exists.
        ISamplesManager::AudioSample sample;
        sample.mIndexerId = 0;
        ASSERT_TRUE(samples->GetSampleIndex(0, folder.string(), sample.mNodeIndex, -1));
        sample.SetPath("gone.wav");
        const std::string bytes = sample.SaveToString();
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        c.performEdit(ChangeSource::kSystem, record, value);
        std::string path;
        ASSERT_EQ(samples->GetSamplePath(sample, path), ISamplesManager::kFileNotFound);
        expected = path;
    });

    Steinberg::IPlugView* view = nullptr;
    rig.Run([&] {
        view = c.createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        VeziVarozedOra::SampleMissingPopup* popup = c.GetSlotListenerHub();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->HasSource(samples));
        ASSERT_EQ(popup->GetRows().size(), 1u) << "the part's sample was shown to the new list";
        EXPECT_EQ(popup->GetRows()[0].mId, record);
        EXPECT_EQ(popup->GetRows()[0].mPath, expected);
    });

    rig.Preload(1, 0);
    rig.Run([&] {
        VeziVarozedOra::SampleMissingPopup* popup = c.GetSlotListenerHub();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(c.GetSlot(1).mActions.mSamplesManager, nullptr);
        EXPECT_TRUE(popup->GetRows().empty()) << "the emptied part's sample is no longer listed";
    });

    // The part loaded again while the editor is open: its new samples manager reports to the
    // list at once, so a sample it is given whose file is gone shows without another editor.
    rig.Preload(1, kSamplesPartId);
    rig.Run([&] {
        VeziVarozedOra::SampleMissingPopup* popup = c.GetSlotListenerHub();
        ASSERT_NE(popup, nullptr);
        samples = c.GetSlot(1).mActions.mSamplesManager.get();
        ASSERT_NE(samples, nullptr);
        EXPECT_TRUE(popup->HasSource(samples));
        ISamplesManager::AudioSample sample;
        sample.mIndexerId = 0;
        ASSERT_TRUE(samples->GetSampleIndex(0, folder.string(), sample.mNodeIndex, -1));
        sample.SetPath("gone too.wav");
        const std::string bytes = sample.SaveToString();
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        c.performEdit(ChangeSource::kSystem, rig.Id("SampleRecord", 1), value);
        std::string path;
        ASSERT_EQ(samples->GetSamplePath(sample, path), ISamplesManager::kFileNotFound);
        ASSERT_EQ(popup->GetRows().size(), 1u) << "the new part's missing sample is listed";
        EXPECT_EQ(popup->GetRows()[0].mPath, path);
        view->release();
    });
}
