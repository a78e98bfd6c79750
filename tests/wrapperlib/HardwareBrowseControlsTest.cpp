// The hardware controller's keys, part buttons and browse controls reaching the plug-in object:
// an instrument whose description has the reserved parameters of split and layer playing, part
// octaves, slot transfer and speech, made in process as the module makes it.
#include "ControllerTestRig.h"
#include "ShippedDescriptionResources.h"
#include "NksHostEffect.h"

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffectX.h"
#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "vezivarozedora/src/Services/IStandaloneHostListener.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/NKSKeyColours.h"
#include "wrapperlib/src/VST3/Vst2Wrapper.h"
#include "platform/vst3/CPluginFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using ::WrapperLib::NKSHostNotifier;
namespace Accessibility = Velmora::VeziVarozedOra::Accessibility;
namespace PresetBrowser = Velmora::VeziVarozedOra::PresetBrowser;

namespace
{
// What the instrument's description lacks for these controls, declared as an instrument with
// split playing and a two-part keyboard would.
constexpr const char* kExtraParams = R"(
    <block name="ControllerTabSelect" nbblock="3" underscore="0">
      <param name="" defaultvalnorm="0" savedinstate="0" savedinpreset="0" notsetmodified="1" ignoreonload="1"
             transmittedtoprocessor="0"/>
    </block>
    <block name="NoteColor" nbblock="128" underscore="0">
      <param name="" defaultvalnorm="0" savedinstate="0" savedinpreset="0" notsetmodified="1" ignoreonload="1"
             transmittedtoprocessor="0"/>
    </block>
    <param name="Slot1_LowNote" defaultvalnorm="0" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="Slot1_HighNote" defaultvalnorm="1" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="Slot2_LowNote" defaultvalnorm="0" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="Slot2_HighNote" defaultvalnorm="1" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="Slot1_TransposeOctave" default_item="2" notsetmodified="1" transmittedtoprocessor="0">
      <item text="-2"/><item text="-1"/><item text="0"/><item text="+1"/><item text="+2"/>
    </param>
    <param name="Slot2_TransposeOctave" default_item="2" notsetmodified="1" transmittedtoprocessor="0">
      <item text="-2"/><item text="-1"/><item text="0"/><item text="+1"/><item text="+2"/>
    </param>
    <param name="Split Mode" default_item="1" notsetmodified="1" transmittedtoprocessor="0">
      <item_list name="OffOn"/></param>
    <param name="Split Point" defaultvalnorm="0.5" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="Bass On/Off" default_item="0" notsetmodified="1" transmittedtoprocessor="0">
      <item_list name="OffOn"/></param>
    <param name="Grey Keys" default_item="0" notsetmodified="1" transmittedtoprocessor="0">
      <item_list name="OffOn"/></param>
    <param name="MIDI Mode" defaultvalnorm="0" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="Lower Split" defaultvalnorm="0" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="Upper Split" defaultvalnorm="1" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="SlotTransfer1_CUTOFF_FILTER" default_item="0" notsetmodified="1" transmittedtoprocessor="0">
      <item_list name="OffOn"/></param>
    <param name="SlotTransfer2_CUTOFF_FILTER" default_item="0" notsetmodified="1" transmittedtoprocessor="0">
      <item_list name="OffOn"/></param>
)";

// What reaches an NKS host.
class RecordingNotifier : public NKSHostNotifier
{
public:
    bool NotifyTwoBytes(std::uint8_t key, std::uint8_t code) override
    {
        mColours.emplace_back(key, code);
        return true;
    }
    bool QueueMidiMessage(std::uint8_t note, std::uint8_t on) override
    {
        mNotes.emplace_back(note, on);
        return true;
    }
    NKSKeyColours::Notifications mColours;
    std::vector<std::pair<uint8_t, uint8_t>> mNotes;
};

class StandaloneHost : public Velmora::VeziVarozedOra::IStandaloneHostListener
{
public:
    void HandleStandaloneHostNotice(int32_t kind, const std::string& text) override { mNotices.emplace_back(kind, text); }
    std::vector<std::pair<int32_t, std::string>> mNotices;
};

// The instrument "HardwareKeys": the instrument's own description with the parameters above, its
// actions and engine, in a resources folder of its own.
class HardwareKeysRig
{
public:
    HardwareKeysRig()
    {
        Prepare();
        mController = new TestController;
        mController->mOwnPresets = true;
        mController->LoadInstrumentResources("HardwareKeys");
        mInitResult = mController->initialize(nullptr);
        mController->setComponentHandler(&mHandler);
    }
    ~HardwareKeysRig()
    {
        OnMessageThread([] {});
        mController->terminate();
        static_cast<Steinberg::Vst::IEditController*>(mController)->release();
        std::error_code error;
        std::filesystem::remove_all(Home().Path() / "tmp", error);
    }
    HardwareKeysRig(const HardwareKeysRig&) = delete;
    HardwareKeysRig& operator=(const HardwareKeysRig&) = delete;

    bool Ready() const { return mInitResult == Steinberg::kResultOk; }
    TestController& Controller() { return *mController; }
    RecordingComponentHandler& Handler() { return mHandler; }
    void OnMessageThread(const std::function<void()>& fn)
    {
        Velmora::VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn);
    }
    uint32_t Id(const std::string& name) const { return mController->GetSlotParamId(0, name); }
    float Value(const std::string& name) { return mController->GetParamValue(Id(name)); }

    // A control moved on the hardware.
    void Hardware(const std::string& name, float value)
    {
        OnMessageThread([&] { mController->performEdit(ChangeSource::kMidi, Id(name), ParamValue::FromFloat(value)); });
    }
    void System(const std::string& name, float value)
    {
        OnMessageThread([&] { mController->performEdit(ChangeSource::kSystem, Id(name), ParamValue::FromFloat(value)); });
    }
    // The text on the controller's display.
    std::string Display()
    {
        const int32_t id = mController->GetReservedIds().GetInternal(ReservedIdTables::Internal::kHardwareDisplay);
        ParamValue value;
        if (id == -1 || !mController->GetInternalParamData(static_cast<uint32_t>(id), value) || value.IsFloat() ||
            value.GetData() == nullptr)
            return {};
        const auto* bytes = static_cast<const char*>(value.GetData());
        return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(value.GetSize())));
    }
    // A browser whose speech is on, recorded and silent.
    Accessibility::TextToSpeechManager& AddBrowser()
    {
        Accessibility::TextToSpeechManager* speech = nullptr;
        OnMessageThread([&] {
            PresetManager* presets = mController->GetPlugInPresetManager();
            presets->SetBrowserController(std::make_unique<PresetBrowser::PresetBrowserController>(
                (Home().Path() / "db.db3").string(), std::vector<std::string>{}, presets));
            auto manager = std::make_unique<Accessibility::TextToSpeechManager>(std::unique_ptr<Accessibility::ISpeechVoice>());
            manager->mEnabled = true;
            speech = manager.get();
            presets->FindBrowserController()->SetTextToSpeech(std::move(manager));
        });
        return *speech;
    }
    // A browser on a scanned presets folder of four presets of this instrument.
    PresetBrowser::PresetBrowserController& AddScannedBrowser(const TempDir& folder)
    {
        namespace fs = std::filesystem;
        const fs::path root = folder.Path() / "presets";
        for (const std::string name : {"B1", "B2", "P1", "P2"})
        {
            const fs::path file = root / "Solvane V3" / "User" / "Bank" / name;
            fs::create_directories(file.parent_path());
            Velmora::VeziVarozedOra::PresetData record;
            record.mId.mName = name;
            record.mId.mPack = "Bank";
            record.mId.mInstrumentId = 6;
            record.mId.mType = name[0] == 'B' ? "Bass" : "Pad";
            record.mId.mLegacyType = record.mId.mType;
            record.mId.mSubtype = name[0] == 'B' ? "Sub Bass" : "Warm Pad";
            record.mValues["Tune"] = 0.5f;
            EXPECT_TRUE(Velmora::VeziVarozedOra::PresetData::WritePresetFile(file.string(), record)) << file;
        }
        PresetBrowser::PresetBrowserController* browser = nullptr;
        OnMessageThread([&] {
            PresetManager* presets = mController->GetPlugInPresetManager();
            presets->SetBrowserController(std::make_unique<PresetBrowser::PresetBrowserController>(
                (root / "db.db3").string(), std::vector<std::string>{"Solvane"}, presets));
            browser = presets->FindBrowserController();
            browser->SetResourcesFolder((root / "resources").string());
            browser->InitFilterControllers(false);
            browser->RefreshResults(true, false);
            auto manager = std::make_unique<Accessibility::TextToSpeechManager>(std::unique_ptr<Accessibility::ISpeechVoice>());
            manager->mEnabled = true;
            browser->SetTextToSpeech(std::move(manager));
        });
        return *browser;
    }
    bool HasUsageKey(const std::string& key)
    {
        for (const auto& record : mController->GetPlugInPresetManager()->GetUsageRecords())
            if (record.mGroup == "HW" && record.mKey == key)
                return true;
        return false;
    }

private:
    static TempDir& Home()
    {
        static TempDir home;
        return home;
    }
    static void Prepare()
    {
        static const bool prepared = [] {
            SolvaneTest::AddShippedDescriptionResources(Home().Path(), "HardwareKeys", kExtraParams);
            return true;
        }();
        (void)prepared;
    }

    RecordingComponentHandler mHandler;
    TestController* mController = nullptr;
    Steinberg::tresult mInitResult = Steinberg::kResultFalse;
};

float Cc(int value)
{
    return static_cast<float>(value) / 127.0f;
}
}

TEST(HardwareBrowseControls, SplitLearnAtOneKeyTwiceTurnsTheSplitOnThenOff)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    const uint32_t note60 = rig.Id("KeyboardNote61"); // the 61st key is note 60
    ASSERT_NE(note60, ParamIds::kNoParam);
    ASSERT_EQ(rig.Id("KeyboardNote1") + 60, note60);

    // Without the Live button a key only plays.
    rig.System("KeyboardNote61", 0.5f);
    EXPECT_EQ(rig.Value("Slot1_HighNote"), 1.0f);
    rig.System("KeyboardNote61", 0.0f);

    rig.Hardware("ControllerTabSelect1", 1.0f);
    ASSERT_TRUE(rig.Controller().GetParamMappingMgr()->IsPartButtonHeld(0));
    rig.System("KeyboardNote61", 0.5f);
    EXPECT_FLOAT_EQ(rig.Value("Slot1_LowNote"), 0.0f);
    EXPECT_FLOAT_EQ(rig.Value("Slot1_HighNote"), 59.0f / 127.0f);
    EXPECT_FLOAT_EQ(rig.Value("Slot2_LowNote"), 60.0f / 127.0f);
    EXPECT_FLOAT_EQ(rig.Value("Slot2_HighNote"), 1.0f);
    EXPECT_EQ(rig.Display(), "Split Point:\nC3");
    EXPECT_TRUE(rig.HasUsageKey("SplitPoint"));
    EXPECT_TRUE(rig.Controller().GetParamMappingMgr()->IsPartButtonCombination()) << "releasing Live selects nothing";

    // The same key at the same velocity is the key repeating: nothing changes.
    rig.System("KeyboardNote61", 0.0f);
    rig.System("KeyboardNote61", 0.5f);
    EXPECT_FLOAT_EQ(rig.Value("Slot2_LowNote"), 60.0f / 127.0f);

    // Pressed again (another velocity): the split goes off.
    rig.System("KeyboardNote61", 0.8f);
    EXPECT_FLOAT_EQ(rig.Value("Slot1_HighNote"), 1.0f);
    EXPECT_FLOAT_EQ(rig.Value("Slot2_LowNote"), 0.0f);
    EXPECT_EQ(rig.Display(), "Split Point:\nOff");

    // Another key splits there; note names run from C-2.
    rig.System("KeyboardNote1", 0.7f);
    EXPECT_EQ(rig.Display(), "Split Point:\nC-2");
    rig.System("KeyboardNote50", 0.7f);
    EXPECT_EQ(rig.Display(), "Split Point:\nC#2");
    EXPECT_FLOAT_EQ(rig.Value("Slot2_LowNote"), 49.0f / 127.0f);

    // While MIDI learn is on, keys are not learnt.
    rig.System("MIDI Assign", 1.0f);
    rig.System("KeyboardNote71", 0.7f);
    EXPECT_FLOAT_EQ(rig.Value("Slot2_LowNote"), 49.0f / 127.0f);
    rig.System("MIDI Assign", 0.0f);
}

TEST(HardwareBrowseControls, RelativeEncoderStepsAndReturnsToCentre)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    ASSERT_NE(rig.Id("Browse Preset"), ParamIds::kNoParam);

    // Without a preset browser the control is refused, logged and kept from the host.
    rig.Hardware("Browse Preset", Cc(65));
    EXPECT_FALSE(rig.HasUsageKey("Browse Preset"));

    rig.AddBrowser();
    rig.Hardware("Browse Preset", Cc(65));
    EXPECT_FLOAT_EQ(rig.Value("Browse Preset"), 64.0f / 127.0f) << "a relative encoder returns to its centre";
    EXPECT_TRUE(rig.HasUsageKey("Browse Preset"));

    const std::size_t records = rig.Controller().GetPlugInPresetManager()->GetUsageRecords().size();
    rig.Hardware("Browse Preset", 0.0f);
    EXPECT_EQ(rig.Value("Browse Preset"), 0.0f) << "0 is no step and stays";
    rig.Hardware("Browse Preset", Cc(64));
    EXPECT_EQ(rig.Controller().GetPlugInPresetManager()->GetUsageRecords().size(), records);

    // The same value from anything but the hardware is a value, not a step.
    rig.System("Browse Preset", Cc(66));
    EXPECT_FLOAT_EQ(rig.Value("Browse Preset"), Cc(66));
    EXPECT_EQ(rig.Controller().GetPlugInPresetManager()->GetUsageRecords().size(), records);
}

TEST(HardwareBrowseControls, PartOctavesStopAtTheLastItem)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    Accessibility::TextToSpeechManager& speech = rig.AddBrowser();

    // Without a part button held the octave buttons shift nothing.
    rig.Hardware("Oct Plus", 1.0f);
    rig.Hardware("Oct Plus", 0.0f);
    EXPECT_FLOAT_EQ(rig.Value("Slot1_TransposeOctave"), 0.5f);

    rig.Hardware("ControllerTabSelect2", 1.0f);
    const char* expected[] = {"+1", "+2", "+2"};
    for (const char* item : expected)
    {
        SCOPED_TRACE(item);
        rig.Hardware("Oct Plus", 1.0f);
        rig.Hardware("Oct Plus", 0.0f);
        EXPECT_EQ(rig.Display(), std::string("Part 1 Oct:\n") + item);
        EXPECT_EQ(speech.GetLastText(), std::string("Octave Part 1 ") + item);
    }
    EXPECT_FLOAT_EQ(rig.Value("Slot1_TransposeOctave"), 1.0f);
    EXPECT_FLOAT_EQ(rig.Value("Slot2_TransposeOctave"), 0.5f) << "part 2 was not held";
    rig.Hardware("Oct Minus", 1.0f);
    EXPECT_FLOAT_EQ(rig.Value("Slot1_TransposeOctave"), 0.75f);
    EXPECT_TRUE(rig.HasUsageKey("Oct Plus"));
    EXPECT_TRUE(rig.HasUsageKey("Oct Minus"));
    EXPECT_TRUE(rig.HasUsageKey("Part 1"));
}

TEST(HardwareBrowseControls, SlotTransferTogglesOncePerHold)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.AddBrowser();
    rig.Hardware("ControllerTabSelect2", 1.0f);
    rig.Hardware("CUTOFF_FILTER", 0.3f);
    EXPECT_FLOAT_EQ(rig.Value("SlotTransfer1_CUTOFF_FILTER"), 1.0f);
    EXPECT_EQ(rig.Display(), "S5 Filter Cutoff:\nPart 1 On");
    // Turning on while held toggles nothing more.
    rig.Hardware("CUTOFF_FILTER", 0.4f);
    EXPECT_FLOAT_EQ(rig.Value("SlotTransfer1_CUTOFF_FILTER"), 1.0f);
    // A new hold toggles again.
    rig.Hardware("ControllerTabSelect2", 0.0f);
    rig.Hardware("ControllerTabSelect2", 1.0f);
    rig.Hardware("CUTOFF_FILTER", 0.5f);
    EXPECT_FLOAT_EQ(rig.Value("SlotTransfer1_CUTOFF_FILTER"), 0.0f);
    EXPECT_EQ(rig.Display(), "S5 Filter Cutoff:\nPart 1 Off");
    EXPECT_FLOAT_EQ(rig.Value("SlotTransfer2_CUTOFF_FILTER"), 0.0f);
}

// While a part button is held a controller moved on the hardware is shown (its transfer
// toggled where it has one), not passed on to the parts; released, it reaches them again.
TEST(HardwareBrowseControls, AHeldPartButtonKeepsTheControllersFromTheParts)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.AddBrowser();
    TestController& c = rig.Controller();
    uint32_t partBend = ParamIds::kNoParam;
    rig.OnMessageThread([&] {
        ASSERT_TRUE(c.CreateAndAddAllParameters(1, 0));
        partBend = c.GetSlotParamId(1, "VST3_PitchBend");
        c.GetSlotTransferMap().SetControllerParam(1, 0, partBend);
        c.UpdateSlotTransferMap(1);
    });
    ASSERT_NE(partBend, ParamIds::kNoParam);
    rig.Hardware("VST3_PitchBend", 0.8f);
    EXPECT_FLOAT_EQ(c.GetParamValue(partBend), 0.8f) << "passed on";
    rig.Hardware("ControllerTabSelect2", 1.0f);
    rig.Hardware("VST3_PitchBend", 0.3f);
    EXPECT_FLOAT_EQ(rig.Value("VST3_PitchBend"), 0.3f) << "slot 0 still moves";
    EXPECT_FLOAT_EQ(c.GetParamValue(partBend), 0.8f) << "held: not passed on";
    rig.Hardware("ControllerTabSelect2", 0.0f);
    rig.Hardware("VST3_PitchBend", 0.6f);
    EXPECT_FLOAT_EQ(c.GetParamValue(partBend), 0.6f) << "released: passed on again";
}

TEST(HardwareBrowseControls, LikeNeedsAHoldOfMoreThanOneSecond)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    Accessibility::TextToSpeechManager& speech = rig.AddBrowser();
    TestController& c = rig.Controller();
    int64_t now = 5'000'000'000;
    c.SetHardwareClock([&now] { return now; });
    rig.OnMessageThread([&] { c.GetPlugInPresetManager()->GetCurrentPreset().mId.mName = "Glass Pad"; });

    struct Case
    {
        int64_t holdMs;
        bool toggles;
    };
    for (const Case& hold : {Case{1000, false}, Case{1001, true}, Case{10, false}})
    {
        SCOPED_TRACE(hold.holdMs);
        speech.ForgetLastText();
        rig.OnMessageThread([&] {
            c.OnLikeControl(1.0f);
            now += hold.holdMs * 1'000'000;
            c.OnLikeControl(0.0f);
        });
        EXPECT_EQ(speech.GetLastText() == "Preset Glass Pad liked", hold.toggles) << speech.GetLastText();
    }
    // A liked preset is unliked.
    rig.OnMessageThread([&] {
        c.GetPlugInPresetManager()->GetCurrentPreset().mId.mIsFavorite = true;
        c.OnLikeControl(1.0f);
        now += 2'000'000'000;
        c.OnLikeControl(0.0f);
    });
    EXPECT_EQ(speech.GetLastText(), "Preset Glass Pad unliked");
    // A release without a press is nothing.
    speech.ForgetLastText();
    now += 5'000'000'000;
    rig.OnMessageThread([&] { c.OnLikeControl(0.0f); });
    EXPECT_EQ(speech.GetLastText(), "");
}

TEST(HardwareBrowseControls, SpeechSettingTurnsOnlyOnceItsValueIsShown)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    Accessibility::TextToSpeechManager& speech = rig.AddBrowser();
    TestController& c = rig.Controller();

    rig.OnMessageThread([&] { c.EnterSpeechSettings(); });
    EXPECT_TRUE(c.GetHardwareBrowseState().mSpeechSettingsOpen);
    EXPECT_EQ(rig.Display(), "TN Settings\nSpeech");
    EXPECT_EQ(speech.GetLastText(), "TN Settings\nSpeech");

    // A turn before the value is shown does nothing.
    rig.OnMessageThread([&] { c.TurnSpeechSetting(1); });
    EXPECT_EQ(rig.Value("TextToSpeech"), 0.0f);
    EXPECT_EQ(rig.Display(), "TN Settings\nSpeech");

    rig.OnMessageThread([&] { c.ShowSpeechSetting(); });
    EXPECT_EQ(rig.Display(), "TN Settings\nSpeech: Off");
    rig.OnMessageThread([&] { c.TurnSpeechSetting(1); });
    EXPECT_EQ(rig.Value("TextToSpeech"), 1.0f);
    EXPECT_EQ(rig.Display(), "TN Settings\nSpeech: On");
    EXPECT_EQ(speech.GetLastText(), "TN Settings\nSpeech: On");
    EXPECT_TRUE(speech.mEnabled);

    // Turned off: announced while it can still be heard, then silent.
    rig.OnMessageThread([&] { c.TurnSpeechSetting(-1); });
    EXPECT_EQ(rig.Value("TextToSpeech"), 0.0f);
    EXPECT_EQ(speech.GetLastText(), "TN Settings\nSpeech: Off");
    EXPECT_FALSE(speech.mEnabled);
    EXPECT_EQ(rig.Display(), "TN Settings\nSpeech: Off");

    // A short press of the like control leaves the settings once the value is shown.
    rig.OnMessageThread([&] {
        c.OnLikeControl(1.0f);
        c.OnLikeControl(0.0f);
    });
    EXPECT_FALSE(c.GetHardwareBrowseState().mSpeechSettingsOpen);
    EXPECT_FALSE(c.GetHardwareBrowseState().mSpeechValueShown);
}

TEST(HardwareBrowseControls, TheEditorPageSettingIsTheBrowsersStartPage)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.AddBrowser();
    PresetBrowser::PresetBrowserController* browser = rig.Controller().GetPlugInPresetManager()->FindBrowserController();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetStartPage(), 0);
    // Six pages: the item index of the value, as every item list reads it.
    for (const auto& [value, page] : {std::pair{1.0f, 5}, std::pair{0.8f, 4}, std::pair{0.2f, 1}, std::pair{0.0f, 0}})
    {
        rig.System("StartPage", value);
        EXPECT_EQ(browser->GetStartPage(), page) << value;
    }
}

TEST(HardwareBrowseControls, KeyColoursAndKeysReachOnlyAnNksHost)
{
    for (const VstIntPtr answer : {VstIntPtr{1}, VstIntPtr{0}})
    {
        SCOPED_TRACE(answer == 1 ? "NKS host" : "host without the integration");
        gNksCapabilityAnswer = answer;
        HardwareKeysRig rig;
        ASSERT_TRUE(rig.Ready());
        NksHostEffect effect;
        effect.setEditor(new AEffEditor(&effect));
        RecordingNotifier notifier;
        notifier.SetEffect(&effect, &NksHostCallback);
        rig.Controller().SetNKSHostNotifier(&notifier);

        rig.System("Split Point", 0.25f);
        const std::vector<uint8_t> split = NKSKeyColours::Apply(notifier.mColours);
        rig.System("KeyboardNote61", 0.5f);
        rig.System("KeyboardNote61", 0.0f);
        notifier.mColours.clear();
        rig.System("MIDI Mode", 0.5f);
        const std::vector<uint8_t> mode = NKSKeyColours::Apply(notifier.mColours);
        notifier.mColours.clear();
        rig.System("Bass On/Off", 1.0f);
        const std::vector<uint8_t> bass = NKSKeyColours::Apply(notifier.mColours);
        rig.System("NoteColor6", 1.0f);
        if (answer == 1)
        {
            EXPECT_EQ(split[0], 1);
            EXPECT_EQ(split[31], 1);
            EXPECT_EQ(split[32], 6);
            EXPECT_EQ(split[127], 6);
            EXPECT_EQ(notifier.mNotes, (std::vector<std::pair<uint8_t, uint8_t>>{{60, 1}, {60, 0}}));
            EXPECT_EQ(mode[35], 17);
            EXPECT_EQ(mode[36], 10);
            EXPECT_EQ(mode[48], 10);
            EXPECT_EQ(mode[49], 17);
            EXPECT_EQ(bass[20], 17);
            EXPECT_EQ(bass[21], 1);
            EXPECT_EQ(bass[47], 1);
            EXPECT_EQ(bass[48], 6);
            EXPECT_EQ(bass[108], 6);
            EXPECT_EQ(bass[109], 17);
            EXPECT_EQ(notifier.mColours.back(), (std::pair<uint8_t, uint8_t>{5, 1}));
        }
        else
        {
            EXPECT_TRUE(notifier.mColours.empty());
            EXPECT_TRUE(notifier.mNotes.empty());
        }
        rig.Controller().SetNKSHostNotifier(nullptr);
    }
}

TEST(HardwareBrowseControls, StandaloneHostNotices)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    StandaloneHost host;
    rig.OnMessageThread([&] {
        c.SetStandaloneHost(&host);
        // A device no definition names changes nothing.
        c.HandleStandaloneHostNotice(0, "No Such Keyboard MIDI 1");
        // Any other kind is nothing.
        c.HandleStandaloneHostNotice(7, "x");
    });
    EXPECT_EQ(c.GetStandaloneHost(), &host);
    // No controller definition names an input device here: the host is told nothing.
    EXPECT_TRUE(host.mNotices.empty());
    // Kind 1 makes the remote console (again).
    rig.OnMessageThread([&] { c.HandleStandaloneHostNotice(1, ""); });
    EXPECT_NE(c.GetRemoteConsole(), nullptr);
    rig.OnMessageThread([&] { c.SetStandaloneHost(nullptr); });
}

namespace
{
// The host side of the VST 2 face: answers the NKS capability as told and keeps the key colours
// it is sent.
struct KeyColourHost
{
    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
    {
        KeyColourHost& host = *sCurrent;
        switch (opcode)
        {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterCanDo:
            return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), NKSHostNotifier::kHostCapability) == 0
                       ? host.mNks
                       : 0;
        case audioMasterVendorSpecific:
            if ((index & 0xFFFF) == NKSHostNotifier::kCodeTwoBytes && value == 2 && ptr != nullptr)
            {
                const auto* bytes = static_cast<const uint8_t*>(ptr);
                host.mColours.emplace_back(bytes[0], bytes[1]);
            }
            return 1;
        default:
            return 0;
        }
    }
    static KeyColourHost* sCurrent;
    VstIntPtr mNks = 0;
    NKSKeyColours::Notifications mColours;
};
KeyColourHost* KeyColourHost::sCurrent = nullptr;

const Steinberg::FUID kKeysClass(0x4B657973, 0x48617264, 0x77617265, 0x56737432);

TestController* gKeysController = nullptr;

Steinberg::FUnknown* CreateKeysController(void*)
{
    auto* controller = new TestController;
    gKeysController = controller;
    controller->mOwnPresets = true;
    controller->LoadInstrumentResources("HardwareKeys");
    return static_cast<Steinberg::Vst::IAudioProcessor*>(controller);
}
}

// The instrument inside the VST 2 adapter, its host answering the NKS capability query: the
// adapter's notifier carries the key colours of the split, bass/grey keys and MIDI modes to the
// host callback; a host without the integration is sent none.
TEST(HardwareBrowseControls, KeyColoursReachAnNksHostThroughTheVst2Adapter)
{
    HardwareKeysRig resources; // the instrument's folder, and the process's message thread
    ASSERT_TRUE(resources.Ready());
    for (const VstIntPtr answer : {VstIntPtr{1}, VstIntPtr{0}})
    {
        SCOPED_TRACE(answer == 1 ? "NKS host" : "host without the integration");
        KeyColourHost host;
        host.mNks = answer;
        KeyColourHost::sCurrent = &host;
        static const Steinberg::PFactoryInfo info("Tests", "", "", Steinberg::PFactoryInfo::kUnicode);
        auto* factory = new Steinberg::CPluginFactory(info);
        const Steinberg::PClassInfo2 cls(kKeysClass.toTUID(), Steinberg::PClassInfo::kManyInstances,
                                         kVstAudioEffectClass, "Hardware Keys", 0, "Instrument|Synth", "", "1.0.0",
                                         kVstVersionString);
        factory->registerClass(&cls, &CreateKeysController);
        AudioEffect* effect =
            ::WrapperLib::Vst2Wrapper::create(factory, kKeysClass.toTUID(), ::WrapperLib::Vst2Wrapper::kUniqueId,
                                              &KeyColourHost::Callback);
        ASSERT_NE(effect, nullptr);
        AEffect* aeffect = effect->getAeffect();
        ASSERT_NE(dynamic_cast<::WrapperLib::Vst2Wrapper*>(effect), nullptr);
        TestController* controller = gKeysController;
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->RunsInNKSHost(), answer == 1);
        const auto edit = [&](const std::string& name, float value) {
            const uint32_t id = controller->GetSlotParamId(0, name);
            ASSERT_NE(id, ParamIds::kNoParam) << name;
            resources.OnMessageThread(
                [&] { controller->performEdit(ChangeSource::kSystem, id, ParamValue::FromFloat(value)); });
        };
        host.mColours.clear();
        edit("Split Point", 0.25f);
        const std::vector<uint8_t> split = NKSKeyColours::Apply(host.mColours);
        const std::size_t afterSplit = host.mColours.size();
        host.mColours.clear();
        edit("Bass On/Off", 1.0f);
        edit("Grey Keys", 1.0f);
        const std::vector<uint8_t> grey = NKSKeyColours::Apply(host.mColours);
        std::vector<std::vector<uint8_t>> modes;
        for (int mode = 0; mode <= 4; ++mode)
        {
            host.mColours.clear();
            edit("MIDI Mode", static_cast<float>(mode) / 4.0f);
            modes.push_back(NKSKeyColours::Apply(host.mColours));
        }
        if (answer == 1)
        {
            EXPECT_GT(afterSplit, 0u);
            EXPECT_EQ(split[0], NKSKeyColours::kLowerZone);
            EXPECT_EQ(split[31], NKSKeyColours::kLowerZone);
            EXPECT_EQ(split[32], NKSKeyColours::kUpperZone);
            EXPECT_EQ(split[127], NKSKeyColours::kUpperZone);
            // With the grey keys the bass boundary is 60, over the 88 keys 21-108.
            EXPECT_EQ(grey[20], NKSKeyColours::kOutsideRange);
            EXPECT_EQ(grey[21], NKSKeyColours::kLowerZone);
            EXPECT_EQ(grey[59], NKSKeyColours::kLowerZone);
            EXPECT_EQ(grey[60], NKSKeyColours::kUpperZone);
            EXPECT_EQ(grey[108], NKSKeyColours::kUpperZone);
            EXPECT_EQ(grey[109], NKSKeyColours::kOutsideRange);
            // key, then its code in modes 0-4
            const std::pair<int, std::array<uint8_t, 5>> keys[] = {
                {35, {17, 16, 17, 17, 17}}, {36, {6, 16, 10, 1, 6}}, {48, {6, 16, 10, 1, 6}},
                {49, {6, 16, 17, 1, 6}},    {84, {6, 16, 17, 1, 6}}, {85, {17, 16, 17, 17, 17}},
            };
            for (const auto& [key, codes] : keys)
                for (std::size_t mode = 0; mode < 5; ++mode)
                    EXPECT_EQ(modes[mode][static_cast<std::size_t>(key)], codes[mode]) << "key " << key << " mode " << mode;
        }
        else
        {
            EXPECT_EQ(afterSplit, 0u);
            EXPECT_TRUE(host.mColours.empty());
        }
        aeffect->dispatcher(aeffect, effClose, 0, 0, nullptr, 0.0f);
        KeyColourHost::sCurrent = nullptr;
    }
}

// Each browse control against a browser on a scanned folder: what the browser did, what the
// display shows and which usage key was recorded.
TEST(HardwareBrowseControls, EveryBrowseControlDrivesTheBrowser)
{
    HardwareKeysRig rig;
    ASSERT_TRUE(rig.Ready());
    TempDir folder;
    PresetBrowser::PresetBrowserController& browser = rig.AddScannedBrowser(folder);
    std::vector<std::string> names;
    rig.OnMessageThread([&] {
        for (const auto& row : browser.GetModel().GetRows())
            names.push_back(row.mId.mName);
    });
    ASSERT_EQ(names.size(), 4u);
    const auto row = [&] {
        int32_t at = -1;
        rig.OnMessageThread([&] { at = browser.GetModel().GetCurrentRow(); });
        return at;
    };
    const auto timer = [&] {
        bool running = false;
        rig.OnMessageThread([&] { running = browser.isTimerRunning(PresetBrowser::PresetBrowserController::kBrowseTimer); });
        return running;
    };
    // A control moved, and whether that armed the browse timer, stopped in the same turn of the
    // message thread: on a loaded machine the timer would otherwise fire before the test looks.
    const auto armed = [&](const std::string& name, float value) {
        bool running = false;
        rig.OnMessageThread([&] {
            rig.Controller().performEdit(ChangeSource::kMidi, rig.Id(name), ParamValue::FromFloat(value));
            running = browser.isTimerRunning(PresetBrowser::PresetBrowserController::kBrowseTimer);
            browser.stopTimer(PresetBrowser::PresetBrowserController::kBrowseTimer);
        });
        return running;
    };

    // The encoder moves the cursor one row and shows and speaks it; nothing loads yet.
    rig.Hardware("Browse Preset", Cc(65));
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(rig.Display(), "Preset:\n " + names[1]);
    rig.Hardware("Browse Preset", Cc(63));
    EXPECT_EQ(row(), 0);
    EXPECT_FALSE(timer());

    // Validate: the press arms the load and records the button; the release shows the current preset.
    EXPECT_TRUE(armed("Validate Preset", 1.0f));
    EXPECT_TRUE(browser.IsValidateHeld());
    EXPECT_TRUE(rig.HasUsageKey("Validate Preset"));
    rig.OnMessageThread([&] { rig.Controller().GetPlugInPresetManager()->GetCurrentPreset().mId.mName = names[0]; });
    rig.Hardware("Validate Preset", 0.0f);
    EXPECT_FALSE(browser.IsValidateHeld());
    EXPECT_EQ(rig.Display(), "Preset:\n*" + names[0]);

    // The timeout control: one step and the confirm timer, then back to its centre.
    EXPECT_TRUE(armed("Select Preset Timeout", Cc(70)));
    EXPECT_EQ(row(), 1);
    EXPECT_FLOAT_EQ(rig.Value("Select Preset Timeout"), 64.0f / 127.0f);

    // Previous and next record their state and step by one row with the fast timer.
    EXPECT_TRUE(armed("Next Preset", 1.0f));
    EXPECT_TRUE(browser.IsNextHeld());
    EXPECT_EQ(row(), 2);
    EXPECT_TRUE(rig.HasUsageKey("Next"));
    rig.Hardware("Next Preset", 0.0f);
    EXPECT_FALSE(browser.IsNextHeld());
    EXPECT_EQ(row(), 2) << "a release steps nothing";
    armed("Previous Preset", 1.0f);
    EXPECT_TRUE(browser.IsPreviousHeld());
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(rig.Display(), "Preset:\n " + names[1]) << "the browsing text";

    // The category filter enters the library tree; the filter encoder, validate and back walk it.
    rig.Hardware("Active Filter Category", 1.0f);
    rig.Hardware("Active Filter Category", 0.0f);
    EXPECT_TRUE(browser.IsLibraryLevelBrowsing());
    EXPECT_TRUE(rig.HasUsageKey("Active Filter Category"));
    const std::string top = rig.Display();
    EXPECT_EQ(top.front(), '<') << top;
    rig.Hardware("Browse Filter", Cc(65));
    EXPECT_TRUE(rig.HasUsageKey("Browse Filter"));
    EXPECT_EQ(rig.Display().front(), '<') << "the browsing arrows";
    const std::string moved = rig.Display();
    rig.Hardware("Validate Filter", 1.0f);
    EXPECT_TRUE(rig.HasUsageKey("Validate Filter"));
    const std::string entered = rig.Display();
    EXPECT_NE(entered, moved) << "into the highlighted entry";
    rig.Hardware("Validate Filter", 0.0f);
    EXPECT_EQ(rig.Display(), entered) << "the release shows the current filter entry";
    rig.Hardware("Browse Back", 1.0f);
    EXPECT_EQ(rig.Display(), moved) << "back one level";

    // The preset filter leaves the tree and shows the browsed preset.
    rig.Hardware("Active Filter Preset", 1.0f);
    rig.Hardware("Active Filter Preset", 0.0f);
    EXPECT_FALSE(browser.IsLibraryLevelBrowsing());
    EXPECT_EQ(rig.Display().rfind("Preset:\n", 0), 0u) << rig.Display();

    // Multi filter is refused: the parameter goes back to 0.
    rig.Hardware("Select Multi Filter", 1.0f);
    EXPECT_EQ(rig.Value("Select Multi Filter"), 0.0f);

    // The tab buttons' states reach the browser.
    const uint32_t tab = rig.Controller().GetReservedIds().GetGeneral(ReservedIdTables::General::kControllerTabSelect1);
    rig.OnMessageThread([&] { rig.Controller().performEdit(ChangeSource::kMidi, tab + 1, ParamValue::FromFloat(1.0f)); });
    EXPECT_TRUE(browser.GetHardwareFlag(1));
    rig.OnMessageThread([&] { rig.Controller().performEdit(ChangeSource::kMidi, tab + 1, ParamValue::FromFloat(0.0f)); });
    EXPECT_FALSE(browser.GetHardwareFlag(1));
}

// Two instruments in one process (a host with instances of both): the second to start reads its
// own description instead of being refused over the first one's, and neither sees the other's
// parameters.
TEST(HardwareBrowseControls, AnotherInstrumentInTheSameProcessKeepsItsOwnDescription)
{
    ControllerRig plain;
    ASSERT_TRUE(plain.Ready());
    HardwareKeysRig keys;
    ASSERT_TRUE(keys.Ready());
    EXPECT_NE(keys.Id("Split Point"), ParamIds::kNoParam);
    EXPECT_EQ(plain.Id("Split Point"), ParamIds::kNoParam);
    EXPECT_NE(plain.Id("CUTOFF_FILTER"), ParamIds::kNoParam);
    // A third instance of the first instrument takes the first description again.
    ControllerRig again;
    ASSERT_TRUE(again.Ready());
    EXPECT_EQ(again.Id("Split Point"), ParamIds::kNoParam);
    EXPECT_EQ(again.Id("CUTOFF_FILTER"), plain.Id("CUTOFF_FILTER"));
}
