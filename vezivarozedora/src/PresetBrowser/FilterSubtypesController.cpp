/*
 * Keeps the sub-type list together with its grouping by type, and feeds both to the views.
 * BuildBroadValuesQuery remembers the list query and prepares a matching query of pairs;
 * RebuildValueList lets the base class fill the list, runs the pairs to fill mSubtypeGroups, and
 * then pushes the result. Typed views get one group, plain views the groups of the types in play.
 * Highlighting, stepping and naming count their indices in CurrentList, so an index has meaning
 * only for the present type selection.
 */
#include "vezivarozedora/src/PresetBrowser/FilterSubtypesController.h"

#include "vezivarozedora/src/PresetBrowser/FilterTypesController.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
int CollectSubtypeAndType(void* context, int columnCount, char** values, char** /*names*/)
{
    // A pair needs both names; a row lacking either one cannot be grouped and is dropped.
    if (columnCount >= 2 && values[0] != nullptr && values[1] != nullptr)
        static_cast<std::vector<std::pair<std::string, std::string>>*>(context)->emplace_back(values[0], values[1]);
    return 0;
}
}

void FilterSubtypesController::ForgetComponent(IFilterView* view)
{
    SmartFilledController::ForgetComponent(view);
    // The entry is emptied, not erased, so iterators into mTypedViews stay valid; the loops over
    // the views therefore test for null.
    for (auto& [type, typed] : mTypedViews)
        if (typed == view)
            typed = nullptr;
}

// The views are told to let go of this controller before their pointers are dropped. A view
// already being deleted is not called.
void FilterSubtypesController::ForgetTypedViews()
{
    for (auto& [type, view] : mTypedViews)
        if (view != nullptr && !view->IsBeingDeleted())
            view->ForgetController(this);
    mTypedViews.clear();
}

void FilterSubtypesController::DetachComponents()
{
    SmartFilledController::DetachComponents();
    ForgetTypedViews();
}

std::string FilterSubtypesController::BuildBroadValuesQuery(const std::string& joins, const std::string& where,
                                                            const std::string& alias, const std::string& extraColumns,
                                                            SqlValues& values)
{
    mLastQuery = SmartFilledController::BuildBroadValuesQuery(joins, where, alias, extraColumns, values);
    // Cleared first, so that a query for which no pairs query can be made does not find the one of
    // an earlier call.
    mLastPairsQuery.clear();
    // The pairs as the list: through the dictionary rows, a pair for each sub-type and type
    // that one selected preset links (found on the index of both link columns).
    const std::string linked = LinkToDictionaryRow(where);
    // The pairs query is made only for a list over this filter's own table, without extra columns
    // and with a condition that can be tied to a dictionary row. In other cases RebuildValueList
    // derives the pairs from the list query.
    if (alias == mAlias && extraColumns.empty() && !linked.empty())
    {
        // The restriction's values are thrown away here, because the pairs query is run with the
        // values of the list query.
        SqlValues unused;
        // For each combination of sub-type and type, the inner SELECT finds the lowest key of a
        // matching preset. If presets 12 and 40 carry the pair, first_key is 12; if none does, it
        // is null and the pair is left out. The pairs are ordered by that key, or by lower-cased
        // name first when the list is sorted by name.
        mLastPairsQuery = "SELECT name, type_name FROM (SELECT vd.name AS name, tt.name AS type_name, (SELECT "
                          "pi.key_id FROM Preset_Id pi " +
                          joins + linked +
                          " AND pi.type_v2 = tt.key_id ORDER BY pi.key_id LIMIT 1) AS first_key FROM " +
                          mTable + " vd JOIN Types_V2 tt" +
                          BuildRestriction("vd", " WHERE ", unused) +
                          ") WHERE first_key IS NOT NULL GROUP BY name, type_name ORDER BY " +
                          (mSortByName ? "LOWER(name) ASC, MIN(first_key)" : "MIN(first_key)");
    }
    return mLastQuery;
}

void FilterSubtypesController::RebuildValueList(const std::string& query, const SqlValues& values)
{
    SmartFilledController::RebuildValueList(query, values);
    mSubtypeGroups.clear();
    std::string pairs;
    // The prepared pairs fit only the query they were made with. Another query is widened by a
    // second column before its first " FROM ": "SELECT vd.name FROM ..." becomes "SELECT vd.name ,
    // t.name FROM ...". A query without " FROM " leaves the groups empty.
    if (query == mLastQuery && !mLastPairsQuery.empty())
        pairs = mLastPairsQuery;
    else if (const size_t from = query.find(" FROM "); from != std::string::npos)
        pairs = query.substr(0, from) + " , t.name " + query.substr(from);
    if (!pairs.empty())
    {
        Database* database = GetDatabase();
        std::vector<std::pair<std::string, std::string>> rows;
        if (database != nullptr)
            database->Execute(pairs, values, CollectSubtypeAndType, &rows);
        for (const auto& row : rows)
        {
            // Named references, not a structured binding: clang before 16 cannot capture one.
            const std::string& subtype = row.first;
            const std::string& type = row.second;
            // Groups stand in the order in which their types first appear in the rows, and
            // sub-types keep the row order within each group.
            auto group = std::find_if(mSubtypeGroups.begin(), mSubtypeGroups.end(),
                                      [&](const auto& entry) { return entry.first == type; });
            if (group == mSubtypeGroups.end())
                group = mSubtypeGroups.insert(mSubtypeGroups.end(), {type, {}});
            group->second.push_back(subtype);
        }
    }
    // This has to come last, as the views are filled from mSubtypeGroups, which is complete only
    // now.
    PushValuesToComponents();
}

std::vector<std::string> FilterSubtypesController::SubtypesOfType(const std::string& type) const
{
    const auto group = std::find_if(mSubtypeGroups.begin(), mSubtypeGroups.end(),
                                    [&](const auto& entry) { return entry.first == type; });
    // A type without a group gives a wholly empty list, without even the "All" entry.
    if (group == mSubtypeGroups.end())
        return {};
    std::vector<std::string> subtypes;
    if (mWithAll)
        subtypes.emplace_back(kAllEntry);
    subtypes.insert(subtypes.end(), group->second.begin(), group->second.end());
    return subtypes;
}

// There is one entry for each type. A null view may be attached: it replaces the former view and
// holds the place empty.
void FilterSubtypesController::AttachTypedComponent(const std::string& type, IFilterView* view)
{
    const auto same = std::find_if(mTypedViews.begin(), mTypedViews.end(),
                                   [&](const auto& entry) { return entry.first == type; });
    if (same != mTypedViews.end())
    {
        // The view is taken from its parent before the entry is erased; should that lead to
        // ForgetComponent, the entry is only set to null and the iterator still holds.
        if (same->second != nullptr)
            same->second->RemoveFromParent();
        mTypedViews.erase(same);
    }
    mTypedViews.emplace_back(type, view);
    if (view != nullptr)
        view->FillWithNames(SubtypesOfType(type));
}

void FilterSubtypesController::PushValuesToComponents()
{
    // A listed type that has no group now fills its views with an empty list, which clears what
    // they showed before.
    if (mTypes != nullptr)
        for (const std::string& type : mTypes->GetValues())
            for (auto& [typedName, view] : mTypedViews)
                if (typedName == type && view != nullptr && !view->IsBeingDeleted())
                    view->FillWithNames(SubtypesOfType(type));

    // The selected types, then the types of selected sub-types not among them.
    std::vector<std::string> types;
    if (mTypes != nullptr)
        types.assign(mTypes->GetSelectedValues().begin(), mTypes->GetSelectedValues().end());
    // With type "Bass" selected, a selected sub-type of "Bass" adds nothing, while one of "Piano"
    // adds "Piano" after it. A sub-type whose type is unknown is passed over.
    for (const std::string& subtype : mSelected)
        if (const std::optional<std::string> type = PresetTypes::GetTypeOfSubtype(subtype);
            type && std::find(types.begin(), types.end(), *type) == types.end())
            types.push_back(*type);
    std::vector<std::string> shown;
    for (const std::string& type : types)
    {
        const std::vector<std::string> subtypes = SubtypesOfType(type);
        shown.insert(shown.end(), subtypes.begin(), subtypes.end());
    }
    // With neither types nor sub-types selected, the shown list is empty and the plain views are
    // emptied.
    for (IFilterView* view : mViews)
        if (view != nullptr && !view->IsBeingDeleted())
            view->FillWithNames(shown);
}

std::string FilterSubtypesController::CurrentType() const
{
    if (mTypes == nullptr || mTypes->GetSelectedValues().empty())
        return {};
    return *mTypes->GetSelectedValues().begin();
}

// A selected type without a group gives an empty list here, not the whole one.
std::vector<std::string> FilterSubtypesController::CurrentList() const
{
    const std::string type = CurrentType();
    return type.empty() ? mValues : SubtypesOfType(type);
}

void FilterSubtypesController::SetHighlightedIndex(int index, float scale)
{
    SmartFilledController::SetHighlightedIndex(index, scale);
    if (mTypedViews.empty())
        return;
    // Among the typed views only those of the current type are highlighted, since the index counts
    // in that type's list.
    const std::string type = CurrentType();
    for (auto& [typedName, view] : mTypedViews)
        if (typedName == type && view != nullptr)
            view->HighlightItem(index, scale);
}

std::vector<int> FilterSubtypesController::GetMatchingIndices()
{
    if (mBrowser == nullptr)
        return {};
    return MatchingIndicesOf(CurrentList());
}

int FilterSubtypesController::StepMatchingIndex(int index, int step) { return StepInList(CurrentList(), index, step); }

std::string FilterSubtypesController::GetValueName(int index)
{
    const std::vector<std::string> list = CurrentList();
    // The empty list must be handled before the clamp, whose upper bound would be -1, below the
    // lower one. In a list of four, index 9 gives the last name and index -1 the first.
    if (list.empty())
        return {};
    return list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}
}
