// The plug-in object's own macro manager: made at initialize, bound to the instrument's mapping
// file, and followed by the edit path: a macro moved in the editor moves its mapped parameter,
// which reaches the host as automation; while macros are assigned or learnt the host sees the
// gestures and moves the modes call for.
#include "ControllerTestRig.h"

#include "common/FileBytes.h"
#include "wrapperlib/src/Macros/ParamMappingConfigFile.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
constexpr uint32_t kWidget = 10;

// A small instrument of the real engine's parameters with one hardware-style macro ("Sweep")
// whose single mapping is chosen by the selector "__HW_Mapped__0" that every description gets.
constexpr const char* kDescription = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="3.9.1">
  <processor instance="SolvaneV" libname="solvanevProcessor" libpath="." libpath64="."/>
  <vst>
    <param name="CUTOFF_FILTER" defaultvalnorm="0.5"/>
    <param name="RESONANCE_FILTER" defaultvalnorm="0.1"/>
    <param name="Sweep" mappable="1" mapping_param="__HW_Mapped__0" transmittedtoprocessor="0" defaultvalnorm="0"/>
    <param name="VST3_CtrlAllNotesOff" processor_paramname="ALL_NOTES_OFF" defaultvalnorm="0"/>
    <param name="VST3_CtrlAllSoundsOff" processor_paramname="ALL_NOTES_OFF" defaultvalnorm="0"/>
  </vst>
  <internal/>
</rootnode>
)";

constexpr const char* kMappingFile = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <param name="__HW_Mapped__" dest_slot="current">
    <dest name="CUTOFF_FILTER"/>
    <dest name="RESONANCE_FILTER"/>
  </param>
</rootnode>
)";

// One folder for the process (a description is read once per process and path), on the
// resource search list.
void PrepareFolder()
{
    static TempDir home;
    static const bool ready = [] {
        namespace fs = std::filesystem;
        const fs::path folder = home / "resources";
        fs::create_directories(folder);
        WriteBytes(folder / "MacroVoice.xml", kDescription);
        WriteBytes(folder / "mapping.pref.xml", kMappingFile);
        fs::create_symlink(SOLVANE_PROCESSOR_LIBRARY, folder / "solvanevProcessor.so");
        Velmora::Resources::GetInstance()->AddNewResourcesPath(folder.string() + "/");
        return true;
    }();
    (void)ready;
}

std::string Kinds(const std::vector<RecordingComponentHandler::Call>& calls)
{
    std::string kinds;
    for (const auto& call : calls)
        kinds += call.mKind;
    return kinds;
}

// The instrument above, made and initialised as the module makes it, with a preset manager so
// that the macros are bound.
class MacroRigController
{
public:
    MacroRigController()
    {
        PrepareFolder();
        mController = new TestController;
        mController->mPresets = &mPresets;
        mController->LoadInstrumentResources("MacroVoice");
        mInitResult = mController->initialize(nullptr);
        mController->setComponentHandler(&mHandler);
    }
    ~MacroRigController()
    {
        OnMessageThread([] {});
        mController->terminate();
        static_cast<Steinberg::Vst::IEditController*>(mController)->release();
    }
    MacroRigController(const MacroRigController&) = delete;
    MacroRigController& operator=(const MacroRigController&) = delete;

    bool Ready() const { return mInitResult == Steinberg::kResultOk; }
    TestController& Controller() { return *mController; }
    RecordingComponentHandler& Handler() { return mHandler; }
    void OnMessageThread(const std::function<void()>& fn)
    {
        Velmora::VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn);
    }
    uint32_t Id(const std::string& name) const { return mController->GetSlotParamId(0, name); }
    float Value(uint32_t id) { return mController->GetParamValue(id); }

    // Points the macro at a destination (-1: none), as the editor's macro panel does.
    bool Map(int32_t destination)
    {
        bool ok = false;
        OnMessageThread([&] {
            ok = mController->GetParamMappingMgr()->SetSelectorDestination(
                static_cast<int32_t>(Id("__HW_Mapped__0")), 0, destination);
        });
        return ok;
    }

    // A widget's drag of the macro to v.
    void Drag(float v)
    {
        const uint32_t sweep = Id("Sweep");
        OnMessageThread([&] {
            mController->BeginEdit(kWidget, sweep);
            EXPECT_TRUE(mController->performEdit(kWidget, sweep, ParamValue::FromFloat(v)));
            mController->EndEdit(kWidget, sweep);
        });
    }

private:
    CountingPresetManager mPresets;
    RecordingComponentHandler mHandler;
    TestController* mController = nullptr;
    Steinberg::tresult mInitResult = Steinberg::kResultFalse;
};
}

TEST(ControllerMacros, AMacroMovedInTheEditorMovesItsMappedParameterAndTheHostHearsOfIt)
{
    MacroRigController rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    ParamMappingMgr* macros = c.GetParamMappingMgr();
    ASSERT_NE(macros, nullptr);
    EXPECT_TRUE(macros->IsBound());

    const uint32_t sweep = rig.Id("Sweep");
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t resonance = rig.Id("RESONANCE_FILTER");
    const float cutoffBefore = rig.Value(cutoff);
    const float resonanceBefore = rig.Value(resonance);

    struct Case
    {
        int32_t destination; // -1: the macro is mapped to nothing
        float value;
    } cases[] = {{-1, 0.9f}, {static_cast<int32_t>(cutoff), 0.8f}, {static_cast<int32_t>(resonance), 0.3f},
                 {static_cast<int32_t>(resonance), 0.65f}};
    float cutoffNow = cutoffBefore;
    float resonanceNow = resonanceBefore;
    for (const Case& k : cases)
    {
        SCOPED_TRACE("destination " + std::to_string(k.destination) + " value " + std::to_string(k.value));
        ASSERT_TRUE(rig.Map(k.destination));
        rig.Handler().Clear();
        rig.Drag(k.value);
        if (k.destination == static_cast<int32_t>(cutoff))
            cutoffNow = k.value;
        if (k.destination == static_cast<int32_t>(resonance))
            resonanceNow = k.value;
        EXPECT_FLOAT_EQ(rig.Value(sweep), k.value);
        EXPECT_FLOAT_EQ(rig.Value(cutoff), cutoffNow);
        EXPECT_FLOAT_EQ(rig.Value(resonance), resonanceNow);

        // The macro's own gesture, and the destination's move as automation inside it.
        const auto calls = rig.Handler().Calls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front().mKind, 'b');
        EXPECT_EQ(calls.front().mId, sweep);
        EXPECT_EQ(calls.back().mKind, 'e');
        EXPECT_EQ(calls.back().mId, sweep);
        std::vector<std::pair<uint32_t, double>> performed;
        for (const auto& call : calls)
            if (call.mKind == 'p')
                performed.emplace_back(call.mId, call.mValue);
        std::vector<std::pair<uint32_t, double>> expected;
        if (k.destination != -1)
            expected.emplace_back(static_cast<uint32_t>(k.destination), k.value);
        expected.emplace_back(sweep, k.value);
        ASSERT_EQ(performed.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(performed[i].first, expected[i].first) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(performed[i].second), static_cast<float>(expected[i].second)) << i;
        }
    }
}

TEST(ControllerMacros, AssigningOpensTheTargetsGestureAndLearningKeepsTheMacroFromTheHost)
{
    MacroRigController rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t sweep = rig.Id("Sweep");
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    ASSERT_TRUE(rig.Map(static_cast<int32_t>(cutoff)));

    // Assigning (mode 1): the target's gesture opens after the macro's and closes before it.
    c.SetModeWord(1);
    rig.Handler().Clear();
    rig.Drag(0.7f);
    auto calls = rig.Handler().Calls();
    ASSERT_EQ(Kinds(calls), "bbppee");
    EXPECT_EQ(calls[0].mId, sweep);
    EXPECT_EQ(calls[1].mId, cutoff);
    EXPECT_EQ(calls[4].mId, cutoff);
    EXPECT_EQ(calls[5].mId, sweep);

    // Learning (mode 3): the destination still follows, in a gesture of its own inside the
    // macro's, but the macro's own move stays in the plug-in.
    c.SetModeWord(3);
    rig.Handler().Clear();
    rig.Drag(0.4f);
    calls = rig.Handler().Calls();
    ASSERT_EQ(Kinds(calls), "bbpee");
    EXPECT_EQ(calls[0].mId, sweep);
    EXPECT_EQ(calls[1].mId, cutoff);
    EXPECT_EQ(calls[2].mId, cutoff);
    EXPECT_FLOAT_EQ(static_cast<float>(calls[2].mValue), 0.4f);
    EXPECT_EQ(calls[3].mId, cutoff);
    EXPECT_EQ(calls[4].mId, sweep);
    EXPECT_FLOAT_EQ(rig.Value(sweep), 0.4f);
    EXPECT_FLOAT_EQ(rig.Value(cutoff), 0.4f);

    // Any other mode: both moves reach the host, each inside a gesture of its own parameter.
    c.SetModeWord(0);
    rig.Handler().Clear();
    rig.Drag(0.2f);
    calls = rig.Handler().Calls();
    ASSERT_EQ(Kinds(calls), "bbppee");
    EXPECT_EQ(calls[0].mId, sweep);
    EXPECT_EQ(calls[1].mId, cutoff);
    EXPECT_EQ(calls[2].mId, cutoff);
    EXPECT_EQ(calls[3].mId, sweep);
    EXPECT_EQ(calls[4].mId, cutoff);
    EXPECT_EQ(calls[5].mId, sweep);
}

TEST(ControllerMacros, TheManagerLivesFromInitializeToTerminate)
{
    auto* controller = new TestController;
    CountingPresetManager presets;
    controller->mPresets = &presets;
    EXPECT_EQ(controller->GetParamMappingMgr(), nullptr);
    PrepareFolder();
    controller->LoadInstrumentResources("MacroVoice");
    ASSERT_EQ(controller->initialize(nullptr), Steinberg::kResultOk);
    ASSERT_NE(controller->GetParamMappingMgr(), nullptr);
    EXPECT_TRUE(controller->GetParamMappingMgr()->IsBound());
    controller->terminate();
    EXPECT_EQ(controller->GetParamMappingMgr(), nullptr);
    static_cast<Steinberg::Vst::IEditController*>(controller)->release();
}

TEST(ControllerMacros, TheMappingsOfTheDataFolderComeFirstAndAreSavedThereAtTerminate)
{
    namespace fs = std::filesystem;
    // The shipped file with one more destination, as a user's copy would differ.
    std::string userFile = kMappingFile;
    userFile.insert(userFile.find("  </param>"), "    <dest name=\"VST3_CtrlAllNotesOff\"/>\n");
    std::string copy;
    {
        MacroRigController first;
        ASSERT_TRUE(first.Ready());
        copy = first.Controller().GetParamMappingMgr()->GetUserConfigPath();
    }
    ASSERT_FALSE(copy.empty());
    EXPECT_FALSE(fs::exists(copy)) << "mappings as shipped leave no copy";

    WriteBytes(copy, userFile);
    {
        MacroRigController rig;
        ASSERT_TRUE(rig.Ready());
        const auto& families = rig.Controller().GetParamMappingMgr()->GetFamilies();
        ASSERT_FALSE(families.empty());
        EXPECT_EQ(families[0].name, "__HW_Mapped__");
        ASSERT_EQ(families[0].destinations.size(), 1u);
        EXPECT_EQ(families[0].destinations[0].size(), 3u) << "the user's copy was read";
        // Gone meanwhile: terminate writes the mappings in use again.
        fs::remove(copy);
    }
    ASSERT_TRUE(fs::exists(copy));
    MappingConfig saved;
    ASSERT_TRUE(ParamMappingConfigFile::Read(fs::path(copy).parent_path().string(), 6, saved, copy));
    ASSERT_EQ(saved.families.size(), 1u);
    EXPECT_EQ(saved.families[0].destinations[0].size(), 3u);
    fs::remove(copy);
}
