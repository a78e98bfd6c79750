// The browser page's side of the controller: the page's filter views bound to their filters,
// the result list's and the header's notifications, and the preferences the list comes back with.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/ActiveFiltersComponent.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/ResultListFeedback.h"
#include "vezivarozedora/src/Services/IPackStore.h"

#include <initializer_list>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Gives null both when the page has no child of that name and when the child is no filter view, so
// callers handle one case: the page does not offer this filter.
IFilterView* FindView(DeclarativeUI::SmartComponent& page, const char* name)
{
    return dynamic_cast<IFilterView*>(page.FindChild(name, true));
}

// The view shows its filter's values from now on; a bound view keeps its selection there.
void Attach(SmartFilledController& filter, IFilterView* view)
{
    // A page may carry only some of the views, so a missing one is skipped rather than treated as
    // an error.
    if (view == nullptr)
        return;
    // Binding comes first, so the view already knows its filter when it is attached and when its
    // items are laid out.
    view->BindController(&filter);
    filter.AttachComponent(view);
    view->RelayoutItems(false);
}

// A home view is handed over through SetHomeView instead of being attached, and is filled here
// with the names the filter holds at this moment. It is neither bound to the filter nor laid out
// again.
void AttachHome(SmartFilledController& filter, IFilterView* view)
{
    if (view == nullptr)
        return;
    filter.SetHomeView(view);
    view->FillWithNames(filter.GetValues());
}
}

// A null view, or one without a browser component, still gets the library tree built. With a
// component the work goes to setBrowserComponent, which builds the tree itself, hence the early
// return.
void PresetBrowserController::SetBrowserView(IPresetBrowserView* view)
{
    mBrowserView = view;
    if (view != nullptr)
        if (DeclarativeUI::SmartComponent* page = view->GetBrowserComponent())
        {
            setBrowserComponent(page);
            return;
        }
    if (mCurrentLibraryNode == nullptr)
        BuildLibraryTree();
}

// Binds a loaded page to the filters. The page must hold a packs view and a types view, each in
// list or grid form; the other views are optional.
void PresetBrowserController::setBrowserComponent(DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr)
        throw std::runtime_error("Failed to load preset browser");
    DeclarativeUI::SmartComponent& page = *component;
    // Linked before the required views are checked, so a page that lacks one still lists its
    // chosen values.
    if (auto* active = dynamic_cast<ActiveFiltersComponent*>(page.FindChild("Active Filters", true)))
    {
        mActiveFilters.SetController(this);
        Preset::IPresetManager* manager = mPresetManager;
        // The pack store is reached by casting the manager's browser controller. Without a
        // manager, or when that controller is no pack store, the context is null.
        mActiveFilters.SetContext(manager != nullptr ? dynamic_cast<IPackStore*>(
                                                           manager->FindBrowserController())
                                                     : nullptr);
        active->SetActiveFilterList(&mActiveFilters);
        mActiveFilters.SetView(active);
    }
    else
        mActiveFilters.SetView(nullptr);
    IFilterView* listPacks = FindView(page, "List Packs Filter");
    IFilterView* gridPacks = FindView(page, "Grid Packs Filter");
    // One form is enough: a page with only the grid view passes, and Attach skips the null list
    // view.
    if (listPacks == nullptr && gridPacks == nullptr)
        throw CException("SmartFilledComponent named \"List Packs Filter\" or \"Grid Packs Filter\" not found",
                         __FILE__, __LINE__);
    IFilterView* listTypes = FindView(page, "List Types Filter");
    IFilterView* gridTypes = FindView(page, "Grid Types Filter");
    // Both checks throw before any filter is detached, so a page that fails them leaves the
    // filters attached to the views they had.
    if (listTypes == nullptr && gridTypes == nullptr)
        throw CException("SmartFilledComponent named \"List Types Filter\" or \"Grid Types Filter\" not found",
                         __FILE__, __LINE__);
    // Only this page's views: those of a page bound before are gone or going.
    for (SmartFilledController* filter : std::initializer_list<SmartFilledController*>{
             &mPacksController, &mTypesController, &mSubtypesController, &mCharacteristicsController,
             &mVariationsController, &mDesignersController, &mGridPacksController})
        filter->DetachComponents();
    mBrowserVisible = true;
    // One filter can serve several views: the list and the grid form are attached to the same
    // controller and so share its values and selection.
    Attach(mPacksController, listPacks);
    Attach(mPacksController, gridPacks);
    Attach(mTypesController, listTypes);
    Attach(mTypesController, gridTypes);
    Attach(mSubtypesController, FindView(page, "List Subtypes Filter"));
    // A plain sub-types view shows the chosen types' sub-types, not every one it was filled with.
    mSubtypesController.PushValuesToComponents();
    Attach(mDesignersController, FindView(page, "List Designers Filter"));
    Attach(mDesignersController, FindView(page, "Grid Designers Filter"));
    // The two loops try six names, from "List Characteristics Styles Filter" to "Grid
    // Characteristics Characteristics Filter". Those the page lacks are passed over.
    for (const char* group : {"Styles", "Genres", "Characteristics"})
        for (const char* form : {"List", "Grid"})
        {
            const std::string name = std::string(form) + " Characteristics " + group + " Filter";
            if (IFilterView* view = FindView(page, name.c_str()))
            {
                // All of these views share one controller, so each is attached together with its
                // name, which is what sets a Styles view apart from a Genres view.
                view->BindController(&mCharacteristicsController);
                mCharacteristicsController.AttachTypedComponent(name, view);
            }
        }
    Attach(mGridPacksController, FindView(page, "My Banks Filter"));
    AttachHome(mVariationsController, FindView(page, "Home Instruments Filter"));
    AttachHome(mTypesController, FindView(page, "Home Types Filter"));
    AttachHome(mDesignersController, FindView(page, "Home Designers Filter"));
    AttachHome(mPacksController, FindView(page, "Home Banks Filter"));
    // Assigned even when the cast gives null, so a page without playlists does not leave the
    // pointer of an earlier page behind.
    mPlaylistComponent = dynamic_cast<PlaylistComponent*>(page.FindChild("Playlists Filter", true));
    // The tree is built only while there is no current node; binding another page later keeps the
    // place in the library.
    if (mCurrentLibraryNode == nullptr)
        BuildLibraryTree();
}

void PresetBrowserController::SwitchToFilterMode(bool closePanels)
{
    // The panels close only when the caller asks for it and a view is both attached and set;
    // otherwise the call does nothing.
    if (closePanels && mBrowserAttached && mBrowserView != nullptr)
        mBrowserView->CloseSidePanels();
}

std::string PresetBrowserController::GetInstrumentName(const PresetRow& row)
{
    const uint32_t id = row.mId.mInstrumentId;
    // The id indexes a fixed table. One at or past kInstrumentCount yields an empty name instead
    // of a lookup.
    if (id >= Preset::InstrumentTable::kInstrumentCount)
        return {};
    return std::string(Preset::InstrumentTable::GetInstrumentDisplayName(id));
}

void PresetBrowserController::RestoreResultListPreferences()
{
    // Without a manager the current settings stay as they are, and so does each setting that has
    // no stored value.
    if (mPresetManager == nullptr)
        return;
    float value = 0.0f;
    if (mPresetManager->GetStoredValue(kColumn2TypePreference, value))
    {
        const auto type = static_cast<int32_t>(value);
        // Column types are stored as floats. One outside the range from kColumnDesigner to
        // kColumnInstrument is dropped, and the column keeps its present type.
        if (type >= kColumnDesigner && type <= kColumnInstrument)
            mColumn2Type = type;
    }
    // Switches are stored as floats too, so 1.0 reads as on and 0.0 as off, with 0.5 itself still
    // off.
    if (mPresetManager->GetStoredValue(kLikedFirstPreference, value))
        mFilterRequest.mFavoritesFirst = value > 0.5f;
    if (mPresetManager->GetStoredValue(kFeaturedPreference, value))
        mFilterRequest.mFeaturedFirst = value > 0.5f;
}

ResultListFeedback& PresetBrowserController::GetResultListFeedback()
{
    // Created on first request and owned by the controller; later calls return the same object, so
    // a reference stays good for as long as the controller keeps it.
    if (!mResultListFeedback)
        mResultListFeedback = std::make_unique<ResultListFeedback>(*this);
    return *mResultListFeedback;
}

void PresetBrowserController::OnRowActivated(int row)
{
    // A click is counted only when the row really loaded.
    if (!LoadResultRow(row))
        return;
    if (mPresetManager != nullptr)
        mPresetManager->AddUsageKey("Preset", "Clicked", 1);
}

void PresetBrowserController::OnResultSelectionChanged(size_t selected)
{
    // The count is stored before the view is told, so a view that asks for it during the
    // notification gets the new number.
    SetSelectedRowCount(selected);
    if (mBrowserView != nullptr)
        mBrowserView->OnResultSelectionChanged();
}

void ResultListFeedback::OnRowActivated(int row, int /*how*/) { mController.OnRowActivated(row); }

void ResultListFeedback::OnDeleteRequested(const std::vector<int>& /*rows*/) {}

void ResultListFeedback::OnSelectionChanged(const std::vector<int>& rows)
{
    // Only the number of selected rows is passed on; which rows they are stays with the list.
    mController.OnResultSelectionChanged(rows.size());
}

void ResultListFeedback::OnResultLikeToggled(int row, const SBrowserRow& entry)
{
    // The entry already carries the new state, so a nonzero mLiked means the row has just been
    // liked. The controller is told first, then the usage is counted under the matching name.
    const bool liked = entry.mLiked != 0;
    mController.OnResultLikeToggled(static_cast<int32_t>(row), liked);
    if (Preset::IPresetManager* presets = mController.GetPresetManager())
        presets->AddUsageKey("Preset", liked ? "Liked" : "Unliked", 1);
}

void ResultListFeedback::OnSortChoiceChanged(std::size_t column, std::size_t choice, bool /*fromUser*/)
{
    mController.OnColumnTypeChanged(static_cast<int32_t>(column), static_cast<int32_t>(choice), true);
}

void ResultListFeedback::OnSortChanged(std::size_t column, std::size_t choice, bool inverted)
{
    // The flag starts set, the rows ascending; the first click on the sorting column reverses them.
    mController.OnSortChanged(static_cast<int32_t>(column), static_cast<int32_t>(choice), inverted);
}

void ResultListFeedback::OnLikedFirstChanged(bool on, bool refresh) { mController.OnLikedFirstChanged(on, refresh); }

void ResultListFeedback::OnFeaturedChanged(bool on, bool refresh) { mController.OnFeaturedChanged(on, refresh); }
}
