// Bundles through the plug-in's preset manager: the controller finds the samples of a preset's
// instrument from its parameter actions file and carries them there and back.
#include "ControllerTestRig.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace SolvaneTest;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::WrapperLib::ISamplesManager;
using Velmora::WrapperLib::SampleExportInfo;
namespace fs = std::filesystem;
namespace InstrumentTable = Velmora::VeziVarozedOra::Preset::InstrumentTable;

TEST(ControllerSampleExport, ActionsFileOfTheInstrumentCarriesItsSamplesThroughABundle)
{
    TempDir temp;
    const fs::path data = fs::canonical(temp.Path()) / "data";
    ScopedEnv env{"XDG_DATA_HOME", data.string()};
    const std::string name = InstrumentTable::GetInstrumentNameById(15);
    const fs::path samples = data / "Velmora/Samples" / name;
    WriteBytes(samples / "Kick/kick1.wav", "RIFF kick");

    // The actions file under the instrument's full name ("Velvaro V"), as a part loads it.
    const std::string actions = name + "_actions.xml";
    ASSERT_NE(name, std::string(InstrumentTable::GetInstrumentDisplayName(15)));
    // An instrument whose actions file does not parse: no samples, and the file is named.
    const std::string broken = InstrumentTable::GetInstrumentNameById(3) + "_actions.xml";
    LogCapture log;
    ControllerRig rig({{actions, R"(<rootnode><samplesmanager>
        <indexer param="Indexer" extension=".wav"/>
        <sample param="Osc1Sample" processor_param="Osc1Path" export-subfolder="Osc"/>
        </samplesmanager></rootnode>)"},
                       {broken, "<rootnode><samplesmanager>"}});
    ASSERT_TRUE(rig.Ready());
    SampleExportInfo none;
    EXPECT_FALSE(rig.Controller().GetSampleExportInfo(3, none));
    EXPECT_EQ(log.Count("description", CLog::kError, "[XML] Error on parse file "), 1);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("[XML] Error on parse file ") != std::string::npos && line.find(broken) != std::string::npos;
    })) << "the line names the file";

    SampleExportInfo info;
    ASSERT_TRUE(rig.Controller().GetSampleExportInfo(15, info));
    EXPECT_EQ(info.mSampleParamNames, std::vector<std::string>{"Osc1Sample"});
    EXPECT_EQ(info.mSamplesFolder, samples.string());
    // This instrument's own samples come from slot 0's manager, which it has none of; an
    // instrument without actions file has none either.
    EXPECT_FALSE(rig.Controller().GetSampleExportInfo(6, info));
    EXPECT_FALSE(rig.Controller().GetSampleExportInfo(22, info));

    PresetData preset;
    preset.mId.mInstrumentId = 15;
    preset.mId.mPack = "Drums";
    preset.mId.mName = "Kit";
    ISamplesManager::AudioSample sample;
    sample.SetPath("Kick/kick1.wav");
    sample.mIndexerId = 0;
    sample.mNodeIndex = 0;
    preset.mStringValues["Osc1Sample"] = sample.SaveToString();
    const fs::path bundle = temp / "drums.bundle";
    auto& presets = *rig.Controller().GetPlugInPresetManager();
    ASSERT_TRUE(presets.ExportPresets(bundle.string(), {preset}));

    // On arrival the file lands in the preset's place and the record follows it.
    std::vector<PresetData> imported;
    ASSERT_TRUE(presets.ImportBundle(bundle.string(), imported));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(ReadBytes(samples / "User/Osc/Drums/kick1.wav"), "RIFF kick");
    EXPECT_EQ(ISamplesManager::AudioSample::FromString(imported[0].mStringValues["Osc1Sample"]).GetPathText(),
              "User/Osc/Drums/kick1.wav");
}
