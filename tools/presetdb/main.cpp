// Creates or checks the preset database of a presets root folder, the way a plug-in instance
// opens it: "init" brings the file to the current schema (a new file gets the tables, an older
// schema is moved aside and started anew, a damaged file too); "check" reports and never
// replaces the file (opening it still switches its journal to WAL, as every instance does).

#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/DatabaseError.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetDatabaseSchema.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra::PresetBrowser;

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
    database.Execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", CollectValues, &tables);
    size_t missing = 0;
    for (const auto& table : PresetDatabaseSchema::GetTables())
    {
        bool found = false;
        for (const std::string& name : tables)
            found = found || name == table.name;
        if (!found)
        {
            std::cout << "missing table: " << table.name << "\n";
            ++missing;
        }
    }
    std::cout << "tables:       " << tables.size() << "\n";
    return missing;
}
}

int main(int argc, char** argv)
{
    const bool init = argc == 3 && std::strcmp(argv[1], "init") == 0;
    const bool check = argc == 3 && std::strcmp(argv[1], "check") == 0;
    if (!init && !check)
    {
        std::cerr << "usage: presetdb init|check ROOT\n"
                     "  init   opens or creates ROOT/db.db3 and brings it to the current schema\n"
                     "  check  reports the integrity, version, journal mode and tables of ROOT/db.db3\n";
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
            std::cout << "integrity:    " << IntegrityText(database.GetIntegrity()) << "\n"
                      << "found version " << model.GetOpenedVersion() << "\n";
            if (!database.GetMovedAsidePath().empty())
                std::cout << "moved aside:  " << database.GetMovedAsidePath() << "\n";
            const size_t missing = Report(database);
            return missing == 0 && model.ReadVersion() >= PresetDatabaseSchema::kVersion ? 0 : 1;
        }

        if (!std::filesystem::exists(path))
        {
            std::cerr << "presetdb: " << path << " does not exist\n";
            return 1;
        }
        Database::Options options;
        options.replaceDamaged = false;
        Database database(path, options);
        if (!database.IsLoaded())
        {
            std::cerr << "presetdb: the SQLite library could not be loaded\n";
            return 1;
        }
        std::cout << "integrity:    " << IntegrityText(database.GetIntegrity()) << "\n";
        const size_t missing = Report(database);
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
