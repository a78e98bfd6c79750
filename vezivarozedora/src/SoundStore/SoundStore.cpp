/*
 * Ties the store page to the controller in both directions. The constructor registers signals and
 * slots by name; once the GUI is built, the page looks up its components, attaches its listeners
 * and hands itself to the controller. After that, table clicks, sort changes and search text go to
 * the controller, while rows, selection and page changes come in through the ISoundStoreView
 * methods. A lookup can give null, so methods test a component before using it and otherwise skip
 * that work, or keep the rows aside when there is no table.
 */
#include "vezivarozedora/src/SoundStore/SoundStore.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/SoundStore/PackInfoViewer.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <cstdint>

namespace Velmora::VeziVarozedOra::SoundStore
{
using namespace DeclarativeUI;

SoundStore::SoundStore(const std::string& name, SoundStoreController& store)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mStore(store)
{
    // EmitSignal compares against these same names, so a signal renamed here has to be renamed
    // there too.
    RegisterSignal("PackDownloading", &mPackDownloading);
    RegisterSignal("StoreInitializing", &mStoreInitializing);
    RegisterSignal("ShowPackPage", &mShowPackPage);
    RegisterSignal("ShowPromos", &mShowPromos);
    RegisterSignal("ShowLatest", &mShowLatest);
    RegisterSignal("ShowCollection", &mShowCollection);
    RegisterSignal("CollectionTitle", &mCollectionTitle);
    RegisterSignal("OpenStore", &mOpenStore);
    RegisterSignal("CloseStore", &mCloseStore);
    RegisterSlot<e_void_int>("SoundStoreOpened", [this](int open) { OnStoreOpened(open); });
    RegisterSlot<e_void_string>("FilterBanks", [this](const std::string& text) { mStore.SetSearchText(text); });
}

SoundStore::~SoundStore()
{
    // The pointer is null if the table was destroyed first, so the listener is removed only from a
    // living table.
    if (StoreResultList* table = mPresetTable.getComponent())
        table->RemoveListener(this);
    if (StoreResultListHeader* header = mPresetTableHeader.getComponent())
        header->RemoveListener(this);
    // The controller lets go of this page and of its grids; a later page binds again.
    if (mStore.GetStoreComponent() == this)
        mStore.SetStoreComponent(nullptr);
    mPackDownloading.disconnect_all_slots();
    mStoreInitializing.disconnect_all_slots();
    mShowPackPage.disconnect_all_slots();
    mShowPromos.disconnect_all_slots();
    mShowLatest.disconnect_all_slots();
    mShowCollection.disconnect_all_slots();
    mCollectionTitle.disconnect_all_slots();
    mOpenStore.disconnect_all_slots();
    mCloseStore.disconnect_all_slots();
}

std::unique_ptr<SmartComponent> SoundStore::Create(const WidgetRequest& request)
{
    Preset::IPresetManager* presets = request.mBuilder.GetPresetManager();
    // A dynamic_cast of null gives null, so a missing preset manager, a missing controller and a
    // controller of another kind all end in the same refusal.
    auto* store = presets != nullptr ? dynamic_cast<SoundStoreController*>(presets->FindBrowserController()) : nullptr;
    if (store == nullptr)
        throw CException(kRefusal, __FILE__, __LINE__);
    return std::make_unique<SoundStore>(request.mComponentName, *store);
}

void SoundStore::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    FindStoreComponents(DocumentRoot());
}

void SoundStore::FindStoreComponents(SmartComponent& root)
{
    // The flag is kept by the controller, not by the page: a second page that finds it set returns
    // here with its own pointers still null and no listeners attached.
    if (mStore.AreStoreComponentsFound())
        return;
    mStore.SetStoreComponentsFound(true);

    mStore.SetPackView(dynamic_cast<PackInfoViewer*>(FindChild(kPackView, true)));
    mHomePage = FindChild(kHomePage, true);
    mBrowsePage = FindChild(kBrowsePage, true);
    mLibraryPage = FindChild(kLibraryPage, true);
    mPackPage = FindChild(kPackPage, true);
    mNewPackIcon = dynamic_cast<Button*>(root.FindChild(kNewPackIcon, true));
    // Needs mNewPackIcon from the line above; run any earlier, it would find null and could not
    // show the mark.
    UpdateNewPackMark();

    mSearchBar = dynamic_cast<PresetBrowser::SmartSearchBar*>(root.FindChild(kSearchBar, true));
    mCommentContainer = FindChild(kCommentContainer, true);
    mCommentLabel = FindChild(kCommentLabel, true);
    mPresetTable = dynamic_cast<StoreResultList*>(FindChild(kPresetTable, true));
    if (StoreResultList* table = mPresetTable.getComponent())
        table->AddListener(this);
    mPresetTableHeader = dynamic_cast<StoreResultListHeader*>(FindChild(kPresetTableHeader, true));
    if (StoreResultListHeader* header = mPresetTableHeader.getComponent())
        header->AddListener(this);
    mPackGridViewport = dynamic_cast<ZoomableComponent*>(FindChild(kPackGridViewport, true));
    // A missing viewport is only logged, and the binding goes on without it.
    if (mPackGridViewport == nullptr)
        CLog::GetInstance()->Log("browser", CLog::kWarning, "No ZoomableComponent named 'Sound Banks Viewport' found");
    // Comes last, so the controller receives a page whose pointers and listeners are already in
    // place.
    mStore.SetStoreComponent(this);
}

// Compares the number of distinct products in the database with the number stored in the settings.
// With 12 stored and 14 found the icon is shown; with 14 stored it is left as it is. This method
// neither hides the icon nor changes a number already stored.
void SoundStore::UpdateNewPackMark()
{
    uint64_t count = 0;
    mStore.GetModel().GetDatabase().Execute("SELECT COUNT(DISTINCT product_id) FROM Purchasable_Packs",
                                            PresetBrowser::SqlValues{}, PresetBrowser::CollectCount, &count);
    Preset::IPresetManager* presets = mStore.GetPresetManager();
    if (presets == nullptr)
        return;
    float viewed = 0.0f;
    // With nothing stored yet, the present count becomes the starting point and no mark is shown.
    // Settings are floats, so both numbers are compared as whole signed integers.
    if (!presets->GetStoredValue(SoundStoreController::kPacksViewedSetting, viewed))
        presets->SetStoredValue(SoundStoreController::kPacksViewedSetting, static_cast<float>(count), true);
    else if (static_cast<int64_t>(viewed) < static_cast<int64_t>(count) && mNewPackIcon != nullptr)
        mNewPackIcon->setVisible(true);
}

void SoundStore::OnStoreOpened(int open)
{
    // Opening the store takes the mark off the button; closing it leaves the mark alone. The
    // stored count is not changed here.
    if (open != 0 && mNewPackIcon != nullptr && mNewPackIcon->isVisible())
        mNewPackIcon->setVisible(false);
    mStore.SetStoreOpen(open != 0);
}

// ---- Signals ----

void SoundStore::EmitSignal(const std::string& name, int value)
{
    // A name outside this chain has no effect. That includes "CollectionTitle", which carries text
    // and is sent by the other overload.
    if (name == "PackDownloading")
        mPackDownloading(value);
    else if (name == "StoreInitializing")
        mStoreInitializing(value);
    else if (name == "ShowPromos")
        mShowPromos(value);
    else if (name == "ShowLatest")
        mShowLatest(value);
    else if (name == "ShowCollection")
        mShowCollection(value);
    // The page signals carry nothing.
    else if (name == "ShowPackPage")
        mShowPackPage();
    else if (name == "OpenStore")
        mOpenStore();
    else if (name == "CloseStore")
        mCloseStore();
}

void SoundStore::EmitSignal(const std::string& name, const std::string& text)
{
    if (name == "CollectionTitle")
        mCollectionTitle(text);
}

void SoundStore::ShowMainSection(int show, bool searching)
{
    // The number is passed on unchanged, and the title follows even when show is 0.
    mShowCollection(show);
    mCollectionTitle(std::string(searching ? "SEARCH RESULTS" : "COLLECTION"));
}

PresetBrowser::IFilterView* SoundStore::FindPackList(const std::string& name)
{
    // Gives null both when no child has the name and when the child found is not a filter view.
    return dynamic_cast<PresetBrowser::IFilterView*>(FindChild(name, true));
}

// ---- The preset table ----

void SoundStore::SetRows(const std::vector<StoreResultListRow>& rows)
{
    StoreResultList* table = mPresetTable.getComponent();
    if (table == nullptr)
    {
        // GetRows reads this same store when there is no table, so a caller gets back the rows it
        // set.
        mRowsWithoutTable = rows;
        return;
    }
    table->mRows = rows;
    // The vector was replaced directly, so the table has to be told that its rows are new.
    table->RowsChanged();
}

const std::vector<StoreResultListRow>& SoundStore::GetRows() const
{
    const StoreResultList* table = mPresetTable.getComponent();
    return table != nullptr ? table->mRows : mRowsWithoutTable;
}

int SoundStore::GetSelectedRow() const
{
    const StoreResultList* table = mPresetTable.getComponent();
    if (table == nullptr || table->GetSelection().empty())
        return -1;
    // With several rows selected, the first in the selection stands for all; -1 above means none.
    return table->GetSelection().front();
}

void SoundStore::SelectRow(int row)
{
    // A negative row clears the selection, so the -1 that GetSelectedRow returns can be handed
    // back to restore an empty one.
    if (StoreResultList* table = mPresetTable.getComponent())
        table->SetSelection(row < 0 ? std::vector<int>{} : std::vector<int>{row}, true);
}

void SoundStore::SelectionChanged(int row)
{
    StoreResultList* table = mPresetTable.getComponent();
    if (table == nullptr || mCommentLabel == nullptr)
        return;
    // Several rows or none: the first selected row speaks, or nothing does.
    if (row < 0)
    {
        const std::vector<int>& selected = table->GetSelection();
        if (selected.empty())
        {
            SetComment("");
            return;
        }
        row = selected.front();
    }
    // A row past the end uses the table's empty row instead of reading outside mRows. With 5 rows,
    // row 5 already takes that path.
    const StoreResultListRow& shown = row < table->GetNbRows() ? table->mRows[static_cast<std::size_t>(row)]
                                                               : table->GetEmptyRow();
    SetComment(mStore.GetPresetComment(shown.mFilePath));
}

void SoundStore::OnSelectionChanged(const std::vector<int>& rows)
{
    // Only a single row is passed by its index. Selecting rows 3 and 5 passes -1, and
    // SelectionChanged then asks the table which row is first.
    SelectionChanged(rows.size() == 1 ? rows.front() : -1);
}

void SoundStore::RowActivated(int index, int /*kind*/)
{
    StoreResultList* table = mPresetTable.getComponent();
    if (table == nullptr)
        return;
    // Taken as a copy because the path is used again after the preset is loaded, and it stays
    // valid even if loading replaces the table's rows.
    const StoreResultListRow row = index >= 0 && index < table->GetNbRows()
                                       ? table->mRows[static_cast<std::size_t>(index)]
                                       : table->GetEmptyRow();
    // A row that is not playable or has no path loads nothing, but its comment is still looked up
    // below.
    if (row.mPlayable && !row.mFilePath.empty())
        mStore.LoadPresetFromPath(0, row.mFilePath, 2);
    if (mCommentLabel != nullptr)
        SetComment(mStore.GetPresetComment(row.mFilePath));
}

void SoundStore::SetComment(const std::string& text)
{
    if (mCommentLabel == nullptr)
        return;
    mCommentLabel->SetText(text);
    mCommentLabel->repaint();
    // An empty text hides the whole container, so no empty box stays on the page.
    if (mCommentContainer != nullptr)
        mCommentContainer->setVisible(!text.empty());
}

void SoundStore::SelectPresetByName(const std::string& name)
{
    StoreResultList* table = mPresetTable.getComponent();
    if (table == nullptr || table->GetNbRows() == 0)
        return;
    // The first row with the name wins when several presets share it; if none matches, the
    // selection stays as it was.
    for (int i = 0; i < table->GetNbRows(); ++i)
        if (table->mRows[static_cast<std::size_t>(i)].mPresetName == name)
        {
            table->SetSelection({i}, true);
            // A selection change updates only the comment, so the row is also activated as if
            // clicked, which loads the preset.
            RowActivated(i, ResultList::kClick);
            return;
        }
}

void SoundStore::SelectFirstPreset()
{
    StoreResultList* table = mPresetTable.getComponent();
    if (table == nullptr)
        return;
    // Focus is taken before the test for rows, so an empty table gets the keyboard too. JUCE
    // expects a component to be on screen when it takes the focus.
    if (table->isShowing())
        table->grabKeyboardFocus();
    if (table->GetNbRows() == 0)
        return;
    table->SetSelection({0}, true);
    RowActivated(0, ResultList::kClick);
}

void SoundStore::OnSortChanged(std::size_t column, std::size_t choice, bool inverted)
{
    // The header's flag set is the ascending order.
    SortColumnChanged(static_cast<int>(column), static_cast<int>(choice), inverted);
}

void SoundStore::SortColumnChanged(int column, int /*titleIndex*/, bool ascending)
{
    // Only the column and the direction reach the controller; the chosen title plays no part in
    // the order.
    mStore.SetPresetListSort(column, ascending);
}

// ---- Pages ----

void SoundStore::ShowPackPage()
{
    // What the previous pack left behind is cleared before the signal is sent, so the page appears
    // with no selection, sorted by name and without a comment.
    if (StoreResultList* table = mPresetTable.getComponent())
        table->SetSelection({}, true);
    if (StoreResultListHeader* header = mPresetTableHeader.getComponent())
        header->ResetToNameAscending();
    if (mCommentLabel != nullptr)
        SetComment({});
    mShowPackPage();
}

bool SoundStore::IsShowingOtherPage() const
{
    // The pack page is left out on purpose of the question asked. isVisible reads each page's own
    // flag and not its parents', so the answer can be true while the store itself is hidden.
    for (const SmartComponent* page : {mHomePage, mBrowsePage, mLibraryPage})
        if (page != nullptr && page->isVisible())
            return true;
    return false;
}

void SoundStore::ClearSearchBox()
{
    if (mSearchBar != nullptr)
        mSearchBar->ClearSearchBar();
}

void SoundStore::SetBrowserSetting(const std::string& name, float value)
{
    // Without a preset manager the value is dropped silently.
    if (Preset::IPresetManager* presets = mStore.GetPresetManager())
        presets->SetStoredValue(name, value, true);
}
}
