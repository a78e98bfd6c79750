/*
 * Opens the preset database, settles whether its file may be written, and then holds what the
 * browser works on. The constructor runs PrepareSchema first, because instrument rows can only be
 * stored once the tables are there; if the file has to be left alone, only the instrument keys are
 * collected. The scan mark lives in the Status table: GetStatus and SetStatus handle single rows,
 * and the exchange and claim methods combine them in one immediate transaction so that two
 * processes cannot interleave. The rest is in-memory state, where the current part entry is
 * derived from the current preset's path and recomputed by the setters of either.
 */
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetDatabaseSchema.h"

#include <charconv>
#include <ctime>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
constexpr const char* kChannel = "database";

// Points at the two output variables of GetStatus, which must outlive the query because
// ReadStatusRow writes through these pointers.
struct StatusRow
{
    std::string* value;
    uint64_t* timestamp;
};

// Row callback for a query selecting value and timestamp, in that order. It has the shape of an
// sqlite3_exec callback, where a nonzero return would abort the query, so even an unexpected
// column count returns 0 and leaves the outputs as they were.
int ReadStatusRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount != 2)
        return 0;
    auto* row = static_cast<StatusRow*>(context);
    *row->value = values[0] ? values[0] : "";
    uint64_t timestamp = 0;
    if (const char* text = values[1])
    {
        // from_chars takes a range and not a terminated string, so the end is searched first.
        const char* end = text;
        while (*end)
            ++end;
        // Parsing stops at the first character that is no digit: "1700x" gives 1700. Text without
        // leading digits, or a number too large for 64 bits, leaves the 0 set above.
        std::from_chars(text, end, timestamp);
    }
    *row->timestamp = timestamp;
    return 0;
}
}

PresetBrowserModel::PresetBrowserModel(const std::string& databasePath, Database::Options options)
    : PresetBrowserModel(databasePath, {}, std::move(options))
{
}

PresetBrowserModel::PresetBrowserModel(const std::string& databasePath,
                                       const std::vector<std::string>& instrumentNames, Database::Options options)
    : mDatabase(databasePath, std::move(options)), mDatabasePath(databasePath), mRandomEngine(std::random_device{}())
{
    if (PrepareSchema())
    {
        // An empty name list is fine here: AddInstruments then only clears the keys.
        AddInstruments(instrumentNames, true);
    }
    else
    {
        // The file is not written, but the queries still need the keys of the instruments.
        for (const std::string& name : instrumentNames)
            if (const uint32_t id = FindInstrumentId(name); id != 0)
                mInstrumentKeys.push_back(std::to_string(id));
    }
    mRows.reserve(kReservedRows);
    mPartEntries.reserve(kReservedPartEntries);
}

// The order of the checks matters: loaded, version readable, not write protected, and only then
// the first write. A write protected file still has its version in mOpenedVersion, although this
// returns false.
bool PresetBrowserModel::PrepareSchema()
{
    if (!mDatabase.IsLoaded())
        return false;
    CLog* log = CLog::GetInstance();
    // A held file is not asked again: every statement would wait out the busy timeout, and a
    // version that cannot be read must never be taken for a new file.
    if (!mDatabase.WasLockedWhenOpened())
        mOpenedVersion = ReadVersion();
    if (!mOpenedVersion)
    {
        log->Log(kChannel, CLog::kError, "the schema version of ", mDatabasePath,
                 " cannot be read: the file is left as it is");
        return false;
    }
    if (mDatabase.IsReadOnly())
    {
        log->Log(kChannel, CLog::kError, mDatabasePath, " is write protected: the file is left as it is");
        return false;
    }
    mWritable = true;
    const int version = *mOpenedVersion;
    // A new SQLite file reports user_version 0, so it gets its tables here. A version above
    // kVersion matches neither branch and the file keeps its content.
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
    // Does nothing when tables are there. It catches a file that carries a current version but no
    // table, and gives a second try when CreateTables was rolled back to an empty file.
    EnsureTables();
    // These statements run at each writable open, including for newer files, and their result
    // codes are not looked at.
    for (const std::string_view index : PresetDatabaseSchema::GetIndexes())
        mDatabase.Execute(std::string(index));
    return true;
}

// Strict on purpose: the whole text has to be one number, so "7" gives 7 while "7a" and an empty
// text give none. The caller treats none as a reason not to touch the file, whereas a wrong 0
// would make it create tables.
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

// The name is bound as a parameter, so it needs no quoting.
bool PresetBrowserModel::TableExists(std::string_view name)
{
    uint64_t count = 0;
    const int code = mDatabase.Execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                                       {std::string(name)}, CollectCount, &count);
    return code == Database::kOk && count != 0;
}

bool PresetBrowserModel::CreateTables()
{
    CLog* log = CLog::GetInstance();
    // Leaving the function without Commit, by return or by exception, gives up everything done
    // since this line.
    Database::Transaction transaction(mDatabase);
    try
    {
        for (const PresetDatabaseSchema::Table& table : PresetDatabaseSchema::GetTables())
        {
            log->Log(kChannel, CLog::kNotice, "Creating table ", table.name, " : ");
            // Tables created without "IF NOT EXISTS" fail on a file that has them; that is
            // harmless. Any other failure must not be sealed by the version: the file would
            // stay incomplete for good.
            const bool existed = TableExists(table.name);
            // In SQLite a statement failing because the table exists does not end the surrounding
            // transaction, so the loop can go on to the next table.
            const int code = mDatabase.Execute(std::string(table.create));
            if (code == Database::kOk)
            {
                log->Log(kChannel, CLog::kNotice, "-> success");
                continue;
            }
            log->Log(kChannel, CLog::kNotice, "-> fail (code ", code, ")");
            if (!existed)
            {
                log->Log(kChannel, CLog::kError, "creating table ", table.name, " failed (code ", code,
                         "): the tables are rolled back and the version is left unset");
                return false;
            }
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

// The timestamp is the current time in seconds, stored with the value. Callers that must keep an
// older time cannot use this method and write the row themselves, as ClaimDBUpdateStatus does.
int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value)
{
    const auto now = static_cast<int64_t>(std::time(nullptr));
    return mDatabase.Execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                             {name, value, std::to_string(now)});
}

// The outputs are reset first, so a name without a row gives an empty value and timestamp 0 along
// with the query's code; the callback simply never runs.
int PresetBrowserModel::GetStatus(const std::string& name, std::string& value, uint64_t& timestamp)
{
    value.clear();
    timestamp = 0;
    StatusRow row{&value, &timestamp};
    return mDatabase.Execute("SELECT value, timestamp FROM Status WHERE name = ?", {name}, ReadStatusRow, &row);
}

// value is input and output: it goes in as the new mark and comes back as the old one. With "0"
// stored and "1" passed in, the row ends as "1" and the caller holds "0" with its old timestamp.
// If the read fails, nothing is written and value keeps the caller's text.
int PresetBrowserModel::ExchangeDBUpdateStatus(std::string& value, uint64_t& timestamp)
{
    mDatabase.Checkpoint(Database::kCheckpointFull);
    // Immediate: a read followed by a write, where another connection may write in between.
    Database::Transaction transaction(mDatabase, true);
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

// takes is called while the immediate transaction is open, so other writers wait until it returns;
// it should be quick and must not start a transaction on this connection.
int PresetBrowserModel::ClaimDBUpdateStatus(const std::string& owner,
                                            const std::function<bool(const ScanMark&)>& takes, bool markFollowing,
                                            ScanMark& seen, bool& taken)
{
    taken = false;
    seen = ScanMark();
    mDatabase.Checkpoint(Database::kCheckpointFull);
    // Immediate: no other instance claims between the read and the write.
    Database::Transaction transaction(mDatabase, true);
    int code = GetStatus(kDBUpdateStatus, seen.mValue, seen.mTimestamp);
    uint64_t ownerTime = 0;
    if (code == Database::kOk)
        code = GetStatus(kDBUpdateOwnerStatus, seen.mOwner, ownerTime);
    if (code != Database::kOk)
    {
        // Nothing was written yet, so this commit merely ends the transaction.
        transaction.Commit();
        return code;
    }
    if (takes(seen))
    {
        code = SetStatus(kDBUpdateStatus, "1");
        if (code == Database::kOk)
            code = SetStatus(kDBUpdateOwnerStatus, owner);
        taken = code == Database::kOk;
    }
    else if (markFollowing && seen.mValue != "0")
        code = mDatabase.Execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                                 {std::string(kDBUpdateStatus), std::string("1"), std::to_string(seen.mTimestamp)});
    // A claim counts only once it is committed; before that, no other process can see it.
    if (transaction.Commit() != Database::kOk)
        taken = false;
    mDatabase.Checkpoint(Database::kCheckpointFull);
    return code;
}

// ---------------------------------------------------------------------------------------------
// Result rows and the current preset

void PresetBrowserModel::ClearRows()
{
    mRows.clear();
    mCurrentRow = -1;
}

// The row is checked before mCurrentRow changes: with 5 rows, 0 to 4 are accepted, while -1 and 5
// keep the previous selection.
std::pair<std::string, std::string> PresetBrowserModel::SelectRow(int32_t row)
{
    if (row < 0 || static_cast<size_t>(row) >= mRows.size())
        return {};
    mCurrentRow = row;
    const PresetDataId& id = mRows[static_cast<size_t>(row)].mId;
    std::string instrument;
    if (id.mInstrumentId < Preset::InstrumentTable::kInstrumentCount)
        instrument = std::string(Preset::InstrumentTable::GetInstrumentDisplayName(id.mInstrumentId));
    return {instrument, id.mName};
}

// An incomplete preset is ignored as a whole, so identity, path and index always change together.
// The part entry is looked up last because it compares against the new path.
void PresetBrowserModel::SetCurrentPreset(const PresetDataId& id, const std::string& path, int32_t index)
{
    if (id.mInstrumentId == 0 || path.empty())
        return;
    mCurrentPreset = id;
    mCurrentPresetPath = path;
    mCurrentPresetIndex = index;
    mCurrentRow = -1;
    UpdateCurrentPartEntry();
}

void PresetBrowserModel::ClearCurrentPreset()
{
    mCurrentPreset = PresetDataId();
    mCurrentPresetPath.clear();
    mCurrentPresetIndex = -1;
    mCurrentRow = -1;
    UpdateCurrentPartEntry();
}

void PresetBrowserModel::SetPartEntries(std::vector<PartEntry> entries)
{
    mPartEntries = std::move(entries);
    UpdateCurrentPartEntry();
}

// With several entries of the same path the first one wins. The early return keeps an entry with
// an empty path from matching when no preset is current.
void PresetBrowserModel::UpdateCurrentPartEntry()
{
    mCurrentPartEntry = -1;
    if (mCurrentPresetPath.empty())
        return;
    for (size_t i = 0; i < mPartEntries.size(); ++i)
    {
        if (mPartEntries[i].mPath == mCurrentPresetPath)
        {
            mCurrentPartEntry = static_cast<int32_t>(i);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Instruments

uint32_t PresetBrowserModel::FindInstrumentId(const std::string& name)
{
    return Preset::InstrumentTable::GetInstrumentIdByAnyName(name);
}

// Keys are appended in the order of the names, and a name given twice yields its key twice. The
// old keys are dropped before the empty check, so remembering an empty list leaves no keys.
void PresetBrowserModel::AddInstruments(const std::vector<std::string>& names, bool remember)
{
    if (remember)
        mInstrumentKeys.clear();
    if (names.empty())
        return;
    CLog* log = CLog::GetInstance();
    log->Log(kChannel, CLog::kNotice, "Adding Instruments : ");
    for (const std::string& name : names)
    {
        const uint32_t id = FindInstrumentId(name);
        if (id == 0)
        {
            log->Log(kChannel, CLog::kNotice, "No valid instrument id found for instrument: " + name);
            continue;
        }
        if (name.empty())
            VELMORA_THROW("ERROR: Instrument name is not defined");
        const Preset::InstrumentInfo& info = Preset::InstrumentTable::GetInfo(id);
        // The id is compared with the table size before the info's fields are used; an id outside
        // the table counts as version 0 and ends in the throw below.
        const int32_t version = id < Preset::InstrumentTable::kInstrumentCount ? info.version : 0;
        if (version == 0)
            VELMORA_THROW("ERROR: Instrument major version will never be 0");
        const int32_t category = id < Preset::InstrumentTable::kInstrumentCount ? info.category : 0;
        mDatabase.Execute("INSERT OR REPLACE INTO Instruments (key_id, name, version, category_id) VALUES (?, ?, ?, ?)",
                          {int64_t{id}, name, std::to_string(version), int64_t{category}});
        if (remember)
            mInstrumentKeys.push_back(std::to_string(id));
    }
    log->Log(kChannel, CLog::kNotice, "-> success");
}
}
