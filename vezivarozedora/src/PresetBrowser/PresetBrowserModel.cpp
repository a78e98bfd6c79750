#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/PresetBrowser/PresetDatabaseSchema.h"

#include <charconv>
#include <ctime>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
constexpr const char* kChannel = "database";

struct StatusRow
{
    std::string* value;
    uint64_t* timestamp;
};

int ReadStatusRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount != 2)
        return 0;
    auto* row = static_cast<StatusRow*>(context);
    *row->value = values[0] ? values[0] : "";
    uint64_t timestamp = 0;
    if (const char* text = values[1])
    {
        const char* end = text;
        while (*end)
            ++end;
        std::from_chars(text, end, timestamp);
    }
    *row->timestamp = timestamp;
    return 0;
}
}

PresetBrowserModel::PresetBrowserModel(const std::string& databasePath, Database::Options options)
    : mDatabase(databasePath, std::move(options)), mDatabasePath(databasePath)
{
    if (!mDatabase.IsLoaded())
        return;
    CLog* log = CLog::GetInstance();
    // A held file is not asked again: every statement would wait out the busy timeout, and a
    // version that cannot be read must never be taken for a new file.
    if (!mDatabase.WasLockedWhenOpened())
        mOpenedVersion = ReadVersion();
    if (!mOpenedVersion)
    {
        log->Log(kChannel, CLog::kError, "the schema version of ", mDatabasePath,
                 " cannot be read: the file is left as it is");
        return;
    }
    if (mDatabase.IsReadOnly())
    {
        log->Log(kChannel, CLog::kError, mDatabasePath, " is write protected: the file is left as it is");
        return;
    }
    mWritable = true;
    const int version = *mOpenedVersion;
    if (version <= 0)
    {
        mDatabase.SetBusyTimeout(Database::kDefaultBusyTimeoutMs);
        CreateTables();
    }
    else if (version < PresetDatabaseSchema::kVersion)
    {
        // Older schemas are not migrated: the file is an index of the preset files and is
        // filled again by the next scan.
        if (mDatabase.ReCreateDatabase())
        {
            mDatabase.SetBusyTimeout(Database::kDefaultBusyTimeoutMs);
            CreateTables();
        }
    }
    EnsureTables();
}

std::optional<int> PresetBrowserModel::ReadVersion()
{
    std::string text;
    if (mDatabase.ExecuteCollect("PRAGMA user_version", text) != Database::kOk)
        return std::nullopt;
    int version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return version;
}

bool PresetBrowserModel::CreateTables()
{
    CLog* log = CLog::GetInstance();
    Database::Transaction transaction(mDatabase);
    try
    {
        for (const PresetDatabaseSchema::Table& table : PresetDatabaseSchema::GetTables())
        {
            log->Log(kChannel, CLog::kNotice, "Creating table ", table.name, " : ");
            const int code = mDatabase.Execute(std::string(table.create));
            if (code == Database::kOk)
                log->Log(kChannel, CLog::kNotice, "-> success");
            else
                log->Log(kChannel, CLog::kNotice, "-> fail (code ", code, ")");
        }
        const int written =
            mDatabase.Execute("PRAGMA user_version = " + std::to_string(PresetDatabaseSchema::kVersion));
        return written == Database::kOk && transaction.Commit() == Database::kOk;
    }
    catch (const std::runtime_error&)
    {
        log->Log(kChannel, CLog::kNotice, "-> fail");
        throw;
    }
}

void PresetBrowserModel::EnsureTables()
{
    uint64_t count = 0;
    // A count that failed says nothing about the file.
    if (mDatabase.Execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", CollectCount, &count) ==
            Database::kOk &&
        count == 0)
        CreateTables();
}

int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value)
{
    const auto now = static_cast<int64_t>(std::time(nullptr));
    return mDatabase.Execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                             {name, value, std::to_string(now)});
}

int PresetBrowserModel::GetStatus(const std::string& name, std::string& value, uint64_t& timestamp)
{
    value.clear();
    timestamp = 0;
    StatusRow row{&value, &timestamp};
    return mDatabase.Execute("SELECT value, timestamp FROM Status WHERE name = ?", {name}, ReadStatusRow, &row);
}

int PresetBrowserModel::ExchangeDBUpdateStatus(std::string& value, uint64_t& timestamp)
{
    mDatabase.Checkpoint(Database::kCheckpointFull);
    Database::Transaction transaction(mDatabase);
    std::string previous;
    const int read = GetStatus(kDBUpdateStatus, previous, timestamp);
    if (read != Database::kOk)
    {
        transaction.Commit();
        return read;
    }
    const int written = SetStatus(kDBUpdateStatus, value);
    value = previous;
    transaction.Commit();
    mDatabase.Checkpoint(Database::kCheckpointFull);
    return written;
}
}
