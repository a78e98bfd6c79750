// The sound design tool's sample check through the plug-in's preset manager.
#include "ControllerTestRig.h"

#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace SolvaneTest;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::SoundDesignManager::PresetValidator;
using Velmora::WrapperLib::ISamplesManager;
namespace fs = std::filesystem;
namespace InstrumentTable = Velmora::VeziVarozedOra::Preset::InstrumentTable;
namespace ResultKinds = Velmora::VeziVarozedOra::SoundDesignManager::ResultKinds;

namespace
{
// Builds the string a sample parameter stores in a preset. An empty path still gives a well-formed
// record, one that names no file.
std::string SampleRecord(const std::string& path)
{
    ISamplesManager::AudioSample sample;
    sample.SetPath(path);
    sample.mIndexerId = 0;
    sample.mNodeIndex = 0;
    return sample.SaveToString();
}

// A kind without findings may have no entry in the results, so the lookup goes through find and
// counts a missing entry as 0.
std::size_t MissingSamples(const PresetValidator& errors)
{
    const auto it = errors.GetResults().find(ResultKinds::kMissingSample);
    return it == errors.GetResults().end() ? 0 : it->second.size();
}
}

TEST(PresetSampleCheck, MissingSampleFilesOfSampleInstrumentsAreFindings)
{
    TempDir temp;
    // The canonical path needs an existing folder, so data is appended afterwards.
    const fs::path data = fs::canonical(temp.Path()) / "data";
    // Set before the rig is built and, by declaration order, destroyed after it, so the rig lives
    // entirely within the test's own data folder.
    ScopedEnv env{"XDG_DATA_HOME", data.string()};
    const std::string name = InstrumentTable::GetInstrumentNameById(22);
    // The only sample on disk. Records hold the path below the instrument's folder, so Keys/c3.wav
    // finds this file.
    WriteBytes(data / "Velmora/Samples" / name / "Keys/c3.wav", "RIFF c3");

    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    auto& presets = *rig.Controller().GetPlugInPresetManager();

    PresetData preset;
    preset.mId.mInstrumentId = 22;
    preset.mId.mPack = "Keys";
    preset.mId.mName = "Stage";
    preset.mStringValues["Layer1"] = SampleRecord("Keys/c3.wav");
    preset.mStringValues["Layer2"] = SampleRecord("Keys/missing.wav");
    preset.mStringValues["Layer3"] = SampleRecord("");
    // This file does not exist either, so a check that took every string value for a sample would
    // report two findings, not one.
    preset.mStringValues["Layer4"] = SampleRecord("Keys/gone.wav");

    // Without the instrument's actions file nothing is checked, and nothing is remembered.
    PresetValidator errors;
    // The lambda fills a local by reference and the result is read on the next line, so the call
    // must have finished by then.
    rig.OnMessageThread([&] { presets.CheckPresetSamples(errors, preset, 0); });
    EXPECT_EQ(MissingSamples(errors), 0u);

    const fs::path resources = temp / "resources";
    fs::create_directories(resources);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its folder is registered.
    std::ofstream(resources / (name + "_actions.xml")) << R"(<rootnode><samplesmanager>
        <indexer param="Indexer" extension=".wav"/>
        <sample param="Layer1" processor_param="L1"/><sample param="Layer2" processor_param="L2"/>
        <sample param="Layer3" processor_param="L3"/></samplesmanager></rootnode>)";
    Velmora::Resources::GetInstance()->AddNewResourcesPath(resources.string() + "/");

    // Layer 2's file is missing; Layer 3 names none; Layer 4 is no sample parameter.
    rig.OnMessageThread([&] { presets.CheckPresetSamples(errors, preset, 3); });
    // The same errors object served the earlier call, so exactly one finding also shows that call
    // added none.
    ASSERT_EQ(MissingSamples(errors), 1u);
    // The index passed to the check comes back in the finding; 3 tells it apart from the 0 of the
    // first call.
    EXPECT_EQ(errors.GetResults().at(ResultKinds::kMissingSample).front().index, 3);

    // This instrument plays no samples: never checked.
    PresetValidator own;
    // Only the instrument changes; Layer2 still names the missing file.
    preset.mId.mInstrumentId = 6;
    rig.OnMessageThread([&] { presets.CheckPresetSamples(own, preset, 0); });
    EXPECT_TRUE(own.GetResults().empty());

    // A damaged record reads as no sample; the check goes on to the next.
    PresetValidator damaged;
    preset.mId.mInstrumentId = 22;
    preset.mStringValues["Layer1"] = "not a record";
    rig.OnMessageThread([&] { presets.CheckPresetSamples(damaged, preset, 0); });
    // The one finding is Layer2. Stopping at the damaged Layer1 would give 0, and counting it as
    // missing would give 2.
    EXPECT_EQ(MissingSamples(damaged), 1u);
}
