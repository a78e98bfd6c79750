#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <cstdint>
#include <map>
#include <memory>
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

    // Records a written preset file; a file recorded before under the same path is replaced.
    virtual void AddPresetFile(const PresetDataId& id, const std::string& path, bool hidden, bool notify);
    // The file of the preset with the identity's name, instrument and pack that is not hidden;
    // with sameOrigin only among factory presets for a factory identity, else among user
    // presets. Empty when none.
    virtual std::string FindPresetFilePath(const PresetDataId& id, bool sameOrigin) const;
    virtual bool PackExists(const std::string& name) const;
    virtual bool PresetNameExists(const std::string& name) const;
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
    struct PresetFile
    {
        PresetDataId mId;
        std::string mPath;
        bool mHidden = false;
    };

    std::string mDatabasePath;
    std::vector<std::string> mInstrumentNames;
    Preset::IPresetManager* mPresetManager = nullptr;
    uint32_t mInstrumentKey = 0;
    PresetDataId mCurrentId;
    std::string mCurrentPath;
    std::string mLastOpenedPath;
    bool mDatabaseExistedBefore = false;
    std::vector<PresetFile> mPresetFiles;
    std::unique_ptr<PlaylistController> mPlaylists;
    std::unique_ptr<PresetBrowserModel> mModel;
};
}
