// The store page of the browser: opening and closing it, the three pack lists and their
// search, the selected pack and its preset list, the audition and the stage of the selected
// pack. Every text value of a query is bound.
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"
#include "vezivarozedora/src/SoundStore/ICatalogueSource.h"
#include "vezivarozedora/src/SoundStore/IPackInfoView.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::SoundStore
{
using PresetBrowser::Database;
using PresetBrowser::SqlClause;
using PresetBrowser::SqlValues;

namespace
{
// Table alias for Purchasable_Packs that a search shares between its rank expression and
// BuildValueQuery in RefreshPackLists. Both must use the same alias, or the columns named in the
// CASE do not resolve.
constexpr const char* kSearchAlias = "pp";

// A NULL column arrives as a null pointer, from which a std::string must not be built, so it
// becomes an empty text here.
std::string Text(const char* value) { return value == nullptr ? std::string() : std::string(value); }
int32_t Number(const char* value) { return value == nullptr ? 0 : PresetBrowser::SqlText::ReadLeadingDecimal(value); }
// Exactly "1" counts as true. NULL, "0" and other spellings such as "true" give false.
bool Flag(const char* value) { return value != nullptr && std::string(value) == "1"; }

// name, description, price, base_price, is_free, preset_count, icons_folder, product_id,
// parents, baseline, is_currently_free, offer_label, discount, sound_designer
int ReadCurrentPack(void* context, int columnCount, char** values, char** /*names*/)
{
    // Values are taken by position, so this order must stay in step with the SELECT in
    // InitCurrentPresetPackInfo. A row with fewer than 14 columns leaves the pack as it was.
    if (columnCount < 14)
        return 0;
    PackInfo& pack = *static_cast<PackInfo*>(context);
    pack.mName = Text(values[0]);
    pack.mDescription = Text(values[1]);
    pack.mPrice = Text(values[2]);
    pack.mBasePrice = Text(values[3]);
    pack.mIsFree = Flag(values[4]);
    pack.mPresetCount = Number(values[5]);
    pack.mIconsFolder = Text(values[6]);
    pack.mProductId = Number(values[7]);
    pack.mParents = PackInfo::ParseParents(Text(values[8]));
    pack.mBaseline = Text(values[9]);
    pack.mIsCurrentlyFree = Flag(values[10]);
    pack.mOfferLabel = Text(values[11]);
    pack.mDiscount = Text(values[12]);
    pack.mSoundDesigner = Text(values[13]);
    return 0;
}

// name, price, base_price, is_free, is_currently_free, preset_count, icons_folder,
// product_id, baseline, discount, offer_label
int ReadPackOverview(void* context, int columnCount, char** values, char** /*names*/)
{
    // The counterpart for the SELECT in GetPackInfo, whose column order differs from the one
    // above. If several rows match, each overwrites the pack and the last one remains.
    if (columnCount < 11)
        return 0;
    PackInfo& pack = *static_cast<PackInfo*>(context);
    pack.mName = Text(values[0]);
    pack.mPrice = Text(values[1]);
    pack.mBasePrice = Text(values[2]);
    pack.mIsFree = Flag(values[3]);
    pack.mIsCurrentlyFree = Flag(values[4]);
    pack.mPresetCount = Number(values[5]);
    pack.mIconsFolder = Text(values[6]);
    pack.mProductId = Number(values[7]);
    pack.mBaseline = Text(values[8]);
    pack.mDiscount = Text(values[9]);
    pack.mOfferLabel = Text(values[10]);
    return 0;
}

int CollectDistinct(void* context, int columnCount, char** values, char** /*names*/)
{
    auto& names = *static_cast<std::vector<std::string>*>(context);
    // Appends a name the first time it is seen, so the order of the query (key_id for the
    // previews) survives; a set would sort the names instead. NULL names are skipped.
    if (columnCount >= 1 && values[0] != nullptr && std::find(names.begin(), names.end(), values[0]) == names.end())
        names.emplace_back(values[0]);
    return 0;
}

// The browser's standard columns (by position), then the playable flag.
int ReadStoreRow(void* context, int columnCount, char** values, char** /*names*/)
{
    // The highest fixed position read is 11 and the flag is taken from the end; a row of fewer
    // than 23 columns is dropped rather than misread.
    if (columnCount < 23)
        return 0;
    StoreResultListRow row;
    row.mPresetName = Text(values[1]);
    row.mTypeName = Text(values[2]);
    row.mPackName = Text(values[3]);
    row.mPresetKey = Number(values[4]);
    row.mFilePath = Text(values[5]);
    row.mSoundDesignerName = Text(values[6]);
    const int32_t instrument = Number(values[11]);
    // The id is checked as a signed number before the cast, so that -1 cannot turn into a huge
    // unsigned index. An id outside the table leaves the row without an instrument name.
    if (instrument >= 0 && static_cast<uint32_t>(instrument) < Preset::InstrumentTable::kInstrumentCount)
        row.mInstrumentName = Preset::InstrumentTable::GetInstrumentNameById(static_cast<uint32_t>(instrument));
    const char* playable = values[columnCount - 1];
    // NULL counts as playable, which matches the "playable IS NULL OR playable = 1" ordering in
    // RefreshPresetList. The two must agree, or rows shown as playable would be sorted among the
    // others.
    row.mPlayable = playable == nullptr || std::string(playable) == "1";
    static_cast<std::vector<StoreResultListRow>*>(context)->push_back(std::move(row));
    return 0;
}

// Turns a list column into an ORDER BY term over the aliases of the browser's SELECT. LOWER makes
// the order ignore case. The result goes into the SQL as text, which is possible because it is
// built from constants alone: column 2 descending gives "LOWER(iName) DESC", and an unlisted
// number falls back to the preset name.
std::string SortTerm(int32_t column, bool ascending)
{
    const std::string direction = ascending ? " ASC" : " DESC";
    switch (column)
    {
    case 1:
        return "LOWER(sdName)" + direction;
    case 2:
        return "LOWER(iName)" + direction;
    case 3:
        return "LOWER(typeName)" + direction;
    default:
        return "LOWER(pName)" + direction;
    }
}
}

SoundStoreController::SoundStoreController(std::string databasePath, std::vector<std::string> instrumentNames,
                                           Preset::IPresetManager* presetManager, const std::string& dataFolder)
    : PresetBrowserController(std::move(databasePath), std::move(instrumentNames), presetManager),
      mDataFolder(dataFolder),
      mInstrumentId(GetInstrumentKey() != 0 ? GetInstrumentKey() : Preset::InstrumentTable::kOwnInstrumentId)
{
    mPromotionsList.SetListMode(PurchasablePacksController::Promotions);
    mLatestList.SetListMode(PurchasablePacksController::Latest);
    mMainList.SetListMode(PurchasablePacksController::AllButLatest);
    // The fallback has to be settled before the two calls below, because both work in the "tmp"
    // folder under the data folder.
    if (mDataFolder.empty())
        mDataFolder = Resources::GetInstance()->GetUserDataFolder();
    // Sweeping comes before this instance makes its own download folder, so that folder is not
    // among those examined.
    SweepUnfinishedInstallations();
    CreateTemporaryDirectory();
}

SoundStoreController::~SoundStoreController()
{
    // The store's own timers and the base class's task end before the download folder is removed,
    // so that no callback runs against a folder that is gone.
    for (int id : {kCloseTimer, kRetryDownloadTimer, kInstallQueueTimer, kAuditionTimer})
        stopTimer(id);
    StopTimersAndTask();
    RemoveTemporaryDirectory();
}

void SoundStoreController::EnsureStoreLists()
{
    if (mListsReady)
        return;
    // Set before the lists are bound: Init is handed this controller, and a call that came back
    // here would otherwise start the binding again.
    mListsReady = true;
    PresetBrowser::FilterDescriptor descriptor;
    descriptor.mTable = "Purchasable_Packs";
    descriptor.mTitle = "Banks";
    descriptor.mAlias = "p";
    descriptor.mConditionColumn = "instrument_id";
    descriptor.mConditionValue = std::to_string(mInstrumentId);
    for (PurchasablePacksController* list : {&mPromotionsList, &mLatestList, &mMainList})
        list->Init(descriptor, this);
}

Database& SoundStoreController::Db() { return GetModel().GetDatabase(); }

void SoundStoreController::ReportUsage(const std::string& action, const std::string& label)
{
    // Without a preset manager the report is dropped.
    if (Preset::IPresetManager* manager = GetPresetManager())
        manager->AddUsageText(kUsageCategory, action, label, 1);
}

void SoundStoreController::timerCallback(int timerId)
{
    switch (timerId)
    {
    // CloseStore stops this timer itself, as the handlers of the retry and audition timers do, so
    // one request leads to one run.
    case kCloseTimer:
        CloseStore();
        break;
    case kRetryDownloadTimer:
        stopTimer(kRetryDownloadTimer);
        // The user may have moved on during the wait. A retry goes ahead only while the pack is
        // still at Selected; the None stage has cleared mCurrentPack, and its id of 0 would name
        // no pack.
        if (mCurrentPackStage == CurrentPackStage::Selected && mCurrentPack.mProductId != 0)
            StartDownload(mCurrentPack.mProductId, mCurrentPack.mName, mDownloadAttempts);
        break;
    case kInstallQueueTimer:
        OnInstallQueueTimer();
        break;
    case kAuditionTimer:
        OnAuditionTimer();
        break;
    default:
        PresetBrowserController::timerCallback(timerId);
    }
}

// ---- Views ----

void SoundStoreController::SetStoreComponent(ISoundStoreView* view)
{
    mStoreView = view;
    if (view == nullptr)
    {
        // The view is going away, so the lists let go of its components before anything can notify
        // them. The pack view is forgotten with it.
        for (PurchasablePacksController* list : {&mPromotionsList, &mLatestList, &mMainList})
            list->DetachComponents();
        mPackView = nullptr;
        // The components went with the editor: the next one looks them up again.
        mStoreComponentsFound = false;
        return;
    }
    EnsureStoreLists();
    const std::pair<PurchasablePacksController*, const char*> lists[] = {
        {&mPromotionsList, kPromotionsList}, {&mLatestList, kLatestList}, {&mMainList, kMainList}};
    for (const auto& [list, name] : lists)
        if (PresetBrowser::IFilterView* child = view->FindPackList(name))
        {
            list->AttachComponent(child);
            // The grid reads its pack list back for the tiles' states and clicks.
            child->BindController(list);
        }
    mStoreComponentsFound = true;
}

// ---- Opening and closing ----

void SoundStoreController::SetStoreOpen(bool open)
{
    if (!open)
    {
        // Closing is put off by 20 ms. Until the timer fires the stage, the search and the
        // selection stay as they are, and opening again within that time cancels the close through
        // the stopTimer below.
        startTimer(kCloseTimer, kCloseDelayMs);
        return;
    }
    EnsureStoreLists();
    stopTimer(kCloseTimer);
    mStoreOpen = true;
    if (!mFirstOpeningDone)
    {
        mFirstOpeningDone = true;
        // Runs at the first opening in this controller's life, and before RequestCatalogue at the
        // end, so it clears the mark on packs that were already stored and not on those a new
        // delivery brings.
        Db().Execute("UPDATE Purchasable_Packs SET is_new = 0", SqlValues{});
    }
    RefreshPackLists();

    // What comes back when the store closes.
    mSavedPresetPath.clear();
    mSavedPresetIsTemporary = false;
    mPlaylistEntryLoaded = false;
    mPlaylistEntryPath.clear();
    Preset::IPresetManager* manager = GetPresetManager();
    std::string temporaryPath;
    // An edited preset that exists only in memory has no file to return to, so it is written to a
    // temporary file. That file belongs to the store until CloseStore deletes it. If writing
    // fails, the branch below remembers a path instead.
    if (manager != nullptr && manager->IsCurrentPresetTemporary() && manager->GetPresetParamWrapper() != nullptr &&
        manager->WriteCurrentPresetToTempFile(temporaryPath))
    {
        mSavedPresetPath = temporaryPath;
        mSavedPresetIsTemporary = true;
    }
    else
    {
        // No playlists yet (a tool's browser): the browser's preset is the one.
        if (PresetBrowser::PlaylistController* playlists = FindPlaylistController())
        {
            // A playlist entry takes precedence over the browser's preset. Its path is kept twice:
            // once to load the preset again and once so that RestoreSavedPreset can put the
            // playlist back on that entry.
            const std::string entry = playlists->GetCurrentPreset().path;
            if (!entry.empty())
            {
                mPlaylistEntryLoaded = true;
                mPlaylistEntryPath = entry;
                mSavedPresetPath = entry;
            }
        }
        if (!mPlaylistEntryLoaded)
            mSavedPresetPath = GetCurrentPresetPath();
    }

    uint64_t count = 0;
    // Counts products rather than rows, so a product listed several times counts once. The view
    // gets the number as a setting, and "StoreInitializing" is 1 only for an empty catalogue.
    Db().Execute("SELECT COUNT(DISTINCT product_id) FROM Purchasable_Packs", SqlValues{}, PresetBrowser::CollectCount,
                 &count);
    if (mStoreView != nullptr)
    {
        mStoreView->SetBrowserSetting(kPacksViewedSetting, static_cast<float>(count));
        mStoreView->EmitSignal("StoreInitializing", count == 0 ? 1 : 0);
    }
    if (!mCurrentList->GetSelectedValues().empty())
        ClearCurrentSelection();
    ReportUsage("Open");
    // A delivery may come at once or later; either way it goes through DeliverCatalogue.
    if (mCatalogueSource != nullptr)
        mCatalogueSource->RequestCatalogue(*this);
}

void SoundStoreController::ClearCurrentSelection()
{
    // Refreshing the selection notifies the store, as a user's deselection would.
    mCurrentList->SetSelectedValues({}, true);
}

void SoundStoreController::CloseStore()
{
    stopTimer(kCloseTimer);
    // Going to None also empties mCurrentPack and the last selected name, so choosing the same
    // pack at the next opening counts as a new selection.
    SetCurrentPackStage(CurrentPackStage::None);
    mStoreOpen = false;
    // The lists are not rebuilt here; SetStoreOpen refreshes them at the next opening, by then
    // without the search.
    mSearchText.clear();
    if (mStoreView != nullptr)
        mStoreView->ClearSearchBox();
    if (!mCurrentList->GetSelectedValues().empty())
        ClearCurrentSelection();

    // A factory bank's preset chosen in the store stays; anything else gives way to what was
    // loaded when the store opened.
    bool keep = false;
    if (Preset::IPresetManager* manager = GetPresetManager())
    {
        const std::string& pack = manager->GetCurrentPreset().mId.mPack;
        const std::vector<std::string> listed = GetPackNames(2);
        const std::vector<std::string> user = GetPackNames(1);
        // The loaded preset stays if its pack is among GetPackNames(2) but not among
        // GetPackNames(1). A preset without a pack name, or without a manager to ask, leads to the
        // restore.
        keep = !pack.empty() && std::find(listed.begin(), listed.end(), pack) != listed.end() &&
               std::find(user.begin(), user.end(), pack) == user.end();
    }
    if (!keep && !mSavedPresetPath.empty())
        RestoreSavedPreset(mSavedPresetPath, mSavedPresetIsTemporary);
    if (mSavedPresetIsTemporary && !mSavedPresetPath.empty())
    {
        std::error_code error;
        // This has to follow the restore, which loads from that very file. The error_code overload
        // keeps a failed removal from throwing out of the timer callback.
        fs::remove(mSavedPresetPath, error);
    }
    mSavedPresetPath.clear();
    mSavedPresetIsTemporary = false;
}

void SoundStoreController::RestoreSavedPreset(const std::string& path, bool /*temporary*/)
{
    Preset::IPresetManager* manager = GetPresetManager();
    if (manager == nullptr)
        return;
    PresetBrowser::PresetLoader& loader = manager->GetPresetLoader();
    // Loading goes ahead only when the loader reports kReady; with other results the preset chosen
    // in the store remains loaded.
    if (loader.InitPresetToLoad(0, path, mInstrumentId, 0, false) == PresetBrowser::PresetLoader::kReady)
        loader.LoadPendingPreset();
    if (mPlaylistEntryLoaded)
    {
        try
        {
            GetPlaylistController().LoadItemByPresetPath(mPlaylistEntryPath, false);
        }
        catch (const std::exception& error)
        {
            // A playlist that cannot find or load its entry is logged and no more, so CloseStore
            // still reaches its clean-up of the temporary file.
            CLog::GetInstance()->Log("gui", CLog::kError, "SoundStoreController: ", error.what());
        }
    }
}

// ---- The lists ----

void SoundStoreController::SetSearchText(const std::string& text)
{
    mSearchText = text;
    RefreshPackLists();
}

void SoundStoreController::RefreshPackLists()
{
    EnsureStoreLists();
    // While a scan runs the lists are not queried, and the sections are hidden instead. A search
    // text set meanwhile is already stored in mSearchText and takes effect at the next refresh.
    if (IsScanRunning())
    {
        if (mStoreView != nullptr)
        {
            for (const char* section : {"ShowPromos", "ShowLatest", "ShowCollection"})
                mStoreView->EmitSignal(section, 0);
            mStoreView->EmitSignal("CollectionTitle", std::string("COLLECTION"));
        }
        return;
    }
    const bool searching = !mSearchText.empty();
    // A search hides the promotions and latest sections, so the main list gives up its
    // AllButLatest mode and carries the results by itself.
    mMainList.SetListMode(searching ? 0 : PurchasablePacksController::AllButLatest);
    mMainList.SetOrderPrefix(searching ? "search_found ASC" : "");

    SqlClause rank;
    SqlClause condition;
    if (searching)
    {
        const std::string pattern = Database::MakeLikePattern(mSearchText);
        std::string text = ", CASE";
        int rankValue = 1;
        // Builds a rank from the first column that matches, spaces and case ignored on the
        // column's side. A pack matching in both name and description gets 1, since CASE stops at
        // the first hit; one matching in sound_designer alone gets 3; one matching nowhere gets
        // NULL and is removed by the condition below. The column names are constants, and the
        // search text itself is bound.
        for (const char* column : {"name", "baseline", "sound_designer", "description", "parents"})
            text += std::string(" WHEN REPLACE(LOWER(") + kSearchAlias + "." + column + "), ' ', '') LIKE ? THEN " +
                    std::to_string(rankValue++);
        text += " END AS search_found";
        // One pattern for each "?" in the CASE. Adding a column to the loop above needs another
        // entry here.
        rank = SqlClause(text, {pattern, pattern, pattern, pattern, pattern});
        condition = SqlClause("search_found IS NOT NULL");
    }
    for (PurchasablePacksController* list : {&mMainList, &mPromotionsList, &mLatestList})
    {
        // All three lists get the same condition and rank, so during a search the two hidden lists
        // are narrowed as well.
        const SqlClause query = list->BuildValueQuery(condition, kSearchAlias, rank);
        list->RebuildValueList(query.mText, query.mValues);
    }

    if (mStoreView != nullptr)
    {
        if (searching)
        {
            mStoreView->EmitSignal("ShowPromos", 0);
            mStoreView->EmitSignal("ShowLatest", 0);
            mStoreView->EmitSignal("ShowCollection", 1);
            mStoreView->EmitSignal("CollectionTitle", std::string("SEARCH RESULTS"));
        }
        else
        {
            mStoreView->EmitSignal("ShowPromos", mPromotionsList.GetValues().empty() ? 0 : 1);
            mStoreView->EmitSignal("ShowLatest", mLatestList.GetValues().empty() ? 0 : 1);
            mStoreView->EmitSignal("ShowCollection", mMainList.GetValues().empty() ? 0 : 1);
            mStoreView->EmitSignal("CollectionTitle", std::string("COLLECTION"));
        }
    }
    // Comes last because the preset query is built from the current list, which has just been
    // rebuilt.
    RefreshPresetList();
}

void SoundStoreController::UpdateFilterLists(const std::string& packName)
{
    // The lists must be current before the name is looked up. A pack in the main list is selected
    // there; in AllButLatest mode a latest pack is not, and the loop moves on to the next list. If
    // no list holds the name, for instance because a search excludes it, the selection stays as it
    // was.
    RefreshPackLists();
    if (mStoreView != nullptr)
        mStoreView->EmitSignal("OpenStore", 1);
    for (PurchasablePacksController* list : {&mMainList, &mLatestList, &mPromotionsList})
    {
        const std::vector<std::string>& values = list->GetValues();
        if (std::find(values.begin(), values.end(), packName) != values.end())
        {
            list->SetSelectedValues({packName}, true);
            return;
        }
    }
}

void SoundStoreController::OnFilterChanged(PresetBrowser::SmartFilledController& filter)
{
    // The three pack lists are recognised by address and lead to the store's own handling. Other
    // filters belong to the library browser and refresh its results.
    for (PurchasablePacksController* list : {&mPromotionsList, &mLatestList, &mMainList})
        if (&filter == list)
        {
            PurchasablePackSelected(*list);
            return;
        }
    RefreshResults(true, true);
}

std::vector<std::string> SoundStoreController::GetSelectedNames(const PurchasablePacksController& list) const
{
    // The names come from a std::set and are therefore sorted: callers that take front() get the
    // alphabetically first name, not the one clicked first.
    const std::set<std::string>& selected = list.GetSelectedValues();
    return {selected.begin(), selected.end()};
}

void SoundStoreController::PurchasablePackSelected(PurchasablePacksController& list)
{
    CTiming timing("[SoundStore] PurchasablePackSelected");
    if (list.GetSelectedValues().empty())
    {
        RefreshPresetList();
        SetCurrentPackStage(CurrentPackStage::None);
        return;
    }
    if (&list != mCurrentList)
    {
        // Just one list may hold a selection. The old one is cleared without notification, because
        // a notified deselection would come back here with an empty list and reset the stage to
        // None.
        mCurrentList->SetSelectedValues({}, false);
        mCurrentList = &list;
    }
    // With the store closed a selection has no page to act on, so it is taken back silently.
    if (!mStoreOpen)
    {
        list.SetSelectedValues({}, false);
        return;
    }
    const std::vector<std::string> names = GetSelectedNames(list);
    if (!names.empty() && names.front() != mLastSelectedPackName)
    {
        mLastSelectedPackName = names.front();
        ReportUsage("Selected", mLastSelectedPackName);
        LoadTestPack();
        // The pack's details are read before the stage changes, because SetCurrentPackStage ends
        // in RefreshCurrentPackState, which does nothing while the product id is 0.
        InitCurrentPresetPackInfo();
        SetCurrentPackStage(CurrentPackStage::Selected);
        RefreshPresetList();
        if (mStoreView != nullptr)
        {
            mStoreView->ShowPackPage();
            mStoreView->SelectFirstPreset();
        }
        // Last, since it may start a download or go through several stages at once; by then the
        // page and the preset rows are already shown.
        AdvanceCurrentPack();
        return;
    }
    // The same pack was selected again: rows and page are refreshed, but the stage stays, so a
    // download in progress is not started over.
    RefreshPresetList();
    if (mStoreView != nullptr)
    {
        mStoreView->ShowPackPage();
        mStoreView->SelectFirstPreset();
    }
}

void SoundStoreController::InitCurrentPresetPackInfo()
{
    CTiming timing("[SoundStore] InitCurrentPresetPackInfo");
    // Starts from an empty record so that nothing of the previous pack, such as its preview names,
    // survives when the new one has no value for it.
    mCurrentPack = PackInfo();
    const std::vector<std::string> names = GetSelectedNames(*mCurrentList);
    if (names.empty())
        return;
    Db().Execute("SELECT name, description, price, base_price, is_free, preset_count, icons_folder, product_id, "
                 "parents, baseline, is_currently_free, offer_label, discount, sound_designer FROM Purchasable_Packs "
                 "WHERE name = ? AND instrument_id = ?",
                 {names.front(), int64_t{mInstrumentId}}, ReadCurrentPack, &mCurrentPack);
    // Depends on the product id that the query above has just filled in, so the two cannot be
    // swapped.
    Db().Execute("SELECT DISTINCT name FROM Purchasable_Packs_Preview WHERE product_id = ? ORDER BY key_id",
                 {int64_t{mCurrentPack.mProductId}}, CollectDistinct, &mCurrentPack.mPreviewNames);
    mCurrentPack.mState = GetPackState(mCurrentPack.mProductId);
}

PackInfo SoundStoreController::GetPackInfo(const std::string& name)
{
    PackInfo pack;
    Db().Execute("SELECT name, price, base_price, is_free, is_currently_free, preset_count, icons_folder, product_id, "
                 "baseline, discount, offer_label FROM Purchasable_Packs WHERE name = ? AND instrument_id = ?",
                 {name, int64_t{mInstrumentId}}, ReadPackOverview, &pack);
    // The state lives in memory and not in the catalogue. A pack without an entry keeps the
    // default that PackInfo starts with.
    if (mPackStates.count(pack.mProductId) != 0)
        pack.mState = mPackStates.at(pack.mProductId);
    return pack;
}

std::string SoundStoreController::GetPackName(int32_t productId)
{
    std::string name;
    Db().ExecuteCollect("SELECT name FROM Purchasable_Packs WHERE product_id = ? AND instrument_id = ?",
                        {int64_t{productId}, int64_t{mInstrumentId}}, name);
    return name;
}

int32_t SoundStoreController::GetProductId(const std::string& name)
{
    std::string id;
    Db().ExecuteCollect("SELECT product_id FROM Purchasable_Packs WHERE name = ? AND instrument_id = ?",
                        {name, int64_t{mInstrumentId}}, id);
    return PresetBrowser::SqlText::ReadLeadingDecimal(id);
}

std::string SoundStoreController::GetPresetComment(const std::string& presetPath)
{
    std::string comment;
    Db().ExecuteCollect("SELECT comment FROM Preset_Id WHERE file_path = ?", {pathutils::ToUtf8Path(presetPath, true)},
                        comment);
    return comment;
}

// ---- The preset list ----

SqlClause SoundStoreController::GetVisibilityCondition(bool refilterMode)
{
    // The plain condition applies outside the store, when refiltering and when there is no usable
    // download folder. Otherwise hidden presets are also let through if their file lies inside
    // that folder.
    SqlClause plain(GetVisibilityClause(refilterMode));
    if (!mStoreOpen || refilterMode || mTemporaryDirectory.empty())
        return plain;
    std::error_code error;
    // A folder that does not exist is no error to std::filesystem::exists, so that case takes the
    // quiet return further down; the log entry is for real failures such as denied access.
    const bool exists = fs::exists(mTemporaryDirectory, error) && fs::is_directory(mTemporaryDirectory, error);
    if (error)
    {
        CLog::GetInstance()->Log("init", CLog::kError, "SoundStoreController: temporary directory error: ",
                                 error.message());
        return plain;
    }
    if (!exists)
        return plain;
    // A prefix test, not LIKE: the folder's name may hold "%" or "_".
    const std::string prefix = pathutils::ToUtf8Path(mTemporaryDirectory.string(), true) + "/";
    return SqlClause("(pi.hide_in_browser = 0 OR substr(pi.file_path, 1, length(?)) = ?)", {prefix, prefix});
}

void SoundStoreController::SetPresetListSort(int32_t column, bool ascending)
{
    // Out-of-range columns are pulled to the nearest valid one, so -1 sorts like 0 and 9 like 3.
    mSortColumn = std::clamp(column, 0, 3);
    mSortAscending = ascending;
    RefreshPresetList();
}

void SoundStoreController::RefreshPresetList()
{
    if (IsScanRunning())
        return;
    EnsureStoreLists();
    if (mCurrentList->GetSelectedValues().empty())
    {
        if (mStoreView != nullptr)
            mStoreView->SetRows({});
        return;
    }
    // The playable column has to be the last one selected, because ReadStoreRow finds it at
    // columnCount - 1.
    SqlClause query = BuildSelectHead(
        "", true, std::string(", ") + PurchasablePacksController::kPlayableAlias + ".value AS playable");
    query.Append(BuildStandardJoins());

    std::string condition;
    std::string joins;
    SqlValues listValues;
    mCurrentList->BuildWhereClause(" OR ", condition, joins, listValues);
    // Joins go into the text before WHERE. In the WHERE part the list's condition comes first and
    // the visibility condition second, and their bound values follow in that same order; changing
    // one order without the other would bind values to the wrong "?".
    query.mText += joins;
    SqlClause where;
    where.AppendCondition(SqlClause(condition, listValues));
    where.AppendCondition(GetVisibilityCondition(false));
    query.Append(where);
    const std::string playableFirst = "(playable IS NULL OR playable = 1) DESC";
    // The test yields 1 or 0, so DESC puts playable presets on top. By name they lead the whole
    // list: "(playable IS NULL OR playable = 1) DESC, LOWER(pName) ASC". For other columns the
    // chosen column leads, and playability decides among equal values, as in "LOWER(typeName)
    // DESC, (playable IS NULL OR playable = 1) DESC".
    query.mText += " ORDER BY " + (mSortColumn == 0 ? playableFirst + ", " + SortTerm(0, mSortAscending)
                                                    : SortTerm(mSortColumn, mSortAscending) + ", " + playableFirst);

    std::vector<StoreResultListRow> rows;
    Db().Execute(query.mText, query.mValues, ReadStoreRow, &rows);
    if (mStoreView != nullptr)
        mStoreView->SetRows(rows);
}

// ---- Audition ----

int SoundStoreController::SelectNextResult()
{
    MoveAuditionSelection(1);
    return -1;
}

int SoundStoreController::SelectPreviousResult()
{
    MoveAuditionSelection(-1);
    return -1;
}

void SoundStoreController::StepNext(bool /*presetsOnly*/) { SelectNextResult(); }
void SoundStoreController::StepPrevious(bool /*presetsOnly*/) { SelectPreviousResult(); }

void SoundStoreController::MoveAuditionSelection(int step)
{
    if (!mStoreOpen || mStoreView == nullptr)
        return;
    const int rows = static_cast<int>(mStoreView->GetRows().size());
    const int current = mStoreView->GetSelectedRow();
    // Stays at -1 when there is nowhere to go. With 5 rows, a step forward from no selection gives
    // row 0 and from row 4 gives 5, which is refused below; a step back from row 0 or from no
    // selection keeps -1. The selection does not wrap.
    int next = -1;
    if (step > 0)
        next = current < 0 ? 0 : current + 1;
    else if (current > 0)
        next = current - 1;
    if (next < 0 || next >= rows)
        return;
    mStoreView->SelectRow(next);
    mStoreView->SelectionChanged(next);
    // The preset is loaded by the timer and not here, so stepping quickly through the list does
    // not load each row on the way.
    startTimer(kAuditionTimer, kAuditionMs);
}

void SoundStoreController::OnAuditionTimer()
{
    stopTimer(kAuditionTimer);
    if (mStoreView == nullptr)
        return;
    // The selection is read again when the timer fires, and the row is checked against the present
    // rows, because the list may have been refreshed or shortened during the second in between.
    const int row = mStoreView->GetSelectedRow();
    const std::vector<StoreResultListRow>& rows = mStoreView->GetRows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // A copy, so that the path stays valid whatever the view does to its rows during the two calls
    // below.
    const StoreResultListRow chosen = rows[static_cast<size_t>(row)];
    if (!chosen.mPlayable || chosen.mFilePath.empty())
        return;
    mStoreView->SelectRow(row);
    LoadPresetFromPath(0, chosen.mFilePath, 3);
}

// ---- Stage of the current pack ----

void SoundStoreController::SetCurrentPackStage(CurrentPackStage stage)
{
    // Setting the same stage again does nothing, which keeps signals from repeating.
    if (stage == mCurrentPackStage)
        return;
    const CurrentPackStage old = mCurrentPackStage;
    mCurrentPackStage = stage;
    // Downloading followed by PreviewReady does not yet end the download display; the signal
    // follows when PreviewReady is left. A download that goes back to Selected or to None ends it
    // at once.
    const bool downloadEnds = old == CurrentPackStage::PreviewReady ||
                              (old == CurrentPackStage::Downloading && stage != CurrentPackStage::PreviewReady);
    if (downloadEnds && mStoreView != nullptr)
        mStoreView->EmitSignal("PackDownloading", 0);
    if (stage == CurrentPackStage::Downloading)
    {
        if (mPackView != nullptr)
            mPackView->StopProgress();
        if (mStoreView != nullptr)
            mStoreView->EmitSignal("PackDownloading", 1);
    }
    if (stage == CurrentPackStage::None)
    {
        mCurrentPack = PackInfo();
        // Forgetting the name lets the same pack be selected anew; otherwise
        // PurchasablePackSelected would take it for a repeated click and never advance it.
        mLastSelectedPackName.clear();
    }
    if (mPackView != nullptr)
        mPackView->ShowStage(stage);
    RefreshCurrentPackState();
}

// Moves the pack through as many stages as the files on disk allow. With files present, a selected
// pack passes PreviewReady and reaches ReadyToInstall in one call, and goes on to Installed if its
// preset file is in the presets folder. Without files it asks for a download and stops. None,
// Downloading and Installed have no step here and return.
void SoundStoreController::AdvanceCurrentPack()
{
    for (;;)
    {
        switch (mCurrentPackStage)
        {
        case CurrentPackStage::Selected:
            if (!CurrentPackFilesAvailable())
            {
                StartDownload(mCurrentPack.mProductId, mCurrentPack.mName, 1);
                return;
            }
            SetCurrentPackStage(CurrentPackStage::PreviewReady);
            break;
        case CurrentPackStage::PreviewReady:
            SetCurrentPackStage(CurrentPackStage::ReadyToInstall);
            break;
        case CurrentPackStage::ReadyToInstall:
            if (IsCurrentPackInstalled())
            {
                // Temporary copies are given up only after the installed preset file has been
                // found, and database entries for files that no longer exist are cleared before
                // the stage is announced.
                RemoveTemporaryCopies(mCurrentPack.mName);
                RemoveMissingPresetFiles();
                SetCurrentPackStage(CurrentPackStage::Installed);
                mInstallRequested = false;
            }
            else if (mInstallRequested)
                InstallCurrentPack();
            return;
        default:
            return;
        }
    }
}

bool SoundStoreController::IsCurrentPackDownloaded()
{
    // The name becomes part of a path, so one with a separator or ".." is refused before the path
    // is built. A file system error counts as not downloaded.
    if (!IsPlainPackName(mCurrentPack.mName))
        return false;
    std::error_code error;
    return fs::is_regular_file(GetDownloadFolder(mCurrentPack.mName) / "Presets" / (mCurrentPack.mName + ".json"),
                               error);
}

bool SoundStoreController::IsCurrentPackInstalled()
{
    // The test pack counts as installed without a file, provided both its id and its name match.
    if (mCurrentPack.mProductId == PackInfo::kTestPackId && mCurrentPack.mName == PackInfo::kTestPackName)
        return true;
    if (!IsPlainPackName(mCurrentPack.mName))
        return false;
    std::error_code error;
    return fs::is_regular_file(GetPresetsFolder() / (mCurrentPack.mName + ".json"), error);
}

bool SoundStoreController::CurrentPackFilesAvailable()
{
    const bool downloaded = IsCurrentPackDownloaded();
    // The downloaded copy is looked for first and wins if both exist. Its presets are entered as
    // hidden, and GetVisibilityCondition shows them while the store is open; those of an installed
    // pack are entered as visible.
    const bool installed = !downloaded && IsCurrentPackInstalled();
    if (!downloaded && !installed)
        return false;
    if (GetModel().GetRows().empty())
        AddPackPresetsToDB(mCurrentPack.mProductId, downloaded);
    return true;
}

std::string SoundStoreController::FindPackOfStorePreset(const std::string& presetName)
{
    std::string pack;
    GetModel().GetDatabase().ExecuteCollect(
        "SELECT Purchasable_Packs.name FROM Purchasable_Packs JOIN Purchasable_Packs_Presets ON "
        "Purchasable_Packs_Presets.product_id = Purchasable_Packs.product_id WHERE "
        "Purchasable_Packs_Presets.name = ? LIMIT 1",
        {presetName}, pack);
    return pack;
}

void SoundStoreController::OnPackButtonClicked(const std::string& packName)
{
    const int32_t id = GetProductId(packName);
    // Clicks act on packs in the NotInstalled state alone, so a second click on a pack in another
    // state starts nothing.
    if (GetPackState(id) == NotInstalled)
        InstallPack(id, packName);
}

void SoundStoreController::OnPackActionClicked()
{
    if (mCurrentPack.mState == NotInstalled)
        InstallCurrentPack();
}

// ---- Pack states ----

int SoundStoreController::GetPackState(int32_t productId) const
{
    const auto found = mPackStates.find(productId);
    return found == mPackStates.end() ? NotInstalled : found->second;
}

void SoundStoreController::SetPackState(int32_t productId, int state)
{
    const int old = GetPackState(productId);
    // Needed because GetPackState answers NotInstalled for a missing entry too. If the first
    // report for the current pack is NotInstalled, old and new are equal, and without this flag
    // the view would never be told.
    const bool known = mPackStates.count(productId) != 0;
    mPackStates[productId] = state;
    if (productId != 0 && productId == mCurrentPack.mProductId && (!known || old != state))
    {
        mCurrentPack.mState = state;
        if (mPackView != nullptr)
        {
            mPackView->ShowPackState(state);
            mPackView->ShowStage(mCurrentPackStage);
        }
    }
    // The lists keep states by pack name, so the id is translated first. They are told even when
    // the state is unchanged.
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&mMainList, &mPromotionsList, &mLatestList})
        list->SetPackState(name, state);
}

void SoundStoreController::RefreshPackState(int32_t productId)
{
    // The current pack takes its state from its stage; for other packs the files decide, through
    // IsPackInstalled.
    if (productId != 0 && productId == mCurrentPack.mProductId)
        RefreshCurrentPackState();
    else
        SetPackState(productId, IsPackInstalled(productId) ? Installed : NotInstalled);
}

void SoundStoreController::RefreshCurrentPackState()
{
    // Without a current pack there is no entry to update; SetCurrentPackStage(None) arrives here
    // right after emptying mCurrentPack.
    if (mCurrentPack.mProductId == 0 || mCurrentPackStage == CurrentPackStage::None)
        return;
    SetPackState(mCurrentPack.mProductId,
                 mCurrentPackStage == CurrentPackStage::Installed ? Installed : NotInstalled);
}
}
