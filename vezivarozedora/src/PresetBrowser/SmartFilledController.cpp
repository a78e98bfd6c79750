/*
 * Keeps the state of one browser filter and turns it into SQL in two directions. A values query
 * lists the names the current presets offer; RebuildValueList runs it, replaces the list and the
 * available set, refills the bound views and drops selected names no longer listed. The other way,
 * BuildWhereClause looks up the keys of the selected names and writes them as a condition for the
 * result query. Init has to come first, since the connection is withheld until a browser and valid
 * names are set.
 */
#include "vezivarozedora/src/PresetBrowser/SmartFilledController.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <string_view>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Appends the first column of a row to the vector passed as context. A NULL there adds nothing, so
// the list can be shorter than the result.
int CollectFirst(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount >= 1 && values[0] != nullptr)
        static_cast<std::vector<std::string>*>(context)->emplace_back(values[0]);
    return 0;
}

// Fills the map passed as context. A row with a NULL on either side is skipped, and when a name
// comes twice the later row replaces the earlier.
int CollectDescription(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount == 2 && values[0] != nullptr && values[1] != nullptr)
        (*static_cast<std::map<std::string, std::string>*>(context))[values[0]] = values[1];
    return 0;
}

bool IsEmptyOrIdentifier(const std::string& name) { return name.empty() || Database::IsIdentifier(name); }
}

// Views may be gone already: the browser unbinds them by DetachComponents before.
SmartFilledController::~SmartFilledController() = default;

// Covers both places where a view can be held; a pointer left in either would be called at the
// next push.
void SmartFilledController::ForgetComponent(IFilterView* view)
{
    mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
    if (mHomeView == view)
        mHomeView = nullptr;
}

// The fields are set before the database is asked for, because GetDatabase depends on both
// mBrowser and mNamesValid. The value list, the selection and the attached views stay as they
// were.
void SmartFilledController::Init(const FilterDescriptor& descriptor, PresetBrowserController* browser)
{
    mTable = descriptor.mTable;
    mColumn = descriptor.mLinkColumn;
    mTitle = descriptor.mTitle;
    mAlias = descriptor.mAlias;
    mRestrictionColumn = descriptor.mConditionColumn;
    mRestrictionValue = descriptor.mConditionValue;
    mRestrictionComparison = descriptor.mOperator;
    mSortByName = descriptor.mSorted;
    mMultiple = descriptor.mMultiple;
    mBrowser = browser;
    // These names are written into the statements.
    mNamesValid = Database::IsIdentifier(mTable) && Database::IsIdentifier(mAlias) && IsEmptyOrIdentifier(mColumn) &&
                  IsEmptyOrIdentifier(mRestrictionColumn);
    if (!mNamesValid)
        CLog::GetInstance()->Log("database", CLog::kError, "The filter \"", mTitle,
                                 "\" names no plain table, column or alias: it lists nothing");

    mDescriptions.clear();
    if (Database* database = GetDatabase())
        database->Execute("SELECT name, description FROM Descriptions WHERE table_display_name = ?", {mTitle},
                          CollectDescription, &mDescriptions);
}

// Gate for the statements run here. Names of tables and columns cannot be bound as parameters, so
// a filter with a refused name gets no connection at all.
Database* SmartFilledController::GetDatabase() const
{
    if (mBrowser == nullptr || !mNamesValid)
        return nullptr;
    return &mBrowser->GetModel().GetDatabase();
}

// LiveViews returns its own vector, so the loop stays valid even if a view answers by calling
// ForgetComponent, which erases from mViews.
void SmartFilledController::DetachComponents()
{
    // Unbound, a view that outlives us never calls back.
    for (IFilterView* view : LiveViews())
        view->ForgetController(this);
    mViews.clear();
    mHomeView = nullptr;
}

// The order of attaching matters later: the first view is the one SetHighlightedIndex scrolls and
// the first GetValueImagePath asks.
void SmartFilledController::AttachComponent(IFilterView* view)
{
    if (view == nullptr || std::find(mViews.begin(), mViews.end(), view) != mViews.end())
        return;
    mViews.push_back(view);
    view->FillWithNames(mValues);
}

std::vector<IFilterView*> SmartFilledController::LiveViews() const
{
    std::vector<IFilterView*> views;
    for (IFilterView* view : mViews)
        if (view != nullptr && !view->IsBeingDeleted())
            views.push_back(view);
    if (mHomeView != nullptr && !mHomeView->IsBeingDeleted())
        views.push_back(mHomeView);
    return views;
}

// With the link column type_id, " WHERE a = 1 OR b = 2" becomes " WHERE (a = 1 OR b = 2) AND
// pi.type_id = vd.key_id". Without the parentheses AND would bind tighter than OR, and a preset
// with a = 1 would count for every dictionary row.
std::string SmartFilledController::LinkToDictionaryRow(const std::string& where) const
{
    if (mColumn.empty())
        return {};
    const std::string link = "pi." + mColumn + " = vd.key_id";
    if (where.empty())
        return " WHERE " + link;
    // Conditions only: a grouping or an order cannot move into the look-up.
    static constexpr std::string_view kWhere = " WHERE ";
    if (where.compare(0, kWhere.size(), kWhere) != 0)
        return {};
    // The search is textual, so such a word inside a nested select refuses the rewrite as well.
    for (const char* word : {" GROUP BY ", " HAVING ", " ORDER BY ", " LIMIT "})
        if (where.find(word) != std::string::npos)
            return {};
    return " WHERE (" + where.substr(kWhere.size()) + ") AND " + link;
}

// Returns the fragment with its joiner: column kind, alias vd, joiner " WHERE " and comparison 0
// give " WHERE vd.kind = ?". Its value is appended last, so the fragment has to stand after the
// placeholders of joins and where.
std::string SmartFilledController::BuildRestriction(const std::string& alias, const char* joiner,
                                                    SqlValues& values) const
{
    if (mRestrictionColumn.empty())
        return {};
    std::string text = joiner + alias + "." + mRestrictionColumn;
    if (mRestrictionComparison == 0)
        text += " = ?";
    else if (mRestrictionComparison == 1)
        text += " != ?";
    values.emplace_back(mRestrictionValue);
    return text;
}

// A dictionary row that no selected preset links to gets a NULL first_key and is dropped, then
// GROUP BY merges rows sharing a name: two rows named Bass with first_key 4 and 9 give one name
// whose MIN(first_key) is 4. Nothing is appended to values before the early return, so a caller
// given an empty text can build the other query with the same values.
std::string SmartFilledController::BuildLinkedValuesQuery(const std::string& joins, const std::string& where,
                                                          const std::string& extraColumns,
                                                          const std::string& columns, const std::string& order,
                                                          SqlValues& values) const
{
    const std::string linked = LinkToDictionaryRow(where);
    if (linked.empty())
        return {};
    // The extra columns may name a condition of where (the search rank): they stay in the
    // look-up's own select, which only an EXISTS allows.
    if (!extraColumns.empty())
        return "SELECT DISTINCT vd.name FROM " + mTable + " vd WHERE EXISTS (SELECT 1 " + extraColumns +
               " FROM Preset_Id pi " + joins + linked + ")" + BuildRestriction("vd", " AND ", values);
    // first_key is the lowest preset key: the order in which a pass over the presets meets the
    // names breaks the ties of the sort.
    return "SELECT name FROM (SELECT vd.name AS name" + columns + ", (SELECT pi.key_id FROM Preset_Id pi " + joins +
           linked + " ORDER BY pi.key_id LIMIT 1) AS first_key FROM " + mTable + " vd" +
           BuildRestriction("vd", " WHERE ", values) + ") WHERE first_key IS NOT NULL GROUP BY name ORDER BY " + order;
}

std::string SmartFilledController::BuildBroadValuesQuery(const std::string& joins, const std::string& where,
                                                         const std::string& alias, const std::string& extraColumns,
                                                         SqlValues& values)
{
    // The rewritten query reads mTable under the fixed name vd, so it can only stand in for the
    // filter's own alias. LOWER makes "bass" and "Bass" equal, and MIN(first_key) then puts the
    // one met in the earlier preset first.
    if (alias == mAlias)
        if (std::string linked = BuildLinkedValuesQuery(joins, where, extraColumns, {},
                                                        mSortByName ? "LOWER(name) ASC, MIN(first_key)" : "MIN(first_key)",
                                                        values);
            !linked.empty())
            return linked;
    return BuildValuesQuery(joins, where, alias, extraColumns, values);
}

std::string SmartFilledController::BuildValuesQuery(const std::string& joins, const std::string& where,
                                                    const std::string& alias, const std::string& extraColumns,
                                                    SqlValues& values)
{
    std::string query = "SELECT DISTINCT " + alias + ".name " + extraColumns + " FROM Preset_Id pi " + joins + where;
    if (!mRestrictionColumn.empty())
    {
        // An empty where means that no WHERE is written yet, so the restriction opens it. Its
        // placeholder is the last in the text, matching the value appended at the end.
        query += where.empty() ? " WHERE " : " AND ";
        query += alias + "." + mRestrictionColumn;
        if (mRestrictionComparison == 0)
            query += " = ?";
        else if (mRestrictionComparison == 1)
            query += " != ?";
        values.emplace_back(mRestrictionValue);
    }
    if (mSortByName)
        query += " ORDER BY LOWER(" + alias + ".name) ASC";
    return query;
}

// Entries already in names stay in front, which keeps the "All" entry first. Without a connection
// names is left unchanged.
void SmartFilledController::CollectFirstColumn(const std::string& query, const SqlValues& values,
                                               std::vector<std::string>& names)
{
    if (Database* database = GetDatabase())
        database->Execute(query, values, CollectFirst, &names);
}

// ArrangeValues may change the list, so the available set is taken only from the arranged result.
void SmartFilledController::RebuildValueList(const std::string& query, const SqlValues& values)
{
    mValues.clear();
    if (mWithAll)
        mValues.emplace_back(kAllEntry);
    CollectFirstColumn(query, values, mValues);
    ArrangeValues(mValues);
    SetMatchingValues(mValues);
    // A name missing from the new list would go on narrowing the results with no item to switch it
    // off. Selected {Bass, Lead} with the list {Bass, Pad} leaves {Bass}.
    for (auto it = mSelected.begin(); it != mSelected.end();)
        it = std::find(mValues.begin(), mValues.end(), *it) == mValues.end() ? mSelected.erase(it) : std::next(it);
}

void SmartFilledController::SetMatchingValues(const std::vector<std::string>& values)
{
    SetAvailableSet(std::set<std::string>(values.begin(), values.end()));
}

// Changes what matches, not what is listed: mValues keeps the names left out. The "All" entry is
// put back each time, as the given set need not hold it.
void SmartFilledController::SetAvailableSet(std::set<std::string> available)
{
    mAvailable = std::move(available);
    if (mWithAll)
        mAvailable.insert(kAllEntry);
    PushValuesToComponents();
}

// The order of the tests decides. An empty name is refused first, even when selected, unless
// emptyMatches is set. A selected name matches even in a disabled filter; only after that do
// mEnabled, mAllMatch and the available set count.
bool SmartFilledController::IsValueMatching(const std::string& name, bool emptyMatches) const
{
    if (name.empty() && !emptyMatches)
        return false;
    if (mSelected.count(name) != 0)
        return true;
    if (!mEnabled)
        return false;
    if (mAllMatch)
        return true;
    return IsValueAvailable(name);
}

std::vector<int> SmartFilledController::MatchingIndicesOf(const std::vector<std::string>& list) const
{
    std::vector<int> indices;
    for (size_t i = 0; i < list.size(); ++i)
        if (IsValueMatching(list[i], mEmptyMatches))
            indices.push_back(static_cast<int>(i));
    return indices;
}

std::vector<int> SmartFilledController::GetMatchingIndices() { return MatchingIndicesOf(mValues); }

// The indices are used on mValues unchecked, so an override of GetMatchingIndices must return
// positions in mValues.
std::vector<std::string> SmartFilledController::GetMatchingValues()
{
    std::vector<std::string> values;
    for (const int index : GetMatchingIndices())
        values.push_back(mValues[static_cast<size_t>(index)]);
    return values;
}

std::vector<int> SmartFilledController::GetAvailableIndices()
{
    std::vector<int> indices;
    if (mBrowser == nullptr)
        return indices;
    for (size_t i = 0; i < mValues.size(); ++i)
        if (IsValueAvailable(mValues[i]))
            indices.push_back(static_cast<int>(i));
    return indices;
}

std::string SmartFilledController::GetValueName(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mValues.size())
        return {};
    return mValues[static_cast<size_t>(index)];
}

// With single choice and {Bass} selected, toggling Lead gives {Lead}, or {Bass, Lead} with add;
// toggling Bass again empties the selection. The dependent selection is cleared only where the new
// value replaces the old ones.
void SmartFilledController::ToggleValue(const std::string& name, bool add, bool refresh)
{
    if (mSelected.count(name) == 0)
    {
        if (!mMultiple && !add)
        {
            mSelected.clear();
            ClearDependentSelection();
        }
        mSelected.insert(name);
        if (mBrowser != nullptr)
            if (Preset::IPresetManager* presets = mBrowser->GetPresetManager())
                presets->AddUsageText("Filter", mTitle, name, 1);
    }
    else
    {
        mSelected.erase(name);
    }
    PushValuesToComponents();
    if (refresh)
        RequestControllerUpdate();
}

// Pushes nothing, so the views show the name at the next push. A later RebuildValueList drops it
// unless the new list holds it.
void SmartFilledController::AddValue(const std::string& name)
{
    mAvailable.insert(name);
    mSelected.insert(name);
    mValues.push_back(name);
}

// The names are not checked against mValues; one that is not listed stays selected until the next
// RebuildValueList.
void SmartFilledController::SetSelectedValues(const std::vector<std::string>& names, bool refresh)
{
    mSelected = std::set<std::string>(names.begin(), names.end());
    if (mWithAll && mSelected.count(kAllEntry) != 0)
        mSelected.clear();
    PushValuesToComponents();
    if (refresh)
        RequestControllerUpdate();
}

void SmartFilledController::PushValuesToComponents()
{
    for (IFilterView* view : LiveViews())
        view->FillWithNames(mValues);
}

void SmartFilledController::NotifyBrowser(bool close)
{
    IPresetBrowserView* page = mBrowser != nullptr ? mBrowser->GetBrowserView() : nullptr;
    if (page == nullptr)
        return;
    // In JUCE isCommandDown means Cmd on macOS and Ctrl elsewhere. Holding it treats a
    // single-choice filter like a multiple one, so the panels stay open.
    if (mMultiple || juce::ModifierKeys::currentModifiers.isCommandDown())
    {
        page->ShowHideResultButton(true);
        return;
    }
    if (close)
        page->CloseFilterPanels();
    page->ShowHideResultButton(false);
}

void SmartFilledController::ShowValueInfo(DeclarativeUI::SmartComponent* item, float size, bool /*firstInRow*/, bool lastInRow)
{
    IPresetBrowserView* page = mBrowser != nullptr ? mBrowser->GetBrowserView() : nullptr;
    if (page == nullptr || item == nullptr || !item->isVisible())
        return;
    const std::string name = item->GetText();
    if (name.empty())
        return;
    const juce::Rectangle<int> bounds = item->getScreenBounds();
    page->ShowValueInfo(name, GetDescription(name), GetValueImagePath(name), bounds.getX(), bounds.getY(),
                        bounds.getWidth(), bounds.getHeight(), size, lastInRow);
}

void SmartFilledController::RequestControllerUpdate()
{
    if (mBrowser != nullptr)
        mBrowser->RefreshResults(true, true);
}

// The index is stored unchecked and may lie outside the list; ToggleHighlightedValue tests the
// range before using it.
void SmartFilledController::SetHighlightedIndex(int index, float scale)
{
    mHighlightedIndex = index;
    for (IFilterView* view : mViews)
        view->HighlightItem(index, scale);
    if (!mViews.empty())
        mViews.front()->ScrollToItem(index);
}

void SmartFilledController::ToggleHighlightedValue()
{
    if (mHighlightedIndex < 0 || static_cast<size_t>(mHighlightedIndex) >= mValues.size())
        return;
    ToggleValue(mValues[static_cast<size_t>(mHighlightedIndex)], false, false);
    for (IFilterView* view : LiveViews())
        view->UpdateItem(mHighlightedIndex);
}

// Finds the nearest match in the step's direction. With 5 matching values, a step of 1 from 4
// leaves the list at 5: with mWrap it goes on at 0 and returns 0, without it the answer stays 4.
// From -1 the scan begins at 0, so having no highlight leads to the first match.
int SmartFilledController::StepInList(const std::vector<std::string>& list, int index, int step) const
{
    if (step == 0)
        return index;
    const int count = static_cast<int>(list.size());
    // Nothing to step to: no index is an answer.
    if (count == 0)
        return -1;
    const int direction = step > 0 ? 1 : -1;
    const auto inside = [count](int i) { return i >= 0 && i < count; };
    const auto matches = [&](int i) { return inside(i) && IsValueMatching(list[static_cast<size_t>(i)], mEmptyMatches); };

    int position = index + direction;
    for (; inside(position) && position != index; position += direction)
        if (matches(position))
            return position;
    if (!inside(position) && mWrap)
    {
        // With count 5, position 5 becomes 0 and -1 becomes 4. The second modulo is needed because
        // in C++ the remainder of a negative number is not positive.
        position = ((count + position) % count + count) % count;
        for (; inside(position) && position != index; position += direction)
            if (matches(position))
                return position;
    }
    // The wrapped scan came back to index without meeting another match, so the position does not
    // change.
    if (inside(position))
        return std::max(position, 0);
    // The scan ran off an end: a matching start is kept, otherwise the nearest end is the answer,
    // even if its value does not match.
    return matches(index) ? index : std::clamp(position, 0, count - 1);
}

int SmartFilledController::StepMatchingIndex(int index, int step) { return StepInList(mValues, index, step); }

// With the link column type_id, joiner " OR " and the keys 3 and 7, the text becomes "(type_id=3
// OR type_id=7)"; the parentheses keep it whole beside other conditions. Without a connection, a
// link column or a key found, condition stays empty.
void SmartFilledController::BuildKeyCondition(const std::string& joiner, const std::set<std::string>& names,
                                              std::string& condition)
{
    condition.clear();
    if (names.empty() && mRestrictionColumn.empty())
        return;
    Database* database = GetDatabase();
    if (database == nullptr || mColumn.empty())
        return;
    SqlValues values(names.begin(), names.end());
    std::string query = "SELECT key_id FROM " + mTable + " WHERE name IN (" + SqlText::Placeholders(names.size()) + ")";
    if (!mRestrictionColumn.empty())
    {
        query += " AND " + mRestrictionColumn + " = ?";
        values.emplace_back(mRestrictionValue);
    }
    query += " ORDER BY key_id";
    std::vector<std::string> keys;
    database->Execute(query, values, CollectFirst, &keys);
    for (const std::string& text : keys)
    {
        // Only a number read back from the table goes into the condition's text.
        const std::optional<int64_t> key = SqlText::ParseWhole<int64_t>(text);
        if (!key)
            continue;
        condition += (condition.empty() ? "(" : joiner) + mColumn + "=" + std::to_string(*key);
    }
    if (!condition.empty())
        condition += ")";
}

// The keys stand as digits in the text, so this base version adds nothing to joins or values.
void SmartFilledController::BuildWhereClause(const std::string& joiner, std::string& condition,
                                             std::string& /*joins*/, SqlValues& /*values*/)
{
    BuildKeyCondition(joiner, mSelected, condition);
}

std::string SmartFilledController::GetValueImagePath(const std::string& name)
{
    for (IFilterView* view : mViews)
        if (std::string path = view->GetItemImagePath(name, true); !path.empty())
            return path;
    return {};
}

// A disabled filter that still has a selection is closed but stays shown, with its items laid out
// for that state; without a selection it is hidden. mVisible is not touched, so whichever of
// SetEnabled and SetVisible ran last decides what is shown.
void SmartFilledController::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    const bool selected = !mSelected.empty();
    for (IFilterView* view : LiveViews())
    {
        view->SetOpen(enabled);
        view->SetShown(enabled || selected);
        view->RelayoutItems(!enabled && selected);
    }
}

void SmartFilledController::SetVisible(bool visible)
{
    mVisible = visible;
    for (IFilterView* view : LiveViews())
        view->SetShown(visible);
}

std::string SmartFilledController::GetDescription(const std::string& name) const
{
    const auto found = mDescriptions.find(name);
    return found == mDescriptions.end() ? std::string() : found->second;
}
}
