#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PlaylistController;
class PresetBrowserModel;

// The preset browser's controller, as far as the plug-in's start-up and the preset manager need
// it so far: where the preset database lives, which instruments it shows, whether the database
// file was there before this start, and an index of the preset files written through it.
// Searching, filtering, the result list and the background fill from the database come with
// the browser; until then the preset queries answer from the files recorded in this session.
class PresetBrowserController
{
public:
    // The preset manager, when given, is what loads the presets chosen here.
    PresetBrowserController(std::string databasePath, std::vector<std::string> instrumentNames,
                            Preset::IPresetManager* presetManager = nullptr);
    virtual ~PresetBrowserController();
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    const std::string& GetDatabasePath() const { return mDatabasePath; }
    const std::vector<std::string>& GetInstrumentNames() const { return mInstrumentNames; }
    // The ids of the shown instruments, by short or full product name; unknown names left out.
    std::vector<uint32_t> GetInstrumentIds() const;

    // A missing database file is made and filled from the preset files; one that existed is
    // only brought up to date.
    void SetDatabaseExistedBefore(bool existed) { mDatabaseExistedBefore = existed; }
    bool DidDatabaseExistBefore() const { return mDatabaseExistedBefore; }

    // Indexes a written preset file in the database; a row of the same path is rewritten.
    virtual void AddPresetFile(const PresetDataId& id, const std::string& path, bool hidden, bool notify);
    // The file of the preset with the identity's name, instrument and pack that is not hidden;
    // with sameOrigin only among factory presets for a factory identity, else among user
    // presets. Empty when none.
    virtual std::string FindPresetFilePath(const PresetDataId& id, bool sameOrigin);
    // A preset of the bank, or of the name, is indexed.
    virtual bool PackExists(const std::string& name);
    virtual bool PresetNameExists(const std::string& name);
    // Rebuild the result list from the filters, and refresh it; no result list exists yet.
    virtual void Refilter(bool) {}
    virtual void RefreshResults(bool, bool) {}

    // Loads a preset file into a part (0: the whole preset) through the manager's loader. A
    // path that names no file is taken relative to the folder of the database. False for part
    // 0 without a path or without a manager; true once the loader was asked, whatever it said
    // (its code is logged).
    virtual bool LoadPresetFromPath(uint32_t part, const std::string& path, int flags);
    // After the manager loaded a preset into a part: part 0's identity and file become current.
    virtual void NotifyPresetLoaded(uint32_t part);
    // The "Recently Played" stamp of a preset; the database rows come with the result list.
    virtual void SetPresetLastOpened(const std::string& path) { mLastOpenedPath = path; }
    const std::string& GetLastOpenedPath() const { return mLastOpenedPath; }
    const PresetDataId& GetCurrentPresetId() const { return mCurrentId; }
    const std::string& GetCurrentPresetPath() const { return mCurrentPath; }
    // The instrument the browser shows first: what a loaded preset is fitted to.
    uint32_t GetInstrumentKey() const { return mInstrumentKey; }

    // The preset database, opened (and brought to the current schema) on first use; throws
    // DatabaseError when the file cannot be opened or created.
    PresetBrowserModel& GetModel();

    // ---- Names the presets refer to ----
    // Each registers its names with "INSERT OR IGNORE" (existing rows stay as they are), in as
    // few statements as the library's limit on bound values allows; an empty input executes
    // nothing. They begin no transaction: that is the caller's choice.
    using SubtypeEntry = std::pair<std::string, std::string>; // (subtype, type)
    using PackEntry = std::pair<std::string, bool>;           // (pack, factory)
    using CharacteristicsMap = std::map<std::string, std::vector<std::string>>;
    // Also registers their variations and drops the variations of unknown instruments.
    void InsertInstruments(const std::set<uint32_t>& instrumentIds);
    void InsertTypesV2(const std::set<std::string>& types);
    void InsertTypes(const std::set<std::string>& legacyTypes);
    // Needs the types first: each row carries its type's key.
    void InsertSubtypesV2(const std::set<SubtypeEntry>& subtypes);
    void InsertSoundDesigners(const std::set<std::string>& designers);
    void InsertPacks(const std::set<PackEntry>& packs);
    // Creates the missing characteristic types; a characteristic that exists keeps its type.
    void InsertCharacteristics(const CharacteristicsMap& characteristics);
    void InsertTags(const std::set<std::string>& tags);
    void InsertTags(const std::vector<std::string>& tags);

    // ---- Lists for menus and combo boxes (nothing here writes) ----
    // Bank kinds: 0 factory banks, 1 user banks, other values both.
    // Names of the banks, in the order they were added. Factory banks (kinds 0 and 2) count a
    // bank without presets, but not one whose only presets are instrument 26's in mode 0.
    std::vector<std::string> GetPackNames(int kind);
    // Names of the banks presets use, by lower-cased name. Mode 2 and instrument 77 mean any.
    virtual std::vector<std::string> GetPackNamesUsed(int kind, int mode, uint32_t instrument);
    // Types used by presets of a bank (of every bank for an empty name), by lower-cased name;
    // kind 2 any bank, 1 user banks, others factory banks.
    std::vector<std::string> GetTypesOfPack(int mode, const std::string& pack, int kind, uint32_t instrument);
    // Appends the sub-types presets use under the type, then the fixed ones it lacks; never an
    // empty name.
    void GetSubtypesOfType(const std::string& type, std::vector<std::string>& subtypes);
    // The search bar's suggestion query over a name table (its presets linked through
    // linkColumn; through Preset_Characteristics for "Characteristics"): names of presets shown
    // in the browser, of this product's instrument, whose lower-cased name without blanks
    // matches the LIKE pattern. The values to bind, the pattern among them, go to values; empty
    // text for a table or column that is no plain identifier.
    std::string BuildNameSearchQuery(const std::string& pattern, const std::string& table,
                                     const std::string& linkColumn, SqlValues& values) const;
    // An effect product lists only effect presets; a valid variation key narrows to it.
    void SetIsEffect(bool effect) { mIsEffect = effect; }
    void SetVariationRestriction(bool valid, int64_t key)
    {
        mVariationKeyValid = valid;
        mVariationKey = key;
    }

    // ---- Writing preset rows (every value bound; keys between statements are numbers) ----
    // The one value a query answers, as a decimal number; 0 for no row, a failure or no number.
    int32_t QueryKey(const std::string& sql, const SqlValues& values);
    // The key of the named row, made first when missing; 0 (and no statement) for an empty name.
    int32_t EnsurePack(const std::string& pack, bool factory);
    int32_t EnsureSoundDesigner(const std::string& designer);
    int32_t EnsureTypeV2(const std::string& type);
    // 0 for an empty type name; the type must exist.
    int32_t EnsureSubtype(const std::string& subtype, const std::string& type);
    // The Instruments row of the id from the instrument table (id 0: nothing).
    void EnsureInstrument(uint32_t instrumentId);
    // See RegisterVariation.
    int32_t GetVariationKey(int32_t variationIndex, uint32_t instrumentId, bool create)
    {
        return RegisterVariation(variationIndex, instrumentId, create);
    }
    // One Variations row per variation of every instrument of the table, orphans removed; the
    // current variation's key is looked up again.
    void CheckVariationsOnDB();
    void SetVariationName(const std::string& name) { mVariationName = name; }
    bool IsVariationKeyValid() const { return mVariationKeyValid; }
    int64_t GetVariationKey() const { return mVariationKey; }

    // What a Preset_Id row holds besides the identity's name, path and links.
    struct PresetRowValues
    {
        int64_t mTypeKey = 0;
        int64_t mSubtypeKey = 0;
        uint32_t mInstrumentId = 0;
        int64_t mDesignerKey = 0;
        int64_t mPackKey = 0;
        int64_t mVariationKey = 0;
        std::string mComment;
        uint64_t mTime = 0;
        int32_t mMode = 0;
        bool mFavorite = false;
        bool mHidden = false;
        uint32_t mPart1InstrumentId = 0;
        uint32_t mPart2InstrumentId = 0;
        int64_t mPart1VariationKey = 0;
        int64_t mPart2VariationKey = 0;
        int64_t mLegacyTypeKey = 0;
    };
    // Adds the preset or rewrites the row its path has (found as passed or in the stored form),
    // which keeps its key and hidden flag; hidden applies to a new row. A file time of 0 is the
    // file's. With ownTransaction (and no scan running) it is one transaction. Its key.
    virtual int64_t AddPresetToDatabase(const PresetDataId& id, const std::string& path, uint64_t fileTime,
                                        bool ownTransaction, bool hidden = false);
    // A new row under the stored form of the path, with its product and metadata links; its key,
    // 0 when the row could not be written.
    int64_t InsertPresetRow(const PresetDataId& id, const PresetRowValues& row, const std::string& path);
    void UpdatePresetRow(int64_t key, const PresetRowValues& row, const std::optional<std::string>& name,
                         const std::optional<std::string>& path, bool writeComment,
                         const std::map<std::string, std::string>& metadata, bool writeMetadata);
    // After the file changed: keys looked up without creating any, name and path kept. Errors
    // are logged, never thrown.
    void updatePresetFromFile(const PresetDataId& id, int64_t key, uint64_t fileTime, bool hidden);
    // Throws std::invalid_argument when the path has no row.
    int64_t GetPresetKeyByPath(const std::string& path);
    // ---- Lookups ----
    // The identity of the preset the condition (fixed SQL over alias "pi", values bound) picks,
    // with its variation index, characteristics, tags and metadata; a fresh identity (variation
    // index 0) when none. The last row wins.
    PresetDataId GetPresetInfo(const std::string& condition, const SqlValues& values);
    virtual PresetDataId GetPresetIdByKey(int64_t key);
    // By the stored form of the path.
    PresetDataId GetPresetInfoByPath(const std::string& path);
    // The file of the last preset of the identity's name, instrument and bank not hidden in the
    // browser, of the identity's factory flag with matchFactory; empty when none.
    virtual std::string FindPresetPath(const PresetDataId& id, bool matchFactory);
    // A bank of that name exists, factory or not.
    virtual bool PackNameExists(const std::string& name);
    // Empty for a key without a row.
    std::string GetPresetFilePath(const std::string& key);
    virtual int CountAllPresets();
    // <database folder>/<product>/Factory/ then "Factory/Default" (an effect with a variation:
    // <variation>/Default).
    virtual std::string GetDefaultPresetPath();

    // ---- Link rows of one preset, changed by difference (unchanged rows keep their keys) ----
    void linkPresetToCharacteristics(const CharacteristicsMap& characteristics, int64_t presetKey,
                                     bool ownTransaction);
    void LinkPresetToTags(const std::vector<std::string>& tags, int64_t presetKey, bool ownTransaction);
    void SetPresetMetadata(int64_t presetKey, const std::map<std::string, std::string>& metadata);
    void LinkPresetToProducts(int64_t presetKey, const std::vector<int32_t>& productIds);
    void SetScanRunning(bool running) { mScanRunning = running; }

    // The key_id of the named row as decimal text; empty for an empty name or no row.
    std::string GetTypeKey(const std::string& type);
    std::string GetCharacteristicTypeKey(const std::string& type);
    // Inserts the type unless present; its key, 0 when it has none.
    int InsertType(const std::string& type);
    // Inserts the subtype under the type unless present; its key. 0 for an empty type.
    int InsertSubtype(const std::string& subtype, const std::string& type);
    // Variation index of an instrument: 1 for an index outside its variation names; else the
    // key_id of its Variations row (0 when none), which with write gets the current name.
    int RegisterVariation(int32_t variationIndex, uint32_t instrumentId, bool write);
    // Deletes the rows of the table whose column is not among the reference table's key column.
    // The names are identifiers of the schema; the extra condition is fixed SQL of the caller.
    void DeleteUnusedRows(const std::string& table, const std::string& referenceKey,
                          const std::string& referenceTable, const std::string& extraCondition = {},
                          const std::string& column = "key_id");
    // Replace the characteristic or tag links of the first count presets (decimal keys).
    void linkPresetToCharacteristics(const CharacteristicsMap& characteristics,
                                     const std::vector<std::string>& presetKeys, size_t count);
    void LinkPresetToTags(const std::vector<std::string>& tags, const std::vector<std::string>& presetKeys,
                          size_t count);

    // Makes the playlist controller: the live playlists of the shown instruments, read from
    // the database when it exists, each program change loading through LoadPresetFromPath.
    virtual void CreatePlaylistController();
    // Throws std::runtime_error when the browser has no playlist controller.
    PlaylistController& GetPlaylistController();
    void SetPlaylistController(std::unique_ptr<PlaylistController> playlists);

private:
    std::string mDatabasePath;
    std::vector<std::string> mInstrumentNames;
    Preset::IPresetManager* mPresetManager = nullptr;
    uint32_t mInstrumentKey = 0;
    PresetDataId mCurrentId;
    std::string mCurrentPath;
    std::string mLastOpenedPath;
    bool mDatabaseExistedBefore = false;
    std::unique_ptr<PlaylistController> mPlaylists;
    std::unique_ptr<PresetBrowserModel> mModel;
    bool mScanRunning = false;
    std::string mVariationName;
    bool mIsEffect = false;
    bool mVariationKeyValid = false;
    int64_t mVariationKey = 0;

    // Distinct names of a table that presets link to through linkColumn, by lower-cased name.
    std::vector<std::string> QueryNamesUsedByPresets(const std::string& table, int mode, uint32_t instrument,
                                                     const std::string& linkColumn,
                                                     const std::string& conditionColumn, int64_t conditionValue);
};
}
