#pragma once

#include "vezivarozedora/src/Preset/IPresetLibrary.h"
#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/Preset/PresetRow.h"
#include "vezivarozedora/src/Services/IPresetLists.h"
#include "vezivarozedora/src/PresetBrowser/ActiveFilterList.h"
#include "vezivarozedora/src/PresetBrowser/BrowseAnnouncement.h"
#include "vezivarozedora/src/PresetBrowser/BrowseDisplay.h"
#include "vezivarozedora/src/PresetBrowser/BrowseLines.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/FilterCharacteristicsController.h"
#include "vezivarozedora/src/PresetBrowser/FilterDescriptor.h"
#include "vezivarozedora/src/PresetBrowser/FilterDesignersController.h"
#include "vezivarozedora/src/PresetBrowser/FilterRequest.h"
#include "vezivarozedora/src/PresetBrowser/FilterSubtypesController.h"
#include "vezivarozedora/src/PresetBrowser/FilterTagsController.h"
#include "vezivarozedora/src/PresetBrowser/FilterTypesController.h"
#include "vezivarozedora/src/PresetBrowser/FilterVariationsController.h"
#include "vezivarozedora/src/PresetBrowser/EncoderMove.h"
#include "vezivarozedora/src/PresetBrowser/LibraryNode.h"
#include "vezivarozedora/src/PresetBrowser/PacksController.h"
#include "vezivarozedora/src/PresetBrowser/PresetDetails.h"
#include "vezivarozedora/src/PresetBrowser/PresetEditRequest.h"
#include "vezivarozedora/src/PresetBrowser/SortKind.h"
#include "vezivarozedora/src/PresetBrowser/SqlClause.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistProjectModule.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace juce
{
class KeyPress;
}
namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}
namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class SmartComponent;
}
namespace Velmora::VeziVarozedOra::Accessibility
{
class TextToSpeechManager;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class IBrowserToolbar;
class ILibraryNodeView;
class IPlaylistListView;
class IPresetBrowserView;
class PlaylistComponent;
class PlaylistController;
class PresetBrowserModel;

class PresetDictionaries;

// The hub of the preset browser: the preset database and its index of the preset files, the
// lists the menus read, the filters' descriptors, the result-list request, the timers that
// follow a background scan of the preset folders and other instances' changes, and the voice
// that announces browsing. Message thread only, except the body of the background scan, which
// writes through a connection of its own.
class ResultListFeedback;

class PresetBrowserController : public juce::MultiTimer, public Preset::IPresetLibrary, public IPresetLists
{
public:
    // The preset manager, when given, is what loads the presets chosen here.
    PresetBrowserController(std::string databasePath, std::vector<std::string> instrumentNames,
                            Preset::IPresetManager* presetManager = nullptr);
    ~PresetBrowserController() override;
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    const std::string& GetDatabasePath() const override { return mDatabasePath; }
    const std::vector<std::string>& GetInstrumentNames() const { return mInstrumentNames; }
    // The ids of the shown instruments, by short or full product name; unknown names left out.
    std::vector<uint32_t> GetInstrumentIds() const;

    // A missing database file is made and filled from the preset files; one that existed is
    // only brought up to date.
    void SetDatabaseExistedBefore(bool existed) { mDatabaseExistedBefore = existed; }
    bool DidDatabaseExistBefore() const { return mDatabaseExistedBefore; }

    // ---- Life cycle ----
    static constexpr int kScanTimer = 0;
    static constexpr int kBrowseTimer = 1;
    static constexpr int kPlaylistImportTimer = 2;
    static constexpr int kScanPollMs = 100;
    static constexpr int kIdlePollMs = 5000;
    static constexpr int kPlaylistImportMs = 20;
    // Another instance's scan mark younger than this (or as old) means it is still scanning.
    static constexpr int64_t kScanMarkLifetimeSeconds = 120;
    static constexpr size_t kRowsPerTransaction = 31;
    static constexpr const char* kOwnProductFolder = "Solvane V3";
    static constexpr const char* kFeaturedFile = "presets.featured.xml";
    static constexpr const char* kDescriptionsFile = "descriptions.xml";

    // Binds the filters, exchanges the "DBUpdate" mark and, unless another instance scans,
    // fills the database from the preset folders: on a background task (timer 0 then polls it
    // every 100 ms) or at once on this thread. Then refilters.
    void InitFilterControllers(bool scanInBackground);
    // Stops timers 0 and 1; a pending scan is told to stop and waited for.
    void StopTimersAndTask();
    // A running scan finishes first; the timers go on.
    void WaitForScan();
    void timerCallback(int timerId) override;
    const std::vector<FilterDescriptor>& GetFilterDescriptors() const { return mFilterDescriptors; }
    // The filters, configured by InitFilterControllers.
    PacksController& GetPacksController() { return mPacksController; }
    FilterTypesController& GetTypesController() { return mTypesController; }
    FilterSubtypesController& GetSubtypesController() { return mSubtypesController; }
    FilterCharacteristicsController& GetCharacteristicsController() { return mCharacteristicsController; }
    FilterVariationsController& GetVariationsController() { return mVariationsController; }
    FilterTagsController& GetTagsController() { return mTagsController; }
    FilterDesignersController& GetDesignersController() { return mDesignersController; }
    PacksController& GetGridPacksController() { return mGridPacksController; }
    // With false the browser's views are gone: every filter lets go of its views.
    void SetBrowserVisible(bool visible);
    bool IsBrowserVisible() const { return mBrowserVisible; }
    Preset::IPresetManager* GetPresetManager() const { return mPresetManager; }
    // Only for a product whose variations are instruments.
    bool IsVariationsFilterShown() const { return mVariationsFilterShown; }
    FilterRequest& GetFilterRequest() { return mFilterRequest; }
    bool IsScanRunning() const { return mScanRunning.load(); }
    bool IsRefilterRequested() const { return mRefilterRequested.load(); }
    bool IsFirstRefreshPending() const { return mFirstRefreshPending.load(); }
    // The voice, started on first use (silent without a sound device).
    Accessibility::TextToSpeechManager& GetTextToSpeech();
    // descriptions.xml lies here; the resources folder when not set.
    void SetResourcesFolder(const std::string& folder) { mResourcesFolder = folder; }
    const std::string& GetResourcesFolder() const { return mResourcesFolder; }
    // Factory presets shipped outside the database's folder: scanned like the other product
    // folders, never written.
    void SetFactoryPresetsRoot(const std::string& root) { mFactoryPresetsRoot = root; }

    // ---- The scan of the preset folders ----
    // Path -> (stored time_last_save, stored key_id).
    using KnownPresetFiles = std::map<std::string, std::pair<std::string, std::string>>;
    // The complete run; synchronous when the caller waits for it (it then never pauses).
    void populateDatabase(bool synchronous);
    // One product folder (folder/root/bank/preset); true when a row was written. An empty pack
    // filter takes every bank, otherwise the bank of that name in any letter case.
    bool processPresetsFiles(const std::string& folder, bool noWait, KnownPresetFiles& known,
                             const std::string& packFilter, bool batched, bool hidden);
    // Drops the rows whose file is definitely gone; a file that cannot be looked at keeps its row.
    void RemoveMissingPresetFiles();
    // A new row looked up by names (nothing created); its key, -1 on failure.
    virtual int64_t addPresetFromFile(const PresetDataId& id, const std::string& path, uint64_t fileTime,
                                      bool ownTransaction, bool hidden);
    void BumpUpdateCounter();
    bool UpdatePresetVariationFromFile(const std::string& path);
    void RepairUndefinedVariations();
    void RenameLegacyTypes();
    // presets.featured.xml of this product's folder (of the database's presets root, else of the
    // factory presets root) into Featured; false when it is missing or has no list root.
    bool LoadFeaturedPresets();
    // descriptions.xml of the resources folder into Descriptions (added or updated, never
    // deleted); false when it is missing or has no "rootnode".
    bool LoadDescriptions();
    // Deletes the bank's presets of the instrument (of every instrument for the library host's
    // id), then its folders that are left empty, its ".json" file and its "Shared" folder.
    // Renames a user bank: its folders, the rows' paths and the bank rows. A bank name that
    // could not be a folder's, or a new name another bank has, changes nothing; false then.
    virtual bool DeleteBank(const std::string& pack, uint32_t instrumentId);
    virtual bool RenameBank(const std::string& oldName, const std::string& newName);
    // Deletes dictionary rows no preset uses (the bank "User" stays).
    void PurgeUnusedEntries(bool ownTransaction);
    // The liked flag of a preset row (by its file, else by name, bank and instrument).
    virtual void SetFavorite(const PresetDataId& id, bool liked, bool isCurrentRow);
    // Seconds since 1970 as the start compares them with another instance's mark.
    void SetClock(std::function<uint64_t()> nowSeconds) { mNowSeconds = std::move(nowSeconds); }
    // Called with the number of rows written so far after each commit of a batch of rows.
    void SetBatchCommitObserver(std::function<void(size_t)> observer) { mBatchCommitObserver = std::move(observer); }
    // After timer 0 saw the scan end, timer 2 starts the playlists once: the legacy file is
    // imported unless the kept flag says it was, then the playlist file is merged into the
    // database, the playlists of a library without projects become one project each, and the
    // project manager is made ready. Nothing for a playlist controller without a database.
    virtual void ImportLegacyPlaylists();
    // Each playlist becomes a project of its own name; one whose name cannot be a project's stays
    // with the first playlist's project. True when the projects were made.
    bool MovePlaylistsIntoProjects();
    // Switches to the demo project when the library holds one, asking first about unsaved changes.
    void OpenDemoProjectIfPresent();
    // The preference "LegacyPlaylistAlreadyLoaded", kept by the shell; without it the legacy
    // file is looked for at every start (a fully imported one is renamed, so found once).
    void SetLegacyPlaylistFlag(std::function<bool()> isSet, std::function<void()> set)
    {
        mLegacyPlaylistLoaded = std::move(isSet);
        mSetLegacyPlaylistLoaded = std::move(set);
    }
    // The playlists of the previous collection became projects (or there were none to move):
    // kept by the shell, else as the manager's stored value of that name.
    static constexpr const char* kProjectsMigratedFlag = "LegacyPlaylistZu7AlreadyLoaded";
    void SetProjectsMigratedFlag(std::function<bool()> isSet, std::function<void()> set)
    {
        mProjectsMigrated = std::move(isSet);
        mSetProjectsMigrated = std::move(set);
    }
    bool IsProjectsMigrated() const;
    void SetProjectsMigrated();

    // Indexes a written preset file in the database; a row of the same path is rewritten.
    void AddPresetFile(const PresetDataId& id, const std::string& path, bool hidden, bool notify) override;
    // The file of the preset with the identity's name, instrument and pack that is not hidden;
    // with sameOrigin only among factory presets for a factory identity, else among user
    // presets. Empty when none.
    std::string FindPresetFilePath(const PresetDataId& id, bool sameOrigin) override;
    // A preset of the bank, or of the name, is indexed.
    bool PackExists(const std::string& name) override;
    bool PresetNameExists(const std::string& name) override;
    // ---- The result list ----
    // The conditions of the result query and of the filters' value queries, each with its
    // values. mConditions holds the controller's own conditions with their " WHERE "/" AND ".
    struct FilterClauses
    {
        SqlClause mConditions;
        SqlClause mPack;
        SqlClause mType;
        SqlClause mCharacteristics;
        SqlClause mInstrument;
        SqlClause mVariations;
        SqlClause mDesigners;
        std::string mSearch;
        // Joins the selected filters need (the characteristics'), fixed text.
        std::string mExtraJoins;
    };
    static constexpr size_t kRecentlyPlayedLimit = 100;

    // Re-queries the value lists of the eight filters; with refresh the results are rerun.
    void Refilter(bool refresh) override;
    // Reruns the stored request (runQuery) and shows the rows; with reselect the current preset
    // is selected again. A call made while one runs returns at once.
    void RefreshResults(bool runQuery, bool reselect) override;
    // Stores the request, runs the result query into the model's rows and tells the filters
    // which of their values still occur.
    void filterPresetList(const std::string& searchText, bool likedOnly, bool favoritesFirst, bool featuredFirst,
                          bool recentlyPlayed, bool userPresetsOnly, int32_t sortColumn, bool sortDescending,
                          int32_t secondSortColumn, bool secondSortDescending);
    // The result query of a request; its condition part (WHERE, grouping, HAVING) with its values
    // goes to conditions. With searchMatchesFilled the query takes the search rank from the
    // matches FillSearchMatches left for the request's text instead of ranking every joined row.
    SqlClause BuildResultQuery(const FilterRequest& request, SqlClause& conditions, bool searchMatchesFilled = false);
    // The presets the search text finds, each with its rank (name 1, comment 2, tag 3), into
    // the connection's temporary table temp.search_matches; false when it could not be filled.
    bool FillSearchMatches(const std::string& searchText);
    // Empties the search text and the filters' selections (the tags' stay); with
    // alsoSecondPacks the bank grid's too, and the results are rerun.
    virtual void ClearAllFilters(bool alsoSecondPacks);
    // Each filter's views take its enabled flag again (the tags' excepted).
    virtual void RefreshFilterViews();
    // Flags in each open filter the values the current results still hold.
    virtual void UpdateSmartFilledMatchingNames();
    void CollectFilterClauses(const std::string& searchText, bool refilterMode, FilterClauses& clauses);
    virtual std::string GetVisibilityClause(bool refilterMode);
    // The visibility condition with the values it binds; by default the plain clause above.
    virtual SqlClause GetVisibilityCondition(bool refilterMode);
    // The joins of the result query (types, sub-types, instruments, banks, variations, sound
    // designers, tags, the featured rows of the shown instrument), with their value.
    SqlClause BuildStandardJoins() const;
    // The condition on the instruments of the keys (decimal ids): key 26 only in mode 1.
    virtual std::string BuildInstrumentClause(const std::vector<std::string>& keys, bool withReplacedExclusion);
    // Presets of instruments that have a newer generation are left out.
    virtual std::string BuildReplacedInstrumentsClause();
    // ", CASE ... END AS search_found" ranking name, comment and tag matches 1, 2, 3; empty for
    // an empty text. The LIKE pattern is bound, three times.
    static SqlClause BuildSearchRankColumn(const std::string& searchText);
    // extraColumns: more result columns of the caller's own, each led by ", ".
    static SqlClause BuildSelectHead(const std::string& searchText, bool distinct,
                                     const std::string& extraColumns = {});
    static std::string GetSortColumn(int32_t kind, bool descending);
    static std::string BuildOrderBy(bool likedFirst, bool featuredOrder, bool recentFirst, int32_t primary,
                                    bool primaryDescending, int32_t secondary, bool secondaryDescending,
                                    bool searchActive);
    // The row handler of the result query; context: the model. Rows of another width are skipped.
    static int ReadResultRow(void* context, int columnCount, char** values, char** names);
    // The condition part of the last result query, with its values.
    const SqlClause& GetFilterClause() const { return mFilterClause; }
    void SetShuffle(bool shuffle) { mShuffle = shuffle; }
    // The bank grid lists user banks only.
    void SetUserBanksOnly(bool userOnly) { mUserBanksOnly = userOnly; }
    bool IsUserBanksOnly() const { return mUserBanksOnly; }
    // The store's controller answers whether its store view is open: the library views then
    // do not narrow the results.
    virtual bool IsStoreViewActive() const { return false; }
    // Called after the rows were refreshed, with the reselect flag: what shows the rows.
    void SetResultsShownCallback(std::function<void(bool)> shown) { mResultsShown = std::move(shown); }
    // The information panel of the page: shown the identity of the current preset after an edit
    // rewrote it. Empty to detach.
    void SetEditedIdentityShownCallback(std::function<void(const PresetDataId&)> shown)
    {
        mEditedIdentityShown = std::move(shown);
    }

    // Loads a preset file into a part (0: the whole preset) through the manager's loader. A
    // path that names no file is taken relative to the folder of the database. False for part
    // 0 without a path or without a manager; true once the loader was asked, whatever it said
    // (its code is logged).
    virtual bool LoadPresetFromPath(uint32_t part, const std::string& path, int flags);
    // Makes the result row current and loads its preset into part 0; false for a row outside
    // the results or without a file, without a manager, and for a preset that did not load:
    // then no undo step is kept and the preset that plays stays current.
    virtual bool LoadResultRow(int32_t row);
    // After the manager loaded a preset into a part: part 0's identity and file become current.
    virtual void NotifyPresetLoaded(uint32_t part);
    // ---- Loading, stepping and browsing (hardware encoder, buttons, library views) ----
    // The encoder's fraction that makes (or takes back) one whole entry.
    static constexpr float kBrowseStepThreshold = 0.55f;
    static constexpr int kBrowseConfirmMs = 1000;
    static constexpr int kBrowseFastMs = 10;
    // The views the controller reaches, none owned; null forgets them.
    // A new view gives the library tree its buttons, unless the tree is being browsed. A view
    // with a page binds the page's filter views to their filters (setBrowserComponent); a view
    // without one binds nothing.
    void SetBrowserView(IPresetBrowserView* view);
    // Binds the page's named filter views to their filters and builds the library tree:
    // std::runtime_error for no page, CException without a banks view or without a types view
    // (the active filters are linked before either check).
    virtual void setBrowserComponent(DeclarativeUI::SmartComponent* component);
    // The page's "Playlists Filter", null without one.
    PlaylistComponent* GetPlaylistComponent() const { return mPlaylistComponent; }
    // A browser page has bound itself; a second page binds nothing.
    void SetBrowserAttached(bool attached) { mBrowserAttached = attached; }
    bool IsBrowserAttached() const { return mBrowserAttached; }
    // Leaves the library views for the filters; with closePanels the page's side panels close.
    virtual void SwitchToFilterMode(bool closePanels);
    // The name of the row's instrument in the instrument table; empty outside it.
    static std::string GetInstrumentName(const PresetRow& row);
    // The identity of the part preset last loaded into a part, else the current preset's.
    const PresetDataId& GetCurrentPartPresetId() const { return mHasPartId ? mCurrentPartId : mCurrentId; }
    // The third column, liked first and featured order from the stored preferences.
    void RestoreResultListPreferences();
    // 1: the sub-type (or type) alone; 2: "type > sub-type".
    int32_t GetTypeDisplayMode() const { return mTypeDisplayMode; }
    void SetTypeDisplayMode(int32_t mode) { mTypeDisplayMode = mode; }
    PlaylistController* FindPlaylistController() const { return mPlaylists.get(); }
    // The active filters follow the filters' selections.
    void RefreshActiveFilters() { NotifyActiveFiltersChanged(); }
    ActiveFilterList& GetActiveFilters() { return mActiveFilters; }

    // What listens to the page's result list and its header on this controller's behalf.
    ResultListFeedback& GetResultListFeedback();
    // A row of the list activated: its preset loads and the click is counted.
    void OnRowActivated(int row);
    void OnResultSelectionChanged(size_t selected);
    IPresetBrowserView* GetBrowserView() const { return mBrowserView; }
    // Throws std::runtime_error for a null toolbar.
    void SetToolbar(IBrowserToolbar* toolbar);
    IBrowserToolbar* GetToolbar() const { return mToolbar; }
    // The toolbar goes with its editor; the controller stays.
    void ForgetToolbar(const IBrowserToolbar* toolbar)
    {
        if (mToolbar == toolbar)
            mToolbar = nullptr;
    }
    void SetPlaylistListView(IPlaylistListView* view) { mPlaylistListView = view; }
    IPlaylistListView* GetPlaylistListView() const { return mPlaylistListView; }
    // A playlist controller exists and the project list shows a loaded project.
    virtual bool IsPlaylistActive() const;
    // Told after the selected filter values changed (the active-filters view).
    void SetActiveFiltersChangedCallback(std::function<void()> changed) { mActiveFiltersChanged = std::move(changed); }
    // A playlist controller exists and the playlist view is shown and active.
    virtual bool IsPlaylistMode();
    // Arrow keys step through the playlist while one of its entries is loaded.
    virtual bool HandleKeyPress(const juce::KeyPress& key);
    // Moves the browse cursor (or the playlist selection) by the move; the fraction builds up
    // until it makes a whole entry. Rows without an instrument are passed over.
    virtual BrowseLines BrowseResults(EncoderMove move);
    // Whole steps, then the confirm timer: a second call within the confirm time stops it, so
    // nothing loads until the next step or confirmation.
    void BrowseBySteps(int32_t steps, bool fast = false);
    // Loads what browsing points at (the selected playlist entry in playlist mode).
    virtual void ConfirmBrowse();
    // Previous or next preset, playlist entry, playlist, or library entry.
    virtual void StepPrevious(bool presetsOnly);
    virtual void StepNext(bool presetsOnly);
    // Both: -1 back, +1 on.
    void Step(int32_t direction, bool presetsOnly);
    // The hardware category buttons, 1 to 9; the same button again deselects.
    virtual bool SelectTypeCategory(int32_t previous, int32_t category);
    static const char* GetCategoryName(int32_t category);
    // The library views; each answers whether the current preset is among the new rows.
    virtual bool ShowLikedSounds();
    virtual bool ShowRecentlyPlayed();
    virtual bool ShowUserPresets();
    virtual bool ShowExplore(bool clearGridBanks);
    // Stores the search text; the caller refreshes the results.
    void SetSearchText(const std::string& text);
    // Hardware browsing waits while a toolbar menu is open.
    bool IsToolbarMenuOpen() const;
    // Recently played only: a change updates the header; on also scrolls to the top and reruns.
    void SetRecentlyPlayed(bool on);
    virtual void RefreshResultsNow() { RefreshResults(true, true); }
    float GetBrowseAccumulator() const { return mBrowseAccumulator; }
    // Hardware button states, kept for the shell's hardware handling.
    void SetPreviousHeld(bool held) { mPreviousHeld = held; }
    void SetNextHeld(bool held) { mNextHeld = held; }
    void SetValidateHeld(bool held) { mValidateHeld = held; }
    bool IsPreviousHeld() const { return mPreviousHeld; }
    bool IsNextHeld() const { return mNextHeld; }
    bool IsValidateHeld() const { return mValidateHeld; }
    // Kinds 0 to 2; others are ignored.
    void SetHardwareFlag(int32_t kind, bool value);
    bool GetHardwareFlag(int32_t kind) const;

    // ---- The library tree of hardware browsing ----
    // Rebuilds every node below the root; never while a node of the tree is current.
    virtual void BuildLibraryTree();
    // "My Playlist" with one node per playlist of the current project, at the end of the tree,
    // unless the tree already ends with it or there is no playlist.
    void AddPlaylistsNode();
    // The page the browser view opens on (the "StartPage" setting's item); 0 until set.
    void SetStartPage(int32_t page) { mStartPage = page; }
    int32_t GetStartPage() const { return mStartPage; }
    // Entering a library view leaves the store's page (a store controller shows one).
    virtual void LeaveStorePage() {}
    static constexpr const char* kMyPlaylistNode = "My Playlist";
    LibraryNode& AddChildNode(LibraryNode& parent, const std::string& name, uint32_t kind,
                              SmartFilledController* filter, ILibraryNodeView* view);
    // The node becomes a list of the filter's values; its nameless placeholder child is answered.
    LibraryNode& AddValueList(LibraryNode& node, uint32_t kind, int32_t autoEnter, SmartFilledController* filter,
                              ILibraryNodeView* view);
    virtual BrowseDisplay BrowseLibrary(EncoderMove move);
    virtual BrowseDisplay ConfirmLibrary(int32_t select);
    virtual BrowseDisplay EnterLibraryBrowse();
    virtual BrowseDisplay LeaveLibraryLevel();
    virtual BrowseLines ResetBrowse(bool refreshView);
    virtual BrowseDisplay GetBrowseDisplay();
    // The previous (-1) or next (+1) entry one level up, entered at once.
    void StepLibrary(int32_t steps);
    virtual std::string GetItemKindWord(const std::string& instrumentName);
    virtual std::string GetCurrentPresetDisplayText();
    virtual std::string FormatPresetDisplayText(const BrowseLines& lines, const std::string& name);
    LibraryNode& GetLibraryRoot() { return mLibraryRoot; }
    LibraryNode* GetCurrentLibraryNode() const { return mCurrentLibraryNode; }
    bool IsLibraryLevelBrowsing() const { return mLibraryLevelBrowsing; }
    // The connected controller steps through the result list itself.
    void SetHardwareBrowsesResults(bool browses) { mHardwareBrowsesResults = browses; }
    bool DoesHardwareBrowseResults() const { return mHardwareBrowsesResults; }

    // The "Recently Played" stamp: the row of the file (by its canonical path) takes the time
    // now as its time_last_open; a path without a row changes nothing. The path is kept too.
    void SetPresetLastOpened(const std::string& path) override;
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
    std::vector<std::string> GetPackNamesUsed(int kind, int mode, uint32_t instrument) override;
    // Types used by presets of a bank (of every bank for an empty name), by lower-cased name;
    // kind 2 any bank, 1 user banks, others factory banks.
    std::vector<std::string> GetTypesOfPack(int mode, const std::string& pack, int kind, uint32_t instrument) override;
    // Appends the sub-types presets use under the type, then the fixed ones it lacks; never an
    // empty name.
    void GetSubtypesOfType(const std::string& type, std::vector<std::string>& subtypes);
    // The search bar's suggestion query over a name table (its presets linked through
    // linkColumn; through Preset_Characteristics for "Characteristics"): names of presets shown
    // in the browser, of this product's instrument, whose lower-cased name without blanks
    // matches the LIKE pattern. The values to bind, the pattern among them, go to values; empty
    // text for a table or column that is no plain identifier.
    // With literal, the pattern is Database::MakeLiteralLikePattern's: "%", "_" and "\\" of the
    // text match themselves.
    std::string BuildNameSearchQuery(const std::string& pattern, const std::string& table,
                                     const std::string& linkColumn, SqlValues& values, bool literal = false) const;
    // Identities of the presets, by lower-cased name; mode 2 and instrument 77 mean any.
    std::vector<PresetDataId> GetPresetIdsOfInstrument(int mode, uint32_t instrument) override;
    // The model's rows (opening the database on first use).
    const std::vector<PresetRow>& GetResultRows() override;
    bool HasTypeSelection() override;
    // Bank (every bank when empty), kind (2 any, 1 user, others factory), type (any when empty).
    std::vector<PresetDataId> GetPresetIdsByPackAndType(int mode, const std::string& pack, int kind,
                                                        const std::string& type, uint32_t instrument);
    // Characteristics presets use, by characteristic type ("Vintage Factory" first, then by
    // lower-cased name), then the fixed ones each group lacks.
    virtual void GetCharacteristicGroups(std::map<std::string, std::vector<std::string>>& groups);
    virtual void GetCharacteristicNames(std::vector<std::string>& names);
    // The condition on pi.instrument_key for the browser's instruments; values appended.
    virtual std::string BuildInstrumentCondition(SqlValues& values);
    // Presets of the browser's instruments.
    virtual int CountVisiblePresets();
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
    // Rows without a type or sub-type read again from their files, 31 rows per transaction.
    void FixMissingTypes();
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
    void SetScanRunning(bool running) { mScanRunning.store(running); }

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

    // Makes the playlist controller on the browser's database and the user's playlists folder,
    // replacing a previous one; only the live playlists when no data folder is known. The
    // live playlists of the shown instruments are read from the database when it exists, each
    // program change loading through LoadPresetFromPath.
    virtual void CreatePlaylistController();
    // Throws std::runtime_error when the browser has no playlist controller.
    PlaylistController& GetPlaylistController();
    std::string GetCurrentPlaylistEntryPath() override;
    void SetPlaylistController(std::unique_ptr<PlaylistController> playlists);
    virtual Project::ProjectManager& GetProjectManager() { return mProjectManager; }

    // ---- Likes, result-list order and selection ----
    static constexpr const char* kColumn2TypePreference = "Pref_presetbrowserresultlist_column2_type";
    static constexpr const char* kLikedFirstPreference = "Pref_presetbrowserresultlist_favorites";
    static constexpr const char* kFeaturedPreference = "Pref_presetbrowserresultlist_featured";
    // Types of the switchable third column.
    static constexpr int32_t kColumnDesigner = 0;
    static constexpr int32_t kColumnBank = 1;
    static constexpr int32_t kColumnInstrument = 2;
    // Likes one preset by its decimal key: the row first, then the user preset file (a factory
    // preset's ".info" side file), then the shown rows and, for the current preset, the manager.
    // A file that cannot be read or written is logged; the row keeps the new value.
    virtual void SetFavorite(const std::string& presetKey, bool liked, bool isCurrent);
    void SetCurrentPresetFavorite(bool liked);
    // Whether the current preset is liked, as its row says (a restored session carries the like
    // it had when it was saved); the manager's copy is brought in line. Without a row, the copy.
    bool RefreshCurrentPresetLiked();
    void OnResultLikeToggled(int32_t row, bool liked);
    // The result-list header: the switchable column's type, a sort click (ascending false is a
    // descending sort), liked first and featured order; each is stored as a preference.
    void OnColumnTypeChanged(int32_t column, int32_t type, bool refresh);
    void OnSortChanged(int32_t column, int32_t type, bool ascending);
    void OnLikedFirstChanged(bool on, bool refresh);
    void OnFeaturedChanged(bool on, bool refresh);
    int32_t GetColumn2Type() const { return mColumn2Type; }
    static int32_t SortKindOfColumn(int32_t column, int32_t column2Type);
    // The recently played presets only, newest first; turning it off reruns nothing.
    void SetRecentOnly(bool on);
    // The result row of the file becomes current; false (and nothing current) when no row has it.
    bool SelectPresetByPath(const std::string& path);
    void MakeCurrentAndSelect(const PresetDataId& id, const std::string& path);
    // The row with the identity's name and bank, the hint tried first; -1 when none.
    int32_t FindResultIndex(const PresetDataId& id, int32_t hint) const;
    // Step through the results from the current preset: its new index, 0, or -1 when nothing
    // changed (the last row for next, the first for previous).
    virtual int32_t SelectNextPreset();
    virtual int32_t SelectPreviousPreset();
    // The first row at or after the index (the last at or before it) that holds a preset
    // becomes current.
    void SelectNextPresetRow(int32_t from);
    void SelectPreviousPresetRow(int32_t from);
    // Called with the row to select in the shown list (-1 none).
    void SetRowSelectedCallback(std::function<void(int32_t)> selected) { mRowSelected = std::move(selected); }
    // How many rows the shown list has selected; more than one is a multiple selection.
    void SetSelectedRowCount(size_t count) { mSelectedRowCount = count; }

    // ---- Console lookups and save-target rules ----
    // (path, instrument) of the presets of the name, in the bank when given; instrument 0 means
    // any instrument of this browser, another one must be one of them.
    void FindPresetFiles(std::vector<std::pair<std::string, int>>& files, const std::string& name,
                         const std::string& pack, int instrument);
    void CompletePresetNames(std::vector<std::string>& names, const std::string& prefix, const std::string& pack,
                             int instrument);
    void CompletePackNames(std::vector<std::string>& names, const std::string& prefix, const std::string& presetName,
                           int instrument);
    void CompleteInstrumentNames(std::vector<std::string>& names, const std::string& prefix,
                                 const std::string& presetName, const std::string& pack);
    // Whether an edited name and bank may be applied; otherwise false with the message to show.
    bool ValidateSaveTarget(const PresetDetails& edited, const PresetDetails& current, std::string& message);
    // Speaks the browsed item, led by "Browsing <category>, " (and the number of results for
    // the node kinds that list presets) whenever that context changed.
    void GetBrowsingText(const BrowseAnnouncement& announcement);
    void SetBrowseNodeKind(int32_t kind) { mBrowseNodeKind = kind; }
    void SetTextToSpeech(std::unique_ptr<Accessibility::TextToSpeechManager> speech);

    // ---- Preset edits, deleting presets and banks ----
    // Writes the edited preset to its (new) file under the presets root, removes the old file
    // when it moved, then rewrites the row. False, with nothing changed, for a missing row or
    // file, an unreadable file, a refused name or bank, a name that another preset has, or a
    // failed write; every refusal is logged.
    virtual bool updatePreset(const PresetEditRequest& request, const std::string& presetKey, bool applyComment,
                              bool characteristicsFromDatabase, bool tagsFromDatabase);
    // The file (only inside the presets root) and the rows together; a playlist's preset goes
    // through the playlist controller. False when nothing was deleted.
    virtual bool DeletePreset(const std::string& presetKey, const std::string& path);
    bool DeletePresetByPath(const std::string& path);
    // The folder of the presets root, "" when the database has no folder.
    std::string GetPresetsRoot() const;

protected:
    // Hooks of derived controllers: after a move in the library tree (the reason), after
    // BrowseResults moved the cursor, after BrowseLibrary moved the cursor; whether the library
    // may be browsed in playlist mode.
    virtual void OnLibraryTreeMoved(int32_t /*reason*/) {}
    virtual void OnBrowseCursorMoved() {}
    virtual void OnLibraryCursorMoved() {}
    virtual bool AllowsLibraryBrowseInPlaylistMode() { return true; }

private:
    // A stored path names its file relative to the folder of the database.
    std::string ResolvePresetFile(const std::string& path) const;
    // ---- Library tree steps ----
    void MoveLibraryCursor(int32_t steps, int32_t reason);
    void EnterSelectedEntry(int32_t reason, bool selectValue);
    void ActivateSelection(bool selectValue);
    void SelectValueInFilter();
    void ClickNodeView(LibraryNode& node);
    void ApplyHighlight();
    void GoUpOneLevel();
    int32_t MoveIndex(LibraryNode& node, int32_t from, int32_t steps);
    // The name of the current node's highlighted entry; empty out of range.
    std::string HighlightedEntryName(LibraryNode& node);
    // Values of a value list that can be chosen now.
    int32_t CountSelectable(LibraryNode& node);
    // The accumulated fraction turned into at most one more or one less step.
    int32_t AccumulateSteps(EncoderMove move);
    ILibraryNodeView* FindNodeView(const std::string& name) const;
    void NotifyActiveFiltersChanged();
    void Speak(const std::string& text);
    void LeaveLibraryViews();

    IPresetBrowserView* mBrowserView = nullptr;
    PlaylistComponent* mPlaylistComponent = nullptr;
    bool mBrowserAttached = false;
    int32_t mTypeDisplayMode = 1;
    bool mHasPartId = false;
    PresetDataId mCurrentPartId;
    std::unique_ptr<ResultListFeedback> mResultListFeedback;
    IBrowserToolbar* mToolbar = nullptr;
    IPlaylistListView* mPlaylistListView = nullptr;
    std::function<void()> mActiveFiltersChanged;
    ActiveFilterList mActiveFilters;
    int32_t mStartPage = 0;
    bool mPreviousHeld = false;
    bool mNextHeld = false;
    bool mHardwareFlags[3] = {false, false, false};
    bool mValidateHeld = false;
    bool mLibraryLevelBrowsing = false;
    bool mHardwareBrowsesResults = false;
    float mBrowseAccumulator = 0.0f;
    LibraryNode mLibraryRoot{"Root", LibraryNode::kLeaf, nullptr, nullptr, nullptr};
    LibraryNode* mCurrentLibraryNode = nullptr;

    // The playlist module follows the playlist controller, and the projects folder sits beside
    // the playlists' "User" folder.
    void AttachPlaylistModule();

    std::string mDatabasePath;
    std::vector<std::string> mInstrumentNames;
    std::function<bool()> mLegacyPlaylistLoaded;
    std::function<void()> mSetLegacyPlaylistLoaded;
    std::function<bool()> mProjectsMigrated;
    std::function<void()> mSetProjectsMigrated;
    // Without a shell or a manager to keep it, the flag lasts as long as the controller.
    bool mProjectsMigratedHere = false;
    Preset::IPresetManager* mPresetManager = nullptr;
    uint32_t mInstrumentKey = 0;
    PresetDataId mCurrentId;
    std::string mCurrentPath;
    std::string mLastOpenedPath;
    bool mDatabaseExistedBefore = false;
    std::unique_ptr<PlaylistController> mPlaylists;
    // The module outlives the manager that points at it.
    std::unique_ptr<Project::PlaylistProjectModule> mPlaylistModule;
    Project::ProjectManager mProjectManager;
    std::unique_ptr<PresetBrowserModel> mModel;
    std::string mVariationName;
    bool mIsEffect = false;
    // Read by the scan's writers too.
    std::atomic<bool> mVariationKeyValid{false};
    std::atomic<int64_t> mVariationKey{0};

    std::vector<FilterDescriptor> mFilterDescriptors;
    PacksController mPacksController;
    FilterTypesController mTypesController;
    FilterSubtypesController mSubtypesController;
    FilterCharacteristicsController mCharacteristicsController;
    FilterVariationsController mVariationsController;
    FilterTagsController mTagsController;
    FilterDesignersController mDesignersController;
    PacksController mGridPacksController;
    bool mBrowserVisible = false;
    FilterRequest mFilterRequest;
    SqlClause mFilterClause;
    bool mRefreshing = false;
    bool mShuffle = false;
    bool mUserBanksOnly = false;
    std::function<void(bool)> mResultsShown;
    std::function<void(const PresetDataId&)> mEditedIdentityShown;
    std::atomic<bool> mScanRunning{false};
    std::atomic<bool> mRefilterRequested{false};
    std::atomic<bool> mCancelScan{false};
    // Set while the message thread waits for the scan: it refilters nothing until then, so the
    // scan's pauses for a refilter end.
    std::atomic<bool> mScanAwaited{false};
    std::atomic<bool> mFirstRefreshPending{false};
    // The background scan; it opens a connection of its own on its thread.
    std::future<void> mScanTask;
    bool mVariationsFilterShown = false;
    std::string mLastUpdateCounter = "0";
    std::string mResourcesFolder;
    std::string mFactoryPresetsRoot;
    // Set while the factory root is scanned: its files are only read.
    bool mScanReadsOnly = false;
    std::function<void(size_t)> mBatchCommitObserver;
    std::function<uint64_t()> mNowSeconds;
    // Writes of the message thread while the background scan runs: the scan runs them between
    // its batches, so the message thread never waits for the scan's write lock.
    std::mutex mDeferredWritesMutex;
    std::vector<std::function<void()>> mDeferredWrites;
    bool mScanTakesWrites = false;
    std::atomic<bool> mDeferredWritesPending{false};
    void RunOrDeferWrite(std::function<void()> write);
    // On the scan's thread; with last, later writes run where they are made.
    void RunDeferredWrites(bool last);
    std::unique_ptr<Accessibility::TextToSpeechManager> mTextToSpeech;

    // The connection of the calling thread: the scan's own on the scan's thread.
    Database& Db();
    std::vector<PresetDataId> QueryPresetIds(const std::string& conditions, const SqlValues& values);
    void AppendModeInstrumentVariation(std::ostringstream& where, SqlValues& values, int mode, uint32_t instrument);
    // Rows of the two queues, in batches of 31 when batched.
    struct PendingPresetFile;
    bool WritePendingFiles(std::vector<PendingPresetFile>& changed, std::vector<PendingPresetFile>& added,
                           const PresetDictionaries& dictionaries, bool batched, bool hidden);
    void ScanProductFolders(const std::string& root, const std::string& ownFolder, KnownPresetFiles& known,
                            bool synchronous, bool& otherChanged);

    // Distinct names of a table that presets link to through linkColumn, by lower-cased name.
    std::vector<std::string> QueryNamesUsedByPresets(const std::string& table, int mode, uint32_t instrument,
                                                     const std::string& linkColumn,
                                                     const std::string& conditionColumn, int64_t conditionValue);

    int32_t mColumn2Type = kColumnDesigner;
    int32_t mBrowseNodeKind = 0;
    size_t mSelectedRowCount = 0;
    std::function<void(int32_t)> mRowSelected;
    // Files whose variation the periodic check read again: one that stays invalid is not read
    // again every 5 s.
    std::set<std::string> mVariationsReread;
    void StorePreference(const char* name, int32_t value);
    void SelectRowInView(int32_t row);
    // Lists for the console lookups: every non-empty value of every row.
    void CollectNames(std::vector<std::string>& names, const std::string& sql, const SqlValues& values);
    bool IsRegisteredInstrument(int instrument) const;
    std::vector<std::string> RegisteredInstrumentKeys() const;
    // The periodic part of timer 0: another instance's changes, lost categories, invalid variations.
    void RunPeriodicCheck();
    // Starts the scan on its own task; timer 0 polls it.
    void StartBackgroundScan();
    // While another instance scans: once its mark reads "0" the results are refreshed and the
    // playlists started; a scanner whose process is gone, or whose mark stopped moving, is taken
    // over. True when nothing else is to be checked this time.
    bool FollowOtherScan();
    // Seconds since 1970, through the clock the tests may set.
    uint64_t Now() const;
    // On the scan's thread: keeps the mark's time moving, so that followers see a live scan.
    void TouchScanMark();
    // Set while another instance's scan is followed: its end is still to be seen.
    bool mUpdatePending = false;
    std::chrono::steady_clock::time_point mLastMarkTouch;
};
}
