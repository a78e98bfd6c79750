#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetDatabaseSchema.h"

#include "RawSqlite.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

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
    // The four tables created without "IF NOT EXISTS" fail and are logged; nothing else.
    EXPECT_EQ(log.Count("database", CLog::kError, "query failed"), 4);
    EXPECT_EQ(log.Count("database", CLog::kError, "already exists"), 4);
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
