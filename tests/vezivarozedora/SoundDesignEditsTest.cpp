/*
 * Runs the editing tasks of SoundDesigner on small packs: renames, affixes, parameter writes,
 * filters, macro resets and an instrument change. Each test fills its own ExportRig with Add,
 * loads the pack with Open, runs an edit through Task, which gives back the final Status, and then
 * reads the result again from the preset files and the library's rows. Files and rows are checked
 * apart, because a rename has to change both together. Other calls that load or check a pack go
 * through ExportRig::Run. Two tests make saves fail on purpose and check that the original presets
 * survive.
 */
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include "SoundDesignRig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;
namespace fs = std::filesystem;
using SolvaneTest::ExportRig;
using SolvaneTest::Status;

// Map keys are unique, so while each one equals its preset's name the set loses nothing. Two files
// holding the same name would shrink the set, but the check on the key reports that first.
std::set<std::string> Names(const std::map<std::string, PresetData>& records)
{
    std::set<std::string> names;
    for (const auto& [file, record] : records)
    {
        EXPECT_EQ(file, record.mId.mName) << "a file not named after its preset";
        names.insert(record.mId.mName);
    }
    return names;
}

// The folder refuses new files, for root too: the immutable flag where the file system has
// it, else the mode bits. False when neither holds.
bool LockFolder(const std::string& folder, bool on)
{
    // The error code keeps a refused change of mode from throwing; whether the lock holds is
    // decided by the probe below.
    std::error_code error;
    // The mode goes first when locking and last when unlocking, because an immutable folder
    // refuses a change of its mode. The read and execute bits stay, so the presets inside can
    // still be opened.
    if (on)
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, error);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            // Only the immutable bit changes; the folder's other flags are written back as they
            // were read.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }
    // Unlocking makes no probe and reports true whatever happened.
    if (!on)
    {
        fs::permissions(folder, fs::perms::owner_all, error);
        return true;
    }
    // Root passes over mode bits, so only an attempt to create a file tells whether the folder
    // refuses one. When the attempt succeeds the probe is deleted, but the mode bits stay reduced:
    // the caller must unlock after a false result too.
    const std::string probe = folder + "/probe";
    const int made = open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (made < 0)
        return true;
    close(made);
    unlink(probe.c_str());
    return false;
}
}

TEST(SoundDesignEdits, FormatNameCaseRenamesEveryPresetAndItsRow)
{
    ExportRig rig;
    for (const char* name : {"DEEP BASS", "FAT_LEAD", "ABC-DEF", "80S LEAD"})
        rig.Add("Case", name);
    rig.Open("Case");
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.FormatNameCase(); }), (Status{"Conversion Done", Success}));
    // The four names cover the separators: a letter after a blank or an underscore keeps its
    // capital, one after a hyphen is lowered (ABC-DEF becomes Abc-def), and the S following the
    // digits in 80S stays as it is.
    EXPECT_EQ(Names(rig.PackOnDisk("Case")), (std::set<std::string>{"Deep Bass", "Fat_Lead", "Abc-def", "80S Lead"}));
    // The join on the pack shows that the renamed rows still belong to it, and the exact list
    // shows that no row with an old name is left.
    EXPECT_EQ(rig.files.Query("SELECT pi.name FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE p.name = "
                              "'Case' ORDER BY pi.name"),
              (std::vector<std::string>{"80S Lead", "Abc-def", "Deep Bass", "Fat_Lead"}));
    EXPECT_EQ(rig.core->progress.load(), 1.0);
}

TEST(SoundDesignEdits, AffixAddAndRemove)
{
    ExportRig rig;
    rig.Add("Aff", "Pad Pad");
    rig.Open("Aff");
    // One edit of the pack's single preset, with the name the preset must have afterwards.
    struct Step
    {
        bool prefix;
        bool add;
        const char* text;
        const char* name;
    };
    // The steps build on one another. Removing "Pad" from "Pad Pad" leaves " Pad", and that kept
    // blank is why the prefix "My" then gives "My Pad" and not "MyPad". The last step looks for a
    // text the name does not hold: the name stays and the status is still a success.
    const Step steps[] = {
        {true, false, "Pad", " Pad"},   // the first occurrence goes, the blank stays
        {true, true, "My", "My Pad"},    // prefix
        {false, true, " 2", "My Pad 2"}, // suffix
        {false, false, "Nope", "My Pad 2"},
    };
    for (const Step& step : steps)
    {
        // The step before may have renamed the preset, so the pack is loaded again and the next
        // edit starts from the current name.
        ExportRig::Run([&] { rig.core->LoadPack("Aff"); });
        EXPECT_EQ(rig.Task([&](SoundDesigner& c) { c.SetAffix(step.prefix, step.add, step.text); }),
                  (Status{"Affix Changed", Success}))
            << step.text;
        EXPECT_EQ(Names(rig.PackOnDisk("Aff")), (std::set<std::string>{step.name})) << step.text;
        // A rename has to replace the row; a second row here would mean the old name stayed in the
        // library.
        EXPECT_EQ(rig.files.One("SELECT COUNT(*) FROM Preset_Id"), "1") << step.text;
    }
}

TEST(SoundDesignEdits, SetParameterRules)
{
    ExportRig rig;
    rig.Add("Par", "A", [](PresetData& r) { r.mStringValues["Wave"] = "Saw"; });
    rig.Add("Par", "B");
    rig.Open("Par");
    // One call of SetParameterOnAllPresets and the state both presets must be in after it.
    struct Case
    {
        const char* parameter;
        const char* value;
        bool createMissing;
        float tuneA, tuneB;
        const char* waveA; // "" when absent
        bool cutoff;       // both presets hold Cutoff 0.25
    };
    // The cases run in order on the same pack, so each expected state includes the earlier
    // changes: "Square" stays from the third case on, and Cutoff is still missing when the fifth
    // case creates it. Moving a case means working out the states after it again.
    const Case cases[] = {
        {"Tune", "1.5", false, 0.5f, 0.5f, "Saw", false},  // out of range: nothing changes
        {"Tune", " 0.5", false, 0.5f, 0.5f, "Saw", false}, // a leading blank makes it a text
        {"Wave", "Square", false, 0.5f, 0.5f, "Square", false},
        {"Cutoff", "0.25", false, 0.5f, 0.5f, "Square", false}, // "=" never creates
        {"Cutoff", "0.25", true, 0.5f, 0.5f, "Square", true},   // "New" does
        {"Tune", "0.75", false, 0.75f, 0.75f, "Square", true},
    };
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.parameter) + " = '" + c.value + "'";
        const Status status = rig.Task([&](SoundDesigner& core) {
            core.SetParameterOnAllPresets(c.parameter, c.value, c.createMissing);
        });
        // The status counts the pack's presets and not the altered ones, so it names 2 presets
        // even where no value changes. Two blanks follow the parameter's name.
        EXPECT_EQ(status, (Status{std::string(c.parameter) + "  changed to " + c.value + " for 2 presets", Success})) << what;
        const std::map<std::string, PresetData> records = rig.PackOnDisk("Par");
        // The lookups with at() below throw on a missing preset, so the test stops here if one is
        // gone.
        ASSERT_EQ(records.size(), 2u) << what;
        // Exact comparison works because 0.5, 0.75 and 0.25 have exact binary forms.
        EXPECT_EQ(records.at("A").mValues.at("Tune"), c.tuneA) << what;
        EXPECT_EQ(records.at("B").mValues.at("Tune"), c.tuneB) << what;
        EXPECT_EQ(records.at("A").mStringValues.at("Wave"), c.waveA) << what;
        // B never had a Wave, and no case asks for it to be created, so setting Wave on the pack
        // must not add one to B.
        EXPECT_EQ(records.at("B").mStringValues.count("Wave"), 0u) << what;
        // The value " 0.5" counts as a text; it must not appear as a text entry beside the number
        // Tune.
        EXPECT_EQ(records.at("B").mStringValues.count("Tune"), 0u) << what;
        // The count comes before at(), which would throw while Cutoff is missing.
        for (const char* name : {"A", "B"})
            EXPECT_EQ(records.at(name).mValues.count("Cutoff") != 0 && records.at(name).mValues.at("Cutoff") == 0.25f,
                      c.cutoff)
                << what << " " << name;
    }
}

TEST(SoundDesignEdits, FilterModesMatchOnlyPresetsHoldingTheParameter)
{
    ExportRig rig;
    rig.Add("Fil", "V2", [](PresetData& r) { r.mValues["Tune"] = 0.2f; });
    rig.Add("Fil", "V5", [](PresetData& r) { r.mValues["Tune"] = 0.5f; });
    rig.Add("Fil", "V8", [](PresetData& r) { r.mValues["Tune"] = 0.8f; });
    rig.Add("Fil", "None", [](PresetData& r) { r.mValues.erase("Tune"); });
    rig.Open("Fil");
    // Indexed by mode. With 0.5 as the reference the sets show the comparisons: 0 equal, 1 at
    // most, 2 at least, 3 below, 4 above, 5 different. The preset without Tune is in none of them,
    // not even under 5.
    const std::vector<std::set<std::string>> expected = {
        {"V5"}, {"V2", "V5"}, {"V5", "V8"}, {"V2"}, {"V8"}, {"V2", "V8"}};
    for (int mode = 0; mode < 6; ++mode)
    {
        // The CSV of the previous mode is removed, so the one read below must come from this run.
        fs::remove(rig.out + "/Tune.csv");
        const Status status = rig.Task([mode](SoundDesigner& c) { c.FilterPresetsByParameter("Tune", mode, 0.5f); });
        const std::set<std::string>& want = expected[static_cast<std::size_t>(mode)];
        EXPECT_EQ(status, (Status{std::to_string(want.size()) + " presets match. See the result list", Success})) << mode;
        std::set<std::string> rows;
        ExportRig::Run([&] {
            for (const PresetBrowser::PresetRow& row : rig.browser->GetModel().GetRows())
            {
                rows.insert(row.mId.mName);
                // A result row has to lead back to a real preset: its file exists and its library
                // key is not 0.
                EXPECT_TRUE(fs::exists(row.mFilePath)) << row.mFilePath;
                EXPECT_NE(row.mPresetKey, 0) << row.mId.mName;
            }
        });
        EXPECT_EQ(rows, want) << mode;
        // The CSV lists the same presets with their values.
        std::set<std::string> lines;
        // getline cuts at the line feed only, so the carriage return stays at the end of each line
        // and is part of the expected texts.
        std::istringstream csv(rig.Read("Tune.csv"));
        std::string header;
        std::getline(csv, header);
        EXPECT_EQ(header, "Preset,Value\r") << mode;
        for (std::string line; std::getline(csv, line);)
            lines.insert(line);
        std::set<std::string> wantLines;
        for (const std::string& name : want)
            wantLines.insert(name + "," + (name == "V2" ? "0.2" : name == "V5" ? "0.5" : "0.8") + "\r");
        EXPECT_EQ(lines, wantLines) << mode;
    }
    // No match: the result list and the CSV stay as they were.
    const std::string before = rig.Read("Tune.csv");
    // Mode 6 lies past the six comparisons and matches nothing. That is a notice and not a
    // failure, and Tune.csv still holds the rows of mode 5.
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.FilterPresetsByParameter("Tune", 6, 0.5f); }),
              (Status{"No preset match", Notice}));
    EXPECT_EQ(rig.Read("Tune.csv"), before);
}

// The Utilities page's "Check" runs on the message thread and may come while a filter runs: the
// filter takes the check's host flag with the pack's presets, under the message thread's lock (a
// thread sanitizer build sees a read beside it). The pack is this instrument's: never the host's.
TEST(SoundDesignEdits, InstrumentChecksDuringFiltersLeaveTheFilterItsFlag)
{
    ExportRig rig;
    rig.Add("Fil", "V5", [](PresetData& r) { r.mValues["Tune"] = 0.5f; });
    rig.Add("Fil", "V8", [](PresetData& r) { r.mValues["Tune"] = 0.8f; });
    rig.Open("Fil");
    SoundDesigner* core = rig.core.get();
    // Where the check falls within the filter is up to the scheduler, so many rounds are run to
    // cover different overlaps.
    for (int round = 0; round < 40; ++round)
    {
        // The task is started without rig.Task, so this thread is free to send checks until the
        // filter reports Finished.
        ExportRig::Run([core] { core->RunTask([core] { core->FilterPresetsByParameter("Tune", 0, 0.5f); }); });
        while (core->taskState.load() != Finished)
            ExportRig::Run([core] { core->CheckPackInstrument(); });
        // The state goes back to Idle here, so a Finished seen in the next round belongs to that
        // round's filter.
        ExportRig::Run([core] { core->taskState.store(Idle); });
        EXPECT_EQ(core->GetStatus(), (Status{"1 presets match. See the result list", Success})) << round;
        EXPECT_TRUE(core->allPresetsShareInstrument);
        EXPECT_FALSE(core->sharedInstrumentIsHost);
    }
}

TEST(SoundDesignEdits, InstrumentIdVariationCheckAndMacroReset)
{
    ExportRig rig;
    rig.Add("Ins", "One", [](PresetData& r) {
        r.mValues["__Macro1"] = 0.7f;
        r.mStringValues["__Macro1_Name"] = "Wobble";
        r.mStringValues["Macro1_Mapped1"] = "Cutoff";
        r.mValues["Macro1_Amount1"] = 0.3f;
    });
    rig.Add("Ins", "Two");
    rig.Open("Ins");

    // The check of the pack's instrument, then the reset of all macros: the macro values and
    // mappings leave the files, so the instrument's default macros apply again.
    ExportRig::Run([&] { rig.core->CheckPackInstrument(); });
    EXPECT_TRUE(rig.core->allPresetsShareInstrument);
    EXPECT_FALSE(rig.core->sharedInstrumentIsHost);
    ExportRig::Run([&] { rig.core->ResetMacros(MacroResetOptions{0, false}); });
    EXPECT_EQ(rig.core->GetStatus(), (Status{"Reset Macros Done", Success}));
    const PresetData reset = rig.PackOnDisk("Ins").at("One");
    EXPECT_EQ(reset.mValues.count("__Macro1"), 0u);
    EXPECT_EQ(reset.mValues.count("Macro1_Amount1"), 0u);
    EXPECT_EQ(reset.mStringValues.count("__Macro1_Name"), 0u);
    EXPECT_EQ(reset.mStringValues.count("Macro1_Mapped1"), 0u);
    // Only macro entries leave the file; an ordinary parameter keeps its value.
    EXPECT_EQ(reset.mValues.at("Tune"), 0.5f);

    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ConvertToVariation("Bright"); }),
              (Status{"This instrument is not an FX.", Failure}));
    // The instrument is still not an FX, so this message shows that the empty name is tested
    // before the kind of instrument.
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.ConvertToVariation(""); }), (Status{"Variation is empty.", Failure}));
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.DuplicateFx("Nope"); }),
              (Status{"Base Preset Nope not initialized", Failure}));

    // An unknown instrument name gives id 0.
    const uint32_t unknown = Preset::InstrumentTable::GetInstrumentIdByName("No Such Synth");
    ASSERT_EQ(unknown, 0u);
    // The name passed in does not appear in the status for id 0: two blanks stand where it would
    // be.
    EXPECT_EQ(rig.Task([unknown](SoundDesigner& c) { c.SetInstrumentId(static_cast<int>(unknown), "No Such Synth"); }),
              (Status{"Instrument ID changed to  - Please reload the bank", Success}));
    std::set<std::string> names;
    // The walk covers the whole library root, so the check does not depend on the folder the
    // presets lie in after the change. Whatever does not read as a preset is passed over.
    for (const auto& entry : fs::recursive_directory_iterator(rig.files.root))
    {
        PresetData record;
        if (!entry.is_regular_file() || !PresetData::ReadPresetFile(entry.path().string(), record, 0))
            continue;
        names.insert(record.mId.mName);
        EXPECT_EQ(record.mId.mInstrumentId, 0u) << entry.path();
    }
    EXPECT_EQ(names, (std::set<std::string>{"One", "Two"}));
    // The old files went with their rows: one row a preset.
    EXPECT_EQ(rig.files.One("SELECT COUNT(*) FROM Preset_Id"), "2");
}

// The presets folder refuses new files from the third preset on: the first two are renamed,
// the others keep their files and rows, and the status says so.
TEST(SoundDesignEdits, ReadOnlyFolderHalfwayKeepsTheOriginals)
{
    ExportRig rig;
    for (const char* name : {"A", "B", "C", "D"})
        rig.Add("Lock", name);
    rig.Open("Lock");
    const std::string folder = (fs::path(rig.files.root) / "Solvane V3" / "User" / "Lock").string();
    // The bytes of the files before the edit, keyed by full path, to compare the kept originals
    // with.
    const std::map<std::string, std::string> filesBefore = rig.files.Files();
    bool locked = false;
    bool lockable = true;
    // Three lookups a preset: its read, whether its new name is free, where its save landed.
    rig.browser->mBeforeLookup = [&](int lookup) {
        // Lookups count from 0, so A takes 0 to 2 and B takes 3 to 5. Lookup 6 is the read of C:
        // the folder locks after two complete renames, and reading C still works because only new
        // files are refused.
        if (lookup == 6 && !locked)
        {
            locked = true;
            lockable = LockFolder(folder, true);
        }
    };
    const Status status = rig.Task([](SoundDesigner& c) { c.SetAffix(true, true, "New "); });
    // Unlocked before any skip or check can leave the test, and also when the lock did not hold,
    // since the mode bits were changed either way.
    LockFolder(folder, false);
    if (!lockable)
        GTEST_SKIP() << "no way to make " << folder << " refuse new files here";
    EXPECT_EQ(status, (Status{"Error when saving 2 presets: the originals are kept", Failure}));
    EXPECT_EQ(Names(rig.PackOnDisk("Lock")), (std::set<std::string>{"New A", "New B", "C", "D"}));
    for (const char* name : {"C", "D"})
    {
        const std::string path = folder + "/" + name;
        // Equal bytes show that the failed saves left the originals untouched, not merely present.
        EXPECT_EQ(SolvaneTest::ReadBytes(path), filesBefore.at(path)) << name;
    }
    EXPECT_EQ(rig.files.Query("SELECT name FROM Preset_Id ORDER BY name"),
              (std::vector<std::string>{"C", "D", "New A", "New B"}));
}

// A new name that another preset of the pack has: that preset is not written over.
TEST(SoundDesignEdits, ARenameOntoAnotherPresetKeepsBoth)
{
    ExportRig rig;
    // The names differ only in case, so the test needs a file system that tells them apart. The
    // two Tune values show afterwards whose content each file holds.
    rig.Add("Two", "PAD", [](PresetData& r) { r.mValues["Tune"] = 0.1f; });
    rig.Add("Two", "Pad", [](PresetData& r) { r.mValues["Tune"] = 0.9f; });
    rig.Open("Two");
    // Only PAD fails: its new name would be Pad, which is taken. The preset already called Pad
    // needs no new name and is not counted as an error.
    EXPECT_EQ(rig.Task([](SoundDesigner& c) { c.FormatNameCase(); }),
              (Status{"Error when saving 1 preset: the originals are kept", Failure}));
    const std::map<std::string, PresetData> records = rig.PackOnDisk("Two");
    EXPECT_EQ(Names(records), (std::set<std::string>{"PAD", "Pad"}));
    EXPECT_EQ(records.at("PAD").mValues.at("Tune"), 0.1f);
    EXPECT_EQ(records.at("Pad").mValues.at("Tune"), 0.9f);
}
