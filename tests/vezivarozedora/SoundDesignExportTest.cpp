/*
 * Runs SoundDesigner's exports (YAML, CSV, comments, spell issues and the in-app bundle) and
 * compares the files they leave in the export folder with golden files or with the presets they
 * came from. Each test builds a pack in an ExportRig, opens it and starts the export through Task,
 * which gives back the final Status. Hooks on the rig's manager and browser step in at fixed
 * points of a running export, to switch the bank or to cancel. The remaining tests cover a missing
 * export folder, names holding path separators, a preset that no longer reads, and the time and
 * memory a large pack takes.
 */
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "ziptool/src/ZipFile.h"

#include "SoundDesignRig.h"
#include "common/FileBytes.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (its header is not installed here).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <atomic>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;
namespace fs = std::filesystem;
using SolvaneTest::ExportRig;
using SolvaneTest::Status;

// Reads the golden file as raw bytes, so line endings count in the comparison. The folder comes
// from the macro SOLVANE_FIXTURES_DIR, set by the build.
std::string Fixture(const std::string& name)
{
    return SolvaneTest::ReadBytes(fs::path(SOLVANE_FIXTURES_DIR) / "sounddesign" / "exports" / name);
}

// The pack the golden files were written from.
void AddGoldenPack(ExportRig& rig)
{
    // The texts are picked for the formats: a comment with commas, which are also the CSV
    // separator, a designer who appears twice, and a preset with an empty subtype. A change to any
    // of them needs matching golden files.
    rig.Add("P", "Deep Pad", [](PresetData& r) {
        r.mId.mSoundDesigner = "Ann";
        r.mId.mComment = "Warm, wide, slow";
        r.mId.mCharacteristics = {{"Genre", {"Ambient", "Pop"}}, {"Timbre", {"Dark"}}};
    });
    rig.Add("P", "Fat Bass", [](PresetData& r) {
        r.mId.mSoundDesigner = "Anna";
        r.mId.mComment = "A fat bass.";
    });
    rig.Add("P", "Soft Keys", [](PresetData& r) {
        r.mId.mSoundDesigner = "Ann";
        r.mId.mType = "Keys";
        r.mId.mSubtype = "";
        r.mId.mComment = "Soft keys.";
    });
}

// Takes the year and month as people write them and shifts them to what tm expects: 2021 and 2
// become 121 and 1.
std::time_t LocalTime(int year, int month, int day, int hour, int minute)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // With -1 mktime works out daylight saving by itself, so the time reads back as the same hour
    // and minute in whatever zone the test runs.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Runs a shell command and returns what it prints. Error output is included only if the command
// redirects it. The exit code is the status from pclose: 0 for success, but not the plain number
// otherwise, as an exit with 1 commonly arrives as 256. It is -1 if the command could not be
// started.
std::string RunCommand(const std::string& command, int& exitCode)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        exitCode = -1;
        return output;
    }
    char buffer[4096];
    // The output is read to its end before pclose, so the command can't block on a full pipe while
    // it is being waited for.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    exitCode = pclose(pipe);
    return output;
}

// Every regular file below the folder, relative to it, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    // The generic form uses forward slashes, as zip members do, so the keys can be compared
    // directly with an archive's names.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            found[fs::relative(entry.path(), folder).generic_string()] = SolvaneTest::ReadBytes(entry.path());
    return found;
}

// The files with each bundle (.tonx) read as its members: a bundle's entries carry the wall
// clock's time of writing, in two-second steps, so two runs' bytes differ across a step.
std::map<std::string, std::string> AsContents(std::map<std::string, std::string> files)
{
    // The map comes in by value, so the caller's copy keeps the raw bytes of its bundles.
    for (auto& [name, bytes] : files)
        if (name.ends_with(".tonx"))
        {
            Velmora::zip::ZipFile bundle;
            std::istringstream input(bytes);
            bundle.ReadFrom(input);
            std::string members;
            // Each member adds its name and its data to one text, so a renamed, missing or changed
            // member still shows as a difference.
            for (const auto& [member, data] : bundle.GetDatas())
                members += member + '\n' + data + '\n';
            bytes = members;
        }
    return files;
}

// Live heap bytes of the process now.
std::size_t HeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // The fields of mallinfo2 are of type size_t, so they don't wrap on a large heap as the int
    // fields of mallinfo do.
    return mallinfo2().uordblks;
#endif
}
}

TEST(SoundDesignExport, GoldenFilesOfAThreePresetPack)
{
    ExportRig rig;
    AddGoldenPack(rig);
    rig.Open("P");
    PresetData spelled;
    spelled.mId.mName = "Deep Pad";
    // The spelling warnings are put in by hand, which gives the spell issue export a known input
    // without running a spell check.
    rig.core->GetWarnings().AddResult(ResultKinds::kCommentSpelling, "[Deep Pad] wrd", spelled, 0);
    rig.core->GetWarnings().AddResult(ResultKinds::kCommentSpelling, "[Soft Keys] tpyo", spelled, 2);

    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ExportYaml(); }), (Status{"Successfully exported P to .YAML", Success}));
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ExportCsv(); }), (Status{"Successfully exported to CSV", Success}));
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ExportComments(); }),
              (Status{"Successfully exported comments to text", Success}));
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ExportSpellIssues(); }),
              (Status{"Successfully exported spell issues to text", Success}));
    EXPECT_EQ(rig.core->progress.load(), 1.0);

    const std::string yaml = rig.Read("P_info.yml");
    // These few lines are also covered by the golden comparison below; checked first, they point
    // at the part of the YAML that went wrong.
    EXPECT_TRUE(yaml.starts_with("---\r\n")) << yaml;
    EXPECT_NE(yaml.find("\r\n  product_id: TBD\r\n"), std::string::npos);
    // Ann made two of the three presets but is listed once, and each designer is followed by a
    // blank, a comma and a blank, the last one too.
    EXPECT_NE(yaml.find("\r\n  sound_designer: Ann , Anna , \r\n"), std::string::npos) << yaml;
    for (const char* name : {"P_info.yml", "P.csv", "P_COMMENTS.txt", "preset_spell_issues.txt"})
        EXPECT_EQ(rig.Read(name), Fixture(name)) << name;
}

// The bank combo may change the selected bank while an export runs: the export names its files
// after the bank whose presets it took and writes no file of the new one. The change comes right
// after the export has taken its presets, when it reads the export folder.
TEST(SoundDesignExport, ABankChosenDuringAnExportLeavesItsFilesToTheBankItBeganWith)
{
    ExportRig rig;
    rig.Add("A", "Alpha One", [](PresetData& r) { r.mId.mComment = "First of A."; });
    rig.Add("B", "Beta One", [](PresetData& r) { r.mId.mComment = "First of B."; });
    rig.Open("A");
    SoundDesigner* core = rig.core.get();
    // One export, with the file it must write for bank A and the one it must not write for bank B.
    const struct
    {
        const char* mName;
        std::function<void(SoundDesigner&)> mExport;
        const char* mFileA;
        const char* mFileB;
    } exports[] = {
        {"yaml", [](SoundDesigner& c) { c.ExportYaml(); }, "A_info.yml", "B_info.yml"},
        {"csv", [](SoundDesigner& c) { c.ExportCsv(); }, "A.csv", "B.csv"},
        {"comments", [](SoundDesigner& c) { c.ExportComments(); }, "A_COMMENTS.txt", "B_COMMENTS.txt"},
        {"in-app", [](SoundDesigner& c) { c.ExportInApp(); }, "A_InApp.zip", "B_InApp.zip"},
    };
    for (const auto& entry : exports)
    {
        // The entry before left B selected, so A is loaded again before the next export begins.
        ExportRig::Run([core] { core->LoadPack("A"); });
        // The hook fires when the export asks for its folder, which puts the switch at the same
        // point in each run instead of leaving it to timing.
        rig.manager.mOnExportFolderRead = [core] { core->LoadPack("B"); };
        const Status status = rig.Task(entry.mExport);
        // Without this check the test could pass with no switch at all, and the checks below would
        // prove nothing.
        EXPECT_EQ(core->GetSelectedPack(), "B") << entry.mName << ": the bank changed during the export";
        EXPECT_TRUE(fs::exists(fs::path(rig.out) / entry.mFileA)) << entry.mName << " " << status.first;
        EXPECT_FALSE(fs::exists(fs::path(rig.out) / entry.mFileB)) << entry.mName << " " << status.first;
        // The status texts for bank A hold no capital B, so finding one means that the new bank's
        // name got in.
        EXPECT_EQ(status.first.find("B"), std::string::npos) << entry.mName << " " << status.first;
    }
    EXPECT_EQ(rig.Read("A_COMMENTS.txt"), "[Alpha One] First of A.\r\n\r\n");
    EXPECT_NE(rig.Read("A_info.yml").find("\r\n  name: A\r\n"), std::string::npos) << rig.Read("A_info.yml");
    EXPECT_NE(rig.Read("A_info.yml").find("\r\n    - Alpha One\r\n"), std::string::npos) << rig.Read("A_info.yml");
    EXPECT_EQ(rig.Read("A_info.yml").find("Beta"), std::string::npos);
    EXPECT_NE(rig.Read("A.csv").find("\r\nAlpha One,"), std::string::npos) << rig.Read("A.csv");
}

// The same while the message thread keeps switching the bank, as fast as it can, during exports
// (a thread sanitizer build sees any read of the bank's name off the message thread's lock).
TEST(SoundDesignExport, BankSwitchedOnTheMessageThreadWhileExportsRun)
{
    ExportRig rig;
    rig.Add("A", "Alpha One", [](PresetData& r) { r.mId.mComment = "First of A."; });
    rig.Add("B", "Beta One", [](PresetData& r) { r.mId.mComment = "First of B."; });
    rig.Open("A");
    SoundDesigner* core = rig.core.get();
    for (int round = 0; round < 20; ++round)
    {
        // The export is started without rig.Task, so this thread can go on switching banks until
        // it is finished.
        ExportRig::Run([core] { core->RunTask([core] { core->ExportComments(); }); });
        int switches = 0;
        while (core->taskState.load() != Finished)
        {
            // The first switch goes to B, and then the two banks take turns. A round may end on
            // either one, so later exports can start from A or from B.
            ExportRig::Run([core, switches] { core->LoadPack(switches % 2 == 0 ? "B" : "A"); });
            ++switches;
        }
        // Back to Idle, so that a Finished in the next round comes from that round's export.
        ExportRig::Run([core] { core->taskState.store(Idle); });
    }
    // Each comments file holds the comments of the bank it is named after, or is not there.
    int files = 0;
    // Which bank an export takes depends on timing, so one of the two files may be missing. A file
    // that exists must hold its own bank's comment and nothing else.
    for (const auto& [bank, line] : {std::pair{"A", "[Alpha One] First of A.\r\n\r\n"}, {"B", "[Beta One] First of B.\r\n\r\n"}})
    {
        if (!fs::exists(fs::path(rig.out) / (std::string(bank) + "_COMMENTS.txt")))
            continue;
        ++files;
        EXPECT_EQ(rig.Read(std::string(bank) + "_COMMENTS.txt"), line) << bank;
    }
    // With no file at all the loop above would have checked nothing.
    EXPECT_GT(files, 0);
}

TEST(SoundDesignExport, MissingFolderPreferenceAndUnwritableFolder)
{
    ExportRig rig;
    AddGoldenPack(rig);
    // Drops the stored texts, the export folder among them, so that the core has to fall back to
    // the desktop.
    rig.manager.mTexts.clear();
    const std::string home = (rig.files.temp.Path() / "home").string();
    fs::create_directories(home + "/Desktop");
    const char* oldHome = std::getenv("HOME");
    // Copied before the change, as the pointer from getenv may no longer be valid after setenv.
    const std::string keptHome = oldHome != nullptr ? oldHome : "";
    // HOME points into the rig's temporary folder, so the fallback does not write to the desktop
    // of whoever runs the test.
    setenv("HOME", home.c_str(), 1);
    rig.Open("P");
    std::string folder;
    ExportRig::Run([&] { folder = rig.core->GetExportFolder(); });
    // Asking for the folder sets a failure status but still returns a usable path, and the export
    // that follows writes there.
    EXPECT_EQ(rig.core->GetStatus(), (Status{"Can't set export path ! Desktop by default", Failure}));
    EXPECT_EQ(folder, home + "/Desktop");
    rig.Task([](SoundDesigner& c) { c.ExportComments(); });
    EXPECT_TRUE(fs::exists(home + "/Desktop/P_COMMENTS.txt"));
    // A HOME that was not set is removed again rather than left as an empty text, since programs
    // treat the two differently.
    if (oldHome != nullptr)
        setenv("HOME", keptHome.c_str(), 1);
    else
        unsetenv("HOME");

    // The stored folder does not exist: every text export fails and writes nothing.
    rig.manager.mTexts["SoundDesign_export_folder_path"] = rig.out + "/missing";
    for (const auto& method : std::vector<std::function<void(SoundDesigner&)>>{
             [](SoundDesigner& c) { c.ExportYaml(); }, [](SoundDesigner& c) { c.ExportCsv(); },
             [](SoundDesigner& c) { c.ExportComments(); }, [](SoundDesigner& c) { c.ExportSpellIssues(); },
             [](SoundDesigner& c) { c.ExportInApp(); }})
        EXPECT_EQ(rig.Task(method), (Status{"Error when trying to open file", Failure}));
    // The exports must not create the missing folder either.
    EXPECT_FALSE(fs::exists(rig.out + "/missing"));
}

TEST(SoundDesignExport, CsvCancelledAfterKPresetsKeepsKLines)
{
    ExportRig rig;
    for (int i = 0; i < 6; ++i)
        rig.Add("Six", "Preset " + std::to_string(i));
    rig.Open("Six");
    // The values cover a cancel at the first preset, in the middle and at the last of the six.
    for (const int k : {0, 2, 5})
    {
        // The cancel comes while preset k is looked up: it is read, then the export stops.
        rig.browser->mLookups = 0;
        SoundDesigner* core = rig.core.get();
        // Lookups count from 0, and the counter is set back for each export, so lookup k belongs
        // to the preset at position k of this run.
        rig.browser->mBeforeLookup = [core, k](int lookup) {
            if (lookup == k)
                core->CancelTask();
        };
        EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ExportCsv(); }), (Status{"Export cancelled", Notice})) << k;
        std::istringstream lines(rig.Read("Six.csv"));
        std::vector<std::string> rows;
        for (std::string line; std::getline(lines, line);)
            rows.push_back(line);
        // The header and k presets: a cancel at lookup 2 leaves three lines, one at lookup 0 only
        // the header. Cancelled at lookup 5, the file has five of the six presets, since the one
        // being read is not written.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(k) + 1) << k;
        EXPECT_EQ(rows.front(), "Preset,Designer,Bank,Instrument,Type,Comment,Styles\r");
        // Progress ends at 1.0 after a cancel as well.
        EXPECT_EQ(rig.core->progress.load(), 1.0);
    }
}

TEST(SoundDesignExport, InAppBundleFolderArchiveAndBundleReadBack)
{
    ExportRig rig;
    AddGoldenPack(rig);
    // One sample is copied into the run folder; "Sine.wav" never is.
    const std::string sampleFolder = (rig.files.temp.Path() / "samples").string();
    fs::create_directories(sampleFolder);
    SolvaneTest::WriteBytes(sampleFolder + "/Kick.wav", "RIFFkick");
    SolvaneTest::WriteBytes(sampleFolder + "/Sine.wav", "RIFFsine");
    // Each pair gives the sample's full path and its relative path. Both files exist on disk, so
    // Sine.wav is left out because of its name and not because it is missing.
    rig.manager.mSamples["Deep Pad"] = {{sampleFolder + "/Kick.wav", "Samples/Kick.wav"},
                                        {sampleFolder + "/Sine.wav", "Samples/Sine.wav"}};
    rig.Open("P");
    // The run folder is named after the clock to the minute, so a fixed time makes its path known:
    // 09:05 on 3 February 2021 gives 20210203_09h05.
    rig.core->SetClock([] { return LocalTime(2021, 2, 3, 9, 5); });

    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ExportInApp(); }), (Status{"Successfully exported P to InApp", Success}));
    EXPECT_EQ(rig.core->progress.load(), 1.0);
    // Presets and samples are sorted into folders named after the instrument's web name.
    const std::string slug(Preset::InstrumentTable::GetInfo(6).webName);
    const fs::path run = fs::path(rig.out) / "P_InApp" / "20210203_09h05";
    ASSERT_TRUE(fs::is_directory(run));
    const std::map<std::string, std::string> written = FilesBelow(fs::path(rig.out) / "P_InApp");
    std::set<std::string> names;
    for (const auto& [name, bytes] : written)
        names.insert(name);
    // The whole set is compared, so an extra file fails the test as well as a missing one.
    EXPECT_EQ(names, (std::set<std::string>{"20210203_09h05/P.tonx", "20210203_09h05/presets/" + slug + "/Deep Pad",
                                            "20210203_09h05/presets/" + slug + "/Fat Bass",
                                            "20210203_09h05/presets/" + slug + "/Soft Keys",
                                            "20210203_09h05/samples/" + slug + "/Kick.wav"}));
    // The preset in the run folder is a byte for byte copy of the library's file.
    EXPECT_EQ(written.at("20210203_09h05/presets/" + slug + "/Deep Pad"),
              SolvaneTest::ReadBytes(fs::path(rig.files.root) / "Solvane V3/User/P/Deep Pad"));

    // The archive reads back member for member, by our reader and by unzip.
    const std::string archive = rig.out + "/P_InApp.zip";
    Velmora::zip::ZipFile zip;
    std::ifstream input(archive, std::ios::binary);
    zip.ReadFrom(input);
    // The keys match without any change, so the archive's members start at the run folder and
    // carry no leading P_InApp.
    EXPECT_EQ(zip.GetDatas(), written);
    int code = 0;
    const std::string listing = RunCommand("unzip -l '" + archive + "' 2>&1", code);
    EXPECT_EQ(code, 0) << listing;
    EXPECT_NE(listing.find("20210203_09h05/P.tonx"), std::string::npos) << listing;
    // Option -t unpacks each member in memory and compares its checksum, which the listing above
    // does not do.
    const std::string tested = RunCommand("unzip -t '" + archive + "' 2>&1", code);
    EXPECT_EQ(code, 0) << tested;
    EXPECT_NE(tested.find("No errors detected"), std::string::npos) << tested;

    // The bundle gives back the three presets.
    std::vector<PresetData> imported;
    ASSERT_TRUE(Import((run / "P.tonx").string(), imported, {}, (rig.files.temp.Path() / "extra").string()));
    std::set<std::string> presetNames;
    for (const PresetData& record : imported)
        presetNames.insert(record.mId.mName);
    EXPECT_EQ(presetNames, (std::set<std::string>{"Deep Pad", "Fat Bass", "Soft Keys"}));

    // A second run in the same minute reuses the folder; a later one adds its own, and the
    // archive holds both.
    rig.Task([](SoundDesigner& c) { c.ExportInApp(); });
    // The folder must hold the same files with the same contents as after the first run. Bundles
    // are compared by their members, because their raw bytes can differ between runs.
    EXPECT_EQ(AsContents(FilesBelow(fs::path(rig.out) / "P_InApp")), AsContents(written));
    rig.core->SetClock([] { return LocalTime(2021, 2, 3, 10, 0); });
    rig.Task([](SoundDesigner& c) { c.ExportInApp(); });
    Velmora::zip::ZipFile both;
    std::ifstream again(archive, std::ios::binary);
    both.ReadFrom(again);
    // The second export ran at 10:00, yet the archive also has the run of 09:05: it covers the
    // whole P_InApp folder and not only the latest run.
    EXPECT_EQ(both.GetDatas().count("20210203_09h05/P.tonx"), 1u);
    EXPECT_EQ(both.GetDatas().count("20210203_10h00/P.tonx"), 1u);

    // A missing sample ends the export with its name and writes no new archive.
    rig.manager.mSamples["Fat Bass"] = {{sampleFolder + "/Gone.wav", "Samples/Gone.wav"}};
    rig.core->SetClock([] { return LocalTime(2021, 2, 3, 11, 0); });
    // The sample belongs to Fat Bass and its source file was never made. The status gives the full
    // source path, so the user can see which file is missing.
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ExportInApp(); }),
              (Status{"Error ! The sample " + sampleFolder + "/Gone.wav doesn't exist", Failure}));
    Velmora::zip::ZipFile unchanged;
    std::ifstream last(archive, std::ios::binary);
    unchanged.ReadFrom(last);
    // The archive still holds exactly the two earlier runs and nothing of the run that failed.
    EXPECT_EQ(unchanged.GetDatas(), both.GetDatas());
}

// Names from presets never reach outside the export folder.
TEST(SoundDesignExport, UnsafePackAndPresetNamesStayInTheExportFolder)
{
    ExportRig rig;
    rig.Add("x", "a_b", [](PresetData& r) {
        r.mId.mPack = "../x";
        r.mId.mName = "a/b";
    });
    rig.Open("x");
    // The scan names packs after their folders: the library's rows take the names a bundle or
    // an older library could have given them.
    rig.files.Exec("UPDATE Packs SET name = '../x' WHERE name = 'x'");
    rig.files.Exec("UPDATE Preset_Id SET name = 'a/b' WHERE name = 'a_b'");
    ExportRig::Run([&] { rig.core->LoadPack("../x"); });
    std::vector<PresetDataId> listed;
    ExportRig::Run([&] { listed = rig.core->GetPackPresets(); });
    // If the library had changed either name, the exports below would run on harmless ones and the
    // test would prove nothing, so it stops here.
    ASSERT_EQ(listed.size(), 1u) << "the library does not keep the pack name";
    ASSERT_EQ(listed.front().mName, "a/b");

    // The snapshot covers the export folder as well as the library, so both sides are stripped of
    // that folder before they are compared.
    const std::map<std::string, std::string> before = rig.files.Files();
    for (const auto& method : std::vector<std::function<void(SoundDesigner&)>>{
             [](SoundDesigner& c) { c.ExportYaml(); }, [](SoundDesigner& c) { c.ExportCsv(); },
             [](SoundDesigner& c) { c.ExportComments(); }, [](SoundDesigner& c) { c.ExportInApp(); },
             [](SoundDesigner& c) { c.FilterPresetsByParameter("Tune", 0, 0.5f); }})
        rig.Task(method);
    std::map<std::string, std::string> after = rig.files.Files();
    for (auto it = after.begin(); it != after.end();)
    {
        // Folders are listed with a slash at the end, so this key is the export folder itself. It
        // is dropped without the check for entries inside it.
        if (it->first == rig.out + "/")
            it = after.erase(it);
        else if (it->first.starts_with(rig.out + "/"))
        {
            EXPECT_TRUE(Preset::PresetPath::IsInside(rig.out, it->first)) << it->first;
            it = after.erase(it);
        }
        else
            ++it;
    }
    std::map<std::string, std::string> outside = before;
    // The entry of the export folder starts with the same prefix, so one condition removes the
    // folder and its contents.
    std::erase_if(outside, [&](const auto& entry) { return entry.first.starts_with(rig.out + "/"); });
    // Whatever lies outside the export folder must be as it was: no file added, changed or
    // removed.
    EXPECT_EQ(after, outside);
    // The slash in the pack's name becomes an underscore, so "../x" gives the single file name
    // part ".._x". The filter names its file after the parameter instead.
    for (const char* name : {".._x_info.yml", ".._x.csv", ".._x_COMMENTS.txt", ".._x_InApp.zip", "Tune.csv"})
        EXPECT_TRUE(fs::exists(fs::path(rig.out) / name)) << name;
}

TEST(SoundDesignExport, InAppOfAThousandPresetsTimeAndMemory)
{
    ExportRig rig;
    for (int i = 0; i < 1000; ++i)
        rig.Add("Big", "Preset " + std::to_string(i), [i](PresetData& r) {
            // Gives each preset 200 values in steps of 0.01 that shift from one preset to the
            // next: for preset 3, Param99 is 102 % 100, so 0.02.
            for (int v = 0; v < 200; ++v)
                r.mValues["Param" + std::to_string(v)] = static_cast<float>((i + v) % 100) / 100.0f;
        });
    rig.Open("Big");
    std::atomic<bool> watching{true};
    const std::size_t start = HeapBytes();
    // The peak starts at the first reading and only grows, so the unsigned subtraction below can't
    // wrap.
    std::atomic<std::size_t> peak{start};
    // Samples the heap while the export runs. Only this thread writes the peak, so a plain load
    // and store is enough. A rise and fall between two samples, 200 microseconds apart, goes
    // unseen.
    std::thread watcher([&] {
        while (watching.load())
        {
            const std::size_t now = HeapBytes();
            if (now > peak.load())
                peak.store(now);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // The process's CPU time, not the wall clock's: a loaded machine stretches the second and not the
    // first, while an export grown quadratic in its presets shows in both.
    const std::clock_t began = std::clock();
    const Status status = rig.Task([](SoundDesigner& c) { c.ExportInApp(); });
    const double seconds = static_cast<double>(std::clock() - began) / CLOCKS_PER_SEC;
    // The watcher is stopped and joined before file_size, which throws if there is no archive:
    // leaving the test with a thread still joinable would end the whole process.
    watching = false;
    watcher.join();
    EXPECT_EQ(status, (Status{"Successfully exported Big to InApp", Success}));
    const auto archiveSize = static_cast<double>(fs::file_size(rig.out + "/Big_InApp.zip"));
    const double grown = static_cast<double>(peak.load() - start);
    std::printf("in-app export of 1000 presets: %.2f s of CPU time, archive %.0f bytes, peak heap growth %.0f bytes (%.2f x)\n",
                seconds, archiveSize, grown, grown / archiveSize);
    EXPECT_LT(seconds, 20.0);
    // The limit follows the size of the result: an archive of 10 MB allows the heap to grow by 30
    // MB. A change that keeps several copies of the pack in memory at once would go past it.
    EXPECT_LE(grown, 3.0 * archiveSize);
}

// A preset file that no longer reads is left out and recorded; the bundle and archive of the
// others are still written, and the status points at the errors.
TEST(SoundDesignExport, InAppRecordsAnUnreadablePresetAndGoesOn)
{
    ExportRig rig;
    AddGoldenPack(rig);
    rig.Open("P");
    // Overwritten after Open, so the library still lists the preset and the failure comes only
    // when the export reads the file.
    SolvaneTest::WriteBytes(fs::path(rig.files.root) / "Solvane V3/User/P/Fat Bass", "not a preset");
    // The status is a failure although the archive is written, so the user is led to the recorded
    // error.
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ExportInApp(); }),
              (Status{"Error PCheck _CONVERSION_INVALID.txt", Failure}));
    const auto& results = rig.core->GetErrors().GetResults();
    // Stops the test before at() and front(), which need the entry to be there.
    ASSERT_EQ(results.count(ResultKinds::kUnreadablePresetData), 1u);
    const std::vector<ValidationResult>& unreadable = results.at(ResultKinds::kUnreadablePresetData);
    ASSERT_EQ(unreadable.size(), 1u);
    // The message gives the path below the instrument's folder, so presets of the same name in
    // different packs can be told apart.
    EXPECT_EQ(unreadable.front().message, "User/P/Fat Bass");
    Velmora::zip::ZipFile zip;
    std::ifstream input(rig.out + "/P_InApp.zip", std::ios::binary);
    zip.ReadFrom(input);
    std::set<std::string> presets;
    // Only members below a presets folder count, which leaves out the bundle, and just the file
    // name is kept. Fat Bass must be missing, and the two readable presets must be there.
    for (const auto& [name, bytes] : zip.GetDatas())
        if (name.find("/presets/") != std::string::npos)
            presets.insert(fs::path(name).filename().string());
    EXPECT_EQ(presets, (std::set<std::string>{"Deep Pad", "Soft Keys"}));
}
