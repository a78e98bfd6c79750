/*
 * Keeps an ordered list of the filter values in force and brings it back in step with what the
 * filter views show. Refresh walks the views kind by kind through SyncKind and SyncFromFilterView,
 * which drop, toggle or add entries, and then ShowEntries writes the names to the attached view.
 * Remove goes the other way: it can run an entry's toggle, which changes the filter itself.
 * Toggles may call back into Refresh, so mRefreshing and mRefreshAgain turn a nested call into
 * another round, and loops that run toggles work on copies.
 */
#include "vezivarozedora/src/PresetBrowser/ActiveFilterList.h"

#include "vezivarozedora/src/PresetBrowser/ActiveFiltersComponent.h"
#include "vezivarozedora/src/PresetBrowser/FilterCharacteristicsController.h"
#include "vezivarozedora/src/PresetBrowser/FilterSubtypesController.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"
#include "vezivarozedora/src/Services/IPackStore.h"

#include <algorithm>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Kinds 5 and 6 have no filter here and give null like unknown kinds; their entries go through
// IPackStore instead.
SmartFilledController* FilterOfKind(PresetBrowserController& controller, int64_t kind)
{
    switch (kind)
    {
    case 0: return &controller.GetVariationsController();
    case 1: return &controller.GetTypesController();
    case 2: return &controller.GetSubtypesController();
    case 3: return &controller.GetCharacteristicsController();
    case 4: return &controller.GetPacksController();
    case 7: return &controller.GetDesignersController();
    default: return nullptr;
    }
}

// Keeps the order of the input and leaves out views of another class and views that are being
// deleted, so callers can dereference every pointer they get back.
std::vector<SimpleFilledComponent*> Views(const std::vector<IFilterView*>& views)
{
    std::vector<SimpleFilledComponent*> found;
    for (IFilterView* view : views)
        if (auto* simple = dynamic_cast<SimpleFilledComponent*>(view); simple != nullptr && !view->IsBeingDeleted())
            found.push_back(simple);
    return found;
}
}

// The toggle captures only the kind; value, controller and context are handed in when it runs. A
// kind such as 8 or -1 matches neither range and throws before an entry is returned.
ActiveFilterEntry MakeActiveFilterEntry(int64_t kind, const std::string& name, PresetBrowserController* controller,
                                        void* context)
{
    ActiveFilterEntry entry;
    entry.mKind = kind;
    entry.mName = name;
    entry.mController = controller;
    entry.mContext = context;
    if (kind >= 0 && kind <= 7 && kind != 5 && kind != 6)
        entry.mToggle = [kind](const std::string& value, PresetBrowserController* owner, void*)
        {
            if (owner != nullptr)
                if (SmartFilledController* filter = FilterOfKind(*owner, kind))
                    filter->ToggleValue(value, true, true);
        };
    else if (kind == 5 || kind == 6)
        entry.mToggle = [](const std::string& value, PresetBrowserController* owner, void*)
        {
            // A cast across to another interface: it gives null when the controller is not also a
            // pack store, or is null itself, and the click then does nothing.
            if (auto* store = dynamic_cast<IPackStore*>(owner))
                store->OnPackButtonClicked(value);
        };
    else
        throw std::runtime_error("Filter callback not found");
    return entry;
}

// Kind and name together identify an entry, so the same text may be listed once under types and
// once under characteristics. A duplicate leaves the first entry at its old place.
bool ActiveFilterList::Add(ActiveFilterEntry entry)
{
    for (const ActiveFilterEntry& listed : mEntries)
        if (listed.mKind == entry.mKind && listed.mName == entry.mName)
            return false;
    mEntries.push_back(std::move(entry));
    return true;
}

void ActiveFilterList::Remove(std::size_t index, bool runAction)
{
    if (index >= mEntries.size())
        return;
    // Kept before the toggle runs, because the toggle can shrink or reorder mEntries and the index
    // may then point at a different entry or past the end.
    const std::string name = mEntries[index].mName;
    const int64_t kind = mEntries[index].mKind;
    if (runAction)
    {
        // The action refilters, which may refresh this list: it runs on a copy.
        const ActiveFilterEntry entry = mEntries[index];
        if (entry.mToggle)
            entry.mToggle(entry.mName, entry.mController, entry.mContext);
    }
    // With one entry left the list is emptied and rebuilt from the views, so a value that is still
    // selected there gets listed again. During a refresh this call only requests another round.
    if (mEntries.size() == 1)
    {
        mEntries.clear();
        Refresh();
        return;
    }
    // Erases only if the slot still holds the entry that was asked for. When the toggle's own
    // refresh has already taken it out, the entry that moved into its place stays.
    if (index < mEntries.size() && mEntries[index].mName == name && mEntries[index].mKind == kind)
        mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
    // While a refresh runs, the view is left alone, since Refresh shows the final list once at its
    // end.
    if (!mRefreshing)
        ShowEntries();
}

void ActiveFilterList::ShowEntries()
{
    if (mView == nullptr)
        return;
    std::vector<std::string> names;
    names.reserve(mEntries.size());
    for (const ActiveFilterEntry& entry : mEntries)
        names.push_back(entry.mName);
    mView->FillWithNames(names, false, true);
}

// Sorts the listed entries of this kind into those to toggle and those to drop, then adds selected
// names that are not listed yet. With A and B listed, both offered by the view and only B and C
// selected, A is dropped, B stays and C is appended.
void ActiveFilterList::SyncFromFilterView(const SimpleFilledComponent& view, int64_t kind)
{
    const std::vector<std::string> selected = view.GetSelectedNames();
    const std::vector<std::string> all = view.GetAllNames();
    const auto contains = [](const std::vector<std::string>& names, const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };

    // The actions refilter and may refresh this list: the walk is over a copy, and the entries
    // to drop are found again by kind and name afterwards.
    const std::vector<ActiveFilterEntry> entries = mEntries;
    std::vector<const ActiveFilterEntry*> toggles;
    std::vector<std::string> dropped;
    for (const ActiveFilterEntry& entry : entries)
    {
        // A name this view does not offer is left alone, as another view of the same kind may be
        // the one that holds it.
        if (entry.mKind != kind || !contains(all, entry.mName))
            continue;
        if (view.IsNameSelected(entry.mName))
        {
            if (view.IsNameDisabled(entry.mName))
                toggles.push_back(&entry);
        }
        else if (contains(selected, entry.mName))
            toggles.push_back(&entry);
        else
            dropped.push_back(entry.mName);
    }
    for (const ActiveFilterEntry* entry : toggles)
        if (entry->mToggle)
            entry->mToggle(entry->mName, entry->mController, entry->mContext);
    // Runs backwards so that erasing does not shift entries still to be visited. The bound is
    // tested again because Remove can empty and refill the list when it takes out the last entry.
    for (std::size_t i = mEntries.size(); i-- > 0;)
        if (i < mEntries.size() && mEntries[i].mKind == kind && contains(dropped, mEntries[i].mName))
            Remove(i, false);
    for (const std::string& name : selected)
    {
        const bool listed = std::any_of(mEntries.begin(), mEntries.end(), [&](const ActiveFilterEntry& entry)
                                        { return entry.mKind == kind && entry.mName == name; });
        if (!listed)
            Add(MakeActiveFilterEntry(kind, name, mController, mContext));
    }
}

// Called from within Refresh, so a Remove here cannot start a nested walk and the index stays
// valid. New values are appended in the set's sorted order.
void ActiveFilterList::SyncFromSelection(int64_t kind, const std::set<std::string>& selected)
{
    for (std::size_t i = mEntries.size(); i-- > 0;)
        if (mEntries[i].mKind == kind && selected.count(mEntries[i].mName) == 0)
            Remove(i, false);
    for (const std::string& name : selected)
        Add(MakeActiveFilterEntry(kind, name, mController, mContext));
}

void ActiveFilterList::SyncKind(int64_t kind, const std::vector<SimpleFilledComponent*>& views)
{
    for (SimpleFilledComponent* view : views)
        SyncFromFilterView(*view, kind);
}

void ActiveFilterList::Refresh()
{
    if (mController == nullptr)
        return;
    if (mRefreshing)
    {
        mRefreshAgain = true;
        return;
    }
    mRefreshing = true;
    // Bounded: a refilter that keeps asking again is not followed for ever.
    for (int round = 0; round < 4; ++round)
    {
        // Cleared at the start of each round, so only a request made during this round leads to
        // another. If rounds one and two are interrupted and the third is not, the loop ends after
        // three.
        mRefreshAgain = false;
        PresetBrowserController& c = *mController;
        SyncKind(1, Views(c.GetTypesController().GetViews()));
        // The sub-types shown under their types, and those of the chosen types in a plain view.
        std::vector<IFilterView*> subtypeViews = c.GetSubtypesController().GetTypedViews();
        const std::vector<IFilterView*>& plainSubtypes = c.GetSubtypesController().GetViews();
        subtypeViews.insert(subtypeViews.end(), plainSubtypes.begin(), plainSubtypes.end());
        SyncKind(2, Views(subtypeViews));
        // While the variations filter is hidden, entries of kind 0 are neither dropped nor added
        // here.
        if (c.IsVariationsFilterShown())
            SyncKind(0, Views(c.GetVariationsController().GetViews()));
        // Characteristics chosen where no characteristics view shows them (a preset's details,
        // the search drop-down) are listed from the filter's own selection.
        const std::vector<SimpleFilledComponent*> characteristicViews =
            Views(c.GetCharacteristicsController().GetTypedViews());
        if (characteristicViews.empty())
            SyncFromSelection(3, c.GetCharacteristicsController().GetSelectedValues());
        else
            SyncKind(3, characteristicViews);
        SyncKind(4, Views(c.GetPacksController().GetViews()));
        SyncKind(7, Views(c.GetDesignersController().GetViews()));
        if (!mRefreshAgain)
            break;
    }
    mRefreshing = false;
    ShowEntries();
}
}
