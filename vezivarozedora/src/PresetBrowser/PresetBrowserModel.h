#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/Preset/PresetRow.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"

#include <cstdint>
#include <optional>
#include <random>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The browser's connection to the preset database. Brings the file to the current schema
// before anything reads it: a new file gets the tables, a file of an older schema is replaced
// by a new one (its presets come back with the next scan), a newer one is used as it is. A file
// whose version cannot be read (held by another connection) or that is write protected is left
// exactly as it is, and IsWritable() says so.
// Also keeps the browser's working state: the result rows, the current row and preset, the
// registered instruments and the random engine of shuffled results.
class PresetBrowserModel
{
public:
    static constexpr const char* kDBUpdateStatus = "DBUpdate";
    static constexpr const char* kUpdateCounterStatus = "UpdateCounter";
    // Which process scans: "<host> <pid> <start time>", written with the "DBUpdate" mark.
    static constexpr const char* kDBUpdateOwnerStatus = "DBUpdateOwner";
    static constexpr size_t kReservedRows = 10000;
    static constexpr size_t kReservedPartEntries = 3;

    struct PartEntry
    {
        std::string mPath;
    };

    // Throws DatabaseError when the file cannot be opened or created; AddInstruments'
    // CException when an instrument row of the table cannot be registered.
    explicit PresetBrowserModel(const std::string& databasePath, Database::Options options = {});
    PresetBrowserModel(const std::string& databasePath, const std::vector<std::string>& instrumentNames,
                       Database::Options options = {});

    // True when every creation ran and the version was written. The creation statements of
    // tables that exist already fail and are logged without making it false; any other
    // failure rolls everything back and leaves the version unset, so the next open completes
    // the file.
    bool CreateTables();
    void EnsureTables();

    int SetStatus(const std::string& name, const std::string& value);
    int GetStatus(const std::string& name, std::string& value, uint64_t& timestamp);
    // In one transaction bracketed by full checkpoints: writes value under "DBUpdate" and hands
    // back the previous value and its timestamp.
    int ExchangeDBUpdateStatus(std::string& value, uint64_t& timestamp);
    // What a start or a follower saw of the mark.
    struct ScanMark
    {
        std::string mValue;
        uint64_t mTimestamp = 0;
        std::string mOwner;
    };
    // In one transaction bracketed by full checkpoints: reads the "DBUpdate" mark and its owner
    // into seen and asks takes. When it says so the mark becomes "1" now, owned by owner, and
    // taken is set; otherwise, with markFollowing and a mark that is not "0", the mark reads "1"
    // and keeps its time and owner.
    int ClaimDBUpdateStatus(const std::string& owner, const std::function<bool(const ScanMark&)>& takes,
                            bool markFollowing, ScanMark& seen, bool& taken);

    // user_version as the file held it when opened (0 for a new file); none when it could not
    // be read.
    std::optional<int> GetOpenedVersion() const { return mOpenedVersion; }
    // The decimal user_version now; none when it cannot be read.
    std::optional<int> ReadVersion();
    // The file was opened, its version read and it may be written.
    bool IsWritable() const { return mWritable; }

    Database& GetDatabase() { return mDatabase; }
    const std::string& GetDatabasePath() const { return mDatabasePath; }

    // ---- Result rows and the current preset ----
    std::vector<PresetRow>& GetRows() { return mRows; }
    const std::vector<PresetRow>& GetRows() const { return mRows; }
    void ClearRows();
    // Makes the row current and gives its instrument name (empty outside the instrument table)
    // and preset name; two empty texts, the current row kept, for an index outside the rows.
    std::pair<std::string, std::string> SelectRow(int32_t row);
    int32_t GetCurrentRow() const { return mCurrentRow; }
    // Browsing points at the loaded preset again.
    void ResetBrowseCursor() { mCurrentRow = -1; }
    // Only a preset with an instrument and a path becomes current; it leaves no row selected.
    void SetCurrentPreset(const PresetDataId& id, const std::string& path, int32_t index);
    // No preset is current: empty identity and path, index -1.
    void ClearCurrentPreset();
    const PresetDataId& GetCurrentPreset() const { return mCurrentPreset; }
    const std::string& GetCurrentPresetPath() const { return mCurrentPresetPath; }
    int32_t GetCurrentPresetIndex() const { return mCurrentPresetIndex; }

    std::vector<PartEntry>& GetPartEntries() { return mPartEntries; }
    void SetPartEntries(std::vector<PartEntry> entries);
    // The part entry holding the current preset's path, -1 when none.
    int32_t GetCurrentPartEntry() const { return mCurrentPartEntry; }

    // ---- Instruments ----
    // Registers the named instruments in Instruments (unknown names are logged and skipped);
    // with remember, the model's instrument keys become their decimal ids. Throws CException
    // for a table row without a name or a major version; rows written before stay.
    void AddInstruments(const std::vector<std::string>& names, bool remember);
    const std::vector<std::string>& GetInstrumentKeys() const { return mInstrumentKeys; }

    // Seeded once per model; the result query shuffles rows with it.
    std::mt19937& GetRandomEngine() { return mRandomEngine; }

private:
    // Brings the file to the current schema; false when it is left as it is (not loaded, held
    // by another connection, write protected).
    bool PrepareSchema();
    // The ids of the names, found as AddInstruments finds them; 0 for unknown names.
    static uint32_t FindInstrumentId(const std::string& name);
    void UpdateCurrentPartEntry();
    // True when the table exists in the file; false when it does not or the question failed.
    bool TableExists(std::string_view name);

    PresetDataId mCurrentPreset;
    int32_t mCurrentPresetIndex = -1;
    int32_t mCurrentRow = -1;
    std::vector<PresetRow> mRows;
    std::vector<std::string> mInstrumentKeys;
    std::string mCurrentPresetPath;
    Database mDatabase;
    std::string mDatabasePath;
    std::mt19937 mRandomEngine;
    std::vector<PartEntry> mPartEntries;
    int32_t mCurrentPartEntry = -1;
    std::optional<int> mOpenedVersion;
    bool mWritable = false;
};
}
