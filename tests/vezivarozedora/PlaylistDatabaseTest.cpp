// The playlists on a real preset database: names, playlists, private entry copies, the playlist
// file with its backups, the legacy import, hostile files, and failures in the middle of a rename
// or a move.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/CopyDirectory.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include "RawSqlite.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "ziptool/src/ZipFile.h"

#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/vector.hpp>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::LogCapture;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;
namespace fs = std::filesystem;

namespace
{
// A minimal preset of instrument 6, the instrument the playlist queries in these tests filter on.
// The one value, Tune at 0.5, lets a test tell an untouched copy from one written with an edit.
PresetData Record(const std::string& name, const std::string& pack = "Bank", bool factory = false)
{
    PresetData record;
    record.mId.mName = name;
    record.mId.mPack = pack;
    record.mId.mInstrumentId = 6;
    record.mId.mVariantIndex = 0;
    record.mId.mIsFactory = factory;
    record.mId.mType = "Bass";
    record.mId.mSoundDesigner = "Ann";
    record.mValues["Tune"] = 0.5f;
    return record;
}

// Lines of that channel and level whose message is exactly the text.
int CountExact(LogCapture& log, const std::string& channel, int level, const std::string& text)
{
    // Padded to six characters to match the level column of a log line, so that the search hits
    // the column and not the same word in a message.
    std::string levelName = CLog::LevelName(level);
    levelName.resize(std::max<size_t>(levelName.size(), 6), ' ');
    int count = 0;
    for (const std::string& line : log.Lines())
    {
        const size_t at = line.find(" | " + levelName + " | ");
        if (line.find(" | " + channel + " ") == std::string::npos || at == std::string::npos)
            continue;
        // Skips the level name and the two separators of three characters around it, which leaves
        // the message; its line end is cut off before the exact comparison.
        std::string message = line.substr(at + levelName.size() + 6);
        if (!message.empty() && message.back() == '\n')
            message.pop_back();
        count += message == text ? 1 : 0;
    }
    return count;
}

// A database made as "presetdb init" makes it, a browser controller on it, and the playlists
// under a data folder of the test's own.
struct Rig
{
    // Members are built in this order, and the order matters: the folder first, then the paths in
    // it, then the model that makes the database the browser opens, and last the data folder. The
    // flag at the end exists to run create_directories during construction.
    TempDir temp;
    std::string db = (temp / "db.db3").string();
    std::string data = (temp / "data").string();
    std::string playlists = data + "/User/Playlist";
    std::unique_ptr<PresetBrowserModel> model = std::make_unique<PresetBrowserModel>(db);
    PresetBrowserController browser{db, std::vector<std::string>{"Solvane"}};
    bool made = fs::create_directories(data);

    // Each call makes a further controller on the same database and folder, which is how the tests
    // play a restart. A subclass can be named to inject a fault. The null argument means that
    // there is no preset manager.
    template <class Controller = PlaylistController>
    std::unique_ptr<Controller> Make()
    {
        return std::make_unique<Controller>(db, nullptr, &browser, data);
    }

    // The playlists gone from the database as from one made anew: no rows, and no count of the
    // changes that made them.
    void ForgetPlaylists(bool presetRows)
    {
        Exec("DELETE FROM Preset_Playlists");
        Exec("DELETE FROM Playlists");
        if (presetRows)
            Exec("DELETE FROM Preset_Id");
        // The change count goes too. Deleting rows counts as a change, so with the count left in
        // place the emptied database would look newer than the playlist file, and the next start
        // would keep it empty instead of reading the file.
        Exec("DELETE FROM Status WHERE name LIKE 'Playlist%'");
    }

    // Opens a connection of its own for each call, so it sees what is committed, not what a
    // controller merely holds in memory.
    std::vector<std::string> Query(const std::string& sql) { return RawSqlite(db).Query(sql); }
    std::string One(const std::string& sql) { return RawSqlite(db).One(sql); }
    // A failed statement is reported as fatal but ends only this helper; the calling test goes on.
    void Exec(const std::string& sql) { ASSERT_EQ(RawSqlite(db).Exec(sql), 0) << sql; }

    // The playlist rows and their entries as one text, keys left out.
    std::string Dump()
    {
        std::string text;
        // The left joins keep a playlist without entries in the text. File paths are included,
        // with their random folder names, so two equal dumps mean the very same copies and not
        // just equal names.
        for (const std::string& v :
             Query("SELECT p.idx, p.name, p.notes, pp.idx, pi.name, pi.file_path FROM Playlists p LEFT JOIN "
                   "Preset_Playlists pp ON pp.playlist_key = p.key_id LEFT JOIN Preset_Id pi ON pi.key_id = "
                   "pp.preset_key WHERE p.instrument_id = 6 ORDER BY p.idx, pp.idx"))
            text += v + "|";
        return text;
    }

    // Every stored entry path names an existing file, and no file of a copy folder is unlinked.
    void ExpectFilesMatchRows()
    {
        // Checks both directions: a row without its file, and a file without its row. Only the
        // playlist file itself is exempt, so a backup or a left-over mark below the folder would
        // also be reported as unlinked.
        std::set<std::string> stored;
        for (const std::string& path : Query("SELECT pi.file_path FROM Preset_Playlists pp JOIN Preset_Id pi ON "
                                             "pi.key_id = pp.preset_key"))
        {
            EXPECT_TRUE(fs::is_regular_file(path)) << path;
            stored.insert(path);
        }
        for (const auto& item : fs::recursive_directory_iterator(playlists))
        {
            if (item.is_regular_file() && item.path().filename() != PlaylistController::kPlaylistFileName)
            {
                EXPECT_EQ(stored.count(item.path().string()), 1u) << item.path();
            }
        }
    }
};

// Copy folder names are random: each "<10 hex>/" becomes "HEX/".
std::string MaskCopyFolders(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        // Replaces ten hex digits before a slash only at the start of the text or right after a
        // quote, where a stored path begins. So path="0a1b2c3d4e/User becomes path="HEX/User,
        // while digits inside a longer name are left alone. The length test comes first, so that
        // the character after the digits exists.
        if (i + 10 < text.size() && text[i + 10] == '/' &&
            text.substr(i, 10).find_first_not_of("0123456789abcdef") == std::string::npos &&
            (i == 0 || text[i - 1] == '"'))
        {
            out += "HEX/";
            // The ten digits and their slash.
            i += 11;
        }
        else
            out += text[i++];
    }
    return out;
}

// Records named by prefix and number, P0, P1 and so on, so that an order can be read off the
// names.
std::vector<PresetData> Records(int count, const std::string& prefix = "P")
{
    std::vector<PresetData> records;
    for (int i = 0; i < count; ++i)
        records.push_back(Record(prefix + std::to_string(i)));
    return records;
}
}

// Untitled playlists are numbered from (1) upwards once the plain name is taken. A number already
// in the wanted name isn't kept but counted again.
TEST(PlaylistNames, UniqueNamesAndCreation)
{
    Rig rig;
    auto playlists = rig.Make();
    ASSERT_TRUE(playlists->CreateUntitledPlaylist());
    ASSERT_TRUE(playlists->CreateUntitledPlaylist());
    ASSERT_TRUE(playlists->CreateUntitledPlaylist());
    ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
    ASSERT_EQ(playlists->GetPlaylists().size(), 4u);
    EXPECT_EQ(playlists->GetPlaylists()[1].name, "Untitled Song (1)");
    EXPECT_EQ(playlists->GetPlaylists()[2].name, "Untitled Song (2)");

    // "Song (2)" is cut to "Song", which is taken, so it becomes "Song (1)"; "Songs (2)" is cut to
    // the free name "Songs". The suffix counts only with a space and digits in the brackets.
    // Letter case is ignored when looking for a clash, and a name that isn't valid gives an empty
    // string rather than a repaired name.
    const struct
    {
        const char* wanted;
        const char* unique;
    } cases[] = {
        {"Song (2)", "Song (1)"}, {"Songs (2)", "Songs"},   {"song", "song (1)"},       {"Song(2)", "Song(2)"},
        {"Song (x)", "Song (x)"}, {"Song ()", "Song ()"},   {"CON", ""},                {"lpt1", ""},
        {" Song", ""},            {"Song.", ""},            {"", ""},                   {"a/b", ""},
        {"..", ""},               {"Untitled Song", "Untitled Song (3)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlists->MakeUniquePlaylistName(c.wanted), c.unique) << c.wanted;

    // Without the flag a name that differs only in letter case is refused.
    EXPECT_FALSE(playlists->CreatePlaylist("song", -1, false));
    // With the flag a clash is solved by a number instead of being refused. Position 0 puts the
    // playlist in front, and the others move up by one, in memory and in the rows below.
    EXPECT_TRUE(playlists->CreatePlaylist("song", 0, true));
    EXPECT_EQ(playlists->GetPlaylists().front().name, "song (1)");
    EXPECT_TRUE(fs::is_directory(rig.playlists + "/song (1)"));
    EXPECT_EQ(rig.One("SELECT group_concat(idx || ':' || name, ',') FROM (SELECT idx, name FROM Playlists "
                      "WHERE instrument_id = 6 ORDER BY idx)"),
              "0:song (1),1:Untitled Song,2:Untitled Song (1),3:Untitled Song (2),4:Song");
}

// The texts come straight to the user, so they are compared whole.
TEST(PlaylistNames, RenameTexts)
{
    Rig rig;
    auto playlists = rig.Make();
    ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
    ASSERT_TRUE(playlists->CreatePlaylist("Other", -1, false));
    // Playlist 0 can't even be renamed to its own name in other letter case. An index with no
    // playlist gets the same text as an unchanged name, although "Fresh" is a free and valid name.
    const struct
    {
        int32_t index;
        const char* name;
        const char* error;
    } cases[] = {
        {0, "Song", "The playlist name is the same."},
        {0, "SONG", "This playlist name is already used."},
        {0, "other", "This playlist name is already used."},
        {0, "Song.", "This playlist name cannot start or end with a dot."},
        {0, " Song", "This playlist name cannot start or end with a space."},
        {0, "", "This playlist name cannot be empty."},
        {0, "AUX", "This playlist name cannot be used because it's reserved by the system."},
        {0, "a/b", "This playlist name cannot contain \"/\", \"\\\" or control characters."},
        {5, "Fresh", "The playlist name is the same."},
        {-1, "Fresh", "The playlist name is the same."},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(playlists->RenamePlaylist(c.index, c.name, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // A refused rename must leave the model alone, checked after all ten attempts.
    EXPECT_EQ(playlists->GetPlaylists()[0].name, "Song");
}

// Adding a preset copies it. The playlist owns the copy, so editing or deleting the library preset
// later doesn't reach it, and the copy can be deleted along with its playlist.
TEST(PlaylistEntries, CopiesLieInTheirPlaylistAsUserPresets)
{
    Rig rig;
    auto playlists = rig.Make();
    ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
    // The same preset twice in one call: the two copies have the same file name, so they need
    // folders of their own to stand side by side.
    playlists->AddPresetsToPlaylist({Record("Lead", "Factory", true), Record("Lead", "Factory", true)}, 0, -1);
    const Playlist& song = playlists->GetPlaylists().at(0);
    ASSERT_EQ(song.presets.size(), 2u);
    // <song>/<10 hex>/User/User/<name>
    auto copyFolder = [&](const std::string& path) {
        // Returns the ten hex digits, or an empty string if the path has another shape. The size
        // is compared first, because compare would throw for a start position beyond the end.
        const std::string head = rig.playlists + "/Song/";
        const std::string tail = "/User/User/Lead";
        if (path.size() != head.size() + 10 + tail.size() || path.rfind(head, 0) != 0 ||
            path.compare(head.size() + 10, std::string::npos, tail) != 0)
            return std::string();
        const std::string hex = path.substr(head.size(), 10);
        return hex.find_first_not_of("0123456789abcdef") == std::string::npos ? hex : std::string();
    };
    const std::string first = copyFolder(song.presets[0].path);
    const std::string second = copyFolder(song.presets[1].path);
    EXPECT_FALSE(first.empty()) << song.presets[0].path;
    EXPECT_FALSE(second.empty()) << song.presets[1].path;
    EXPECT_NE(first, second);

    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(song.presets[0].path, copy, 0));
    // The copy is no longer a factory preset and belongs to the pack User, so it can be changed;
    // where it came from is kept in the two original names.
    EXPECT_EQ(copy.mId.mPack, "User");
    EXPECT_FALSE(copy.mId.mIsFactory);
    EXPECT_EQ(copy.mId.mOriginalPackName, "Factory");
    EXPECT_EQ(copy.mId.mOriginalPresetName, "Lead");
    EXPECT_EQ(copy.mId.mPlaylistPreset, 1);
    // One row for the first copy's path; a second one would leave a stale row after a delete.
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id WHERE file_path = '" + song.presets[0].path + "'"), "1");
    // The items: header then entries; a header never matches a path.
    EXPECT_EQ(playlists->FindItemIndex(song.presets[1].path), 2);
    // The header row has an empty path, so an empty search must not return row 0.
    EXPECT_EQ(playlists->FindItemIndex(""), -1);
    // The same rows play by program change: the playlist opens a bank, its entries follow.
    ASSERT_EQ(playlists->GetEntries().size(), 3u);
    EXPECT_TRUE(playlists->GetEntries()[0].mOpensBank);
    ASSERT_TRUE(playlists->FindEntryByProgramNumber(1).has_value());
    EXPECT_EQ(playlists->FindEntryByProgramNumber(1)->mPresetPath, song.presets[1].path);
}

// The limit applies to a whole call, not to single records: 126 entries plus 3 would be 129, so
// none of the three goes in, while 126 plus 2 reaches exactly 128.
TEST(PlaylistEntries, AtMost128PerPlaylist)
{
    Rig rig;
    auto playlists = rig.Make();
    ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
    playlists->AddPresetsToPlaylist(Records(126), 0, -1);
    ASSERT_EQ(playlists->GetPlaylists()[0].presets.size(), 126u);
    LogCapture log;
    playlists->AddPresetsToPlaylist(Records(3, "X"), 0, -1);
    EXPECT_EQ(playlists->GetPlaylists()[0].presets.size(), 126u);
    EXPECT_EQ(CountExact(log, "internal", CLog::kError,
                         "Presets could not be inserted into playlist Song because it would exceed the maximum "
                         "number of presets inside a playlist"),
              1);
    // The refusal comes before anything is stored; otherwise the copies made so far would stay
    // behind without a playlist.
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id WHERE name LIKE 'X%'"), "0");
    playlists->AddPresetsToPlaylist(Records(2, "Y"), 0, 0);
    const std::vector<PlaylistPreset>& presets = playlists->GetPlaylists()[0].presets;
    ASSERT_EQ(presets.size(), 128u);
    // Inserted at 0 in their list order, the others shifted behind them.
    EXPECT_EQ(presets[0].name, "Y0");
    EXPECT_EQ(presets[1].name, "Y1");
    EXPECT_EQ(presets[2].name, "P0");
    // The stored index has to match the place in the list after an insertion in front, since both
    // are used to address entries.
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ(presets[i].index, static_cast<int32_t>(i));

    // A full playlist still takes a replacement: the new copy goes in before the old one leaves.
    const std::string old = presets[5].path;
    // Replacing passes through a moment with one entry more, so the limit must not be applied to
    // that step.
    ASSERT_TRUE(playlists->ReplacePreset(0, 5, Record("R")));
    ASSERT_EQ(playlists->GetPlaylists()[0].presets.size(), 128u);
    EXPECT_EQ(playlists->GetPlaylists()[0].presets[5].name, "R");
    EXPECT_FALSE(fs::exists(old));
    // A record that cannot be a copy replaces nothing.
    const std::string kept = playlists->GetPlaylists()[0].presets[6].path;
    // An empty pack name makes the record unusable as a copy. As the new copy is made first, the
    // failure leaves the old entry and its file in place.
    EXPECT_FALSE(playlists->ReplacePreset(0, 6, Record("S", "")));
    EXPECT_EQ(playlists->GetPlaylists()[0].presets[6].path, kept);
    EXPECT_TRUE(fs::is_regular_file(kept));

    // Playlist -1 is the last one.
    ASSERT_TRUE(playlists->CreatePlaylist("Last", -1, false));
    playlists->AddPresetsToPlaylist(Records(1, "Z"), -1, -1);
    ASSERT_EQ(playlists->GetPlaylists()[1].presets.size(), 1u);
    EXPECT_EQ(playlists->GetPlaylists()[1].presets[0].name, "Z0");
}

// One playlist pair goes through the whole life of an entry: rename, move within and between
// playlists, replace, remove, delete. After the steps that move or drop files, rows and disk are
// compared again.
TEST(PlaylistEntries, RenameMoveRemoveAndReplace)
{
    Rig rig;
    auto playlists = rig.Make();
    ASSERT_TRUE(playlists->CreatePlaylist("A", -1, false));
    ASSERT_TRUE(playlists->CreatePlaylist("B", -1, false));
    playlists->AddPresetsToPlaylist(Records(3), 0, -1);
    playlists->AddPresetsToPlaylist(Records(1, "Q"), 1, -1);
    // The entry names of a playlist in order, as one text to compare.
    auto names = [&](int p) {
        std::string text;
        for (const PlaylistPreset& preset : playlists->GetPlaylists()[static_cast<size_t>(p)].presets)
            text += preset.name + ",";
        return text;
    };

    // Rename: own name is a no-op, a bad name is refused, a good one moves the file.
    const std::string old = playlists->GetPlaylistPreset(0, 1).path;
    // Asking for the name it already has is a success without work; the path read before stays
    // valid for the comparison further down.
    EXPECT_TRUE(playlists->RenamePlaylistPreset(0, 1, "P1"));
    EXPECT_FALSE(playlists->RenamePlaylistPreset(0, 1, " P1"));
    EXPECT_FALSE(playlists->RenamePlaylistPreset(0, 1, "../P1"));
    ASSERT_TRUE(playlists->RenamePlaylistPreset(0, 1, "Renamed"));
    const std::string renamed = playlists->GetPlaylistPreset(0, 1).path;
    EXPECT_EQ(fs::path(renamed).filename(), "Renamed");
    // Only the last part of the path changes, so the entry stays in its own copy folder.
    EXPECT_EQ(fs::path(renamed).parent_path(), fs::path(old).parent_path());
    EXPECT_TRUE(fs::is_regular_file(renamed));
    // The old file may go a little later than the call returns, as its removal can be retried in
    // the background, so the test polls for up to ten seconds instead of checking once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::exists(old) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fs::exists(old));

    // Within a playlist: to its own place nothing, past the end the last.
    playlists->MovePlaylistPreset(0, 1, 0, 1);
    EXPECT_EQ(names(0), "P0,Renamed,P2,");
    // The target 99 is cut to the last place: P0 leaves the front and the order becomes Renamed,
    // P2, P0.
    playlists->MovePlaylistPreset(0, 0, 0, 99);
    EXPECT_EQ(names(0), "Renamed,P2,P0,");

    // Between playlists the copy folder moves along; renaming the target playlist carries it.
    playlists->MovePlaylistPreset(0, 2, 1, 0);
    EXPECT_EQ(names(0), "Renamed,P2,");
    EXPECT_EQ(names(1), "P0,Q0,");
    std::string error;
    // The folder carries the playlist's name, so a rename has to move it and rewrite each stored
    // path below it, including that of the entry just moved in from playlist A.
    ASSERT_TRUE(playlists->RenamePlaylist(1, "B2", error)) << error;
    const std::string moved = playlists->GetPlaylistPreset(1, 0).path;
    EXPECT_EQ(moved.rfind(rig.playlists + "/B2/", 0), 0u) << moved;
    EXPECT_FALSE(fs::exists(rig.playlists + "/B"));
    rig.ExpectFilesMatchRows();

    // Replace keeps the position, writes the new copy and drops the old one.
    const std::string replaced = playlists->GetPlaylistPreset(0, 0).path;
    ASSERT_TRUE(playlists->ReplacePreset(0, 0, Record("New")));
    EXPECT_EQ(names(0), "New,P2,");
    // Three steps up from the file, past the pack and User folders, is the random copy folder. It
    // has to go as a whole, not just the file in it.
    EXPECT_FALSE(fs::exists(fs::path(replaced).parent_path().parent_path().parent_path()));

    // Remove: the current entry stops being current; a path outside the playlists removes nothing.
    const std::string current = playlists->GetPlaylistPreset(0, 1).path;
    // Row 2 is made current by hand, without a load, so that the removal has a current entry to
    // clear.
    playlists->SetCurrentPreset({2, current, "P2"});
    // One unknown path makes the whole call do nothing: the valid path beside it isn't removed
    // either.
    playlists->RemovePresetsFromPlaylists({"/elsewhere/x", current});
    EXPECT_EQ(names(0), "New,P2,");
    playlists->RemovePresetsFromPlaylists({current});
    EXPECT_EQ(names(0), "New,");
    EXPECT_EQ(playlists->GetCurrentIndex(), -1);
    rig.ExpectFilesMatchRows();

    // Delete several, in any order.
    std::vector<int32_t> both{0, 1};
    playlists->DeletePlaylists(both);
    EXPECT_TRUE(playlists->GetPlaylists().empty());
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Playlists"), "0");
    // No preset row is left either. The rows of copies belong to the playlists, so they go with
    // them.
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id"), "0");
    EXPECT_FALSE(fs::exists(rig.playlists + "/A"));
}

// Compares the written file with a stored one byte for byte, then builds the rows again from that
// file alone.
TEST(PlaylistFile, GoldenFileAndRebuildFromIt)
{
    Rig rig;
    {
        auto playlists = rig.Make();
        // Has to come before the changes, because the file isn't written until a controller has
        // read it or found it absent.
        playlists->InitFromFile();
        ASSERT_TRUE(playlists->CreatePlaylist("Opening", -1, false));
        // The ampersand and angle brackets here and the quotes in the notes below make sure that
        // the file escapes them.
        ASSERT_TRUE(playlists->CreatePlaylist("Encore & <Finale>", -1, false));
        ASSERT_TRUE(playlists->SetPlaylistNotes(1, "capo \"2\""));
        playlists->AddPresetsToPlaylist({Record("Pad"), Record("Bass", "Factory", true)}, 0, -1);
        playlists->AddPresetsToPlaylist({Record("Keys")}, 1, -1);
    }
    const std::string file = rig.playlists + "/plugin.concert.xml";
    // Two parts of the file differ from the stored one by nature, the random folder names and the
    // change count. The first are masked and the second is cut out, and the rest has to match
    // exactly.
    std::string written = MaskCopyFolders(SolvaneTest::ReadBytes(file));
    // The root carries the count of database changes the file was written after; the rest is
    // the file every build reads.
    const std::string stamp = " generation=\"" + rig.One("SELECT value FROM Status WHERE name = 'PlaylistGeneration'") + "\"";
    ASSERT_NE(written.find("<rootnode" + stamp + ">"), std::string::npos) << written;
    written.erase(written.find(stamp), stamp.size());
    EXPECT_EQ(written, SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/playlists/plugin.concert.xml"));

    // A new controller on the same folder: the rows come back equal from the file.
    const std::string before = rig.Dump();
    // With the playlist and preset rows and the count gone, whatever comes back can come only from
    // the file.
    rig.ForgetPlaylists(true);
    auto again = rig.Make();
    again->InitFromFile();
    // The dump includes the paths, so the entries must use the copies already on disk and not make
    // new ones.
    EXPECT_EQ(rig.Dump(), before);
    EXPECT_EQ(again->GetPlaylists().size(), 2u);
    EXPECT_TRUE(fs::is_regular_file(file));
    bool backup = false;
    // Backups are for files that couldn't be read completely; this one was fine, so none may
    // appear.
    for (const auto& item : fs::directory_iterator(rig.playlists))
        backup |= item.path().filename().string().find(".bck_") != std::string::npos;
    EXPECT_FALSE(backup);
}

// A controller that hasn't read the file yet must not overwrite it, or a start with an empty
// database would wipe out the playlists it holds.
TEST(PlaylistFile, WrittenOnlyOnceInitialised)
{
    Rig rig;
    auto playlists = rig.Make();
    const std::string file = rig.playlists + "/plugin.concert.xml";
    LogCapture log;
    // Loading the rows would normally write the file as well; here it only reports why it didn't.
    playlists->LoadFromDatabase();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(log.Count("gui", CLog::kError,
                        " Cannot save playlist to file because playlist have not been initialized from file."),
              1);
    // A first start: no file and no playlist it could have held, so nothing was lost.
    playlists->InitFromFile();
    EXPECT_EQ(log.Count("preset", CLog::kError,
                        "[Playlist] Playlist XML File " + file + " could not be found ! Presets might have been lost."),
              0);
    // An empty model still gets a file, with a count of 0, so the next start finds one and has
    // nothing to report.
    EXPECT_EQ(SolvaneTest::ReadBytes(file),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode generation=\"0\"/>\n\n");

    // The file gone while the database holds a playlist: that one may have lost its presets.
    ASSERT_TRUE(playlists->CreatePlaylist("Kept", -1, false));
    // Removes the file but keeps the rows. The missing file is reported this time, and the
    // playlist named in the database is kept.
    fs::remove(file);
    auto later = rig.Make();
    later->InitFromFile();
    EXPECT_EQ(log.Count("preset", CLog::kError,
                        "[Playlist] Playlist XML File " + file + " could not be found ! Presets might have been lost."),
              1);
    ASSERT_EQ(later->GetPlaylists().size(), 1u);
    EXPECT_EQ(later->GetPlaylists()[0].name, "Kept");
    // Empties the table behind the controller's back and reloads the first controller, which still
    // holds its older, empty model.
    rig.Exec("DELETE FROM Playlists");
    playlists->LoadFromDatabase();

    // Stored paths: absolute ones keep their last four components, relative ones stay as they are;
    // rows without a name are left out.
    ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
    const std::string key = rig.One("SELECT key_id FROM Playlists WHERE name = 'Song'");
    // Three rows written by hand: a relative path, an absolute one and one without a name. None of
    // the files exist, which is fine here because only the rows and the written text are looked
    // at.
    rig.Exec("INSERT INTO Preset_Id (key_id, name, instrument_key, sound_designer, pack, file_path, time_last_save) "
             "VALUES (901, 'r', 6, 0, 0, 'rel/x', '0'), (902, 'a', 6, 0, 0, '/a/b/c/d/e/f.x', '0'), "
             "(903, '', 6, 0, 0, '/n/o/p/q/r', '0')");
    rig.Exec("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (901, " + key + ", 0), (902, " + key +
             ", 1), (903, " + key + ", 2)");
    playlists->LoadFromDatabase();
    EXPECT_EQ(playlists->GetPlaylists()[0].presets.size(), 2u);
    const std::string written = SolvaneTest::ReadBytes(file);
    EXPECT_NE(written.find("<preset name=\"r\" path=\"rel/x\"/>"), std::string::npos) << written;
    // Of /a/b/c/d/e/f.x the last four parts remain: a copy's path inside its playlist folder has
    // four, the random folder, User, the pack and the name.
    EXPECT_NE(written.find("<preset name=\"a\" path=\"c/d/e/f.x\"/>"), std::string::npos) << written;
    EXPECT_EQ(written.find("/n/o/p"), std::string::npos) << written;
}

// A database whose playlists name presets where they lie (an older build's, or the presets tool's)
// and no playlist file: the entries become copies in their playlists' folders, so the file written
// next holds them and reads back; the presets they named stay where they are.
TEST(PlaylistFile, EntriesOutsideTheirPlaylistsFolderAreCopiedInNotDropped)
{
    Rig rig;
    const std::string low = (rig.temp / "User/Live/Low").string();
    const std::string high = (rig.temp / "User/Live/High").string();
    PresetData lowRecord = Record("Low", "Live");
    PresetData highRecord = Record("High", "Live");
    ASSERT_TRUE(PresetData::WritePresetFile(low, lowRecord));
    ASSERT_TRUE(PresetData::WritePresetFile(high, highRecord));
    const std::string lowBytes = SolvaneTest::ReadBytes(low);
    {
        auto first = rig.Make();
        first->InitFromFile();
        ASSERT_TRUE(first->CreatePlaylist("Gig", -1, false));
        ASSERT_TRUE(first->CreatePlaylist("Encore", -1, false));
    }
    // With the file gone the rows are the only source, so what is loaded below must come from
    // them.
    fs::remove(rig.playlists + "/plugin.concert.xml");
    const std::string gig = rig.One("SELECT key_id FROM Playlists WHERE name = 'Gig'");
    const std::string encore = rig.One("SELECT key_id FROM Playlists WHERE name = 'Encore'");
    // Two library presets, each linked into both playlists in opposite order. So one preset needs
    // a copy per playlist, and a mix-up between the two would show in the names.
    rig.Exec("INSERT INTO Preset_Id (key_id, name, instrument_key, sound_designer, pack, file_path, time_last_save) "
             "VALUES (901, 'Low', 6, 0, 0, '" + low + "', '0'), (902, 'High', 6, 0, 0, '" + high + "', '0')");
    rig.Exec("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (901, " + gig + ", 0), (902, " + gig +
             ", 1), (902, " + encore + ", 0), (901, " + encore + ", 1)");

    auto playlists = rig.Make();
    playlists->InitFromFile();
    const auto names = [](const Playlist& playlist) {
        std::string text;
        for (const PlaylistPreset& entry : playlist.presets)
            text += entry.name + ",";
        return text;
    };
    ASSERT_EQ(playlists->GetPlaylists().size(), 2u);
    EXPECT_EQ(names(playlists->GetPlaylists()[0]), "Low,High,");
    EXPECT_EQ(names(playlists->GetPlaylists()[1]), "High,Low,");
    for (const Playlist& playlist : playlists->GetPlaylists())
        for (const PlaylistPreset& entry : playlist.presets)
        {
            // The path has to start with the folder of the playlist that holds the entry, not just
            // with the common folder.
            EXPECT_EQ(entry.path.rfind(rig.playlists + "/" + playlist.name + "/", 0), 0u) << entry.path;
            EXPECT_TRUE(fs::is_regular_file(entry.path)) << entry.path;
        }
    EXPECT_EQ(SolvaneTest::ReadBytes(low), lowBytes);
    EXPECT_TRUE(fs::is_regular_file(high));
    // The library rows stay, but no playlist links to them any more: the links now lead to the
    // rows of the copies.
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id WHERE key_id IN (901, 902)"), "2");
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key IN (901, 902)"), "0");
    rig.ExpectFilesMatchRows();

    // What the file holds now reads back whole.
    ASSERT_TRUE(playlists->SaveToFile());
    // Keeps the preset rows this time, as two of them describe library presets and aren't the
    // playlists' to forget.
    rig.ForgetPlaylists(false);
    auto again = rig.Make();
    LogCapture log;
    again->InitFromFile();
    ASSERT_EQ(again->GetPlaylists().size(), 2u);
    EXPECT_EQ(names(again->GetPlaylists()[0]), "Low,High,");
    EXPECT_EQ(names(again->GetPlaylists()[1]), "High,Low,");
    EXPECT_EQ(log.Count("internal", CLog::kError, ""), 0) << log.Console();
}

// A mirror that is not a readable document at all is copied aside as well, byte for byte.
TEST(PlaylistFile, UnreadableFileGetsItsBackup)
{
    // A document cut off in a tag, plain text, and raw bytes with a zero in front. The length is
    // given for the last one because a C string would end at that zero.
    for (const std::string& text : {std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n  <playlist name=\"A\""),
                                   std::string("not a document"), std::string("\0\x01\xff", 3)})
    {
        SCOPED_TRACE(text);
        Rig rig;
        auto playlists = rig.Make();
        const std::string file = rig.playlists + "/plugin.concert.xml";
        SolvaneTest::WriteBytes(file, text);
        // ParseFromFile is called directly, without a start, so the backup has to be made by the
        // reading itself.
        std::vector<Playlist> read;
        EXPECT_FALSE(playlists->ParseFromFile(read, file));
        std::vector<std::string> backups;
        for (const auto& item : fs::directory_iterator(rig.playlists))
            if (item.path().filename().string().rfind("plugin.concert.xml.bck_", 0) == 0)
                backups.push_back(item.path().string());
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(SolvaneTest::ReadBytes(backups[0]), text);
    }
}

// A damaged mirror is copied aside once and then written anew from the database: the starts that
// follow read it and make no further copy. Damaged as a whole (not a document) or in one entry
// (a preset file gone from its playlist's folder).
TEST(PlaylistFile, ADamagedMirrorIsBackedUpOnceAndRewritten)
{
    // The two kinds of damage end differently. If the file as a whole is bad, the rows are still
    // there and both entries survive; with the rows gone as well, the entry whose file is missing
    // can't be restored and one remains.
    for (const bool whole : {true, false})
    {
        SCOPED_TRACE(whole ? "not a document" : "an entry's file gone");
        Rig rig;
        {
            auto playlists = rig.Make();
            playlists->InitFromFile();
            ASSERT_TRUE(playlists->CreatePlaylist("Opening", -1, false));
            playlists->AddPresetsToPlaylist({Record("Pad"), Record("Keys")}, 0, -1);
        }
        const std::string file = rig.playlists + "/plugin.concert.xml";
        std::string damaged = "not a document";
        if (!whole)
        {
            // The rows a new session rebuilds from the file: the removed entry is lost with its file.
            auto reader = rig.Make();
            std::vector<Playlist> read;
            ASSERT_TRUE(reader->ParseFromFile(read, file));
            ASSERT_EQ(read.size(), 1u);
            ASSERT_EQ(read[0].presets.size(), 2u);
            // The path in the file is relative to the playlist's folder, so the folder is put in
            // front. It is read before the rows are dropped, because the random folder name is
            // known only from there.
            fs::remove(rig.playlists + "/Opening/" + read[0].presets[1].path);
            rig.ForgetPlaylists(true);
            // For this kind the file's text is intact; it is kept to compare with the backup at
            // the end.
            damaged = SolvaneTest::ReadBytes(file);
        }
        else
            SolvaneTest::WriteBytes(file, damaged);
        // Lists the folder anew on each call, so the same function serves all the starts.
        const auto backups = [&] {
            std::vector<std::string> found;
            for (const auto& item : fs::directory_iterator(rig.playlists))
                if (item.path().filename().string().rfind("plugin.concert.xml.bck_", 0) == 0)
                    found.push_back(item.path().string());
            return found;
        };
        // The first start makes the backup and rewrites the file. The next two must find it in
        // order, since a file left damaged would add another backup at every start.
        for (int start = 0; start < 3; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            auto playlists = rig.Make();
            playlists->InitFromFile();
            ASSERT_EQ(playlists->GetPlaylists().size(), 1u);
            EXPECT_EQ(playlists->GetPlaylists()[0].presets.size(), whole ? 2u : 1u);
            ASSERT_EQ(backups().size(), 1u);
            std::vector<Playlist> read;
            EXPECT_TRUE(playlists->ParseFromFile(read, file)) << "the mirror is written anew";
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].presets.size(), whole ? 2u : 1u);
        }
        // The one backup holds the damaged bytes and not the text that replaced them.
        EXPECT_EQ(SolvaneTest::ReadBytes(backups()[0]), damaged);
    }
}

// A preset without its path attribute makes the reading fail, and the message names the attribute.
// The backup's name carries the local time it was made.
TEST(PlaylistFile, MissingPathGivesDatedBackupAndMessage)
{
    Rig rig;
    auto playlists = rig.Make();
    const std::string file = rig.playlists + "/plugin.concert.xml";
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                             "  <playlist name=\"A\" notes=\"\">\n    <preset name=\"x\"/>\n  </playlist>\n</rootnode>\n";
    SolvaneTest::WriteBytes(file, text);
    LogCapture log;
    std::vector<Playlist> read;
    EXPECT_FALSE(playlists->ParseFromFile(read, file));
    EXPECT_EQ(log.Count("gui", CLog::kError,
                        "[XML] Error on parse playlist file " + file + " : Attribute (path) required not defined"),
              1);
    std::vector<std::string> backups;
    for (const auto& item : fs::directory_iterator(rig.playlists))
        if (item.path().filename().string().rfind("plugin.concert.xml.bck_", 0) == 0)
            backups.push_back(item.path().string());
    ASSERT_EQ(backups.size(), 1u);
    // plugin.concert.xml.bck_YYYY_MM_DD-HHhMM_SS
    const std::string stamp = fs::path(backups[0]).filename().string().substr(23);
    ASSERT_EQ(stamp.size(), 19u) << stamp;
    for (size_t i = 0; i < stamp.size(); ++i)
    {
        // In the pattern a d stands for a digit and the other characters for themselves.
        const char expected = std::string("dddd_dd_dd-ddhdd_dd")[i];
        EXPECT_TRUE(expected == 'd' ? std::isdigit(static_cast<unsigned char>(stamp[i])) != 0 : stamp[i] == expected)
            << stamp;
    }
    EXPECT_EQ(SolvaneTest::ReadBytes(backups[0]), text);

    // Not XML, or no "rootnode": the opening message and a backup of each, even within the same
    // second: the first backup keeps the first file.
    int opened = 0;
    // The expected contents of all backups. As these reads can fall within one second, a name made
    // from the time alone would clash and a later backup would replace an earlier one.
    std::set<std::string> kept = {text};
    for (const char* bad : {"<rootnode><playlist", "<?xml version=\"1.0\"?><other/>"})
    {
        SolvaneTest::WriteBytes(file, bad);
        EXPECT_FALSE(playlists->ParseFromFile(read, file));
        EXPECT_EQ(log.Count("gui", CLog::kError, " Error on opening playlist XML file : " + file), ++opened) << bad;
        kept.insert(bad);
    }
    // With the file itself out of the way the folder holds just the backups, so their contents can
    // be compared as a set.
    fs::remove(file);
    std::set<std::string> backedUp;
    for (const auto& item : fs::directory_iterator(rig.playlists))
        backedUp.insert(SolvaneTest::ReadBytes(item.path().string()));
    EXPECT_EQ(backedUp, kept);
    EXPECT_EQ(SolvaneTest::ReadBytes(backups[0]), text);
}

// Names and paths come from a file or a database that may hold anything, and they decide where
// files are deleted and moved. A folder with known contents is compared before and after, so a
// change, a loss or an extra file would show.
TEST(PlaylistFile, HostileNamesAndPathsAreRefused)
{
    Rig rig;
    // A canary tree beside the playlists, and one where a climbing path would land.
    const fs::path canary = rig.temp / "canary";
    fs::create_directories(canary / "0123456789" / "User" / "Bank");
    SolvaneTest::WriteBytes((canary / "keep").string(), "keep");
    SolvaneTest::WriteBytes((canary / "0123456789" / "User" / "Bank" / "x").string(), "x");
    {
        PresetData record = Record("x");
        ASSERT_TRUE(PresetData::WritePresetFile((canary / "0123456789/User/Bank/x").string(), record));
    }
    // The relevant state is every file below the folder with its bytes, keyed by path.
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(canary))
            if (item.is_regular_file())
                files[item.path().string()] = SolvaneTest::ReadBytes(item.path().string());
        return files;
    };
    const auto before = snapshot();

    auto playlists = rig.Make();
    const std::string canaryText = canary.string();
    const std::string file = rig.playlists + "/plugin.concert.xml";
    // The first three playlists have names that climb, are absolute or contain a separator; from
    // data/User/Playlist three steps up lead to the very folder being watched. The fourth has a
    // good name, but its five entries climb, are absolute, have too few parts or hide a step up in
    // the middle.
    SolvaneTest::WriteBytes(file, "<rootnode>"
                                  "<playlist name=\"../../../canary\"><preset path=\"0123456789/User/Bank/x\"/></playlist>"
                                  "<playlist name=\"" + canaryText + "\"/>"
                                  "<playlist name=\"a/b\"/>"
                                  "<playlist name=\"Fine\">"
                                  "<preset path=\"../../../canary/0123456789/User/Bank/x\"/>"
                                  "<preset path=\"" + canaryText + "/0123456789/User/Bank/x\"/>"
                                  "<preset path=\"a/b\"/>"
                                  "<preset path=\"x\"/>"
                                  "<preset path=\"0123456789/User/../x\"/>"
                                  "</playlist></rootnode>");
    LogCapture log;
    playlists->InitFromFile();
    // Good parts of a file are still used: "Fine" is made although its neighbours are refused, and
    // it ends up empty because each of its entries is refused on its own.
    ASSERT_EQ(playlists->GetPlaylists().size(), 1u);
    EXPECT_EQ(playlists->GetPlaylists()[0].name, "Fine");
    EXPECT_TRUE(playlists->GetPlaylists()[0].presets.empty());
    EXPECT_EQ(log.Count("preset", CLog::kError, " could not be created."), 3);
    EXPECT_EQ(log.Count("internal", CLog::kError, "is not a copy inside its playlist's folder"), 5);
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id"), "0");

    // Rows pointing outside (a damaged or hostile database) never lead a delete or a move there.
    rig.Exec("INSERT INTO Preset_Id (key_id, name, instrument_key, sound_designer, pack, file_path, time_last_save) "
             "VALUES (900, 'x', 6, 0, 0, '" + canaryText + "/0123456789/User/Bank/x', '0')");
    const std::string key = rig.One("SELECT key_id FROM Playlists WHERE name = 'Fine'");
    rig.Exec("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (900, " + key + ", 0)");
    playlists->LoadFromDatabase();
    ASSERT_EQ(playlists->GetPlaylists()[0].presets.size(), 1u);
    ASSERT_TRUE(playlists->CreatePlaylist("Other", -1, false));
    playlists->MovePlaylistPreset(0, 0, 1, 0);
    playlists->RemovePresetsFromPlaylists({canaryText + "/0123456789/User/Bank/x"});
    // A playlist's folder is found from its name, so deleting a playlist renamed like this by SQL
    // would remove the watched folder if the name were used as it stands.
    rig.Exec("UPDATE Playlists SET name = '../../../canary' WHERE name = 'Other'");
    playlists->LoadFromDatabase();
    std::vector<int32_t> all{0, 1};
    playlists->DeletePlaylists(all);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(fs::is_regular_file(canary / "keep"));
}

namespace
{
// A folder move that fails when asked to.
class FailingMoves : public PlaylistController
{
public:
    using PlaylistController::PlaylistController;
    bool mFail = false;

protected:
    void RenameFolder(const std::string& from, const std::string& to, std::error_code& error) override
    {
        // Only reports the error and moves nothing, like a rename the system refuses.
        if (mFail)
            error = std::make_error_code(std::errc::permission_denied);
        else
            PlaylistController::RenameFolder(from, to, error);
    }
};
}

// A rename and a move each change the disk and the database, and either half can fail. All four
// combinations must end with both as they were, because a half-done change leaves rows that name
// files which aren't there.
TEST(PlaylistEntries, FailedRenameOrMoveKeepsFilesAndRowsTogether)
{
    enum class Fault
    {
        Folder,
        Rows
    };
    for (const bool rename : {true, false})
        for (const Fault fault : {Fault::Folder, Fault::Rows})
        {
            SCOPED_TRACE(std::string(rename ? "rename" : "move") + (fault == Fault::Folder ? " folder" : " rows"));
            Rig rig;
            auto playlists = rig.Make<FailingMoves>();
            ASSERT_TRUE(playlists->CreatePlaylist("A", -1, false));
            ASSERT_TRUE(playlists->CreatePlaylist("B", -1, false));
            playlists->AddPresetsToPlaylist(Records(3), 0, -1);
            playlists->AddPresetsToPlaylist(Records(1, "Q"), 1, -1);
            // Taken after the preparation, so an equal dump later means that no name, place or
            // path has changed.
            const std::string rows = rig.Dump();
            // The first fault stops the folder move. The second lets the database refuse each
            // update of a file path by a trigger, so a folder that has already been moved has to
            // come back.
            if (fault == Fault::Folder)
                playlists->mFail = true;
            else
                rig.Exec("CREATE TRIGGER injected BEFORE UPDATE OF file_path ON Preset_Id "
                         "BEGIN SELECT RAISE(ABORT, 'injected'); END");
            LogCapture log;
            if (rename)
            {
                std::string error;
                EXPECT_FALSE(playlists->RenamePlaylist(0, "C", error));
                EXPECT_EQ(error, "The playlist could not be renamed.");
                EXPECT_TRUE(fs::is_directory(rig.playlists + "/A"));
                EXPECT_FALSE(fs::exists(rig.playlists + "/C"));
            }
            else
            {
                playlists->MovePlaylistPreset(0, 1, 1, 0);
                // The entry must still be in the list in memory too, not only in the rows.
                EXPECT_EQ(playlists->GetPlaylists()[0].presets.size(), 3u);
            }
            EXPECT_EQ(rig.Dump(), rows);
            rig.ExpectFilesMatchRows();
            // A move returns nothing, so the log is the only place where its failure is told.
            EXPECT_FALSE(log.Lines().empty());

            // Once the fault is gone the same change goes through.
            playlists->mFail = false;
            rig.Exec("DROP TRIGGER IF EXISTS injected");
            if (rename)
            {
                std::string error;
                EXPECT_TRUE(playlists->RenamePlaylist(0, "C", error)) << error;
            }
            else
            {
                playlists->MovePlaylistPreset(0, 1, 1, 0);
                EXPECT_EQ(playlists->GetPlaylists()[1].presets.size(), 2u);
            }
            // A retry on the same controller shows that the failed attempt left no state behind
            // that blocks it, and that the check above was able to see a change.
            EXPECT_NE(rig.Dump(), rows);
            rig.ExpectFilesMatchRows();
        }
}

// Loading with the merge switched on folds later playlists into the first, entries in playlist
// order.
TEST(PlaylistFile, MergeOnLoadFoldsPlaylistsInOrder)
{
    Rig rig;
    {
        auto playlists = rig.Make();
        playlists->InitFromFile();
        for (const char* name : {"A", "B", "C"})
            ASSERT_TRUE(playlists->CreatePlaylist(name, -1, false));
        // Playlist 0 gets a0 and a1, playlist 1 gets b0 and b1, playlist 2 gets c0 and c1, so the
        // merged order can be read off the names.
        for (int p = 0; p < 3; ++p)
            playlists->AddPresetsToPlaylist(Records(2, std::string(1, static_cast<char>('a' + p))), p, -1);
    }
    auto playlists = rig.Make();
    // Must be set before the file is read, since the merge is part of that load.
    playlists->SetMergePlaylistsOnLoad(true);
    playlists->InitFromFile();
    ASSERT_EQ(playlists->GetPlaylists().size(), 1u);
    std::string names;
    for (const PlaylistPreset& preset : playlists->GetPlaylists()[0].presets)
        names += preset.name + ",";
    EXPECT_EQ(names, "a0,a1,b0,b1,c0,c1,");
    // The copies of the folded playlists have to end up in the rows and on the disk together, as
    // after any move.
    rig.ExpectFilesMatchRows();
}

// The old file goes once its playlists are in. If an entry couldn't be taken it is kept under a
// .bak name, so the user can still get at what is missing; if it couldn't be read it isn't
// touched.
TEST(PlaylistLegacy, ImportedOnceKeptUnlessComplete)
{
    struct Case
    {
        const char* name;
        std::string items; // of the second playlist
        bool valid;
        bool complete;
    };
    // Item paths begin with a slash but are looked up below the folder the database lies in, here
    // the test's own folder. In the second and third case just one item is lost, while both
    // playlists are still made.
    const Case cases[] = {
        {"all", "<item idx=\"0\" path=\"/User/Bank/Two\"/>", true, true},
        {"missing file", "<item idx=\"0\" path=\"/User/Bank/Gone\"/>", true, false},
        {"outside", "<item idx=\"0\" path=\"/../outside/Two\"/>", true, false},
        {"no path", "<item idx=\"0\"/>", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        for (const char* name : {"One", "Two"})
        {
            PresetData record = Record(name);
            ASSERT_TRUE(PresetData::WritePresetFile((rig.temp / "User/Bank" / name).string(), record));
        }
        const std::string legacy = rig.data + "/User/plugin.playlist.xml";
        fs::create_directories(rig.data + "/User");
        const std::string text = "<rootnode><playlist idx=\"0\" name=\"First\"><item idx=\"0\" "
                                 "path=\"/User/Bank/One\"/></playlist><playlist idx=\"1\" name=\"Second\">" +
                                 c.items + "</playlist></rootnode>";
        SolvaneTest::WriteBytes(legacy, text);
        auto playlists = rig.Make();
        LogCapture log;
        // True also for a file it could not read: the caller records the import as done.
        EXPECT_TRUE(playlists->ImportPlaylistLegacy());
        // An item without its path spoils the whole file, so the good first playlist isn't made
        // either.
        if (!c.valid)
        {
            EXPECT_EQ(log.Count("gui", CLog::kError,
                                "[XML] Error on parse playlist file " + legacy +
                                    " : Attribute (path) required not defined"),
                      1);
            EXPECT_EQ(SolvaneTest::ReadBytes(legacy), text);
            EXPECT_TRUE(playlists->GetPlaylists().empty());
            continue;
        }
        ASSERT_EQ(playlists->GetPlaylists().size(), 2u);
        EXPECT_EQ(playlists->GetPlaylists()[0].presets.size(), 1u);
        EXPECT_EQ(playlists->GetPlaylists()[1].presets.size(), c.complete ? 1u : 0u);
        // The original name is free in both outcomes, so a later start doesn't find the file
        // again.
        EXPECT_FALSE(fs::exists(legacy));
        EXPECT_EQ(fs::exists(legacy + ".bak"), !c.complete);
        if (!c.complete)
        {
            EXPECT_EQ(SolvaneTest::ReadBytes(legacy + ".bak"), text);
        }
        EXPECT_TRUE(fs::is_regular_file(rig.temp / "User/Bank/One")); // the library preset stays
    }
}

// The target is the place the playlist has afterwards: moving 0 to 2 gives B, C, A. A source or
// target outside 0..2 changes nothing, and 3 isn't cut to the last place.
TEST(PlaylistNavigation, MovingAPlaylistClosesUpTheOthers)
{
    struct Case
    {
        int32_t from;
        int32_t to;
        const char* order;
    };
    const Case cases[] = {{0, 2, "B,C,A,"}, {2, 0, "C,A,B,"}, {1, 1, "A,B,C,"}, {0, 3, "A,B,C,"}, {-1, 0, "A,B,C,"}};
    for (const Case& c : cases)
    {
        Rig rig;
        auto playlists = rig.Make();
        for (const char* name : {"A", "B", "C"})
            ASSERT_TRUE(playlists->CreatePlaylist(name, -1, false));
        playlists->MovePlaylist(c.from, c.to);
        std::string order;
        for (const Playlist& playlist : playlists->GetPlaylists())
            order += playlist.name + ",";
        EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
        std::string stored;
        // The order is read from the table too, as it has to survive a restart.
        for (const std::string& name : rig.Query("SELECT name FROM Playlists WHERE instrument_id = 6 ORDER BY idx"))
            stored += name + ",";
        EXPECT_EQ(stored, c.order) << "the rows are the authority";
        // Three different numbers for three playlists: a shared one would leave their order to
        // chance at the next load.
        EXPECT_EQ(rig.One("SELECT COUNT(DISTINCT idx) FROM Playlists"), "3");
    }
}

namespace
{
// A manager whose current preset is a changed playlist copy, with the autosave preference
// given or absent.
class AutosaveManager : public Preset::IPresetManager
{
public:
    std::optional<float> mBypass;
    PresetData mLive;

    bool GetStoredValue(const std::string& name, float& value) override
    {
        // Returning false means the preference isn't stored at all, which the controller has to
        // tell apart from a stored 0.
        if (name != "BypassPlaylistPresetAutosave" || !mBypass)
            return false;
        value = *mBypass;
        return true;
    }
    PresetData GetCurrentPresetSnapshot() override { return mLive; }
    bool Load(PresetData& record, uint32_t) override
    {
        mCurrentPreset = record;
        return true;
    }
    using IPresetManager::mCurrentPreset;
};
}

// A changed entry is written back to its copy as the user leaves it, but only if all conditions
// hold: the preference is stored and 0, the current preset is a playlist copy, and the caller
// didn't ask to skip it.
TEST(PlaylistNavigation, LeavingAChangedEntryWritesItsCopyOnlyWhenTheAutosaveIsOn)
{
    struct Case
    {
        std::optional<float> bypass;
        bool playlistCopy;
        bool skip;
        bool saved;
    };
    // The preference is a bypass, so 0 means that the autosave is on and 1 that it is off. An
    // absent preference counts as off.
    const Case cases[] = {{0.0f, true, false, true},    {std::nullopt, true, false, false}, {1.0f, true, false, false},
                          {0.0f, false, false, false}, {0.0f, true, true, false}};
    for (const Case& c : cases)
    {
        Rig rig;
        AutosaveManager manager;
        manager.SetBrowserController(
            std::make_unique<PresetBrowserController>(rig.db, std::vector<std::string>{"Solvane"}, &manager));
        auto playlists = std::make_unique<PlaylistController>(rig.db, &manager, &rig.browser, rig.data);
        ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
        playlists->AddPresetsToPlaylist({Record("One"), Record("Two")}, 0, -1);
        // Accepts each load without doing anything, so the manager's current preset stays what the
        // test sets below.
        playlists->SetLoader([](const PlaylistController::LiveEntry&) { return true; });
        ASSERT_TRUE(playlists->LoadItem(1));
        const std::string copy = playlists->GetPlaylists()[0].presets[0].path;
        const std::string before = SolvaneTest::ReadBytes(copy);

        manager.mBypass = c.bypass;
        manager.mLive = Record("One");
        // The live value differs from the 0.5 in the file, so a written copy can be told by its
        // Tune of 0.75.
        manager.mLive.mValues["Tune"] = 0.75f;
        manager.GetCurrentPreset().mId.mPlaylistPreset = c.playlistCopy ? 1 : 0;
        // Set after entry 1 was loaded and before entry 2 is asked for, which is the moment the
        // decision is made.
        manager.SetCurrentPresetModified(true);
        ASSERT_TRUE(playlists->LoadItem(2, c.skip));

        PresetData written;
        ASSERT_TRUE(PresetData::ReadPresetFile(copy, written, 0));
        EXPECT_EQ(written.mValues["Tune"], c.saved ? 0.75f : 0.5f) << c.bypass.value_or(-1) << c.playlistCopy << c.skip;
        // The flag goes with the save. Where nothing was written the edit is still unsaved, so the
        // preset must go on counting as changed.
        EXPECT_EQ(manager.IsCurrentPresetModified(), !c.saved);
        if (!c.saved)
        {
            // Compares the bytes, so even a rewrite with the same values would be noticed.
            EXPECT_EQ(SolvaneTest::ReadBytes(copy), before);
        }
        manager.SetBrowserController(nullptr);
    }
}

// The browser runs the start: it imports the legacy file unless that was done before, then reads
// the playlist file. The flag is what keeps a second import from happening, not the presence of
// the file.
TEST(PlaylistStartUp, TheLegacyFileIsImportedOnceThenThePlaylistFileIsMerged)
{
    Rig rig;
    PresetData one = Record("One");
    ASSERT_TRUE(PresetData::WritePresetFile((rig.temp / "User/Bank/One").string(), one));
    const std::string legacy = rig.data + "/User/plugin.playlist.xml";
    fs::create_directories(rig.data + "/User");
    const std::string text = "<rootnode><playlist idx=\"0\" name=\"First\"><item idx=\"0\" "
                             "path=\"/User/Bank/One\"/></playlist></rootnode>";
    SolvaneTest::WriteBytes(legacy, text);

    bool imported = false;
    int marks = 0;
    // Two functions stand for the stored setting, one to ask whether the import was done and one
    // to record it. The counter shows that it is recorded a single time.
    rig.browser.SetLegacyPlaylistFlag([&] { return imported; }, [&] {
        imported = true;
        ++marks;
    });
    rig.browser.SetPlaylistController(rig.Make());
    // Belongs to the browser and is gone once another controller is set, which is why the later
    // checks ask the browser again.
    PlaylistController& playlists = rig.browser.GetPlaylistController();
    ASSERT_TRUE(playlists.HasDatabase());

    rig.browser.ImportLegacyPlaylists();
    ASSERT_EQ(playlists.GetPlaylists().size(), 1u);
    EXPECT_EQ(playlists.GetPlaylists()[0].name, "First");
    ASSERT_EQ(playlists.GetPlaylists()[0].presets.size(), 1u);
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(fs::is_regular_file(playlists.GetPlaylistFilePath()));
    // Paths included, so the second start is held to the same copies and not just to the same
    // names.
    const std::string rows = rig.Dump();

    // The next start: a legacy file that reappeared is left alone, and the playlist file, the
    // authority, rebuilds the same rows.
    SolvaneTest::WriteBytes(legacy, "<rootnode><playlist idx=\"0\" name=\"Again\"/></rootnode>");
    rig.browser.SetPlaylistController(rig.Make());
    rig.browser.ImportLegacyPlaylists();
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(fs::exists(legacy));
    EXPECT_EQ(rig.Dump(), rows);
    ASSERT_EQ(rig.browser.GetPlaylistController().GetPlaylists().size(), 1u);
    EXPECT_EQ(rig.browser.GetPlaylistController().GetPlaylists()[0].name, "First");

    // A controller that only plays live entries has nothing to start.
    rig.browser.SetPlaylistController(std::make_unique<PlaylistController>());
    EXPECT_FALSE(rig.browser.GetPlaylistController().HasDatabase());
    rig.browser.ImportLegacyPlaylists();
    EXPECT_EQ(marks, 1);
}

namespace
{
// Presets name one sample by the string value "Sample": exported under its file name, imported
// into the samples folder.
class SamplesManager : public Preset::IPresetManager
{
public:
    std::string mSamplesFolder;

    // The record's full path is replaced by the bare file name, so the exported preset doesn't
    // depend on this machine's folders; the full path goes into the list for packing. A preset
    // without a sample adds nothing to the list.
    void CollectSamplesForExport(PresetData& record, std::vector<FileToExport>& files, bool) override
    {
        const auto sample = record.mStringValues.find("Sample");
        if (sample == record.mStringValues.end())
            return;
        const std::string name = fs::path(sample->second).filename().string();
        files.push_back({sample->second, name});
        sample->second = name;
    }
    // The reverse step: an archive path becomes a path in the samples folder and the record points
    // to it. With several files the last one wins, which a later test relies on.
    void ImportSamplesFromArchive(PresetData& record, std::vector<FileToImport>& files) override
    {
        for (FileToImport& file : files)
        {
            file.mPath = mSamplesFolder + "/" + file.mPath;
            record.mStringValues["Sample"] = file.mPath;
        }
    }
    std::string GetSamplesImportFolder() const override { return mSamplesFolder; }
};

// A bundle file of those members (a name ending in "/" is a folder), stored.
void WriteBundle(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    Velmora::zip::ZipFile zip;
    for (const auto& [name, bytes] : members)
    {
        std::istringstream in(bytes);
        ASSERT_TRUE(zip.AddFile(name, in)) << name;
    }
    std::ostringstream out;
    zip.WriteTo(out);
    SolvaneTest::WriteBytes(path, out.str());
}

// Gets the bytes of a preset file by writing one and reading it back. The file is called after the
// preset, and the record is a copy, so the caller's stays as it is.
std::string PresetBytes(PresetData record, const fs::path& scratch)
{
    const std::string path = (scratch / record.mId.mName).string();
    EXPECT_TRUE(PresetData::WritePresetFile(path, record));
    return SolvaneTest::ReadBytes(path);
}

// Name and number of entries of each playlist, such as "X(1),Empty(0),".
std::string PlaylistNames(const PlaylistController& playlists)
{
    std::string names;
    for (const Playlist& playlist : playlists.GetPlaylists())
        names += playlist.name + "(" + std::to_string(playlist.presets.size()) + "),";
    return names;
}

// <set>.tnplaylist: playlist <playlist> of preset <first> (a preset file, or bytes that are none)
// and "Two", a preset of another instrument (26); then an empty playlist "Empty".
fs::path WriteMixedBundle(Rig& rig, const std::string& set, const std::string& playlist, const std::string& first,
                          bool firstReadable)
{
    // A place outside the playlist folder for the files whose bytes go into the bundle, so they
    // can't be taken for copies.
    const fs::path scratch = rig.temp / "scratch";
    fs::create_directories(scratch);
    const std::string top = set + ".tnplaylist/";
    const std::string file = "<rootnode><playlist name=\"" + playlist + "\" notes=\"\"><preset name=\"" + first +
                             "\" path=\"0123456789/User/Bank/" + first + "\"/>"
                             "<preset name=\"Two\" path=\"abcdef0123/User/Bank/Two\"/></playlist>"
                             "<playlist name=\"Empty\" notes=\"\"/></rootnode>";
    PresetData other = Record("Two");
    // The one difference that makes this preset unfit: it belongs to another instrument, while its
    // file is readable.
    other.mId.mInstrumentId = 26;
    const fs::path bundle = rig.temp / (set + ".tnplaylist");
    WriteBundle(bundle, {{top, ""},
                         {top + "plugin.concert.xml", file},
                         {top + playlist + "/0123456789/User/Bank/" + first,
                          firstReadable ? PresetBytes(Record(first), scratch) : std::string("not a preset")},
                         {top + playlist + "/abcdef0123/User/Bank/Two", PresetBytes(other, scratch)}});
    return bundle;
}
}

// An import takes what it can and still returns false if anything was refused, so false doesn't
// mean that nothing was added.
TEST(PlaylistBundle, ImportAddsThePlaylistsUnderUniqueNamesAndTakesOnlyThisInstrumentsPresets)
{
    Rig rig;
    auto playlists = rig.Make();
    const fs::path bundle = WriteMixedBundle(rig, "Live Set", "X", "One", true);

    {
        LogCapture log;
        // A missing file is answered with false alone, without a log line.
        EXPECT_FALSE(playlists->ImportPlaylistBundle((rig.temp / "missing.tnplaylist").string()));
        EXPECT_TRUE(log.Lines().empty());
    }
    // The message names the playlist as the bundle does, both instruments, and the preset.
    const std::string refusal =
        "Failed to import playlist X: preset Two made with " +
        std::string(Preset::InstrumentTable::GetInfo(26).name) + " cannot be imported into " +
        std::string(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kOwnInstrumentId).name);
    // The same bundle three times: the second and third import must neither merge with the
    // playlists already there nor replace them, so both names get the next free number.
    for (const char* expected : {"X(1),Empty(0),", "X(1),Empty(0),X (1)(1),Empty (1)(0),",
                                 "X(1),Empty(0),X (1)(1),Empty (1)(0),X (2)(1),Empty (2)(0),"})
    {
        LogCapture log;
        EXPECT_FALSE(playlists->ImportPlaylistBundle(bundle.string())) << "one preset of another instrument";
        EXPECT_EQ(PlaylistNames(*playlists), expected);
        EXPECT_EQ(log.Count("internal", CLog::kError, refusal), 1) << "the file's name, whatever it became";
        // The bundle is unpacked into a scratch folder first. No path into it may reach the
        // playlist file, as the folder is gone after the import.
        EXPECT_EQ(SolvaneTest::ReadBytes(rig.playlists + "/" + PlaylistController::kPlaylistFileName).find(".import"),
                  std::string::npos);
        for (const auto& item : fs::directory_iterator(rig.playlists))
            EXPECT_NE(item.path().filename().string().rfind(PlaylistController::kImportScratchPrefix, 0), 0u)
                << "the scratch folder goes: " << item.path();
    }
    EXPECT_EQ(playlists->GetPlaylists()[0].presets[0].name, "One");
    rig.ExpectFilesMatchRows();
}

// A playlist is made only once its entries are read: one none of whose entries can be taken (a
// damaged preset file, one of another instrument) leaves no empty playlist, and no "Y (1)" at the
// next import; one the bundle holds empty still comes in.
TEST(PlaylistBundle, APlaylistNoneOfWhoseEntriesCanBeTakenIsNotMade)
{
    Rig rig;
    auto playlists = rig.Make();
    // The playlist's first entry isn't a preset at all and the second is for another instrument,
    // so nothing remains of Y, whereas "Empty" had no entries to lose.
    const fs::path bundle = WriteMixedBundle(rig, "Set", "Y", "Bad", false);
    for (const char* expected : {"Empty(0),", "Empty(0),Empty (1)(0),"})
    {
        LogCapture log;
        EXPECT_FALSE(playlists->ImportPlaylistBundle(bundle.string()));
        EXPECT_EQ(PlaylistNames(*playlists), expected);
    }
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Playlists"), "2");
    // Not even a folder may stay, as it would occupy the name for the next import.
    EXPECT_FALSE(fs::exists(rig.playlists + "/Y"));
}

// A bundle is refused as a whole if any member's name or kind is wrong, even if its playlist file
// is fine. Hence no playlist P, no scratch folder and no new file anywhere below the test's
// folder.
TEST(PlaylistBundle, HostileOrMisnamedBundlesImportNothingAndWriteNothingOutside)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> members;
        bool symlink;
    };
    const std::string top = "B.tnplaylist/";
    const std::string file = "<rootnode><playlist name=\"P\" notes=\"\"/></rootnode>";
    // The members must lie under one top folder named like the bundle file. The rest are names
    // that climb out, with either kind of slash, an absolute name, a second top folder, a symbolic
    // link and a member of 17 MiB.
    const Case cases[] = {
        {"misnamed folder", {{"Other.tnplaylist/plugin.concert.xml", file}}, false},
        {"parent step", {{top + "plugin.concert.xml", file}, {"../x", "canary"}}, false},
        {"inner parent step", {{top + "plugin.concert.xml", file}, {top + "../../x", "canary"}}, false},
        {"absolute", {{top + "plugin.concert.xml", file}, {"/abs", "canary"}}, false},
        {"backslash parent", {{top + "plugin.concert.xml", file}, {"..\\x", "canary"}}, false},
        {"two top folders", {{top + "plugin.concert.xml", file}, {"C.tnplaylist/y", "canary"}}, false},
        {"link", {{top + "plugin.concert.xml", file}, {top + "link", "/etc"}}, true},
        // An entry inflating far beyond what a preset takes is refused before it is held.
        {"entry past its kind's size", {{top + "plugin.concert.xml", file}, {top + "P/x/Lead", std::string(17u << 20, '\0')}},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig rig;
        auto playlists = rig.Make();
        const fs::path bundle = rig.temp / "B.tnplaylist";
        WriteBundle(bundle, c.members);
        if (c.symlink)
        {
            // The last member's external attributes say "link" (mode 0120777).
            std::string bytes = SolvaneTest::ReadBytes(bundle);
            // Searches from the end for the signature of a central directory header, which finds
            // the last member's, the one called "link".
            const size_t central = bytes.rfind(std::string("\x50\x4b\x01\x02", 4));
            ASSERT_NE(central, std::string::npos);
            const uint32_t mode = 0120777u << 16;
            // The external attributes are four bytes at offset 38 of that header, lowest byte
            // first, with the Unix mode in the upper half.
            for (int i = 0; i < 4; ++i)
                bytes[central + 38 + i] = char((mode >> (8 * i)) & 0xFF);
            SolvaneTest::WriteBytes(bundle, bytes);
        }
        // Taken after the bundle is written and before the import, so any file that isn't in it
        // was made by the import.
        const std::map<std::string, std::string> before = [&] {
            std::map<std::string, std::string> files;
            for (const auto& item : fs::recursive_directory_iterator(rig.temp.Path()))
                if (item.is_regular_file())
                    files[item.path().string()] = SolvaneTest::ReadBytes(item.path());
            return files;
        }();
        LogCapture log;
        EXPECT_FALSE(playlists->ImportPlaylistBundle(bundle.string()));
        EXPECT_TRUE(playlists->GetPlaylists().empty());
        EXPECT_FALSE(fs::exists(rig.playlists + "/tmp"));
        EXPECT_FALSE(fs::exists(rig.temp / "x"));
        EXPECT_FALSE(fs::exists("/abs"));
        // The whole tree is searched, not just the playlist folder, because a member with steps up
        // would land elsewhere.
        for (const auto& item : fs::recursive_directory_iterator(rig.temp.Path()))
        {
            if (item.is_regular_file() && item.path() != bundle)
            {
                EXPECT_EQ(before.count(item.path().string()), 1u) << "written: " << item.path();
            }
        }
    }
}

// Samples travel in a side file next to the preset. The test packs a prepared folder by hand,
// imports it, and expects the same sample bytes at a new place and the preset pointing there.
TEST(PlaylistBundle, ExportThenImportRestoresPresetsAndSamplesByteForByte)
{
    Rig rig;
    SamplesManager manager;
    manager.mSamplesFolder = (rig.temp / "samples").string();
    fs::create_directories(manager.mSamplesFolder);
    auto playlists = std::make_unique<PlaylistController>(rig.db, &manager, &rig.browser, rig.data);
    const fs::path source = rig.temp / "source";
    fs::create_directories(source);
    // The length is given because of the zero bytes in the header; the content only has to be
    // recognisable, as it isn't played.
    const std::string wave = std::string("RIFF\0\0\0\0WAVE", 12) + std::string(300, '\x7f');
    SolvaneTest::WriteBytes(source / "kick.wav", wave);
    PresetData sampled = Record("Sampled");
    sampled.mStringValues["Sample"] = (source / "kick.wav").string();
    PresetData plain = Record("Plain");
    ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
    playlists->AddPresetsToPlaylist({sampled, plain}, 0, -1);
    ASSERT_EQ(playlists->GetPlaylists()[0].presets.size(), 2u);
    const std::string plainCopy = playlists->GetPlaylists()[0].presets[1].path;
    // Read before the export to show that a preset without samples isn't written again.
    const std::string plainBytes = SolvaneTest::ReadBytes(plainCopy);

    // Export: a side file beside the sampled copy only, the entry marked.
    const std::string folder = rig.playlists;
    // Works in the playlist folder itself: it adds the side file and marks the entry in the
    // playlist file, which is how the import knows that there are samples to fetch.
    playlists->PrepareForExport(folder);
    const std::string sampledCopy = playlists->GetPlaylists()[0].presets[0].path;
    EXPECT_TRUE(fs::is_regular_file(sampledCopy + ".SampleExport"));
    EXPECT_FALSE(fs::exists(plainCopy + ".SampleExport"));
    EXPECT_EQ(SolvaneTest::ReadBytes(plainCopy), plainBytes) << "a preset without samples is not rewritten";
    const std::string marked = SolvaneTest::ReadBytes(folder + "/plugin.concert.xml");
    EXPECT_NE(marked.find("samples=\"1\""), std::string::npos) << marked;

    // Pack the folder as a bundle, the sample gone from this machine, and import it.
    std::vector<std::pair<std::string, std::string>> members;
    // The folder is packed as it lies, under the top folder that the bundle's file name demands.
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            members.push_back({"Moved.tnplaylist/" + fs::relative(item.path(), folder).generic_string(),
                               SolvaneTest::ReadBytes(item.path())});
    const fs::path bundle = rig.temp / "Moved.tnplaylist";
    WriteBundle(bundle, members);
    // With the original gone, the sample can only come out of the bundle.
    fs::remove(source / "kick.wav");
    EXPECT_TRUE(playlists->ImportPlaylistBundle(bundle.string()));
    ASSERT_EQ(PlaylistNames(*playlists), "Song(2),Song (1)(2),");
    EXPECT_EQ(SolvaneTest::ReadBytes(manager.mSamplesFolder + "/kick.wav"), wave);
    PresetData restored;
    ASSERT_TRUE(PresetData::ReadPresetFile(playlists->GetPlaylists()[1].presets[0].path, restored, 0));
    EXPECT_EQ(restored.mStringValues["Sample"], manager.mSamplesFolder + "/kick.wav");
    // The values have to survive; the sample path is the one thing that may differ.
    EXPECT_EQ(restored.mValues, sampled.mValues);

    // A different file of that name in the samples folder is kept.
    SolvaneTest::WriteBytes(manager.mSamplesFolder + "/kick.wav", "the user's own");
    // The same bundle again, but now a different file occupies the sample's name. The user's file
    // wins and the conflict is reported once.
    LogCapture log;
    playlists->ImportPlaylistBundle(bundle.string());
    EXPECT_EQ(SolvaneTest::ReadBytes(manager.mSamplesFolder + "/kick.wav"), "the user's own");
    EXPECT_EQ(log.Count("preset", CLog::kError, "Couldn't import additional file: "), 1);
}

namespace
{
// A bundle whose members are deflated as other tools write them: a member of many equal bytes
// takes about a thousandth of its size in the file.
std::string DeflatedBundle(const std::vector<std::pair<std::string, std::string>>& members)
{
    // ZIP numbers are stored lowest byte first, so 0x04034b50 in four bytes becomes 50 4b 03 04.
    const auto put = [](std::string& out, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    std::string archive;
    std::string directory;
    // Members of the same bytes are deflated once.
    const std::string* last = nullptr;
    uint32_t crc = 0;
    std::string packed;
    for (const auto& [name, bytes] : members)
    {
        if (last == nullptr || *last != bytes)
        {
            crc = static_cast<uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
            z_stream stream{};
            // The negative window size asks zlib for a bare deflate stream; ZIP members have no
            // zlib header or trailer.
            EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
            // With room for the worst case, a single call can finish the stream; the buffer is
            // then cut to what was used.
            packed.assign(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
            stream.avail_in = static_cast<uInt>(bytes.size());
            stream.next_out = reinterpret_cast<Bytef*>(packed.data());
            stream.avail_out = static_cast<uInt>(packed.size());
            EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
            packed.resize(stream.total_out);
            deflateEnd(&stream);
            last = &bytes;
        }
        // Noted before the header is written, as the directory has to point at the header and not
        // at the data.
        const uint64_t offset = archive.size();
        // The local header: signature, version, flags, method 8 for deflate, time and date,
        // checksum, packed and full size, length of the name and of the extra field. Name and data
        // follow directly.
        put(archive, 0x04034b50, 4);
        put(archive, 20, 2);
        put(archive, 0, 2);
        put(archive, 8, 2);
        put(archive, 0, 4);
        put(archive, crc, 4);
        put(archive, packed.size(), 4);
        put(archive, bytes.size(), 4);
        put(archive, name.size(), 2);
        put(archive, 0, 2);
        archive += name + packed;
        // The directory repeats these fields and adds more: the zero fields are the extra and
        // comment lengths with the disk number, then the attributes, and the last one is the
        // member's offset.
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, 8, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, packed.size(), 4);
        put(directory, bytes.size(), 4);
        put(directory, name.size(), 2);
        put(directory, 0, 6);
        put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, offset, 4);
        directory += name;
    }
    const uint64_t directoryAt = archive.size();
    archive += directory;
    // The end record: disk numbers, the member count twice in 16 bits each, then the size and the
    // offset of the directory, and an empty comment.
    put(archive, 0x06054b50, 4);
    put(archive, 0, 4);
    put(archive, members.size(), 2);
    put(archive, members.size(), 2);
    put(archive, directory.size(), 4);
    put(archive, directoryAt, 4);
    put(archive, 0, 2);
    return archive;
}

// Bytes this process has handed to write calls so far.
uint64_t WrittenBytes()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}
}

// A bundle of about 1 MB whose members inflate to close to a gigabyte: refused with at most a
// few of its bytes inflated and none of them written, whether its members declare more than a
// preset can take or each stays within it but none is a preset; and a bundle of hundreds of
// broken entries says so in a bounded number of lines.
TEST(PlaylistBundle, ASmallBundleInflatingFarPastWhatItsPresetsCanBeWritesNothingAndSaysSoBriefly)
{
    struct Case
    {
        const char* what;
        int playlists;
        int entries; // per playlist
        uint32_t memberBytes;
        bool refusedUnread; // by its directory alone
    };
    // 60 members of 16 MiB come to 960 MiB and can be refused from the sizes in the directory. 8
    // times 110 members of 1 MiB come to 880 MiB, but each stays within a preset's size and each
    // song below 128 entries, so they are refused one by one, as none is a preset.
    const Case cases[] = {
        {"members past a preset's size", 1, 60, 16u << 20, true},
        {"zero-filled members, each the size of a preset", 8, 110, 1u << 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig rig;
        auto playlists = rig.Make();
        playlists->InitFromFile();
        const std::string top = "Bomb.tnplaylist/";
        std::string list = "<rootnode>";
        std::vector<std::pair<std::string, std::string>> members{{top, ""}};
        const std::string zeros(c.memberBytes, '\0');
        for (int p = 0; p < c.playlists; ++p)
        {
            const std::string song = "Song " + std::to_string(p);
            list += "<playlist name=\"" + song + "\" notes=\"\">";
            for (int e = 0; e < c.entries; ++e)
            {
                std::string folder = std::to_string(e);
                // Padded to the ten digits a copy folder has, 7 giving 0000000007, so that the
                // path isn't refused for its shape instead of its content.
                folder.insert(0, 10 - folder.size(), '0');
                list += "<preset name=\"P\" path=\"" + folder + "/User/Bank/P\"/>";
                members.push_back({top + song + "/" + folder + "/User/Bank/P", zeros});
            }
            list += "</playlist>";
        }
        members.push_back({top + "plugin.concert.xml", list + "</rootnode>"});
        const std::string bundle = DeflatedBundle(members);
        // Makes sure that the bundle really is small, or the limit on written bytes below would
        // prove little.
        ASSERT_LT(bundle.size(), 1100000u);
        const fs::path path = rig.temp / "Bomb.tnplaylist";
        SolvaneTest::WriteBytes(path, bundle);

        LogCapture log;
        // Read as late as possible, so the test's own writing of the bundle isn't counted.
        const uint64_t before = WrittenBytes();
        EXPECT_FALSE(playlists->ImportPlaylistBundle(path.string()));
        const uint64_t written = WrittenBytes() - before;
        std::printf("%s: %zu bytes of bundle, %llu bytes written by the import\n", c.what, bundle.size(),
                    static_cast<unsigned long long>(written));
        // 4 MiB leaves room for the database and the log but not for the hundreds of megabytes the
        // members would take.
        EXPECT_LT(written, uint64_t{4} << 20) << "the inflated members went to the disk";
        EXPECT_EQ(PlaylistNames(*playlists), "");
        for (const auto& item : fs::directory_iterator(rig.playlists))
            EXPECT_NE(item.path().filename().string().rfind(PlaylistController::kImportScratchPrefix, 0), 0u);
        // The refusal before anything is read names the member; hundreds of refused entries
        // give a bounded count of lines, the last one saying how many.
        const int lines = static_cast<int>(log.Lines().size());
        // The second bundle has 880 bad entries, so a line for each would break this limit.
        EXPECT_LE(lines, 30) << log.Console().substr(0, 4000);
        if (c.refusedUnread)
        {
            EXPECT_EQ(log.Count("internal", CLog::kError, "Failed to import playlist bundle " + path.string() + ": "), 1)
                << log.Console();
        }
        else
        {
            // The number is playlists times entries, 880, so the summary has to count the refusals
            // that got no line of their own.
            EXPECT_EQ(log.Count("internal", CLog::kError,
                                "Failed to import playlist bundle " + path.string() + ": " +
                                    std::to_string(c.playlists * c.entries) + " entries or playlists were refused"),
                      1)
                << log.Console().substr(0, 4000);
        }
    }
}

// The copy takes in nested and empty folders and keeps a link as a link, so what lies behind it
// isn't copied. The target has to be new: the function reports an error rather than mixing two
// folders.
TEST(CopyDirectory, CopiesIntoANewFolderOnly)
{
    TempDir temp;
    const fs::path source = temp / "source";
    fs::create_directories(source / "a" / "b");
    fs::create_directories(source / "empty");
    SolvaneTest::WriteBytes((source / "a" / "b" / "f").string(), "bytes");
    fs::create_directories(temp / "outside");
    SolvaneTest::WriteBytes((temp / "outside" / "secret").string(), "s");
    // Points out of the source folder, which would carry foreign files into the copy if links were
    // followed.
    fs::create_directory_symlink(temp / "outside", source / "link");

    CopyDirectory(source, temp / "copy");
    EXPECT_EQ(SolvaneTest::ReadBytes((temp / "copy" / "a" / "b" / "f").string()), "bytes");
    EXPECT_TRUE(fs::is_directory(temp / "copy" / "empty"));
    EXPECT_TRUE(fs::is_symlink(temp / "copy" / "link")); // a link stays a link

    // The first target exists from the copy above; the other two sources are missing or a file.
    // The texts are compared whole, with their paths.
    const struct
    {
        fs::path from;
        fs::path to;
        std::string message;
    } refused[] = {
        {source, temp / "copy", "Destination directory " + (temp / "copy").string() + " already exists or is not empty"},
        {temp / "missing", temp / "n1",
         "Source directory " + (temp / "missing").string() + " does not exist or is not a directory"},
        {source / "a" / "b" / "f", temp / "n2",
         "Source directory " + (source / "a" / "b" / "f").string() + " does not exist or is not a directory"},
    };
    for (const auto& c : refused)
    {
        try
        {
            CopyDirectory(c.from, c.to);
            // Reached only if no exception came, which is a failure of its own; without it a
            // silent success would pass.
            ADD_FAILURE() << c.from;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The source is checked before the target is made, so a refused copy leaves no empty folder.
    EXPECT_FALSE(fs::exists(temp / "n1"));
    EXPECT_FALSE(fs::exists(temp / "n2"));
    CopyDirectory(source / "empty", temp / "empty-copy");
    EXPECT_TRUE(fs::is_empty(temp / "empty-copy"));
}

namespace
{
// Counts the undo snapshots a load opens and drops; loads whatever it is given.
class UndoCountingManager : public Preset::IPresetManager
{
public:
    int mBegun = 0;
    int mDropped = 0;
    void BeginPresetUndo(int32_t) override { ++mBegun; }
    void DropPresetUndo() override { ++mDropped; }
    bool Load(PresetData& record, uint32_t) override
    {
        mCurrentPreset = record;
        return true;
    }
};

// Throws once it has been told of too many rebuilds: a loop that never ends.
struct RebuildLimit : PlaylistController::IView
{
    int mRebuilds = 0;
    std::function<void()> mOnFirst;
    void PlaylistsChanged() override
    {
        if (++mRebuilds == 1 && mOnFirst)
            mOnFirst();
        // Far above what a normal load needs, so only a loop gets here.
        if (mRebuilds > 200)
            throw std::runtime_error("the playlists were rebuilt more than 200 times");
    }
    void CurrentItemChanged(int32_t) override {}
    void ItemLoaded(int32_t) override {}
    void SelectionChanged(int32_t) override {}
};

// The first removal of a renamed entry's old file fails, so that its task waits and retries.
class SlowRemoval : public PlaylistController
{
public:
    using PlaylistController::PlaylistController;
    // Shared with the returned function, which may still run while the controller is being
    // destroyed; it is atomic because removals can run on another thread.
    std::shared_ptr<std::atomic<int>> mRemovals = std::make_shared<std::atomic<int>>(0);

protected:
    FileRemover MakeFileRemover() const override
    {
        return [removals = mRemovals](const std::string& path, std::error_code& error) {
            // True for the first call alone, across all files. It removes nothing and reports a
            // busy file, which is an error worth a retry.
            if (removals->fetch_add(1) == 0)
            {
                error = std::make_error_code(std::errc::device_or_resource_busy);
                return false;
            }
            return fs::remove(path, error);
        };
    }
};

// Playlists and entries as one text: "A:One,;B:;" is a playlist A with one entry and an empty B.
std::string SongsOf(PlaylistController& playlists)
{
    std::string text;
    for (const Playlist& playlist : playlists.GetPlaylists())
    {
        text += playlist.name + ":";
        for (const PlaylistPreset& preset : playlist.presets)
            text += preset.name + ",";
        text += ";";
    }
    return text;
}
}

// Merging folds B into A and then deletes it. If the delete is refused, B is still there at the
// next look, so a merge that repeats until one playlist is left would go on for good.
TEST(PlaylistFile, AMergeWhoseDeleteIsRefusedEnds)
{
    Rig rig;
    {
        auto playlists = rig.Make();
        playlists->InitFromFile();
        ASSERT_TRUE(playlists->CreatePlaylist("A", -1, false));
        ASSERT_TRUE(playlists->CreatePlaylist("B", -1, false));
        playlists->AddPresetsToPlaylist({Record("One")}, 0, -1);
    }
    auto playlists = rig.Make();
    RebuildLimit view;
    // Once the file is read, the database refuses to delete the empty song.
    view.mOnFirst = [&] {
        rig.Exec("CREATE TRIGGER refuse BEFORE DELETE ON Playlists WHEN old.name = 'B' BEGIN SELECT RAISE(ABORT, "
                 "'refused'); END");
    };
    playlists->AddView(&view);
    playlists->SetMergePlaylistsOnLoad(true);
    LogCapture log;
    EXPECT_NO_THROW(playlists->InitFromFile());
    EXPECT_LT(view.mRebuilds, 10);
    // The entry isn't lost or doubled, and the empty playlist stays, since the database still has
    // it.
    EXPECT_EQ(SongsOf(*playlists), "A:One,;B:;") << "what could not be merged stays";
    rig.ExpectFilesMatchRows();
}

// A start with playlists but no projects turns each song into a project named after it. This must
// happen just once and not split or fold projects of several songs later on.
TEST(PlaylistStartUp, EachSongOfALibraryWithoutProjectsBecomesAProjectAndLaterLoadsFoldNothing)
{
    Rig rig;
    {
        auto playlists = rig.Make();
        playlists->InitFromFile();
        for (const char* name : {"A", "B", "C"})
            ASSERT_TRUE(playlists->CreatePlaylist(name, -1, false));
        playlists->AddPresetsToPlaylist(Records(2, "a"), 0, -1);
        playlists->AddPresetsToPlaylist(Records(1, "b"), 1, -1);
        playlists->AddPresetsToPlaylist(Records(1, "c"), 2, -1);
    }
    rig.browser.SetPlaylistController(rig.Make());
    rig.browser.ImportLegacyPlaylists();
    Project::ProjectManager& projects = rig.browser.GetProjectManager();
    PlaylistController& playlists = rig.browser.GetPlaylistController();
    std::vector<std::string> names = projects.GetProjectNames();
    std::sort(names.begin(), names.end());
    // Sorted before the comparison, as the test doesn't depend on the order of the projects.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    const std::pair<const char*, const char*> expected[] = {{"A", "A:a0,a1,;"}, {"B", "B:b0,;"}, {"C", "C:c0,;"}};
    for (const auto& [project, songs] : expected)
    {
        ASSERT_TRUE(projects.SwitchToProject(project, true, true, false)) << project;
        // Switching replaces the playlists, so each project must show its one song with its
        // entries.
        EXPECT_EQ(SongsOf(playlists), songs) << project;
    }
    // A project of two songs keeps both when it is loaded again.
    ASSERT_TRUE(playlists.CreatePlaylist("Encore", -1, false));
    // Saved before switching away, because switching loads from the project's file. A fold at load
    // would leave a single song in C here.
    ASSERT_TRUE(projects.SaveProject());
    ASSERT_TRUE(projects.SwitchToProject("A", true, true, false));
    ASSERT_TRUE(projects.SwitchToProject("C", true, true, false));
    EXPECT_EQ(SongsOf(playlists), "C:c0,;Encore:;");
}

// Unlike the split into one project per song, an import from the legacy file stays together: both
// songs end up in one project, which is current and already saved.
TEST(PlaylistLegacy, TheImportBecomesASavedProjectOfItsOwnWithEverySong)
{
    Rig rig;
    for (const char* name : {"One", "Two"})
    {
        PresetData record = Record(name);
        ASSERT_TRUE(PresetData::WritePresetFile((rig.temp / "User/Bank" / name).string(), record));
    }
    fs::create_directories(rig.data + "/User");
    SolvaneTest::WriteBytes(rig.data + "/User/plugin.playlist.xml",
                            "<rootnode><playlist idx=\"0\" name=\"First\"><item idx=\"0\" path=\"/User/Bank/One\"/>"
                            "</playlist><playlist idx=\"1\" name=\"Second\"><item idx=\"0\" "
                            "path=\"/User/Bank/Two\"/></playlist></rootnode>");
    rig.browser.SetPlaylistController(rig.Make());
    rig.browser.ImportLegacyPlaylists();
    Project::ProjectManager& projects = rig.browser.GetProjectManager();
    PlaylistController& playlists = rig.browser.GetPlaylistController();
    const std::string name = "Tonarium 3 Playlists";
    EXPECT_EQ(projects.GetCurrentProjectName(), name);
    EXPECT_TRUE(fs::is_regular_file(projects.GetProjectFilePath(name)));
    // Just after the import there is nothing to save, so the user isn't asked about changes that
    // aren't theirs.
    EXPECT_FALSE(projects.IsProjectChanged());
    EXPECT_EQ(SongsOf(playlists), "First:One,;Second:Two,;");
    // What was saved comes back.
    ASSERT_TRUE(playlists.CreatePlaylist("Later", -1, false));
    ASSERT_TRUE(projects.SwitchToProject(name, true, true, false));
    EXPECT_EQ(SongsOf(playlists), "First:One,;Second:Two,;");
}

// No loader is set, so the load goes through the manager. It opens an undo snapshot before the
// file is read; if reading fails, that snapshot has to be dropped, or undo would have a step that
// did nothing.
TEST(PlaylistNavigation, ALoadThatFailedKeepsTheRowAndDropsItsUndoSnapshot)
{
    Rig rig;
    UndoCountingManager manager;
    manager.SetBrowserController(
        std::make_unique<PresetBrowserController>(rig.db, std::vector<std::string>{"Solvane"}, &manager));
    PresetBrowserController* browser = manager.FindBrowserController();
    auto playlists = std::make_unique<PlaylistController>(rig.db, &manager, browser, rig.data);
    ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
    playlists->AddPresetsToPlaylist({Record("One"), Record("Two")}, 0, -1);
    ASSERT_TRUE(playlists->LoadItem(1));
    EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "One");
    // Spoils the copy of the second entry on disk after it was added, so the row looks fine and
    // fails only when it is loaded.
    SolvaneTest::WriteBytes(playlists->GetPlaylists()[0].presets[1].path, "not a preset");
    LogCapture log;
    EXPECT_FALSE(playlists->LoadItem(2));
    EXPECT_EQ(playlists->GetCurrentIndex(), 1);
    EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "One");
    // One snapshot for each of the two loads; the first is kept because that load succeeded.
    EXPECT_EQ(manager.mBegun, 2);
    EXPECT_EQ(manager.mDropped, 1) << "the failed load's snapshot";
    playlists.reset();
    manager.SetBrowserController(nullptr);
}

// Two hazards of renaming: the loaded entry may have edits that aren't in its file yet, and the
// delayed removal of an old file may hit a new one with the same name.
TEST(PlaylistEntries, RenamingTheLoadedEntryKeepsItsEditsAndABackAndForthRenameKeepsTheFile)
{
    {
        Rig rig;
        AutosaveManager manager;
        manager.SetBrowserController(
            std::make_unique<PresetBrowserController>(rig.db, std::vector<std::string>{"Solvane"}, &manager));
        auto playlists = std::make_unique<PlaylistController>(rig.db, &manager, &rig.browser, rig.data);
        ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
        playlists->AddPresetsToPlaylist({Record("One")}, 0, -1);
        playlists->SetLoader([](const PlaylistController::LiveEntry&) { return true; });
        ASSERT_TRUE(playlists->LoadItem(1));
        // The live state holds an edit that the file lacks. The rename has to write this state
        // under the new name and not copy the old file.
        manager.mLive = Record("One");
        manager.mLive.mValues["Tune"] = 0.75f;
        manager.GetCurrentPreset().mId.mPlaylistPreset = 1;
        manager.SetCurrentPresetModified(true);
        ASSERT_TRUE(playlists->RenamePlaylistPreset(0, 0, "Uno"));
        PresetData written;
        ASSERT_TRUE(PresetData::ReadPresetFile(playlists->GetPlaylists()[0].presets[0].path, written, 0));
        EXPECT_EQ(written.mId.mName, "Uno");
        EXPECT_EQ(written.mValues["Tune"], 0.75f) << "the unsaved edit";
        playlists.reset();
        manager.SetBrowserController(nullptr);
    }
    {
        Rig rig;
        // The removal of "One" fails at first and waits. The second rename writes a new file at
        // that path, so the retry must not remove it, while "Uno" has to go.
        auto playlists = rig.Make<SlowRemoval>();
        ASSERT_TRUE(playlists->CreatePlaylist("Song", -1, false));
        playlists->AddPresetsToPlaylist({Record("One")}, 0, -1);
        const std::string one = playlists->GetPlaylists()[0].presets[0].path;
        ASSERT_TRUE(playlists->RenamePlaylistPreset(0, 0, "Uno"));
        ASSERT_TRUE(playlists->RenamePlaylistPreset(0, 0, "One"));
        playlists.reset(); // waits for the removals
        EXPECT_TRUE(fs::is_regular_file(one)) << "the file written last";
        EXPECT_FALSE(fs::exists(fs::path(one).parent_path() / "Uno"));
        rig.ExpectFilesMatchRows();
    }
}

// 129 entries are one over the limit, so none are added, the same rule as for adding by hand.
TEST(PlaylistBundle, ASongOverTheLimitIsReportedNotTaken)
{
    Rig rig;
    auto playlists = rig.Make();
    const fs::path scratch = rig.temp / "scratch";
    fs::create_directories(scratch);
    const std::string top = "Big.tnplaylist/";
    std::string file = "<rootnode><playlist name=\"Big\" notes=\"\">";
    std::vector<std::pair<std::string, std::string>> members{{top, ""}};
    // All entries share the bytes of one valid preset, so the number is the only thing that can
    // cause the refusal.
    const std::string bytes = PresetBytes(Record("P"), scratch);
    for (int i = 0; i < 129; ++i)
    {
        std::string folder = std::to_string(i);
        folder.insert(0, 10 - folder.size(), '0');
        file += "<preset name=\"P\" path=\"" + folder + "/User/Bank/P\"/>";
        members.push_back({top + "Big/" + folder + "/User/Bank/P", bytes});
    }
    file += "</playlist></rootnode>";
    members.push_back({top + "plugin.concert.xml", file});
    const fs::path bundle = rig.temp / "Big.tnplaylist";
    WriteBundle(bundle, members);
    LogCapture log;
    EXPECT_FALSE(playlists->ImportPlaylistBundle(bundle.string()));
    // Not made at all: an empty "Big" would be the half of an import.
    EXPECT_EQ(PlaylistNames(*playlists), "");
    EXPECT_EQ(log.Count("internal", CLog::kError, "Failed to import playlist Big: 0 of its 129 presets were added"), 1);
    EXPECT_FALSE(fs::exists(rig.playlists + "/Big"));
}

namespace
{
// Kills its own process as the given copy of an import is added: what a host that crashes, or a
// user who ends it, leaves in the middle of an import.
class KilledAtCopy : public PresetBrowserController
{
public:
    KilledAtCopy(const std::string& db, int killAt)
        : PresetBrowserController(db, std::vector<std::string>{"Solvane"}), mKillAt(killAt)
    {
    }
    int64_t addPresetFromFile(const PresetDataId& id, const std::string& path, uint64_t fileTime, bool own,
                              bool hidden) override
    {
        // Raised before the copy is added: with 3 as the number, two rows are in the database.
        if (++mAdded == mKillAt)
            ::raise(SIGKILL);
        return PresetBrowserController::addPresetFromFile(id, path, fileTime, own, hidden);
    }

private:
    int mKillAt;
    int mAdded = 0;
};

// A process id that no process has any more.
pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Compares the start of the path together with a slash, so folder Y doesn't count Y2. Plain text
// comparison is used since a pattern would read % and _ in a path as wildcards.
int RowsUnder(const std::string& db, const std::string& folder)
{
    return std::stoi(RawSqlite(db).One("SELECT COUNT(*) FROM Preset_Id WHERE substr(file_path, 1, " +
                                       std::to_string(folder.size() + 1) + ") = '" + folder + "/'"));
}
}

// An import killed while it copies a playlist's entries leaves no playlist, in the database or the
// mirror; the next start removes the copies it had written with their rows, and the same bundle
// then comes in under its own name, not "Y (1)".
TEST(PlaylistBundle, AnImportKilledPartWayLeavesNoPlaylistAndTheNextStartRemovesWhatItWrote)
{
    TempDir temp;
    const std::string db = (temp / "db.db3").string();
    const std::string data = (temp / "data").string();
    const std::string folder = data + "/User/Playlist/Y";
    fs::create_directories(temp / "scratch");
    fs::create_directories(data);
    const std::string top = "Y.tnplaylist/";
    std::string file = "<rootnode><playlist name=\"Y\" notes=\"\">";
    std::vector<std::pair<std::string, std::string>> members{{top, ""}};
    for (int i = 0; i < 5; ++i)
    {
        // Nine zeros and one digit make the ten characters of a copy folder; with five entries the
        // digit stays single.
        const std::string copy = "000000000" + std::to_string(i);
        file += "<preset name=\"P" + std::to_string(i) + "\" path=\"" + copy + "/User/Bank/P" + std::to_string(i) + "\"/>";
        members.push_back({top + "Y/" + copy + "/User/Bank/P" + std::to_string(i),
                           PresetBytes(Record("P" + std::to_string(i)), temp / "scratch")});
    }
    members.push_back({top + "plugin.concert.xml", file + "</playlist></rootnode>"});
    const fs::path bundle = temp / "Y.tnplaylist";
    WriteBundle(bundle, members);

    // In a process of its own, which opens the database itself: killed as its third copy is added.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        PresetBrowserModel model(db);
        KilledAtCopy browser(db, 3);
        PlaylistController playlists(db, nullptr, &browser, data);
        playlists.InitFromFile();
        playlists.ImportPlaylistBundle(bundle.string());
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Had the child not been killed, it would have ended with code 3, and this check would stop
    // the test before it draws conclusions from a finished import.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(RawSqlite(db).One("SELECT COUNT(*) FROM Playlists"), "0");
    EXPECT_EQ(SolvaneTest::ReadBytes(data + "/User/Playlist/" + PlaylistController::kPlaylistFileName).find("Y"),
              std::string::npos);
    // The copies are registered before the playlist's row exists. That is why the database and the
    // playlist file know nothing of Y while its folder holds files.
    EXPECT_EQ(RowsUnder(db, folder), 2) << "the two copies added before the kill";
    // The mark in the folder says that an import was under way; it is what the next start goes by.
    EXPECT_TRUE(fs::exists(folder + "/" + PlaylistController::kImportMarkName));

    PresetBrowserModel model(db);
    PresetBrowserController browser(db, std::vector<std::string>{"Solvane"});
    PlaylistController playlists(db, nullptr, &browser, data);
    playlists.InitFromFile();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(RowsUnder(db, folder), 0);
    // Returns true as all five entries are taken, and the name is free again since both the folder
    // and the rows are gone.
    EXPECT_TRUE(playlists.ImportPlaylistBundle(bundle.string()));
    EXPECT_EQ(PlaylistNames(playlists), "Y(5),");
    EXPECT_FALSE(fs::exists(folder + "/" + PlaylistController::kImportMarkName));
    EXPECT_EQ(RowsUnder(db, folder), 5);
}

// What a start removes of imports: only what an import whose process is gone left, never a
// folder another instance is importing into now, nor a playlist of the user's; and an import
// leaves a playlist called "tmp" as it was.
TEST(PlaylistBundle, TheStartRemovesOnlyWhatEndedImportsLeft)
{
    Rig rig;
    auto playlists = rig.Make();
    playlists->InitFromFile();
    ASSERT_TRUE(playlists->CreatePlaylist("tmp", -1, false));
    ASSERT_TRUE(playlists->CreatePlaylist("Done", -1, false));
    playlists->AddPresetsToPlaylist(std::vector<PresetData>{Record("Kept")}, 0, -1);
    ASSERT_EQ(PlaylistNames(*playlists), "tmp(1),Done(0),");
    const std::string kept = playlists->GetPlaylists()[0].presets[0].path;

    const std::string gone = std::to_string(GonePid());
    const std::string own = std::to_string(::getpid());
    // What a case leaves on disk and what has to remain of it: the folder with its copy, and the
    // mark, which are decided separately.
    struct Case
    {
        const char* folder;
        std::string markPid; // "" for no mark
        bool folderStays;
        bool markStays;
    };
    // A mark counts as left over when its process is gone. Process 1 is always running, and the
    // test's own number stands for an import in the same host. If the playlist exists, only the
    // mark goes. A folder without a mark stays, while scratch folders carry the process number in
    // their name.
    const Case cases[] = {
        {"Killed", gone, false, false},
        {"Running elsewhere", "1", true, true},
        {"Running here", own, true, true},
        {"Done", gone, true, false}, // killed after its commit: the playlist stands
        {"Plain", "", true, false},
        {".import-GONE-1", "", false, false},
        {".import-OWN-1", "", true, false},
    };
    // The folder of a case, its process ids filled in.
    const auto folderOf = [&](const Case& c) {
        // The numbers are known only at run time, so the table holds GONE and OWN in their place.
        std::string name = c.folder;
        if (const size_t at = name.find("GONE"); at != std::string::npos)
            name.replace(at, 4, gone);
        if (const size_t at = name.find("OWN"); at != std::string::npos)
            name.replace(at, 3, own);
        return rig.playlists + "/" + name;
    };
    for (const Case& c : cases)
    {
        const std::string folder = folderOf(c);
        fs::create_directories(folder + "/0123456789/User/Bank");
        SolvaneTest::WriteBytes(folder + "/0123456789/User/Bank/Copy", "copy");
        if (!c.markPid.empty())
            SolvaneTest::WriteBytes(folder + "/" + PlaylistController::kImportMarkName, c.markPid + "\n");
    }
    // Gives the killed import a row as well, to show that rows go together with their folder.
    ASSERT_GE(rig.browser.addPresetFromFile(Record("Copy").mId, rig.playlists + "/Killed/0123456789/User/Bank/Copy", 0,
                                            true, true),
              0);
    ASSERT_EQ(RowsUnder(rig.db, rig.playlists + "/Killed"), 1);

    // Replaces the first controller by a new one, which makes this the next start.
    playlists = rig.Make();
    playlists->InitFromFile();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder);
        const std::string folder = folderOf(c);
        EXPECT_EQ(fs::exists(folder + "/0123456789/User/Bank/Copy"), c.folderStays);
        EXPECT_EQ(fs::exists(folder + "/" + PlaylistController::kImportMarkName), c.markStays);
    }
    EXPECT_EQ(RowsUnder(rig.db, rig.playlists + "/Killed"), 0);
    EXPECT_EQ(PlaylistNames(*playlists), "tmp(1),Done(0),");

    // An import's scratch folder is its own: the "tmp" playlist's entry is still there after one.
    const std::string top = "Z.tnplaylist/";
    // A bundle with one empty playlist is enough here, since what matters is what the import does
    // around it.
    WriteBundle(rig.temp / "Z.tnplaylist",
                {{top, ""}, {top + "plugin.concert.xml", "<rootnode><playlist name=\"Z\" notes=\"\"/></rootnode>"}});
    EXPECT_TRUE(playlists->ImportPlaylistBundle((rig.temp / "Z.tnplaylist").string()));
    EXPECT_EQ(PlaylistNames(*playlists), "tmp(1),Done(0),Z(0),");
    EXPECT_TRUE(fs::is_regular_file(kept)) << kept;

    // A folder of the bundle's playlist name without its playlist (an older build's interrupted
    // import, no mark) is neither taken over nor in the way: the import takes the next name.
    fs::create_directories(rig.playlists + "/Z2/0123456789/User/Bank");
    SolvaneTest::WriteBytes(rig.playlists + "/Z2/0123456789/User/Bank/Stale", "stale");
    WriteBundle(rig.temp / "Z2.tnplaylist",
                {{"Z2.tnplaylist/", ""},
                 {"Z2.tnplaylist/plugin.concert.xml", "<rootnode><playlist name=\"Z2\" notes=\"\"/></rootnode>"}});
    EXPECT_TRUE(playlists->ImportPlaylistBundle((rig.temp / "Z2.tnplaylist").string()));
    // The stale folder blocks the name "Z2" but doesn't stop the import. Writing into it would mix
    // foreign files into the new playlist, so the next number is used.
    EXPECT_EQ(PlaylistNames(*playlists), "tmp(1),Done(0),Z(0),Z2 (1)(0),");
    EXPECT_TRUE(fs::is_regular_file(rig.playlists + "/Z2/0123456789/User/Bank/Stale"));
}

namespace
{
// A side file of those samples (archive path, bytes).
std::string SideFile(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<FileToImport> records;
    for (const auto& [path, bytes] : files)
        records.push_back({path, bytes});
    std::ostringstream out;
    {
        // In a block of its own, so that the archive is finished by its destructor before the text
        // is taken. The cast to const is there because Boost refuses to save objects that aren't
        // const in some cases.
        boost::archive::text_oarchive archive(out);
        archive << static_cast<const std::vector<FileToImport>&>(records);
    }
    return out.str();
}

// Refuses every copy an import adds: the playlist cannot be made after its samples were written.
class RefusingCopies : public PresetBrowserController
{
public:
    explicit RefusingCopies(const std::string& db) : PresetBrowserController(db, std::vector<std::string>{"Solvane"}) {}
    // A negative row number is the failure answer, so the import gets as far as registering its
    // first copy and no further.
    int64_t addPresetFromFile(const PresetDataId&, const std::string&, uint64_t, bool, bool) override { return -1; }
};
}

// The samples a bundle brings are written for the entries it takes only, never over a file of the
// user's, and go again (with the folders made for them) when the playlist cannot be made or the
// import is killed before it is: then at the next start.
TEST(PlaylistBundle, SamplesAreWrittenOnlyForTakenEntriesAndGoWhenTheImportFailsOrIsKilled)
{
    enum class Ending
    {
        Taken,
        Failed,
        Killed
    };
    for (const Ending ending : {Ending::Taken, Ending::Failed, Ending::Killed})
    {
        SCOPED_TRACE(ending == Ending::Taken ? "taken" : ending == Ending::Failed ? "failed" : "killed");
        TempDir temp;
        const std::string db = (temp / "db.db3").string();
        const std::string data = (temp / "data").string();
        SamplesManager manager;
        manager.mSamplesFolder = (temp / "samples").string();
        // A file the user already has, in a folder that the bundle uses too. Neither may be
        // removed by the cleaning up.
        const std::string own = manager.mSamplesFolder + "/Drums/own.wav";
        fs::create_directories(manager.mSamplesFolder + "/Drums");
        fs::create_directories(data);
        fs::create_directories(temp / "scratch");
        SolvaneTest::WriteBytes(own, "RIFF the user's own");
        // The time is kept as well, because writing the same bytes again wouldn't show in the
        // content.
        const auto ownTime = fs::last_write_time(own);

        const std::string top = "S.tnplaylist/";
        PresetData other = Record("Other");
        other.mId.mInstrumentId = 26;
        // "Kick" brings a new sample three folders deep and one that equals the user's own file.
        // "Other" is for another instrument, so its sample must not be written at all.
        const std::vector<std::pair<std::string, std::string>> members{
            {top, ""},
            {top + "plugin.concert.xml",
             "<rootnode><playlist name=\"S\" notes=\"\"><preset name=\"Kick\" path=\"0000000000/User/Bank/Kick\" "
             "samples=\"1\"/><preset name=\"Other\" path=\"0000000001/User/Bank/Other\" samples=\"1\"/></playlist>"
             "</rootnode>"},
            {top + "S/0000000000/User/Bank/Kick", PresetBytes(Record("Kick"), temp / "scratch")},
            {top + "S/0000000000/User/Bank/Kick.SampleExport",
             SideFile({{"Drums/Acoustic/Deep/kick.wav", "RIFF kick"}, {"Drums/own.wav", "RIFF the user's own"}})},
            {top + "S/0000000001/User/Bank/Other", PresetBytes(other, temp / "scratch")},
            {top + "S/0000000001/User/Bank/Other.SampleExport", SideFile({{"Drums/Other/other.wav", "RIFF other"}})},
        };
        const fs::path bundle = temp / "S.tnplaylist";
        WriteBundle(bundle, members);

        if (ending == Ending::Killed)
        {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                PresetBrowserModel model(db);
                // Killed at the first copy, when the samples are already on disk but no row has
                // been added.
                KilledAtCopy browser(db, 1);
                PlaylistController playlists(db, &manager, &browser, data);
                playlists.InitFromFile();
                playlists.ImportPlaylistBundle(bundle.string());
                ::_exit(3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            EXPECT_TRUE(fs::exists(manager.mSamplesFolder + "/Drums/Acoustic/Deep/kick.wav")) << "written before the kill";
            PresetBrowserModel model(db);
            PresetBrowserController browser(db, std::vector<std::string>{"Solvane"});
            PlaylistController playlists(db, &manager, &browser, data);
            playlists.InitFromFile();
            EXPECT_EQ(PlaylistNames(playlists), "");
        }
        else
        {
            // Without a kill both cases run in this process and differ only in the browser, which
            // either registers the copies or refuses them.
            PresetBrowserModel model(db);
            std::unique_ptr<PresetBrowserController> browser =
                ending == Ending::Failed ? std::make_unique<RefusingCopies>(db)
                                         : std::make_unique<PresetBrowserController>(db, std::vector<std::string>{"Solvane"});
            PlaylistController playlists(db, &manager, browser.get(), data);
            playlists.InitFromFile();
            LogCapture log;
            // False in both cases, because "Other" is refused even if "Kick" is taken.
            EXPECT_FALSE(playlists.ImportPlaylistBundle(bundle.string())) << "the other instrument's entry";
            EXPECT_EQ(PlaylistNames(playlists), ending == Ending::Taken ? "S(1)," : "");
            if (ending == Ending::Taken)
            {
                PresetData taken;
                ASSERT_TRUE(PresetData::ReadPresetFile(playlists.GetPlaylists()[0].presets[0].path, taken, 0));
                // The record names the last file of its side file, the user's own, which was there
                // already with the same bytes and so counts as imported.
                EXPECT_EQ(taken.mStringValues["Sample"], manager.mSamplesFolder + "/Drums/own.wav");
            }
        }
        const bool kept = ending == Ending::Taken;
        EXPECT_EQ(fs::exists(manager.mSamplesFolder + "/Drums/Acoustic/Deep/kick.wav"), kept);
        if (kept)
        {
            EXPECT_EQ(SolvaneTest::ReadBytes(manager.mSamplesFolder + "/Drums/Acoustic/Deep/kick.wav"), "RIFF kick");
        }
        // The folder Acoustic was made for the sample and goes with it, while Drums was there
        // before and stays.
        EXPECT_EQ(fs::exists(manager.mSamplesFolder + "/Drums/Acoustic"), kept) << "the folders made for it";
        EXPECT_FALSE(fs::exists(manager.mSamplesFolder + "/Drums/Other")) << "a refused entry writes no sample";
        EXPECT_EQ(SolvaneTest::ReadBytes(own), "RIFF the user's own");
        EXPECT_EQ(fs::last_write_time(own), ownTime);
        EXPECT_FALSE(fs::exists(data + "/User/Playlist/S/" + PlaylistController::kImportMarkName));
    }
}

namespace
{
// Ends its own process as it is about to replace the playlist file, once armed: the database
// has committed the change the file is written for.
class KilledAtMirror : public PlaylistController
{
public:
    using PlaylistController::PlaylistController;
    bool mArmed = false;

protected:
    bool WriteMirror(const std::string& path, const std::string& text) override
    {
        // Raised before the base call, so the old file is still complete and not half written.
        if (mArmed)
            ::raise(SIGKILL);
        return PlaylistController::WriteMirror(path, text);
    }
};

// The playlists and entries of a database as one text, keys left out.
std::string DumpPlaylists(const std::string& db)
{
    std::string text;
    for (const std::string& v :
         RawSqlite(db).Query("SELECT p.idx, p.name, p.notes, pp.idx, pi.name, pi.file_path FROM Playlists p LEFT JOIN "
                             "Preset_Playlists pp ON pp.playlist_key = p.key_id LEFT JOIN Preset_Id pi ON pi.key_id = "
                             "pp.preset_key WHERE p.instrument_id = 6 ORDER BY p.idx, pp.idx"))
        text += v + "|";
    return text;
}

// The model as the playlist file holds it: "name(entry,entry),".
std::string FileModel(PlaylistController& reader, const std::string& file)
{
    std::vector<Playlist> read;
    if (!reader.ParseFromFile(read, file))
        return "unreadable";
    std::string text;
    for (const Playlist& playlist : read)
    {
        text += playlist.name + "[" + playlist.notes + "](";
        for (const PlaylistPreset& entry : playlist.presets)
            text += entry.name + ",";
        text += "),";
    }
    return text;
}

// Written in the same form as the text from the file, so one expected string serves for both.
std::string Model(const PlaylistController& playlists)
{
    std::string text;
    for (const Playlist& playlist : playlists.GetPlaylists())
    {
        text += playlist.name + "[" + playlist.notes + "](";
        for (const PlaylistPreset& entry : playlist.presets)
            text += entry.name + ",";
        text += "),";
    }
    return text;
}
}

// A change the database committed stays when the process ends before the playlist file is
// written for it (a host killed, a crash): the next start keeps the database's playlists and
// writes the file anew, and the copies on disk are the entries of the rows, none orphaned. Before,
// the older file was read over the database and the change was lost without a word.
TEST(PlaylistFile, AChangeKilledBeforeItsFileIsWrittenIsKeptAtTheNextStart)
{
    // A change is a function, so it can run in the child process after the common preparation, and
    // a new kind of change needs only a further row.
    struct Case
    {
        const char* what;
        std::function<void(PlaylistController&, const fs::path& bundle)> change;
        const char* expected; // the model after the next start
    };
    // All start from First with A and B and Second with C. Moving entry 0 of First to place -1 of
    // Second appends it, so the result is B and then C, A.
    const Case cases[] = {
        {"bundle import", [](PlaylistController& p, const fs::path& bundle) { p.ImportPlaylistBundle(bundle.string()); },
         "First[](A,B,),Second[](C,),Y[](Y0,Y1,),"},
        {"playlist created", [](PlaylistController& p, const fs::path&) { p.CreatePlaylist("Added", 0, false); },
         "Added[](),First[](A,B,),Second[](C,),"},
        {"playlist renamed",
         [](PlaylistController& p, const fs::path&) {
             std::string error;
             p.RenamePlaylist(1, "Encore", error);
         },
         "First[](A,B,),Encore[](C,),"},
        {"notes", [](PlaylistController& p, const fs::path&) { p.SetPlaylistNotes(0, "capo 2"); },
         "First[capo 2](A,B,),Second[](C,),"},
        {"entries added",
         [](PlaylistController& p, const fs::path&) { p.AddPresetsToPlaylist({Record("N1"), Record("N2")}, 1, 0); },
         "First[](A,B,),Second[](N1,N2,C,),"},
        {"entry moved to another song", [](PlaylistController& p, const fs::path&) { p.MovePlaylistPreset(0, 0, 1, -1); },
         "First[](B,),Second[](C,A,),"},
        {"entry removed",
         [](PlaylistController& p, const fs::path&) { p.RemovePresetsFromPlaylists({p.GetPlaylists()[0].presets[1].path}); },
         "First[](A,),Second[](C,),"},
        {"playlist deleted",
         [](PlaylistController& p, const fs::path&) {
             std::vector<int32_t> first{0};
             p.DeletePlaylists(first);
         },
         "Second[](C,),"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir temp;
        const std::string db = (temp / "db.db3").string();
        const std::string data = (temp / "data").string();
        const std::string folder = data + "/User/Playlist";
        const std::string file = folder + "/" + PlaylistController::kPlaylistFileName;
        fs::create_directories(temp / "scratch");
        fs::create_directories(data);
        const std::string top = "Y.tnplaylist/";
        std::string list = "<rootnode><playlist name=\"Y\" notes=\"\">";
        std::vector<std::pair<std::string, std::string>> members{{top, ""}};
        for (int i = 0; i < 2; ++i)
        {
            const std::string n = std::to_string(i);
            list += "<preset name=\"Y" + n + "\" path=\"000000000" + n + "/User/Bank/Y" + n + "\"/>";
            members.push_back({top + "Y/000000000" + n + "/User/Bank/Y" + n, PresetBytes(Record("Y" + n), temp / "scratch")});
        }
        members.push_back({top + "plugin.concert.xml", list + "</playlist></rootnode>"});
        const fs::path bundle = temp / "Y.tnplaylist";
        WriteBundle(bundle, members);

        // In a process of its own, with connections of its own: two songs, then the change,
        // ended as its file is about to be written.
        const pid_t child = ::fork();
        // The parent hasn't opened the database yet; both processes make connections of their own.
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            PresetBrowserModel model(db);
            PresetBrowserController browser(db, std::vector<std::string>{"Solvane"});
            KilledAtMirror playlists(db, nullptr, &browser, data);
            playlists.InitFromFile();
            playlists.CreatePlaylist("First", -1, false);
            playlists.CreatePlaylist("Second", -1, false);
            playlists.AddPresetsToPlaylist({Record("A"), Record("B")}, 0, -1);
            playlists.AddPresetsToPlaylist({Record("C")}, 1, -1);
            // From here on the next write of the file ends the process, that is, right after the
            // change has been committed.
            playlists.mArmed = true;
            c.change(playlists, bundle);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        // Read with a plain connection before any controller runs, as a start may itself change
        // the rows.
        const std::string committed = DumpPlaylists(db);

        PresetBrowserModel model(db);
        PresetBrowserController browser(db, std::vector<std::string>{"Solvane"});
        {
            PlaylistController reader(db, nullptr, &browser, data);
            // Checks the starting point: the file still has the state before the change, so what
            // follows tests a real difference between file and database.
            ASSERT_EQ(FileModel(reader, file), "First[](A,B,),Second[](C,),") << "the file the change did not reach";
        }
        PlaylistController playlists(db, nullptr, &browser, data);
        LogCapture log;
        playlists.InitFromFile();
        EXPECT_EQ(Model(playlists), c.expected);
        // Equal with paths and keys left out, so the start took the rows as they were and didn't
        // rebuild them from the file.
        EXPECT_EQ(DumpPlaylists(db), committed) << "the committed rows are the rows after the start";
        EXPECT_EQ(FileModel(playlists, file), c.expected) << "the file is written anew";
        // The user gets one warning that the file was behind. A second would mean that the start
        // handled it twice.
        EXPECT_EQ(log.Count("preset", CLog::kWarning, "[Playlist] The playlist file "), 1) << log.Console();
        // Every copy on disk is an entry's, every entry's copy is on disk.
        std::set<std::string> stored;
        for (const Playlist& playlist : playlists.GetPlaylists())
            for (const PlaylistPreset& entry : playlist.presets)
            {
                EXPECT_TRUE(fs::is_regular_file(entry.path)) << entry.path;
                stored.insert(entry.path);
            }
        // Skips the playlist file and, by comparing only the start of the name, its backups as
        // well.
        for (const auto& item : fs::recursive_directory_iterator(folder))
            if (item.is_regular_file() && item.path().filename().string().rfind(PlaylistController::kPlaylistFileName, 0) != 0)
            {
                EXPECT_EQ(stored.count(item.path().string()), 1u) << "orphaned: " << item.path();
            }

        // The start after that one reads the file it wrote: nothing changes, nothing is said.
        PlaylistController again(db, nullptr, &browser, data);
        LogCapture quiet;
        again.InitFromFile();
        EXPECT_EQ(Model(again), c.expected);
        EXPECT_EQ(quiet.Count("preset", CLog::kWarning, "[Playlist] The playlist file "), 0);
    }
}

// The database wins only over its own last mirror: a file it did not write last (a restored
// project's, an older build's without a count, one beside a database made anew) is read as
// before, whatever the database holds.
TEST(PlaylistFile, OnlyTheDatabasesOwnLastMirrorCanBeBehindIt)
{
    Rig rig;
    auto playlists = rig.Make();
    playlists->InitFromFile();
    ASSERT_TRUE(playlists->CreatePlaylist("Kept", -1, false));
    const std::string file = playlists->GetPlaylistFilePath();
    // The file as it was with one playlist, to be put back later as an older state.
    const std::string mirror = SolvaneTest::ReadBytes(file);
    ASSERT_TRUE(playlists->CreatePlaylist("Later", -1, false));

    // The file of "Kept" alone put back, as a project's load puts its own: read, "Later" goes.
    SolvaneTest::WriteBytes(file, mirror);
    // The argument marks a load asked for by a project, where the file counts even though the
    // database has moved on.
    playlists->InitFromFile(true);
    EXPECT_EQ(PlaylistNames(*playlists), "Kept(0),");

    // The same file without its count (an older build's) at a start: read as well.
    ASSERT_TRUE(playlists->CreatePlaylist("Later", -1, false));
    std::string unstamped = mirror;
    const size_t at = unstamped.find(" generation=\"");
    ASSERT_NE(at, std::string::npos) << unstamped;
    // The attribute's name with the equals sign and quote is 13 characters long, so the search for
    // the closing quote starts at the value; the quote itself is cut out too.
    unstamped.erase(at, unstamped.find('"', at + 13) + 1 - at);
    SolvaneTest::WriteBytes(file, unstamped);
    playlists = rig.Make();
    playlists->InitFromFile();
    EXPECT_EQ(PlaylistNames(*playlists), "Kept(0),");

    // A file that was this database's mirror once, but not its last, at a start: read too.
    ASSERT_TRUE(playlists->CreatePlaylist("Later", -1, false));
    // Has a count, but an older one than the last file written, so it was put there by someone
    // else and is read.
    SolvaneTest::WriteBytes(file, mirror);
    playlists = rig.Make();
    playlists->InitFromFile();
    EXPECT_EQ(PlaylistNames(*playlists), "Kept(0),");

    // Its last mirror, older than what it committed after: the database's playlists stay.
    ASSERT_TRUE(playlists->CreatePlaylist("Later", -1, false));
    const std::string last = SolvaneTest::ReadBytes(file);
    // Changes the row past the controller. The database counts this itself, so it now stands ahead
    // of its last file, as after a kill.
    rig.Exec("UPDATE Playlists SET notes = 'committed, never mirrored' WHERE name = 'Later'");
    playlists = rig.Make();
    playlists->InitFromFile();
    EXPECT_EQ(PlaylistNames(*playlists), "Kept(0),Later(0),");
    EXPECT_EQ(playlists->GetPlaylists()[1].notes, "committed, never mirrored");
    // The file is written anew with the notes in it, so the two agree again.
    EXPECT_NE(SolvaneTest::ReadBytes(file), last);
}

// A host restoring a session sends a bank select and a program change as soon as the plug-in
// plays, before the start-up import has read the playlist file and rebuilt the rows ("B" a bank
// select, "P" a program change). Whether the rows were read from the database already (they play
// at once) or not yet (a first start: held until the file is read), the same preset ends up
// loaded and the same bank selected, and the rebuild keeps the bank.
TEST(PlaylistStartUp, HostBankSelectsAndProgramChangesBeforeTheFileIsReadApplyInOrder)
{
    struct Case
    {
        std::vector<std::string> events;
        const char* loaded; // the last preset loaded, "" when none
        int32_t bank;       // selected once the file is read
    };
    // Programs count from the bank selected when they arrive, so a bank select after a program
    // doesn't alter what that program loads. Bank 7 doesn't exist: it is dropped once the banks
    // are known, and the program counts from the first bank.
    const Case cases[] = {
        {{"B1"}, "", 1},
        {{"B1", "P0"}, "Encore/High", 1},
        {{"B1", "P1"}, "Encore/Low", 1},
        {{"B0", "P1"}, "Gig/High", 0},
        {{"P1"}, "Gig/High", -1},
        {{"B1", "P0", "B0"}, "Encore/High", 0},
        {{"P1", "B1", "P0"}, "Encore/High", 1},
        {{"B7", "P0"}, "Gig/Low", -1},
    };
    for (const bool rowsRead : {true, false})
    {
        for (const Case& c : cases)
        {
            std::string label = rowsRead ? "rows read: " : "no rows yet: ";
            for (const std::string& e : c.events)
                label += e + " ";
            SCOPED_TRACE(label);
            Rig rig;
            {
                auto made = rig.Make();
                made->InitFromFile();
                ASSERT_TRUE(made->CreatePlaylist("Gig", -1, false));
                ASSERT_TRUE(made->CreatePlaylist("Encore", -1, false));
                made->AddPresetsToPlaylist({Record("Low"), Record("High")}, 0, -1);
                made->AddPresetsToPlaylist({Record("High"), Record("Low")}, 1, -1);
            }
            // The plug-in's start: the rows read from the database, the file read later.
            auto fresh = rig.Make();
            std::string error;
            if (rowsRead)
            {
                // Fills the rows for instrument 6 without reading the file, so the start is still
                // to come.
                ASSERT_TRUE(fresh->ReadFromDatabase(rig.db, {6}, error)) << error;
            }
            std::vector<std::string> loads;
            fresh->SetLoader([&](const PlaylistController::LiveEntry& entry) {
                // The first folder below the playlists is the song's, so the text names song and
                // entry and skips the random folder between them.
                const fs::path path(entry.mPresetPath);
                loads.push_back(fs::relative(path, rig.playlists).begin()->string() + "/" +
                                path.filename().string());
                return true;
            });
            // Not a first start of the projects: the two playlists stay two songs.
            rig.browser.SetProjectsMigratedFlag([] { return true; }, [] {});
            rig.browser.SetPlaylistController(std::move(fresh));
            PlaylistController& playlists = rig.browser.GetPlaylistController();
            // Shows that the two runs start differently, or the second would merely repeat the
            // first.
            ASSERT_EQ(playlists.GetBankCount(), rowsRead ? 2 : 0);
            for (const std::string& e : c.events)
            {
                const int32_t n = std::stoi(e.substr(1));
                // Before the file is read a bank select is accepted even if no such bank is known,
                // as the playlists may still appear.
                if (e[0] == 'B')
                    EXPECT_TRUE(playlists.SelectBankFromHost(n));
                else if (playlists.HoldProgramFromHost(n))
                    EXPECT_FALSE(rowsRead) << "rows that are there play at once";
                else
                    EXPECT_TRUE(playlists.LoadPresetByProgramNumber(n));
            }
            if (!rowsRead)
            {
                EXPECT_TRUE(loads.empty()) << "nothing loads before the file is read";
            }

            rig.browser.ImportLegacyPlaylists();
            ASSERT_EQ(playlists.GetBankCount(), 2);
            if (*c.loaded == 0)
            {
                EXPECT_TRUE(loads.empty());
            }
            else
            {
                ASSERT_FALSE(loads.empty());
                EXPECT_EQ(loads.back(), c.loaded);
                // Holding keeps one program and not a queue, so with several events just the last
                // program is loaded. With the rows there, earlier programs have been loaded before
                // it.
                if (!rowsRead)
                {
                    EXPECT_EQ(loads.size(), 1u) << "only the latest held program loads";
                }
            }
            EXPECT_EQ(playlists.GetSelectedBankIndex(), c.bank);

            // Once read, selections apply at once; a bank the playlists lack is refused.
            EXPECT_FALSE(playlists.HoldProgramFromHost(0));
            // The banks are 0 and 1, so 2 is refused now that the file has been read, and the
            // selection stays where it was.
            EXPECT_FALSE(playlists.SelectBankFromHost(2));
            EXPECT_EQ(playlists.GetSelectedBankIndex(), c.bank);
            EXPECT_TRUE(playlists.SelectBankFromHost(1));
            EXPECT_EQ(playlists.GetSelectedBankIndex(), 1);
        }
    }
}
