// Which preset a fresh instance starts with: the featured list of the presets folder, else the
// first file of the factory variant folder.
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::WrapperLib::BaseController;
namespace fs = std::filesystem;

namespace
{
// Serves both as the folder under the presets root and as the first component of a featured item's
// path.
const std::string kProduct = "Solvane V3";

// One row sets up a presets folder on disk and names the path that must come back; an empty
// expected path means no default is found.
struct Layout
{
    const char* name;
    std::string featured;            // the featured file's text; empty: no file
    std::vector<std::string> files;  // files made under the presets folder
    std::string variant;
    std::string expected;
};

// Joins the paths into the text without escaping, so a path with a quote or an ampersand would
// break the XML. An empty list still gives a readable document without items, which differs from
// having no file.
std::string Featured(const std::vector<std::string>& paths)
{
    std::string text = "<featured>";
    for (const std::string& path : paths)
        text += "<item path=\"" + path + "\"/>";
    return text + "</featured>";
}
}

TEST(DefaultPreset, ThePathComesFromTheFeaturedListElseTheFactoryFolder)
{
    // An empty variant takes the first item of the product: Other/... is passed over and
    // Stereo/Lead wins over Mono/Bass. With Mono the third component has to match, so Stereo/Lead
    // is passed over too. The folder is searched only after a readable list gave nothing; without
    // a list, or with a broken one, the existing Init file is not offered.
    const Layout layouts[] = {
        {"first item of the product", Featured({"Other/Factory/Factory/A", kProduct + "/Factory/Stereo/Lead",
                                                kProduct + "/Factory/Mono/Bass"}),
         {}, "", kProduct + "/Factory/Stereo/Lead"},
        {"item of the variant", Featured({kProduct + "/Factory/Stereo/Lead", kProduct + "/Factory/Mono/Bass"}), {},
         "Mono", kProduct + "/Factory/Mono/Bass"},
        {"a variant needs a third component", Featured({kProduct + "/Init"}), {}, "Mono", ""},
        {"items of other products only: factory folder", Featured({"Other/Factory/Factory/A"}),
         {kProduct + "/Factory/Factory/Init"}, "", kProduct + "/Factory/Factory/Init"},
        {"variant folder of the variant", Featured({}), {kProduct + "/Factory/Mono/Solo"}, "Mono",
         kProduct + "/Factory/Mono/Solo"},
        {"hidden files only", Featured({}), {kProduct + "/Factory/Factory/.DS_Store"}, "", ""},
        {"no featured file", "", {kProduct + "/Factory/Factory/Init"}, "", ""},
        {"unreadable featured file", "<featured><item", {kProduct + "/Factory/Factory/Init"}, "", ""},
        {"an item climbing out of the folder", Featured({kProduct + "/../../../etc/passwd"}), {}, "", ""},
    };
    for (const Layout& layout : layouts)
    {
        // A new folder for each row keeps the files of one row from answering the next.
        TempDir dir;
        const fs::path presets = dir.Path() / "preset";
        fs::create_directories(presets / kProduct);
        if (!layout.featured.empty())
            WriteBytes(presets / kProduct / BaseController::kFeaturedPresetsFile, layout.featured);
        for (const std::string& file : layout.files)
        {
            fs::create_directories((presets / file).parent_path());
            WriteBytes(presets / file, "x");
        }
        EXPECT_EQ(BaseController::ResolveDefaultPresetPath(kProduct, presets.string(),
                                                           BaseController::kFeaturedPresetsFile, layout.variant),
                  layout.expected)
            << layout.name;
    }
    EXPECT_EQ(BaseController::ResolveDefaultPresetPath("", "/tmp", BaseController::kFeaturedPresetsFile, ""), "");
}

TEST(DefaultPreset, ARecordLoadsFromItsFileAndAMissingOneIsReported)
{
    TempDir dir;
    PresetData written;
    written.mId.mName = "Init";
    written.mId.mPack = "Factory";
    written.mValues["NBR_VOICES"] = 1.0f;
    std::ostringstream text;
    PresetData::WriteToStream(text, written);
    fs::create_directories(dir.Path() / kProduct / "Factory" / "Factory");
    WriteBytes(dir.Path() / kProduct / "Factory" / "Factory" / "Init", text.str());

    PresetData record;
    // Stops the test on failure, since at() below would throw on a record without the value.
    ASSERT_TRUE(BaseController::LoadPresetRecordFromFile(kProduct + "/Factory/Factory/Init", dir.Path().string(), record));
    EXPECT_EQ(record.mId.mName, "Init");
    EXPECT_EQ(record.mValues.at("NBR_VOICES"), 1.0f);

    SolvaneTest::LogCapture log("LogInRelease 1\ninit error\n");
    PresetData untouched;
    // An empty path and a path to no file end in the same message, hence the count of two after
    // the loop.
    for (const std::string& path : {std::string(), kProduct + "/Factory/Factory/Missing"})
        EXPECT_FALSE(BaseController::LoadPresetRecordFromFile(path, dir.Path().string(), untouched)) << path;
    EXPECT_EQ(log.Count("init", CLog::kError, "Load preset failed [File not found] "), 2);
    // This file exists but ends early, so the failure comes from reading it and is logged under
    // another message than a missing file.
    WriteBytes(dir.Path() / "broken", "22 serialization::archive 18 0 7");
    EXPECT_FALSE(BaseController::LoadPresetRecordFromFile("broken", dir.Path().string(), untouched));
    EXPECT_EQ(log.Count("init", CLog::kError, "Read preset failed : "), 1);
    // The same record went through the three failed loads, so values left behind by one of them
    // would show here.
    EXPECT_TRUE(untouched.mValues.empty());
}
