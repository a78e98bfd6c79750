// What an older build wrote into a writable bundle moves into the user's data folder once; a
// read-only bundle is never written.

#include "wrapperlib/src/VST3/InstrumentDataFolder.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"

#include "basictools/SafeFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Velmora::WrapperLib::InstrumentDataFolder;
using Velmora::VeziVarozedOra::PresetBrowser::Database;
using SolvaneTest::ReadBytes;
using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;
namespace SafeFile = Velmora::SafeFile;

// "Contents" of a bundle an older build ran from: its factory preset and featured list, and what
// that build wrote beside them.
struct OldBundle
{
    OldBundle()
    {
        WriteBytes(Presets() / "Solvane V3" / "Factory" / "Factory" / "Init", "factory init");
        WriteBytes(Presets() / "Solvane V3" / "presets.featured.xml", "<rootnode/>");
        WriteBytes(Presets() / "Solvane V3" / "Tutorials" / "01_Welcome tour_Step1", "tutorial step");
        WriteBytes(Presets() / "Solvane V3" / "User" / "Live" / "Lead", "user lead");
        WriteBytes(Presets() / "FactoryEdit" / "Solvane V3" / "Factory" / "Factory" / "Init.info", "liked");
        WriteBytes(Contents() / "tmp" / "plugin.pref.xml", "<rootnode>prefs</rootnode>");
        WriteBytes(Contents() / "tmp" / "plugin.prefmidi.xml", "<rootnode>midi</rootnode>");
        WriteBytes(Contents() / "resources" / "Solvane V3.xml", "<rootnode/>");
        // Rows of the user preset and the factory one, named where they lay.
        Database db((Presets() / "db.db3").string());
        db.Execute("PRAGMA journal_mode=WAL");
        db.Execute("CREATE TABLE Preset_Id (key_id INTEGER PRIMARY KEY, file_path TEXT)");
        db.Execute("INSERT INTO Preset_Id (file_path) VALUES (?), (?)",
                   {(fs::canonical(Presets()) / "Solvane V3/User/Live/Lead").string(),
                    (fs::canonical(Presets()) / "Solvane V3/Factory/Factory/Init").string()});
    }
    fs::path Contents() const { return mDir.Path() / "Solvane V3.vst3" / "Contents"; }
    fs::path Presets() const { return Contents() / "preset"; }
    fs::path Data() const { return mDir.Path() / "data"; }

    TempDir mDir;
};

std::vector<std::string> StoredPaths(const fs::path& database)
{
    Database db(database.string());
    std::vector<std::string> paths;
    db.Execute("SELECT file_path FROM Preset_Id ORDER BY key_id", {},
               Velmora::VeziVarozedOra::PresetBrowser::CollectValues, &paths);
    return paths;
}

// Every entry under the folder, links not followed, newer than the mark.
std::set<std::string> NewerThan(const fs::path& folder, fs::file_time_type mark)
{
    std::set<std::string> newer;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        if (fs::symlink_status(it->path()).type() != fs::file_type::symlink && it->last_write_time() > mark)
            newer.insert(it->path().string());
    return newer;
}

void SetWriteBits(const fs::path& folder, bool on)
{
    const auto apply = [on](const fs::path& p) {
        fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        on ? fs::perm_options::add : fs::perm_options::remove);
    };
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_directory() && !it->is_symlink())
            apply(it->path());
    apply(folder);
}
}

TEST(InstrumentDataFolder, AnOlderBundlesDataMovesOnceAndTheFactoryPresetsStay)
{
    OldBundle bundle;
    std::vector<std::string> problems;
    const std::vector<std::string> moved =
        InstrumentDataFolder::MoveFromBundle(bundle.Contents().string(), bundle.Data().string(), problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FALSE(moved.empty());

    const fs::path presets = InstrumentDataFolder::PresetsRoot(bundle.Data().string());
    struct Kept
    {
        fs::path there;
        std::string bytes;
        fs::path gone;
    };
    const Kept kept[] = {
        {presets / "Solvane V3/User/Live/Lead", "user lead", bundle.Presets() / "Solvane V3/User"},
        {presets / "FactoryEdit/Solvane V3/Factory/Factory/Init.info", "liked", bundle.Presets() / "FactoryEdit"},
        {bundle.Data() / "tmp/plugin.pref.xml", "<rootnode>prefs</rootnode>", bundle.Contents() / "tmp"},
        {bundle.Data() / "tmp/plugin.prefmidi.xml", "<rootnode>midi</rootnode>", bundle.Contents() / "tmp"},
    };
    for (const Kept& k : kept)
    {
        EXPECT_EQ(ReadBytes(k.there), k.bytes) << k.there;
        EXPECT_FALSE(fs::exists(k.gone)) << k.gone;
    }
    EXPECT_FALSE(fs::exists(bundle.Presets() / "db.db3"));
    EXPECT_FALSE(fs::exists(bundle.Presets() / "db.db3-wal"));
    // The factory content and the resources are the bundle's own.
    EXPECT_EQ(ReadBytes(bundle.Presets() / "Solvane V3/Factory/Factory/Init"), "factory init");
    EXPECT_TRUE(fs::exists(bundle.Presets() / "Solvane V3/presets.featured.xml"));
    EXPECT_EQ(ReadBytes(bundle.Presets() / "Solvane V3/Tutorials/01_Welcome tour_Step1"), "tutorial step");
    EXPECT_FALSE(fs::exists(presets / "Solvane V3/Tutorials"));
    EXPECT_TRUE(fs::exists(bundle.Contents() / "resources/Solvane V3.xml"));
    EXPECT_FALSE(fs::exists(presets / "Solvane V3/Factory"));

    // The moved database names the user preset where it now lies, the factory one where it was.
    EXPECT_EQ(StoredPaths(presets / "db.db3"),
              (std::vector<std::string>{(fs::canonical(presets) / "Solvane V3/User/Live/Lead").string(),
                                        (fs::canonical(bundle.Presets()) / "Solvane V3/Factory/Factory/Init").string()}));

    // A second start finds nothing to move and changes nothing.
    const auto mark = fs::file_time_type::clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    problems.clear();
    EXPECT_TRUE(InstrumentDataFolder::MoveFromBundle(bundle.Contents().string(), bundle.Data().string(), problems)
                    .empty());
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(NewerThan(bundle.mDir.Path(), mark).empty());
}

TEST(InstrumentDataFolder, WhatTheDataFolderHoldsAlreadyIsNeverReplaced)
{
    OldBundle bundle;
    WriteBytes(bundle.Data() / "tmp/plugin.pref.xml", "newer prefs");
    WriteBytes(InstrumentDataFolder::PresetsRoot(bundle.Data().string()) + "/db.db3", "newer database");
    std::vector<std::string> problems;
    InstrumentDataFolder::MoveFromBundle(bundle.Contents().string(), bundle.Data().string(), problems);

    EXPECT_EQ(ReadBytes(bundle.Data() / "tmp/plugin.pref.xml"), "newer prefs");
    EXPECT_EQ(ReadBytes(InstrumentDataFolder::PresetsRoot(bundle.Data().string()) + "/db.db3"), "newer database");
    // The bundle keeps what could not move, and says so; the rest moved.
    EXPECT_EQ(ReadBytes(bundle.Contents() / "tmp/plugin.pref.xml"), "<rootnode>prefs</rootnode>");
    EXPECT_TRUE(fs::exists(bundle.Presets() / "db.db3"));
    EXPECT_EQ(ReadBytes(bundle.Data() / "tmp/plugin.prefmidi.xml"), "<rootnode>midi</rootnode>");
    EXPECT_FALSE(fs::exists(bundle.Contents() / "tmp/plugin.prefmidi.xml"));
    ASSERT_EQ(problems.size(), 2u);
    for (const std::string& problem : problems)
        EXPECT_NE(problem.find("already exists"), std::string::npos) << problem;
}

TEST(InstrumentDataFolder, AReadOnlyBundleIsNeverWritten)
{
    OldBundle bundle;
    SetWriteBits(bundle.Contents(), false);
    EXPECT_FALSE(InstrumentDataFolder::IsWritable(bundle.Contents().string()));
    const auto mark = fs::file_time_type::clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> problems;
    const std::vector<std::string> moved =
        InstrumentDataFolder::MoveFromBundle(bundle.Contents().string(), bundle.Data().string(), problems);
    // Root ignores the bits: what proves it is that nothing in the bundle changed.
    const std::set<std::string> newer = NewerThan(bundle.Contents(), mark);
    SetWriteBits(bundle.Contents(), true);

    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(newer.empty()) << *newer.begin();
    EXPECT_TRUE(fs::exists(bundle.Presets() / "db.db3"));
    EXPECT_TRUE(fs::exists(bundle.Contents() / "tmp/plugin.pref.xml"));
    EXPECT_FALSE(fs::exists(bundle.Data() / "tmp"));
}

TEST(InstrumentDataFolder, TheFactoryPresetsRootIsBesideTheResourcesWhenItExists)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "Contents/resources");
    EXPECT_EQ(InstrumentDataFolder::FactoryPresetsRoot((dir.Path() / "Contents/resources").string()), "");
    fs::create_directories(dir.Path() / "Contents/preset");
    for (const char* resources : {"Contents/resources", "Contents/resources/"})
        EXPECT_EQ(InstrumentDataFolder::FactoryPresetsRoot((dir.Path() / resources).string()),
                  (dir.Path() / "Contents/preset").string())
            << resources;
    EXPECT_EQ(InstrumentDataFolder::FactoryPresetsRoot(""), "");
}

// A start removes what killed saves left wherever our writers make temporaries outside the banks:
// the preferences and MIDI assignments in "tmp", the playlists and their entries, the samples.
// A save younger than a minute may still be under way in another instance; names our writers
// never make, users' files whatever their names, links and the banks (the scan's) stay.
TEST(InstrumentDataFolder, AStartRemovesStaleTemporariesOfKilledSaves)
{
    TempDir dir;
    const fs::path data = dir.Path() / "data" / "Velmora" / "Solvane V3";
    const fs::path samples = dir.Path() / "data" / "Velmora" / "Samples";
    const auto now = std::chrono::system_clock::now();
    const int64_t nowSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The name a save of target writes first, as a killed save leaves it.
    const auto temporaryOf = [](const fs::path& target) {
        fs::create_directories(target.parent_path());
        std::string temporary, error;
        EXPECT_FALSE(SafeFile::Write(target.string(), "x", error, [&](const std::string& path, std::string& why) {
            temporary = path;
            why = "stopped here";
            return false;
        }));
        return fs::path(temporary);
    };
    struct Leftover
    {
        fs::path path;
        int age;
        bool stays;
    };
    const Leftover leftovers[] = {
        {temporaryOf(data / "tmp" / "plugin.pref.xml"), 120, false},
        {temporaryOf(data / "tmp" / "plugin.prefmidi.xml"), 3600, false},
        {temporaryOf(data / "tmp" / "plugin.pref.xml"), 5, true},
        {data / "tmp" / "notes.tmp", 3600, true},
        {data / "tmp" / "plugin.pref.xml", 3600, true},
        {temporaryOf(data / "User" / "Playlist" / "playlists.xml"), 120, false},
        {temporaryOf(data / "User" / "Playlist" / "Gig" / "Lead"), 120, false},
        {data / "User" / "Playlist" / "Gig" / "Lead", 3600, true},
        // A playlist's copy of a user's preset and a user's sample, named like older temporaries.
        {data / "User" / "Playlist" / "Gig" / "Pad.tmp1-1", 3600, true},
        {samples / "Solvane V3" / "Pack" / "Kick.tmp-9-2", 3600, true},
        {temporaryOf(samples / "Solvane V3" / "Pack" / "Tone.wav"), 120, false},
        {temporaryOf(samples / "Solvane V3" / "Pack" / "Tone.wav"), 10, true},
        {samples / "Solvane V3" / "Pack" / "Tone.wav", 3600, true},
        {temporaryOf(data / "preset" / "Solvane V3" / "User" / "Bank" / "Lead"), 120, true},
    };
    for (const Leftover& leftover : leftovers)
    {
        ASSERT_FALSE(leftover.path.filename().empty());
        WriteBytes(leftover.path, "leftover");
        fs::last_write_time(leftover.path, fs::file_time_type::clock::now() - std::chrono::seconds(leftover.age));
    }
    // A link named like a temporary is not followed: its target is no leftover.
    const fs::path target = dir.Path() / "elsewhere.txt";
    WriteBytes(target, "keep");
    const fs::path link = temporaryOf(data / "tmp" / "plugin.pref.xml");
    fs::create_symlink(target, link);

    EXPECT_EQ(InstrumentDataFolder::RemoveStaleTemporaries(data.string(), samples.string(), nowSeconds), 5);
    for (const Leftover& leftover : leftovers)
        EXPECT_EQ(fs::exists(leftover.path), leftover.stays) << leftover.path;
    EXPECT_EQ(ReadBytes(target), "keep");
    EXPECT_TRUE(fs::is_symlink(link));
    // No samples folder, or none of the folders there yet (a first start): nothing to do.
    EXPECT_EQ(InstrumentDataFolder::RemoveStaleTemporaries(data.string(), "", nowSeconds), 0);
    EXPECT_EQ(InstrumentDataFolder::RemoveStaleTemporaries((dir.Path() / "none").string(), "", nowSeconds), 0);
}
