#pragma once

#include "vezivarozedora/src/PresetBrowser/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The browser's connection to the preset database. Brings the file to the current schema
// before anything reads it: a new file gets the tables, a file of an older schema is replaced
// by a new one (its presets come back with the next scan), a newer one is used as it is. A file
// whose version cannot be read (held by another connection) or that is write protected is left
// exactly as it is, and IsWritable() says so.
// Holds the database side only so far; the result rows and the current preset come with the
// browser controller.
class PresetBrowserModel
{
public:
    static constexpr const char* kDBUpdateStatus = "DBUpdate";
    static constexpr const char* kUpdateCounterStatus = "UpdateCounter";

    // Throws DatabaseError when the file cannot be opened or created.
    explicit PresetBrowserModel(const std::string& databasePath, Database::Options options = {});

    // True when every creation ran and the version was written; the creation statements of
    // tables that exist already fail and are logged without making it false.
    bool CreateTables();
    void EnsureTables();

    int SetStatus(const std::string& name, const std::string& value);
    int GetStatus(const std::string& name, std::string& value, uint64_t& timestamp);
    // In one transaction bracketed by full checkpoints: writes value under "DBUpdate" and hands
    // back the previous value and its timestamp.
    int ExchangeDBUpdateStatus(std::string& value, uint64_t& timestamp);

    // user_version as the file held it when opened (0 for a new file); none when it could not
    // be read.
    std::optional<int> GetOpenedVersion() const { return mOpenedVersion; }
    // The decimal user_version now; none when it cannot be read.
    std::optional<int> ReadVersion();
    // The file was opened, its version read and it may be written.
    bool IsWritable() const { return mWritable; }

    Database& GetDatabase() { return mDatabase; }
    const std::string& GetDatabasePath() const { return mDatabasePath; }

private:
    Database mDatabase;
    std::string mDatabasePath;
    std::optional<int> mOpenedVersion;
    bool mWritable = false;
};
}
