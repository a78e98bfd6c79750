// A host state applied to the plug-in object: refused for instruments the preset loader refuses,
// announced on the hardware display, counted in the usage records, and followed by the MIDI
// controller configuration the state names.
#include "ControllerTestRig.h"

#include "common/FakeStateStream.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "basictools/Resources.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;

namespace
{
std::string Display(ControllerRig& rig)
{
    const int32_t id = rig.Controller().GetReservedIds().GetInternal(ReservedIdTables::Internal::kHardwareDisplay);
    ParamValue value;
    if (id == -1 || !rig.Controller().GetInternalParamData(static_cast<uint32_t>(id), value) || value.IsFloat() ||
        value.GetData() == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(value.GetData());
    return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(value.GetSize())));
}

PresetData Record(const std::string& name, float volume)
{
    PresetData record;
    record.mId.mName = name;
    record.mId.mPack = "Evening";
    record.mId.mInstrumentId = 6;
    record.mValues["VOLUME_GENERAL"] = volume;
    return record;
}

int UsageCount(ControllerRig& rig, const std::string& group, const std::string& key)
{
    int n = 0;
    for (const auto& record : rig.Controller().GetPlugInPresetManager()->GetUsageRecords())
        n += record.mGroup == group && record.mKey == key ? 1 : 0;
    return n;
}
}

TEST(ControllerStateApply, ARecordOfARefusedKindChangesNothing)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    PresetManager& presets = *rig.Controller().GetPlugInPresetManager();
    rig.OnMessageThread([&] { presets.GetPresetLoader().GetRefusedKinds().insert(22); });

    struct Case
    {
        const char* name;
        int32_t mainKind;
        int32_t partKind; // -1: no part
        bool applied;
    };
    const Case cases[] = {
        {"own kind", 6, -1, true},
        {"refused main kind", 22, -1, false},
        {"refused part kind", 60, 22, false},
    };
    float expected = rig.Value(volume);
    float next = 0.125f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PresetData record = Record(std::string("Pad ") + c.name, next);
        record.mId.mInstrumentId = static_cast<uint32_t>(c.mainKind);
        if (c.partKind != -1)
        {
            PresetDataId part;
            part.mInstrumentId = static_cast<uint32_t>(c.partKind);
            record.mSlotIds.push_back(part);
        }
        bool result = !c.applied;
        rig.OnMessageThread([&] { result = rig.Controller().setStateFromPresetData(record, true); });
        EXPECT_EQ(result, c.applied);
        if (c.applied)
        {
            expected = next;
            EXPECT_EQ(Display(rig), "Preset:\n" + record.mId.mName);
        }
        else
            EXPECT_NE(Display(rig), "Preset:\n" + record.mId.mName);
        EXPECT_FLOAT_EQ(rig.Value(volume), expected);
        next += 0.25f;
    }
}

// The state names its MIDI controller in "MidiControllerName"; applied, the state selects it in
// "MIDI Controller" (its item of the controller names, here the one item "None"). A name that is
// not among the items selects nothing.
TEST(ControllerStateApply, ASetStateIsCountedAndResetsTheMidiControllerItNames)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    const uint32_t controller = rig.Id("MIDI Controller");
    ASSERT_NE(controller, Velmora::WrapperLib::ParamIds::kNoParam);
    const auto stateNaming = [](const std::string& preset, const std::string& controllerName) {
        PresetData record = Record(preset, 0.5f);
        std::string bytes = controllerName;
        bytes.resize(32, '\0');
        record.mStringValues["MidiControllerName"] = bytes;
        std::ostringstream archive;
        PresetData::WriteToStream(archive, record);
        return archive.str();
    };

    LogCapture log("LogInRelease 1\nstate notice\n");
    EXPECT_EQ(UsageCount(rig, "State", "SetState"), 0);
    // Away from its first item, where the controller selection puts it.
    rig.OnMessageThread([&] {
        rig.Controller().performEdit(ChangeSource::kSystem, controller, ParamValue::FromFloat(0.5f));
    });
    ASSERT_EQ(rig.Value(controller), 0.5f);
    FakeStream unknown(stateNaming("Cold", "No Such Controller"));
    ASSERT_EQ(rig.Controller().setState(&unknown), Steinberg::kResultOk);
    rig.Flush();
    EXPECT_EQ(UsageCount(rig, "State", "SetState"), 1);
    EXPECT_EQ(log.Count("state", CLog::kNotice, "Reset the midi controller config to No Such Controller"), 1);
    EXPECT_EQ(rig.Value(controller), 0.5f) << "a name of no item selects nothing";
    EXPECT_EQ(Display(rig), "Preset:\nCold");

    FakeStream stream(stateNaming("Warm", "None"));
    ASSERT_EQ(rig.Controller().setState(&stream), Steinberg::kResultOk);
    rig.Flush();
    EXPECT_EQ(UsageCount(rig, "State", "SetState"), 2);
    EXPECT_EQ(log.Count("state", CLog::kNotice, "Reset the midi controller config to None"), 1);
    EXPECT_EQ(rig.Value(controller), 0.0f) << "the controller the state names is selected";
    EXPECT_EQ(Display(rig), "Preset:\nWarm");

    // A stream without bytes is no state: nothing counted, nothing applied.
    FakeStream empty;
    ASSERT_EQ(rig.Controller().setState(&empty), Steinberg::kResultOk);
    rig.Flush();
    EXPECT_EQ(UsageCount(rig, "State", "SetState"), 2);
    EXPECT_EQ(log.Count("state", CLog::kNotice, "Reset the midi controller config to "), 2);
}

// A state names the hardware controller it was made with: a plug-in host selects it for the
// output; the standalone application keeps the controller it has opened itself.
TEST(ControllerStateApply, AStateSelectsItsHardwareControllerExceptInTheStandaloneApplication)
{
    const std::string definitions = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <defaultcontroller name="Lumen 16"/>
  <controller name="Lumen 16" midiname="Lumen 16" openoutput="0"/>
  <controller name="Corvel Keys 49" midiname="Corvel Keys 49" openoutput="0"/>
</rootnode>
)";
    struct Case
    {
        const char16_t* host;
        const char* selected;
    };
    const Case cases[] = {
        {u"Solvane Test Host", "Corvel Keys 49"},
        {u"Standalone Velmora", "Lumen 16"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::string(k.selected));
        NamedHost host(k.host);
        ControllerRig rig({{"state-controllers.prefmidi.xml", definitions}}, false, &host);
        ASSERT_TRUE(rig.Ready());
        TestController& c = rig.Controller();
        OutputMidiManager* output = c.GetOutputMidiManager();
        ASSERT_NE(output, nullptr);
        rig.OnMessageThread([&] {
            const std::string path = Velmora::Resources::GetInstance()->GetResourcesFolder() + "state-controllers.prefmidi.xml";
            ASSERT_TRUE(output->ParseControllerXmlFile(path, [](const std::string&) { return -1; }));
            output->SelectControllerByName("Lumen 16");
        });
        ASSERT_EQ(output->GetCurrentName(), "Lumen 16");

        PresetData record = Record("Night", 0.5f);
        std::string bytes = "Corvel Keys 49";
        bytes.resize(32, '\0');
        record.mStringValues["MidiControllerName"] = bytes;
        std::ostringstream archive;
        PresetData::WriteToStream(archive, record);
        FakeStream stream(archive.str());
        ASSERT_EQ(c.setState(&stream), Steinberg::kResultOk);
        rig.Flush();
        EXPECT_EQ(output->GetCurrentName(), k.selected);
        EXPECT_EQ(Display(rig), "Preset:\nNight") << "the state itself is applied in both";
    }
}
