// Creates or checks the preset database of a presets root folder, the way a plug-in instance
// opens it: "init" brings the file to the current schema (a new file gets the tables, an older
// schema is moved aside and started anew, a damaged file too); "check" reports and never
// replaces the file (opening it still switches its journal to WAL, as every instance does).
// "add" indexes preset files as the browser does (their names, links and dictionary rows);
// "scan" fills the database from the preset folders of the root as a starting instance does;
// "query" prints the result list the browser shows for a search, filters and a sort kind;
// "corpus" writes generated preset files to scan;
// "playlist" indexes preset files and makes a live playlist of them, in the order given, which
// MIDI bank select and program change then play from; "derive" writes a copy of a preset under
// another name with some values changed (and the store products it belongs to); "layer" puts two presets together as the two parts of
// one; "project" keeps the database's playlists together as one project of a data folder, as a
// musician's concert with several songs is kept.

#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/DatabaseError.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetCorpus.h"
#include "vezivarozedora/src/PresetBrowser/PresetDatabaseSchema.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra::PresetBrowser;
using Velmora::VeziVarozedOra::PresetData;
namespace InstrumentTable = Velmora::VeziVarozedOra::Preset::InstrumentTable;

namespace
{
std::string Query(Database& database, const std::string& sql)
{
    std::string value;
    if (database.ExecuteCollect(sql, value) != Database::kOk)
        return "?";
    return value;
}

const char* IntegrityText(Database::Integrity integrity)
{
    // There is no default case, so that a compiler can warn about an enumerator that is added
    // later and not named here. Until it gets its own text such a value would print as "not
    // checked", through the return below the switch.
    switch (integrity)
    {
    case Database::Integrity::Ok:
        return "ok";
    case Database::Integrity::Damaged:
        return "damaged";
    case Database::Integrity::NotChecked:
        break;
    }
    return "not checked";
}

// Prints the file's state; answers how many schema tables are missing.
size_t Report(Database& database)
{
    std::cout << "file:         " << database.GetPath() << "\n"
              << "user_version: " << Query(database, "PRAGMA user_version") << "\n"
              << "journal_mode: " << Query(database, "PRAGMA journal_mode") << "\n";
    std::vector<std::string> tables;
    // CollectValues fills the list passed as the last argument. If the statement fails, the list
    // stays short or empty, and the tables it lacks are counted as missing below.
    database.Execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", CollectValues, &tables);
    size_t missing = 0;
    for (const auto& table : PresetDatabaseSchema::GetTables())
    {
        bool found = false;
        // The names are compared exactly, so a table whose name differs only in case counts as
        // missing, although SQLite itself takes both spellings for the same table.
        for (const std::string& name : tables)
            found = found || name == table.name;
        if (!found)
        {
            std::cout << "missing table: " << table.name << "\n";
            ++missing;
        }
    }
    // This counts every table the file holds, with those outside the schema and SQLite's own
    // sqlite_ tables, so it need not equal the schema's count less the missing ones.
    std::cout << "tables:       " << tables.size() << "\n";
    return missing;
}
}

// The key of the row of that table whose columns hold the values, made when none does.
int64_t RowKey(Database& database, const std::string& table, const SqlColumns& keys, const SqlColumns& values = {})
{
    // The write comes first, so that the SELECT below finds a row whether or not there was one
    // before. Failures are thrown here rather than returned, and main turns them into a message
    // and exit code 1.
    if (database.Upsert(table, keys, values) != Database::kOk)
        throw std::runtime_error("cannot write a row of " + table);
    // Table and column names are pasted into the statement, as SQLite binds values but no
    // identifiers; they must therefore come from literals in the program, not from input. The keys
    // name and factory on Packs give "SELECT key_id FROM Packs WHERE name = ? AND factory = ?".
    std::string select = "SELECT key_id FROM " + table;
    SqlValues bound;
    const char* glue = " WHERE ";
    for (const auto& [column, value] : keys)
    {
        select += glue + column + " = ?";
        glue = " AND ";
        // The values are bound by position, so they must be added in the same order as the
        // placeholders above.
        bound.push_back(value);
    }
    std::string key;
    // A statement that succeeds but finds no row leaves the key empty. It is caught here because
    // std::stoll would throw on empty text without naming the table.
    if (database.ExecuteCollect(select, bound, key) != Database::kOk || key.empty())
        throw std::runtime_error("cannot find the row just written in " + table);
    return std::stoll(key);
}

// Every file is read before anything is written: one that is no preset changes nothing.
int AddPresets(const std::filesystem::path& root, const std::vector<std::string>& files)
{
    // The list gets its full size at once, so records[i] belongs to files[i]; the indexing loop
    // below relies on that pairing.
    std::vector<PresetData> records(files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (!PresetData::ReadPresetFile(files[i], records[i], 0))
        {
            std::cerr << "presetdb: " << files[i] << " is no preset file this build reads\n";
            return 1;
        }
    }
    PresetBrowserController controller((root / std::string(PresetDatabaseSchema::kFileName)).string(), {});
    PresetBrowserModel& model = controller.GetModel();
    // This is asked before IsWritable, so that a missing library gets its own message and is not
    // reported as a locked file.
    if (!model.GetDatabase().IsLoaded())
    {
        std::cerr << "presetdb: the SQLite library could not be loaded\n";
        return 1;
    }
    if (!model.IsWritable())
    {
        std::cerr << "presetdb: " << model.GetDatabase().GetPath() << " is locked or write protected\n";
        return 1;
    }
    // The files are indexed one after the other, and the first failure ends the run without
    // undoing the calls made before it. If the third of five files fails, two have been handled
    // and the last two are not tried.
    for (size_t i = 0; i < files.size(); ++i)
    {
        // The path is made absolute, so that the row does not depend on the folder the tool was
        // started in.
        const std::string path = std::filesystem::absolute(files[i]).string();
        const int64_t key = controller.AddPresetToDatabase(records[i].mId, path, 0, true);
        // Keys of rows start above zero here; zero or less means that the preset was not indexed.
        if (key <= 0)
        {
            std::cerr << "presetdb: " << files[i] << " could not be indexed\n";
            return 1;
        }
        std::cout << "indexed " << pathutils::ToUtf8Path(path, true) << " as preset " << key << "\n";
    }
    return 0;
}

// Writes the instrument, pack and preset rows of each file in turn, then the playlist's row, then
// its entries. Unlike AddPresets it reads each file just before writing its rows, so a bad file in
// the middle ends the run with the rows of the earlier files written and the playlist not yet
// touched. Unusable input returns 1 with a message; a failed write throws and is reported by main.
int MakePlaylist(const std::filesystem::path& root, const std::string& name, const std::vector<std::string>& files)
{
    PresetBrowserModel model((root / std::string(PresetDatabaseSchema::kFileName)).string());
    Database& database = model.GetDatabase();
    if (!database.IsLoaded())
    {
        std::cerr << "presetdb: the SQLite library could not be loaded\n";
        return 1;
    }
    if (!model.IsWritable())
    {
        std::cerr << "presetdb: " << database.GetPath() << " is locked or write protected\n";
        return 1;
    }
    std::vector<int64_t> presets;
    // Zero stands for "no file seen yet". That works because an id of 0 is refused below before it
    // could be stored here.
    uint32_t instrument = 0;
    for (const std::string& file : files)
    {
        PresetData record;
        if (!PresetData::ReadPresetFile(file, record, 0))
        {
            std::cerr << "presetdb: " << file << " is no preset file this build reads\n";
            return 1;
        }
        const uint32_t id = record.mId.mInstrumentId;
        // This check must stay ahead of GetInfo, which is asked with the id. Accepted are 1 up to
        // kInstrumentCount - 1: with a count of 10, ids 1 to 9 pass while 0 and 10 are refused.
        if (id == 0 || id >= InstrumentTable::kInstrumentCount)
        {
            std::cerr << "presetdb: " << file << " names no instrument of the table (" << id << ")\n";
            return 1;
        }
        // The first file decides which instrument the playlist belongs to. Later files still get
        // the row of their own instrument but do not change this choice.
        if (instrument == 0)
            instrument = id;
        // The instrument's row is keyed by its id, as the browser writes it.
        const auto& info = InstrumentTable::GetInfo(id);
        // REPLACE removes a row with the same key and inserts a new one, so several files of one
        // instrument may repeat this. A column that is not named here goes back to its default
        // each time.
        if (database.Execute("INSERT OR REPLACE INTO Instruments (key_id, name, version, category_id) "
                             "VALUES (?, ?, ?, ?)",
                             {int64_t{id}, std::string(info.name), std::to_string(info.version),
                              int64_t{info.category}}) != Database::kOk)
            throw std::runtime_error("cannot write the instrument row of " + std::to_string(id));
        // Name and factory flag together identify a pack, so a factory pack and a user pack of the
        // same name are two rows with two keys.
        const int64_t pack = RowKey(database, "Packs",
                                    {{"name", record.mId.mPack}, {"factory", int64_t{record.mId.mIsFactory ? 1 : 0}}});
        const std::string path = pathutils::ToUtf8Path(std::filesystem::absolute(file).string(), true);
        // The path alone is the key; name, instrument, pack and save time are passed as the values
        // that go with it. A file given twice on the command line yields the same key twice, and
        // so two entries in the list.
        presets.push_back(RowKey(database, "Preset_Id", {{"file_path", path}},
                                 {{"name", record.mId.mName},
                                  {"instrument_key", int64_t{id}},
                                  {"sound_designer", int64_t{0}},
                                  {"pack", pack},
                                  {"time_last_save", std::to_string(record.mId.mLastSaveTime)}}));
    }
    std::string count;
    // The count is taken before the playlist's own row is written. If the instrument has two
    // playlists, with idx 0 and 1, a new one gets idx 2 and stands after them.
    database.ExecuteCollect("SELECT COUNT(*) FROM Playlists WHERE instrument_id = ?", {int64_t{instrument}}, count);
    // Name and instrument together are the key, so the same name under another instrument is
    // another playlist. A count that came back empty is taken as 0.
    const int64_t playlist = RowKey(database, "Playlists", {{"name", name}, {"instrument_id", int64_t{instrument}}},
                                    {{"idx", count.empty() ? int64_t{0} : std::stoll(count)}});
    // The old entries go before the new ones are written. Otherwise a second run with the same
    // name would add to the list instead of refilling it.
    if (database.Execute("DELETE FROM Preset_Playlists WHERE playlist_key = ?", {playlist}) != Database::kOk)
        throw std::runtime_error("cannot empty the playlist " + name);
    // The position on the command line becomes idx, counted from 0: files A, B and C get 0, 1 and
    // 2. This is what keeps the order given.
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (database.Execute("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (?, ?, ?)",
                             {presets[i], playlist, static_cast<int64_t>(i)}) != Database::kOk)
            throw std::runtime_error("cannot add entry " + std::to_string(i) + " to the playlist " + name);
    std::cout << "playlist \"" << name << "\" of instrument " << instrument << ": " << presets.size()
              << " presets\n";
    return 0;
}

int MakeProject(const std::filesystem::path& root, const std::string& dataFolder, const std::string& name)
{
    const std::string db = (root / std::string(PresetDatabaseSchema::kFileName)).string();
    PresetBrowserController browser(db, std::vector<std::string>{"Solvane V3"});
    // The browser takes ownership of the playlist controller, which in turn holds a plain pointer
    // back to the browser. The browser must therefore stay in place, neither moved nor copied,
    // while the controller lives.
    browser.SetPlaylistController(std::make_unique<PlaylistController>(db, nullptr, &browser, dataFolder));
    PlaylistController& playlists = browser.GetPlaylistController();
    // Without a playlist file the database's playlists are read, their entries copied in.
    playlists.InitFromFile();
    // Saving has to follow InitFromFile, as the playlists must be read before the project can be
    // made of them.
    if (!browser.GetProjectManager().SaveProjectAs(name))
    {
        std::cerr << "presetdb: the project " << name << " could not be saved in " << dataFolder << "\n";
        return 1;
    }
    std::cout << "project \"" << name << "\": " << playlists.GetPlaylists().size() << " playlists\n";
    return 0;
}

// All changes are made to the record in memory and the target is written last, so a refused
// setting leaves the target as it was. The settings are applied from left to right; when a
// parameter is given twice, the later value stays.
int Derive(const std::string& source, const std::string& target, const std::string& name,
           const std::vector<std::string>& settings)
{
    PresetData record;
    if (!PresetData::ReadPresetFile(source, record, 0))
    {
        std::cerr << "presetdb: " << source << " is no preset file this build reads\n";
        return 1;
    }
    // A preset file's name and pack are those of its place: the loader repairs any other.
    record.mId.mName = name;
    // The pack is the name of the folder the target lies in: "Banks/Warm/lead" gives "Warm". The
    // path is made absolute first because a bare file name has no parent folder and would give an
    // empty pack.
    record.mId.mPack = std::filesystem::absolute(target).parent_path().filename().string();
    // The copy is a user preset even when the source is a factory one.
    record.mId.mIsFactory = false;
    for (const std::string& setting : settings)
    {
        // A store pack's preset names the pack's product, which lists it on the pack's page.
        if (setting.rfind("--product=", 0) == 0)
        {
            // 10 is the length of "--product=", so the rest of the argument is the id.
            const std::string id = setting.substr(10);
            // Only digits are let through, which refuses signs, spaces and empty text. At most
            // nine of them keeps the largest id at 999999999, which fits a 32-bit int, so
            // std::stoi below cannot overflow.
            if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 9)
            {
                std::cerr << "presetdb: \"" << id << "\" is no product id\n";
                return 1;
            }
            // The id is added to those the source preset already names; none of them is replaced.
            record.mId.mProductIds.push_back(std::stoi(id));
            std::cout << "product " << id << "\n";
            continue;
        }
        // The split is at the first equals sign, and the name before it must not be empty:
        // "Cutoff=0.5" gives "Cutoff" and "0.5", while "=0.5" is refused.
        const std::size_t equals = setting.find('=');
        if (equals == std::string::npos || equals == 0)
        {
            std::cerr << "presetdb: \"" << setting << "\" is not PARAMETER=VALUE\n";
            return 1;
        }
        const std::string parameter = setting.substr(0, equals);
        // Text that does not start with a number makes std::stof throw; main reports it and the
        // target is not written.
        const float value = std::stof(setting.substr(equals + 1));
        // The range is tested in the positive and then negated, because std::stof also accepts
        // "nan". Every comparison with NaN is false, so this form refuses it, whereas "value < 0
        // || value > 1" would let it pass.
        if (!(value >= 0.0f && value <= 1.0f))
        {
            std::cerr << "presetdb: the value of " << parameter << " is outside 0-1\n";
            return 1;
        }
        // A value the preset did not hold is said, so that a misspelt name does not go unseen.
        std::cout << "set " << parameter << " = " << value << (record.mValues.count(parameter) ? "" : " (new)") << "\n";
        // The assignment must come after the message above: operator[] creates a missing entry,
        // and the test for "(new)" would then find every name present.
        record.mValues[parameter] = value;
    }
    if (!PresetData::WritePresetFile(target, record))
    {
        std::cerr << "presetdb: cannot write " << target << "\n";
        return 1;
    }
    std::cout << "wrote " << target << "\n";
    return 0;
}

// The two presets as the two parts of one preset of the preset-library host: the first
// preset's values also stay the whole preset's own, as a single preset of that host has them.
int Layer(const std::string& target, const std::string& name, const std::string& lower, const std::string& upper)
{
    // These stay as they were read. The conversion works on copies, since the first preset's
    // unconverted values are needed again at the end.
    PresetData parts[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string& file = i == 0 ? lower : upper;
        if (!PresetData::ReadPresetFile(file, parts[i], 0))
        {
            std::cerr << "presetdb: " << file << " is no preset file this build reads\n";
            return 1;
        }
    }
    PresetData record = parts[0];
    PresetData second = parts[1];
    // The lower preset becomes part 1 and the upper part 2. If the first conversion fails, the
    // second is not tried, and nothing has been written yet.
    if (!record.ConvertPresetToTonariumSlot(1, 1) || !second.ConvertPresetToTonariumSlot(2, 1))
    {
        std::cerr << "presetdb: " << lower << " or " << upper << " cannot be a part\n";
        return 1;
    }
    // The second part's ids are carried over by hand, as the record started as a copy of the lower
    // preset. The slot given to the conversion as 2 is found at index 1 here. at() throws if there
    // is no such entry, and main reports that.
    record.mSlotIds.at(1) = second.mSlotIds.at(1);
    record.mSlotIdLists.at(1) = second.mSlotIdLists.at(1);
    record.mId.mInstrumentPart2 = second.mId.mInstrumentPart2;
    record.mId.mInstrumentPart2Variant = second.mId.mInstrumentPart2Variant;
    // insert keeps an entry that is already there, so where both presets hold the same name, the
    // lower one's value stays: with 0.2 in the record and 0.7 in the upper preset, the result is
    // 0.2.
    record.mValues.insert(second.mValues.begin(), second.mValues.end());
    record.mStringValues.insert(second.mStringValues.begin(), second.mStringValues.end());
    // The lower preset's values are added once more under the names they had before the
    // conversion. Coming last, they fill in only the names that neither converted part holds.
    record.mValues.insert(parts[0].mValues.begin(), parts[0].mValues.end());
    record.mId.mName = name;
    // As in Derive, name, pack and user flag follow the place and name of the new file, not those
    // of the two sources.
    record.mId.mPack = std::filesystem::absolute(target).parent_path().filename().string();
    record.mId.mIsFactory = false;
    if (!PresetData::WritePresetFile(target, record))
    {
        std::cerr << "presetdb: cannot write " << target << "\n";
        return 1;
    }
    std::cout << "wrote " << target << "\n";
    return 0;
}

// The start of an instance without its background task: the update mark decides, then the
// whole scan runs here.
int Scan(const std::string& root)
{
    if (!std::filesystem::is_directory(root))
    {
        std::cerr << "presetdb: " << root << " is not a folder\n";
        return 1;
    }
    const std::string path = (std::filesystem::path(root) / std::string(PresetDatabaseSchema::kFileName)).string();
    // This must be asked before the controller is made, as opening the database creates the file
    // and the answer would then be yes every time.
    const bool existed = std::filesystem::exists(path);
    PresetBrowserController controller(path, {"Solvane"});
    // The controller has to know this before InitFilterControllers, which does the start's work.
    controller.SetDatabaseExistedBefore(existed);
    // The steady clock is used because a change of the system time during a long scan would
    // distort the duration.
    const auto started = std::chrono::steady_clock::now();
    controller.InitFilterControllers(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string value;
    uint64_t timestamp = 0;
    controller.GetModel().GetStatus(PresetBrowserModel::kDBUpdateStatus, value, timestamp);
    // Only the text "0" is taken to mean that no other instance's mark stands. Anything else ends
    // with exit code 1, so that a script does not take the database for freshly scanned.
    if (value != "0")
    {
        std::cout << "another instance marked a scan " << value << " at " << timestamp << ": not scanned\n";
        return 1;
    }
    std::cout << "scanned in " << seconds << " s: " << controller.CountAllPresets() << " presets\n";
    return 0;
}

// The result list as the browser lists it, after the start's scan: the filters are chosen by
// their values' names (a name the filter does not offer is refused), one row a line.
int QueryResults(const std::string& root, const std::vector<std::string>& options)
{
    if (!std::filesystem::is_directory(root))
    {
        std::cerr << "presetdb: " << root << " is not a folder\n";
        return 1;
    }
    const std::string path = (std::filesystem::path(root) / std::string(PresetDatabaseSchema::kFileName)).string();
    const bool existed = std::filesystem::exists(path);
    PresetBrowserController controller(path, {"Solvane"});
    controller.SetDatabaseExistedBefore(existed);
    // This is the same start as in Scan, but the update mark is not looked at afterwards. If
    // another instance holds it, the list is made from the rows the database has at that moment.
    controller.InitFilterControllers(false);

    FilterRequest request;
    std::vector<std::string> styles;
    // All names are checked before any is selected, so a refused name leaves the filter's
    // selection as it was. The comparison is exact, with upper and lower case distinct.
    const auto choose = [](SmartFilledController& filter, const std::vector<std::string>& names, const char* what) {
        for (const std::string& name : names)
        {
            const std::vector<std::string>& values = filter.GetValues();
            if (std::find(values.begin(), values.end(), name) == values.end())
            {
                std::cerr << "presetdb: no " << what << " \"" << name << "\" among the listed presets\n";
                return false;
            }
        }
        filter.SetSelectedValues(names, false);
        return true;
    };
    // These are the words --sort accepts; the usage text in main lists the same ones and has to be
    // kept in step.
    const std::pair<const char*, int32_t> sorts[] = {{"none", kSortNone},         {"name", kSortName},
                                                     {"type", kSortType},         {"designer", kSortDesigner},
                                                     {"instrument", kSortInstrument}, {"bank", kSortBank},
                                                     {"featured", kSortFeatured}};
    for (size_t i = 0; i < options.size(); ++i)
    {
        const std::string& option = options[i];
        if (option == "--liked")
        {
            request.mLikedOnly = true;
            continue;
        }
        if (option == "--recent")
        {
            request.mRecentlyPlayed = true;
            continue;
        }
        // The two flags are handled above this check because they take no value and may stand
        // last. Every other option, a misspelt one too, needs an argument after it to get further.
        if (i + 1 >= options.size())
        {
            std::cerr << "presetdb: " << option << " needs a value\n";
            return 2;
        }
        // The next argument is taken as the value whatever it looks like, and the index moves past
        // it: "--search --liked" searches for the text "--liked" and does not set the flag.
        const std::string& value = options[++i];
        if (option == "--search")
            request.mSearchText = value;
        else if (option == "--bank")
        {
            if (!choose(controller.GetPacksController(), {value}, "bank"))
                return 1;
        }
        else if (option == "--type")
        {
            if (!choose(controller.GetTypesController(), {value}, "type"))
                return 1;
        }
        else if (option == "--style")
            styles.push_back(value);
        else if (option == "--sort")
        {
            const auto found = std::find_if(std::begin(sorts), std::end(sorts),
                                            [&](const auto& sort) { return value == sort.first; });
            if (found == std::end(sorts))
            {
                std::cerr << "presetdb: no sort kind \"" << value << "\"\n";
                return 2;
            }
            request.mSortColumn = found->second;
        }
        else
        {
            std::cerr << "presetdb: unknown option " << option << "\n";
            return 2;
        }
    }
    // The styles are gathered first and chosen in one call, since each call hands the filter its
    // list of names as a whole. Chosen option by option, the filter would be given one name at a
    // time.
    if (!styles.empty() && !choose(controller.GetCharacteristicsController(), styles, "characteristic"))
        return 1;

    const auto started = std::chrono::steady_clock::now();
    // The arguments go by position, and several neighbours are bools that the compiler would let
    // change places unnoticed. The second sort column is not set by any option, so FilterRequest's
    // default is passed.
    controller.filterPresetList(request.mSearchText, request.mLikedOnly, false, false, request.mRecentlyPlayed, false,
                                request.mSortColumn, false, request.mSecondSortColumn, false);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const std::vector<PresetRow>& rows = controller.GetModel().GetRows();
    // The columns are separated by tabs: name, type, subtype, pack and designer, then "liked" as a
    // sixth one on the rows it applies to. The closing count goes to the same stream, so a script
    // has to leave out the last line.
    for (const PresetRow& row : rows)
        std::cout << row.mId.mName << "\t" << row.mId.mType << "\t" << row.mId.mSubtype << "\t" << row.mId.mPack
                  << "\t" << row.mId.mSoundDesigner << (row.mId.mIsFavorite ? "\tliked" : "") << "\n";
    std::cout << rows.size() << " presets in " << ms << " ms\n";
    return 0;
}

int main(int argc, char** argv)
{
    try
    {
        // argc counts the program and the command too, so "layer" with its four arguments makes 6.
        // A known command with the wrong number of arguments matches no branch and ends at the
        // usage text.
        if (argc == 6 && std::strcmp(argv[1], "layer") == 0)
            return Layer(argv[2], argv[3], argv[4], argv[5]);
        if (argc >= 4 && std::strcmp(argv[1], "add") == 0)
            return AddPresets(argv[2], std::vector<std::string>(argv + 3, argv + argc));
        if (argc >= 5 && std::strcmp(argv[1], "playlist") == 0)
            return MakePlaylist(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
        if (argc == 5 && std::strcmp(argv[1], "project") == 0)
            return MakeProject(argv[2], argv[3], argv[4]);
        if (argc == 3 && std::strcmp(argv[1], "scan") == 0)
            return Scan(argv[2]);
        // Without options both iterators are equal and the list is empty, which lists the presets
        // with no filter chosen.
        if (argc >= 3 && std::strcmp(argv[1], "query") == 0)
            return QueryResults(argv[2], std::vector<std::string>(argv + 3, argv + argc));
        if (argc == 4 && std::strcmp(argv[1], "corpus") == 0)
        {
            std::string error;
            // A count that is no number makes std::stoul throw, and the handler below reports it
            // before anything is written.
            const unsigned long count = std::stoul(argv[3]);
            if (!PresetCorpus::Write(argv[2], count, error))
            {
                std::cerr << "presetdb: " << error << "\n";
                return 1;
            }
            std::cout << "wrote " << count << " presets under " << argv[2] << "\n";
            return 0;
        }
        // With five arguments there are no settings, and the preset is copied under the new name
        // with its values unchanged.
        if (argc >= 5 && std::strcmp(argv[1], "derive") == 0)
            return Derive(argv[2], argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc));
    }
    catch (const std::exception& error)
    {
        std::cerr << "presetdb: " << error.what() << "\n";
        return 1;
    }
    // Reached only when no branch above matched, as each of them returns and the handler does too.
    // These two commands share the folder check and the path below.
    const bool init = argc == 3 && std::strcmp(argv[1], "init") == 0;
    const bool check = argc == 3 && std::strcmp(argv[1], "check") == 0;
    if (!init && !check)
    {
        std::cerr << "usage: presetdb init|check ROOT\n"
                     "       presetdb add ROOT PRESET...\n"
                     "       presetdb scan ROOT\n"
                     "       presetdb query ROOT [--search T] [--bank B] [--type T] [--style S]... [--sort KIND]\n"
                     "                           [--liked] [--recent]\n"
                     "       presetdb corpus ROOT N\n"
                     "       presetdb playlist ROOT NAME PRESET...\n"
                     "       presetdb project ROOT DATA NAME\n"
                     "       presetdb derive SOURCE TARGET NAME [--product=ID...] [PARAMETER=VALUE...]\n"
                     "       presetdb layer TARGET NAME LOWER UPPER\n"
                     "  init      opens or creates ROOT/db.db3 and brings it to the current schema\n"
                     "  check     reports the integrity, version, journal mode and tables of ROOT/db.db3\n"
                     "  add       indexes the preset files in ROOT/db.db3 with their banks, types, tags and\n"
                     "            characteristics; a file indexed before keeps its row\n"
                     "  scan      fills ROOT/db.db3 from the preset folders under ROOT (new and changed files\n"
                     "            read, rows of deleted files dropped), unless another instance scans\n"
                     "  query     scans as \"scan\" does, then prints the presets the browser lists for the\n"
                     "            search text, bank, type and characteristics (all of them) given, sorted by\n"
                     "            KIND (name, type, designer, instrument, bank, featured, none), liked or\n"
                     "            recently played only\n"
                     "  corpus    writes N generated preset files under ROOT/Solvane V3 to scan\n"
                     "  playlist  indexes the preset files and makes (or refills) the live playlist NAME\n"
                     "            of their instrument with them, in that order\n"
                     "  project   saves the playlists of ROOT/db.db3 as the project NAME of the data folder\n"
                     "            DATA, their entries copied into their playlists' folders\n"
                     "  derive    writes SOURCE's preset to TARGET as a user preset named NAME in the pack\n"
                     "            of TARGET's folder, with the values given (normalized, 0-1) changed and linked\n"
                     "            to the store products given\n"
                     "  layer     writes the presets LOWER and UPPER to TARGET as the two parts of one preset\n";
        return 2;
    }
    const std::filesystem::path root = argv[2];
    if (!std::filesystem::is_directory(root))
    {
        std::cerr << "presetdb: " << root.string() << " is not a folder\n";
        return 1;
    }
    const std::string path = (root / std::string(PresetDatabaseSchema::kFileName)).string();
    try
    {
        if (init)
        {
            PresetBrowserModel model(path);
            Database& database = model.GetDatabase();
            if (!database.IsLoaded())
            {
                std::cerr << "presetdb: the SQLite library could not be loaded\n";
                return 1;
            }
            if (database.WasLockedWhenOpened())
            {
                std::cerr << "presetdb: " << path << " is locked by another connection; nothing was changed\n";
                return 1;
            }
            // This is the version met when the file was opened, while ReadVersion further down
            // asks for the present one. After an upgrade the two differ.
            const std::optional<int> found = model.GetOpenedVersion();
            std::cout << "integrity:    " << IntegrityText(database.GetIntegrity()) << "\n"
                      << "found version " << (found ? std::to_string(*found) : std::string("unknown")) << "\n";
            if (!database.GetMovedAsidePath().empty())
                std::cout << "moved aside:  " << database.GetMovedAsidePath() << "\n";
            const size_t missing = Report(database);
            // The message does not end the command; the report has been printed, and the exit code
            // is settled below.
            if (database.IsReadOnly())
                std::cerr << "presetdb: " << path << " is write protected; nothing was changed\n";
            const std::optional<int> version = model.ReadVersion();
            // Success needs all of it: a writable file, no missing table, and a version that could
            // be read and is at least kVersion. A newer schema therefore passes too. The test of
            // the optional must stand before it is dereferenced.
            return model.IsWritable() && missing == 0 && version && *version >= PresetDatabaseSchema::kVersion ? 0
                                                                                                                 : 1;
        }

        // This is asked before the path is opened, so that a mistyped root is reported rather than
        // a new database started there.
        if (!std::filesystem::exists(path))
        {
            std::cerr << "presetdb: " << path << " does not exist\n";
            return 1;
        }
        Database::Options options;
        options.replaceDamaged = false;
        // The bare Database is used here, not the PresetBrowserModel that init goes through,
        // because the option against replacing a damaged file is handed to it directly.
        Database database(path, options);
        if (!database.IsLoaded())
        {
            std::cerr << "presetdb: the SQLite library could not be loaded\n";
            return 1;
        }
        std::cout << "integrity:    " << IntegrityText(database.GetIntegrity()) << "\n";
        const size_t missing = Report(database);
        // An integrity that was not checked counts as a failure, the same as damage. The version
        // is printed but not judged: an older file that has all the tables still gives 0.
        return database.GetIntegrity() == Database::Integrity::Ok && missing == 0 ? 0 : 1;
    }
    catch (const DatabaseError& error)
    {
        std::cerr << "presetdb: " << error.what() << " (code " << error.GetCode() << ")\n";
        return 1;
    }
    catch (const std::exception& error)
    {
        std::cerr << "presetdb: " << error.what() << "\n";
        return 1;
    }
}
