#pragma once

#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/Services/IPackStore.h"
#include "vezivarozedora/src/SoundStore/CurrentPackStage.h"
#include "vezivarozedora/src/SoundStore/PackInfo.h"
#include "vezivarozedora/src/SoundStore/PurchasablePacksController.h"
#include "vezivarozedora/src/SoundStore/StoreResultListRow.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundStore
{
class ICatalogueSource;
class IPackInfoView;
class IPackTransport;
class PackInstallJournal;
class ISoundStoreView;

// The preset browser of an instrument whose sound store is enabled: the whole browser, plus a
// catalogue of preset packs in the preset database, three pack lists with a text search, the
// selected pack's details and presets to audition, and the download of packs into a folder of
// this instance. Message thread only: the views, the timers and the transport's reports all
// arrive there.
class SoundStoreController : public PresetBrowser::PresetBrowserController, public IPackStore
{
public:
    static constexpr int kCloseTimer = 3;
    static constexpr int kRetryDownloadTimer = 4;
    static constexpr int kInstallQueueTimer = 6;
    static constexpr int kAuditionTimer = 7;
    static constexpr int kCloseDelayMs = 20;
    static constexpr int kRetryDownloadMs = 500;
    static constexpr int kInstallQueueMs = 50;
    static constexpr int kAuditionMs = 1000;
    static constexpr const char* kPromotionsList = "Sound Banks Promos List";
    static constexpr const char* kLatestList = "Sound Banks Latest List";
    static constexpr const char* kMainList = "Sound Banks List";
    static constexpr const char* kPacksViewedSetting = "Pref_SoundStore_PacksViewedCount";
    static constexpr const char* kUsageCategory = "Store";

    // dataFolder holds "tmp", where this instance's download folder is made; empty: the parent
    // of the resources folder.
    SoundStoreController(std::string databasePath, std::vector<std::string> instrumentNames,
                         Preset::IPresetManager* presetManager = nullptr, const std::string& dataFolder = {});
    ~SoundStoreController() override;

    void timerCallback(int timerId) override;
    // While the store is open it also shows the hidden presets of the download folder.
    PresetBrowser::SqlClause GetVisibilityCondition(bool refilterMode) override;
    bool IsStoreViewActive() const override { return IsStoreActive(); }

    // ---- Views and transport (not owned) ----
    void SetStoreComponent(ISoundStoreView* view);
    ISoundStoreView* GetStoreComponent() const { return mStoreView; }
    void SetPackView(IPackInfoView* view) { mPackView = view; }
    IPackInfoView* GetPackView() const { return mPackView; }
    // Whether a store view found its components; a store view bound to nothing clears it.
    bool AreStoreComponentsFound() const { return mStoreComponentsFound; }
    void SetStoreComponentsFound(bool found) { mStoreComponentsFound = found; }
    void SetPackTransport(IPackTransport* transport) { mTransport = transport; }
    IPackTransport* GetPackTransport() const { return mTransport; }
    // Asked for the catalogue at every opening of the store.
    void SetCatalogueSource(ICatalogueSource* source) { mCatalogueSource = source; }
    ICatalogueSource* GetCatalogueSource() const { return mCatalogueSource; }
    // Where a pack's "Samples" go; without one they stay in the download folder. What an
    // unfinished installation left in a samples folder is taken back once it is known.
    void SetSamplesFolder(const std::filesystem::path& folder);
    // The folder a pack's "Samples" are installed under (the samples folder's parent); empty
    // without a samples folder.
    std::filesystem::path GetPackInstallFolder() const
    {
        return mSamplesFolder.empty() ? std::filesystem::path() : mSamplesFolder.parent_path();
    }

    // ---- The store page ----
    void SetStoreOpen(bool open);
    // A library view was entered: the page is no longer the store's.
    void LeaveStorePage() override { mStoreOpen = false; }
    bool IsStoreOpen() const { return mStoreOpen; }
    bool IsStoreActive() const { return mStoreView != nullptr && mStoreOpen; }
    void SetSearchText(const std::string& text);
    const std::string& GetSearchText() const { return mSearchText; }
    void RefreshPackLists();
    // Shows the store with the named pack selected in the first list holding it.
    void UpdateFilterLists(const std::string& packName);
    void OnFilterChanged(PresetBrowser::SmartFilledController& filter);
    void PurchasablePackSelected(PurchasablePacksController& list);
    void InitCurrentPresetPackInfo();

    PurchasablePacksController& GetPromotionsList() { return mPromotionsList; }
    PurchasablePacksController& GetLatestList() { return mLatestList; }
    PurchasablePacksController& GetMainList() { return mMainList; }
    PurchasablePacksController& GetCurrentList() { return *mCurrentList; }

    // ---- Catalogue reads ----
    PackInfo GetPackInfo(const std::string& name);
    std::string GetPackName(int32_t productId);
    int32_t GetProductId(const std::string& name);
    std::string GetPresetComment(const std::string& presetPath);

    // ---- Catalogue writes: what a catalogue source calls ----
    void StorePackRecord(const PackInfo& record);
    void UpdatePackRecord(const PackInfo& record);
    void PruneCatalogue(const std::vector<int32_t>& productIds);
    void LoadTestPack();
    // One delivery: every entry stored, the rest pruned, the lists refreshed, the current pack
    // advanced. Entries whose names cannot be a folder name, or that take the test pack's
    // name or id, are refused and logged.
    void DeliverCatalogue(const std::vector<PackInfo>& entries);
    // A name that makes one folder name of its own: not empty, no separator, not "." or "..",
    // no control character.
    static bool IsPlainPackName(const std::string& name);

    // ---- The store's preset list and its audition ----
    void SetPresetListSort(int32_t column, bool ascending);
    void RefreshPresetList();
    // Each moves the selection one row and schedules the audition; -1.
    int SelectNextResult();
    int SelectPreviousResult();
    // The buttons step the store's list while it is open.
    void StepNext(bool presetsOnly) override;
    void StepPrevious(bool presetsOnly) override;

    // ---- The current pack ----
    const PackInfo& GetCurrentPack() const { return mCurrentPack; }
    CurrentPackStage GetCurrentPackStage() const { return mCurrentPackStage; }
    void SetCurrentPackStage(CurrentPackStage stage);
    void AdvanceCurrentPack();
    bool CurrentPackFilesAvailable();
    bool IsCurrentPackDownloaded();
    bool IsCurrentPackInstalled();
    bool IsInstallRequested() const { return mInstallRequested; }
    void OnPackButtonClicked(const std::string& packName) override;
    std::string FindPackOfStorePreset(const std::string& presetName) override;
    void OnPackActionClicked();

    // ---- Pack states ----
    void SetPackState(int32_t productId, int state);
    void RefreshPackState(int32_t productId);
    void RefreshCurrentPackState();
    // NotInstalled for a pack without an entry.
    int GetPackState(int32_t productId) const;

    // ---- Downloads and the download folder ----
    std::string MakeTemporaryDirectoryPath();
    void CreateTemporaryDirectory();
    void EnsureTemporaryDirectory();
    void RemoveTemporaryDirectory();
    // Takes back what installations of instances that are gone (killed, crashed) left in the
    // presets, shared and samples folders, and removes their download folders. Folders of
    // running instances are locked and left alone.
    void SweepUnfinishedInstallations();
    const std::filesystem::path& GetTemporaryDirectory() const { return mTemporaryDirectory; }
    std::filesystem::path GetPresetsFolder() const;
    std::filesystem::path GetSharedFolder() const;
    bool IsPackInstalled(int32_t productId);
    bool IsPackDownloaded(int32_t productId);
    void StartDownload(int32_t productId, const std::string& name, int furtherAttempts);
    void SetDownloadActive(int32_t productId, bool running);
    void SetDownloadProgress(int32_t productId, float fraction);
    void OnDownloadFinished(int32_t productId, bool success);
    bool IsDownloadRunning(int32_t productId) const;
    const std::map<int32_t, int>& GetDownloadsRunning() const { return mDownloadsRunning; }
    const std::deque<int32_t>& GetInstallQueue() const { return mInstallQueue; }
    int GetDownloadAttempts() const { return mDownloadAttempts; }
    // Enters the pack's presets found in its download folder, or in the presets folder once
    // installed.
    void AddPackPresetsToDB(int32_t productId, bool hidden);
    // What a copy does with a file already at its target.
    enum class ExistingFile
    {
        Replace,
        // Left as it is, and logged: an installation never replaces a file it did not bring.
        Keep,
    };
    // Copies the file or folder into the folder: folders merge, files replace (or are kept);
    // links and other special entries are skipped and logged. With a journal, every file and
    // folder the copy creates is listed there first (one the journal refuses is not created).
    static bool CopyRecursive(const std::filesystem::path& source, const std::filesystem::path& destinationFolder,
                              ExistingFile existing = ExistingFile::Replace, PackInstallJournal* journal = nullptr);
    static bool CopyFolderContents(const std::filesystem::path& source, const std::filesystem::path& destination,
                                   ExistingFile existing = ExistingFile::Replace,
                                   PackInstallJournal* journal = nullptr);
    // Where the transport keeps a pack's archive and unpacking folder while it downloads: beside
    // the temporary directory, one folder per product id, so no pack's name can meet them.
    static std::filesystem::path GetWorkFolderRoot(const std::filesystem::path& temporaryDirectory);
    static std::filesystem::path GetWorkFolder(const std::filesystem::path& downloadFolder, int32_t productId);

    // ---- Installation ----
    void InstallPack(int32_t productId, const std::string& name);
    void InstallCurrentPack();
    // Copies the downloaded pack into the user's folders. When its presets cannot all be copied
    // the result is false and what the copy created there is removed again.
    bool InstallPackFiles(const std::string& name);

protected:
    // Restores the preset saved when the store opened; overridable for hosts without a loader.
    virtual void RestoreSavedPreset(const std::string& path, bool temporary);
    void ReportUsage(const std::string& action, const std::string& label = {});

private:
    // The data folder's "tmp", which holds every instance's download folder and journals.
    std::filesystem::path GetTemporaryFolder() const;
    // The folders an installation writes into, by their journal words.
    std::vector<std::pair<std::string, std::filesystem::path>> GetInstallFolders() const;
    void LockTemporaryDirectory();
    void UnlockTemporaryDirectory();
    // The lists read the database, which opens on first use: they are bound then.
    void EnsureStoreLists();
    void CloseStore();
    // Clears the current list's selection and lets the store follow, as a user's deselect.
    void ClearCurrentSelection();
    void MoveAuditionSelection(int step);
    void OnAuditionTimer();
    void OnInstallQueueTimer();
    std::vector<std::string> GetSelectedNames(const PurchasablePacksController& list) const;
    std::filesystem::path GetDownloadFolder(const std::string& name) const;
    void RemoveTemporaryCopies(const std::string& name);
    PresetBrowser::Database& Db();

    PurchasablePacksController mPromotionsList;
    PurchasablePacksController mLatestList;
    PurchasablePacksController mMainList;
    ISoundStoreView* mStoreView = nullptr;
    IPackInfoView* mPackView = nullptr;
    IPackTransport* mTransport = nullptr;
    ICatalogueSource* mCatalogueSource = nullptr;
    bool mStoreComponentsFound = false;
    bool mStoreOpen = false;
    bool mFirstOpeningDone = false;
    std::string mSearchText;
    std::string mSavedPresetPath;
    bool mPlaylistEntryLoaded = false;
    std::string mPlaylistEntryPath;
    bool mSavedPresetIsTemporary = false;
    PurchasablePacksController* mCurrentList = &mMainList;
    std::string mLastSelectedPackName;
    PackInfo mCurrentPack;
    CurrentPackStage mCurrentPackStage = CurrentPackStage::None;
    bool mInstallRequested = false;
    int mDownloadAttempts = 1;
    std::map<int32_t, int> mDownloadsRunning;
    std::deque<int32_t> mInstallQueue;
    std::map<int32_t, int> mPackStates;
    int32_t mSortColumn = 0;
    bool mSortAscending = true;
    std::filesystem::path mTemporaryDirectory;
    // Held (flock) for the instance's life, so that no other instance takes the folder for one
    // whose owner is gone.
    int mTemporaryDirectoryLock = -1;
    std::string mDataFolder;
    std::filesystem::path mSamplesFolder;
    uint32_t mInstrumentId;
    bool mListsReady = false;
};
}
