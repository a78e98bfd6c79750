#pragma once

#include "vezivarozedora/src/PresetBrowser/SmartFilledController.h"

#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class FilterTypesController;

// The sub-types filter, grouped by type: one view per type besides the plain views, which show
// the sub-types of the selected types (and of the selected sub-types' types). Stepping and names
// follow the sub-types of the current type (the first selected one) when there is one.
class FilterSubtypesController : public SmartFilledController
{
public:
    FilterSubtypesController() { mEmptyMatches = false; }
    void SetTypesController(FilterTypesController* types) { mTypes = types; }

    void ForgetComponent(IFilterView* view) override;
    void DetachComponents() override;
    // Also makes the query of the (sub-type, type) pairs that group the list, with the same values.
    std::string BuildBroadValuesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                      const std::string& extraColumns, SqlValues& values) override;
    // The joins must make alias "t" the types table: the sub-types are grouped by t.name.
    void RebuildValueList(const std::string& query, const SqlValues& values) override;
    void PushValuesToComponents() override;
    void SetHighlightedIndex(int index, float scale) override;
    std::vector<int> GetMatchingIndices() override;
    int StepMatchingIndex(int index, int step) override;
    // The index is clamped into the list; empty for an empty list.
    std::string GetValueName(int index) override;

    // A view of the type's sub-types; a view attached before under that type leaves its parent.
    void AttachTypedComponent(const std::string& type, IFilterView* view);
    // The type's sub-types of the current list, "All" first when the filter offers it.
    std::vector<std::string> SubtypesOfType(const std::string& type) const;
    std::vector<IFilterView*> GetTypedViews() const
    {
        std::vector<IFilterView*> views;
        for (const auto& entry : mTypedViews)
            views.push_back(entry.second);
        return views;
    }

private:
    // The sub-types of the current type, or the whole list without one.
    std::vector<std::string> CurrentList() const;
    std::string CurrentType() const;
    void ForgetTypedViews();

    FilterTypesController* mTypes = nullptr;
    // The last query BuildValuesQuery made and its pairs query.
    std::string mLastQuery;
    std::string mLastPairsQuery;
    std::vector<std::pair<std::string, IFilterView*>> mTypedViews;
    std::vector<std::pair<std::string, std::vector<std::string>>> mSubtypeGroups;
};
}
