#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetDatabaseSchema.h"

#include "RawSqlite.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::LogCapture;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;
namespace fs = std::filesystem;

namespace
{
std::vector<std::string> SchemaTableNames()
{
    std::vector<std::string> names;
    for (const auto& table : PresetDatabaseSchema::GetTables())
        names.emplace_back(table.name);
    return names;
}

bool HasAsideFile(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.path().filename().string().find(".aside-") != std::string::npos)
            return true;
    }
    return false;
}
}

TEST(PresetBrowserModel, ANewFileGetsTheWholeSchemaInOneTransaction)
{
    TempDir temp;
    const std::string path = (temp / "db.db3").string();
    LogCapture log("LogInRelease 1\ndatabase notice\n");
    {
        PresetBrowserModel model(path);
        EXPECT_EQ(model.GetOpenedVersion(), 0);
        EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute] BEGIN"), 1);
        EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute] COMMIT"), 1);
        EXPECT_EQ(log.Count("database", CLog::kNotice, "Creating table Preset_Recommendation_Names : "), 1);
        EXPECT_EQ(log.Count("database", CLog::kError, "query failed"), 0);
    }
    RawSqlite raw(path);
    EXPECT_EQ(raw.Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"), SchemaTableNames());
    EXPECT_EQ(raw.One("PRAGMA user_version"), "35");
    EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Query("SELECT value FROM Booleans ORDER BY value"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Preset_Id"), "0");
}

TEST(PresetBrowserModel, VersionsDecideWhetherTheFileIsKept)
{
    struct Case
    {
        int version;
        bool kept;
    };
    const Case cases[] = {{1, false}, {34, false}, {35, true}, {36, true}, {1000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        TempDir temp;
        const std::string path = (temp / "db.db3").string();
        {
            RawSqlite raw(path);
            ASSERT_EQ(raw.Exec("CREATE TABLE Packs (key_id INTEGER PRIMARY KEY, name TEXT NOT NULL, factory INTEGER "
                               "DEFAULT 0); INSERT INTO Packs (name) VALUES ('Mine'); PRAGMA user_version = " +
                               std::to_string(c.version)),
                      0);
        }
        {
            PresetBrowserModel model(path);
            EXPECT_EQ(model.GetOpenedVersion(), c.version);
        }
        RawSqlite raw(path);
        EXPECT_EQ(raw.One("PRAGMA user_version"), c.kept ? std::to_string(c.version) : "35");
        EXPECT_EQ(raw.One("SELECT COUNT(*) FROM Packs"), c.kept ? "1" : "0");
        EXPECT_EQ(HasAsideFile(temp.Path()), !c.kept);
        if (!c.kept)
        {
            EXPECT_EQ(raw.Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
                      SchemaTableNames());
        }
    }
}

TEST(PresetBrowserModel, CreatingOnACompleteFileChangesNothing)
{
    TempDir temp;
    const std::string path = (temp / "db.db3").string();
    {
        PresetBrowserModel model(path);
        ASSERT_EQ(model.GetDatabase().Execute("INSERT INTO Packs (name, factory) VALUES (?, ?)",
                                              {std::string("Factory Bank"), int64_t{1}}),
                  0);
        ASSERT_EQ(model.GetDatabase().Execute("PRAGMA user_version = 0"), 0);
    }
    LogCapture log("LogInRelease 1\ndatabase notice\n");
    {
        PresetBrowserModel model(path);
        EXPECT_EQ(model.GetOpenedVersion(), 0);
    }
    // The four tables created without "IF NOT EXISTS" fail and are logged as failures; nothing else.
    EXPECT_EQ(log.Count("database", CLog::kError, "query failed"), 4);
    EXPECT_EQ(log.Count("database", CLog::kError, "already exists"), 4);
    EXPECT_EQ(log.Count("database", CLog::kNotice, "-> fail"), 4);
    EXPECT_EQ(log.Count("database", CLog::kNotice, "-> success"), 22);
    RawSqlite raw(path);
    EXPECT_EQ(raw.One("PRAGMA user_version"), "35");
    EXPECT_EQ(raw.Query("SELECT name, factory FROM Packs"), (std::vector<std::string>{"Factory Bank", "1"}));
    EXPECT_EQ(raw.Query("SELECT value FROM Booleans ORDER BY value"), (std::vector<std::string>{"0", "1"}));
}

TEST(PresetBrowserModel, UniqueRulesOfTheDictionaries)
{
    TempDir temp;
    PresetBrowserModel model((temp / "db.db3").string());
    Database& db = model.GetDatabase();
    const std::string pack = "INSERT INTO Packs (name, factory) VALUES (?, ?)";
    EXPECT_EQ(db.Execute(pack, {std::string("Bank"), int64_t{1}}), 0);
    EXPECT_NE(db.Execute(pack, {std::string("Bank"), int64_t{1}}), 0);
    EXPECT_EQ(db.Execute(pack, {std::string("Bank"), int64_t{0}}), 0);

    const std::string characteristic = "INSERT INTO Characteristics (name, type_key) VALUES (?, ?)";
    EXPECT_EQ(db.Execute(characteristic, {std::string("Warm"), int64_t{1}}), 0);
    EXPECT_NE(db.Execute(characteristic, {std::string("Warm"), int64_t{2}}), 0);

    const std::string variation = "INSERT INTO Variations (name, variation_idx, instrument_id) VALUES (?, ?, ?)";
    EXPECT_EQ(db.Execute(variation, {std::string("A"), int64_t{0}, int64_t{6}}), 0);
    EXPECT_EQ(db.Execute(variation, {std::string("B"), int64_t{0}, int64_t{6}}), 0);
    EXPECT_NE(db.Execute(variation, {std::string("A"), int64_t{0}, int64_t{6}}), 0);

    ASSERT_EQ(db.Execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                         "time_last_save) VALUES (?, ?, ?, ?, ?, ?)",
                         {std::string("P"), int64_t{6}, int64_t{0}, int64_t{1}, std::string("/p.preset"),
                          std::string("0")}),
              0);
    std::vector<std::string> row;
    EXPECT_EQ(db.Execute("SELECT type, comment, time_last_open, favorite, instrument_variation_key_id, featured_idx, "
                         "hide_in_browser FROM Preset_Id",
                         CollectValues, &row),
              0);
    EXPECT_EQ(row, (std::vector<std::string>{"0", "", "0", "0", "1", "10000", "0"}));
}

TEST(PresetBrowserModel, StatusRowsAndTheUpdateExchange)
{
    TempDir temp;
    PresetBrowserModel model((temp / "db.db3").string());

    std::string value = "junk";
    uint64_t timestamp = 99;
    EXPECT_EQ(model.GetStatus("UpdateCounter", value, timestamp), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(timestamp, 0u);

    const auto before = static_cast<uint64_t>(std::time(nullptr));
    EXPECT_EQ(model.SetStatus("UpdateCounter", "3'; --"), 0);
    EXPECT_EQ(model.GetStatus("UpdateCounter", value, timestamp), 0);
    EXPECT_EQ(value, "3'; --");
    EXPECT_GE(timestamp, before);
    EXPECT_LE(timestamp, static_cast<uint64_t>(std::time(nullptr)));

    std::string exchange = "1";
    EXPECT_EQ(model.ExchangeDBUpdateStatus(exchange, timestamp), 0);
    EXPECT_EQ(exchange, "");
    EXPECT_EQ(timestamp, 0u);

    exchange = "0";
    EXPECT_EQ(model.ExchangeDBUpdateStatus(exchange, timestamp), 0);
    EXPECT_EQ(exchange, "1");
    EXPECT_GE(timestamp, before);
    EXPECT_EQ(model.GetStatus("DBUpdate", value, timestamp), 0);
    EXPECT_EQ(value, "0");
}

namespace
{
// Runs the check as an unprivileged user when the tests run as root (for whom no file is
// write protected); the result is the check's exit code.
int RunWithoutPrivileges(const std::function<int()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A file of the given version holding one bank, in the rollback journal mode that lets another
// connection lock it against readers.
void MakeFile(const std::string& path, int version)
{
    RawSqlite raw(path);
    ASSERT_EQ(raw.Exec("CREATE TABLE Packs (key_id INTEGER PRIMARY KEY, name TEXT NOT NULL, factory INTEGER "
                       "DEFAULT 0); INSERT INTO Packs (name) VALUES ('Mine'); PRAGMA user_version = " +
                       std::to_string(version)),
              0);
}
}

// Another instance holds the file while this one opens it, and lets go later: the version that
// could not be read is not taken for a new file, nothing is created or rewritten, and the
// opening gives up after one busy wait instead of one per statement.
TEST(PresetBrowserModel, AFileHeldByAnotherConnectionIsLeftAlone)
{
    for (const int version : {36, 35, 34})
    {
        SCOPED_TRACE(version);
        TempDir temp;
        const std::string path = (temp / "db.db3").string();
        MakeFile(path, version);
        RawSqlite holder(path);
        ASSERT_EQ(holder.Exec("BEGIN EXCLUSIVE"), 0);

        LogCapture log;
        Database::Options options;
        options.busyTimeoutMs = 100;
        const auto start = std::chrono::steady_clock::now();
        auto opened = std::async(std::launch::async, [&] {
            PresetBrowserModel model(path, options);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            EXPECT_FALSE(model.GetOpenedVersion().has_value());
            EXPECT_FALSE(model.IsWritable());
            EXPECT_TRUE(model.GetDatabase().WasLockedWhenOpened());
            EXPECT_EQ(model.GetDatabase().GetIntegrity(), Database::Integrity::NotChecked);
            return elapsed;
        });
        // The holder lets go long after the 100 ms busy timeout: an opening that waited for it
        // would take the whole hold, one that gave up far less, even on a loaded machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        ASSERT_EQ(holder.Exec("COMMIT"), 0);
        const auto elapsed = opened.get();
        EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
        EXPECT_EQ(log.Count("database", CLog::kError, "cannot be read: the file is left as it is"), 1);

        RawSqlite raw(path);
        EXPECT_EQ(raw.One("PRAGMA user_version"), std::to_string(version));
        EXPECT_EQ(raw.One("SELECT name FROM Packs"), "Mine");
        EXPECT_EQ(raw.One("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), "1");
        EXPECT_FALSE(HasAsideFile(temp.Path()));
    }
}

// A write-protected file is reported and left as it is, whatever its version.
TEST(PresetBrowserModel, AWriteProtectedFileIsReportedAndLeftAlone)
{
    for (const int version : {0, 34, 35})
    {
        SCOPED_TRACE(version);
        TempDir temp;
        fs::permissions(temp.Path(), fs::perms::all, fs::perm_options::add);
        const std::string path = (temp / "db.db3").string();
        MakeFile(path, version);
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        const int result = RunWithoutPrivileges([&] {
            PresetBrowserModel model(path);
            const bool reported = model.GetDatabase().IsReadOnly() && !model.IsWritable() &&
                                  model.GetOpenedVersion() == version;
            return reported ? 0 : 1;
        });
        EXPECT_EQ(result, 0);
        RawSqlite raw(path);
        EXPECT_EQ(raw.One("PRAGMA user_version"), std::to_string(version));
        EXPECT_EQ(raw.One("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), "1");
        EXPECT_FALSE(HasAsideFile(temp.Path()));
    }
}

namespace
{
// What Debian's sqlite3 shell answers for the file; RawSqlite's answer where the shell is not
// installed.
std::string ShellOne(const std::string& path, const std::string& sql)
{
    if (::access("/usr/bin/sqlite3", X_OK) != 0)
        return RawSqlite(path).One(sql);
    const std::string command = "/usr/bin/sqlite3 '" + path + "' \"" + sql + "\"";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "<no shell>";
    std::string out;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}
}

// A table that cannot be created (here an index already holds its name) rolls the whole
// creation back and leaves the version unset; once the obstacle is gone the next open
// completes the file instead of trusting a version sealed over a missing table.
TEST(PresetBrowserModel, AFailedCreationLeavesTheVersionForTheNextOpen)
{
    TempDir temp;
    const std::string path = (temp / "db.db3").string();
    {
        RawSqlite raw(path);
        ASSERT_EQ(raw.Exec(std::string(PresetDatabaseSchema::GetTables()[0].create) +
                           "; CREATE INDEX Tags ON Status (value)"),
                  0);
    }
    {
        LogCapture log("LogInRelease 1\ndatabase notice\n");
        PresetBrowserModel model(path);
        EXPECT_EQ(model.GetOpenedVersion(), 0);
        EXPECT_EQ(log.Count("database", CLog::kError, "creating table Tags failed"), 1);
        EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute] COMMIT"), 0);
    }
    EXPECT_EQ(ShellOne(path, "PRAGMA user_version"), "0");
    EXPECT_EQ(ShellOne(path, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), "1");

    ASSERT_EQ(RawSqlite(path).Exec("DROP INDEX Tags"), 0);
    {
        PresetBrowserModel model(path);
        EXPECT_EQ(model.GetOpenedVersion(), 0);
    }
    EXPECT_EQ(ShellOne(path, "PRAGMA user_version"), "35");
    EXPECT_EQ(ShellOne(path, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), "26");
    EXPECT_EQ(ShellOne(path, "PRAGMA integrity_check"), "ok");
}

TEST(PresetBrowserModel, InstrumentsAreRegisteredByName)
{
    TempDir temp;
    const std::string path = (temp / "db.db3").string();
    LogCapture log("LogInRelease 1\ndatabase notice\n");
    PresetBrowserModel model(path, {"Solvane", "Nonesuch", "Calvory V2"});
    EXPECT_EQ(log.Count("database", CLog::kNotice, "No valid instrument id found for instrument: Nonesuch"), 1);
    EXPECT_EQ(log.Count("database", CLog::kNotice, "Adding Instruments : "), 1);
    EXPECT_EQ(model.GetInstrumentKeys(), (std::vector<std::string>{"6", "3"}));
    EXPECT_EQ(RawSqlite(path).Query("SELECT key_id, name, version, category_id FROM Instruments ORDER BY key_id"),
              (std::vector<std::string>{"3", "Calvory V2", "2", "1", "6", "Solvane", "3", "1"}));

    // Without remembering, the keys stay; with, they are replaced. An empty list logs nothing.
    model.AddInstruments({"Brisken"}, false);
    EXPECT_EQ(model.GetInstrumentKeys(), (std::vector<std::string>{"6", "3"}));
    model.AddInstruments({}, true);
    EXPECT_TRUE(model.GetInstrumentKeys().empty());
    EXPECT_EQ(log.Count("database", CLog::kNotice, "Adding Instruments : "), 2);
    EXPECT_EQ(RawSqlite(path).One("SELECT name FROM Instruments WHERE key_id = 2"), "Brisken");
}

TEST(PresetBrowserModel, RowsAndTheCurrentPreset)
{
    TempDir temp;
    PresetBrowserModel model((temp / "db.db3").string());
    EXPECT_EQ(model.GetCurrentRow(), -1);
    EXPECT_EQ(model.GetCurrentPresetIndex(), -1);
    EXPECT_EQ(model.GetCurrentPartEntry(), -1);
    EXPECT_GE(model.GetRows().capacity(), PresetBrowserModel::kReservedRows);

    for (const auto& [name, instrument] : std::vector<std::pair<std::string, uint32_t>>{
             {"Glass", 6}, {"Outside", 77}, {"Far outside", 200}, {"Piano", 9}})
    {
        PresetRow row;
        row.mId.mName = name;
        row.mId.mInstrumentId = instrument;
        model.GetRows().push_back(row);
    }
    struct Case
    {
        int32_t index;
        std::string instrument;
        std::string preset;
        int32_t currentAfter;
    };
    const Case cases[] = {{0, "Solvane", "Glass", 0}, {-1, "", "", 0},        {4, "", "", 0},
                          {1, "", "Outside", 1},      {2, "", "Far outside", 2}, {3, "Pianthe", "Piano", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        const auto [instrument, preset] = model.SelectRow(c.index);
        EXPECT_EQ(instrument, c.instrument);
        EXPECT_EQ(preset, c.preset);
        EXPECT_EQ(model.GetCurrentRow(), c.currentAfter);
    }

    model.SetPartEntries({{"/a.preset"}, {"/b.preset"}});
    Velmora::VeziVarozedOra::PresetDataId id;
    id.mName = "B";
    id.mInstrumentId = 6;
    model.SetCurrentPreset(id, "", 5); // no path: nothing changes
    EXPECT_EQ(model.GetCurrentRow(), 3);
    EXPECT_EQ(model.GetCurrentPreset().mName, "");
    Velmora::VeziVarozedOra::PresetDataId none = id;
    none.mInstrumentId = 0;
    model.SetCurrentPreset(none, "/b.preset", 5); // no instrument: nothing changes
    EXPECT_EQ(model.GetCurrentPresetPath(), "");

    model.SetCurrentPreset(id, "/b.preset", 5);
    EXPECT_EQ(model.GetCurrentPreset().mName, "B");
    EXPECT_EQ(model.GetCurrentPresetPath(), "/b.preset");
    EXPECT_EQ(model.GetCurrentPresetIndex(), 5);
    EXPECT_EQ(model.GetCurrentRow(), -1);
    EXPECT_EQ(model.GetCurrentPartEntry(), 1);

    model.SelectRow(0);
    model.ClearRows();
    EXPECT_TRUE(model.GetRows().empty());
    EXPECT_EQ(model.GetCurrentRow(), -1);
    EXPECT_EQ(model.SelectRow(0), (std::pair<std::string, std::string>{}));
}
