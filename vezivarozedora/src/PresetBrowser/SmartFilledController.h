#pragma once

#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/FilterDescriptor.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class IFilterView;
class PresetBrowserController;
}
namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class SmartComponent;
}
namespace Velmora::VeziVarozedOra::PresetBrowser
{

// The model of one filter of the browser, one column of the preset database: the values the
// current results still offer, the selected ones, the ones that still match, the query that
// lists the values and the condition the selection adds to the result query. Names of tables,
// columns and aliases come from the descriptor and must be plain identifiers; every value is
// bound, and the keys written into a condition are integers read back from the database.
// Message thread only.
class SmartFilledController
{
public:
    static constexpr const char* kAllEntry = "All";

    SmartFilledController() = default;
    virtual ~SmartFilledController();
    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    // Copies the descriptor (one naming no plain identifier makes the filter run no statement)
    // and reads the values' descriptions.
    virtual void Init(const FilterDescriptor& descriptor, PresetBrowserController* browser);
    // A view going away: no later push reaches it.
    virtual void ForgetComponent(IFilterView* view);
    virtual void DetachComponents();
    // The query listing the filter's values for the results that joins and where select; the
    // values bound by joins and where come in values, the filter's own are appended.
    virtual std::string BuildValuesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                         const std::string& extraColumns, SqlValues& values);
    // The same list for a where that selects most presets, as the bare conditions of the
    // refilter do: through the dictionary rows where the filter has them (see
    // BuildLinkedValuesQuery), which a selective where would make slower.
    virtual std::string BuildBroadValuesQuery(const std::string& joins, const std::string& where,
                                              const std::string& alias, const std::string& extraColumns,
                                              SqlValues& values);
    virtual void RebuildValueList(const std::string& query, const SqlValues& values);
    virtual void ArrangeValues(std::vector<std::string>& /*values*/) {}
    virtual std::string GetValueImagePath(const std::string& name);
    virtual void PushValuesToComponents();
    // The browser reruns the result query and refreshes its views.
    virtual void RequestControllerUpdate();
    virtual void SetHighlightedIndex(int index, float scale);
    virtual void ToggleHighlightedValue();
    virtual std::vector<int> GetMatchingIndices();
    virtual std::vector<std::string> GetMatchingValues();
    virtual std::vector<int> GetAvailableIndices();
    // The next matching value from index in the step's direction (a step beyond 1 counts as 1),
    // wrapping when the filter wraps; -1 when there are no values at all.
    virtual int StepMatchingIndex(int index, int step);
    // Empty outside the list.
    virtual std::string GetValueName(int index);
    // The condition of the selection, keys joined with joiner; joins the result query needs
    // for it are appended to joins, values it binds to values.
    virtual void BuildWhereClause(const std::string& joiner, std::string& condition, std::string& joins,
                                  SqlValues& values);
    virtual void ClearDependentSelection() {}
    // A click in a view: with several values to choose, the page offers the results' button;
    // otherwise, with close, the filter panels close, and the button goes.
    virtual void NotifyBrowser(bool close);
    // The pointer rested on a value's item: the browser shows the value's information beside
    // it (size: the bubble's scale; first and last: the item opens or closes its row).
    virtual void ShowValueInfo(DeclarativeUI::SmartComponent* item, float size, bool firstInRow, bool lastInRow);

    // A view already attached, or none, is ignored; a new one is filled at once.
    void AttachComponent(IFilterView* view);
    void SetHomeView(IFilterView* view) { mHomeView = view; }
    // A value the user typed: listed, selected and available.
    void AddValue(const std::string& name);
    void ToggleValue(const std::string& name, bool add, bool refresh);
    // With the "All" entry on, a list holding "All" empties the selection.
    void SetSelectedValues(const std::vector<std::string>& names, bool refresh);
    void SetMatchingValues(const std::vector<std::string>& values);
    void SetAvailableSet(std::set<std::string> available);
    bool IsValueAvailable(const std::string& name) const { return mAvailable.count(name) != 0; }
    bool IsValueMatching(const std::string& name, bool emptyMatches) const;
    const std::set<std::string>& GetSelectedValues() const { return mSelected; }
    void SetEnabled(bool enabled);
    // Shows or hides every view.
    void SetVisible(bool visible);

    const std::vector<std::string>& GetValues() const { return mValues; }
    // Empty when the value has none.
    std::string GetDescription(const std::string& name) const;
    const std::vector<IFilterView*>& GetViews() const { return mViews; }
    PresetBrowserController* GetBrowser() const { return mBrowser; }
    IFilterView* GetHomeView() const { return mHomeView; }
    int GetHighlightedIndex() const { return mHighlightedIndex; }
    const std::string& GetTitle() const { return mTitle; }
    const std::string& GetAlias() const { return mAlias; }
    bool IsVisible() const { return mVisible; }
    bool IsEnabled() const { return mEnabled; }
    bool IsOpen() const { return mOpen; }
    void SetOpen(bool open) { mOpen = open; }
    bool IsWrapping() const { return mWrap; }
    void SetWrap(bool wrap) { mWrap = wrap; }
    bool HasAllEntry() const { return mWithAll; }
    void SetAllEntry(bool withAll) { mWithAll = withAll; }
    void SetAllMatch(bool allMatch) { mAllMatch = allMatch; }
    bool IsMultipleSelection() const { return mMultiple; }

protected:
    // The browser's connection; null without a browser or with a descriptor that was refused.
    Database* GetDatabase() const;
    // The base condition over the names' keys, joined with joiner.
    void BuildKeyCondition(const std::string& joiner, const std::set<std::string>& names, std::string& condition);
    // Stepping over a list of this filter's values.
    int StepInList(const std::vector<std::string>& list, int index, int step) const;
    std::vector<int> MatchingIndicesOf(const std::vector<std::string>& list) const;
    // The values query through the filter's dictionary rows: a row is listed when one preset
    // that joins and where select links to it, found on the link column's index, rather than
    // by a pass over every preset's joined rows. Lists the names in the order order gives
    // (over the columns name, first_key, the key of the first such preset, and those that
    // columns selects from vd, the dictionary row), or, with extraColumns, unordered: their
    // values may only stand in an EXISTS. Empty when the filter has no link column or where is
    // more than conditions; the caller then builds the query over the joined rows.
    std::string BuildLinkedValuesQuery(const std::string& joins, const std::string& where,
                                       const std::string& extraColumns, const std::string& columns,
                                       const std::string& order, SqlValues& values) const;
    // where with pi's link column tied to the dictionary row vd, its own conditions kept
    // together in parentheses; empty when that cannot be done (see above).
    std::string LinkToDictionaryRow(const std::string& where) const;
    // The restriction of the descriptor on the dictionary row alias, after joiner; empty
    // without one. Its value is appended to values.
    std::string BuildRestriction(const std::string& alias, const char* joiner, SqlValues& values) const;
    // Runs a query; every row's first column, when present, is appended to names.
    void CollectFirstColumn(const std::string& query, const SqlValues& values, std::vector<std::string>& names);
    // Views to fill or update: the attached ones and the home view, skipping those being deleted.
    std::vector<IFilterView*> LiveViews() const;

    PresetBrowserController* mBrowser = nullptr;
    std::vector<IFilterView*> mViews;
    IFilterView* mHomeView = nullptr;
    std::string mTable;
    std::string mColumn;
    std::string mTitle;
    std::string mAlias;
    std::string mRestrictionColumn;
    std::string mRestrictionValue;
    int32_t mRestrictionComparison = 0;
    bool mSortByName = false;
    bool mMultiple = false;
    bool mVisible = true;
    bool mEnabled = true;
    bool mOpen = true;
    bool mAllMatch = false;
    bool mEmptyMatches = true;
    bool mWrap = false;
    bool mWithAll = false;
    bool mNamesValid = false;
    int32_t mHighlightedIndex = -1;
    std::vector<std::string> mValues;
    std::set<std::string> mSelected;
    std::set<std::string> mAvailable;
    std::map<std::string, std::string> mDescriptions;
};
}
