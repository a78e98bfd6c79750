// The browser controller's answers to the result list and its header: sort clicks, the
// switchable column, liked-first and featured order (each kept as a preference), recently
// played only, and the selection of a row by its file or by stepping.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// The sort kinds that column 2 can stand for, depending on what it shows.
bool IsColumn2Kind(int32_t kind)
{
    return kind == kSortDesigner || kind == kSortInstrument || kind == kSortBank;
}

// Featured order counts as the name here, so both are treated alike when a sort is replaced.
bool IsNameOrFeatured(int32_t kind)
{
    return kind == kSortName || kind == kSortFeatured;
}
}

// Values are stored as floats, which hold whole numbers of this size exactly. Without a manager
// nothing is kept.
void PresetBrowserController::StorePreference(const char* name, int32_t value)
{
    if (mPresetManager)
        mPresetManager->SetStoredValue(name, static_cast<float>(value), true);
}

// Only column 2 looks at column2Type; an unknown column or type gives kSortNone.
int32_t PresetBrowserController::SortKindOfColumn(int32_t column, int32_t column2Type)
{
    switch (column)
    {
    case 0:
        return kSortName;
    case 1:
        return kSortType;
    case 2:
        switch (column2Type)
        {
        case kColumnDesigner:
            return kSortDesigner;
        case kColumnBank:
            return kSortBank;
        case kColumnInstrument:
            return kSortInstrument;
        default:
            return kSortNone;
        }
    default:
        return kSortNone;
    }
}

void PresetBrowserController::OnColumnTypeChanged(int32_t column, int32_t type, bool refresh)
{
    if (column != 2)
        return;
    mColumn2Type = type;
    StorePreference(kColumn2TypePreference, type);
    const int32_t kind = SortKindOfColumn(2, type);
    FilterRequest& request = mFilterRequest;
    // A sort on column 2 follows what the column shows: sorted by designer and switched to bank,
    // the list sorts by bank. The direction is kept, and a second sort is changed only if the
    // first was not on this column.
    if (IsColumn2Kind(request.mSortColumn))
        request.mSortColumn = kind;
    else if (IsColumn2Kind(request.mSecondSortColumn))
        request.mSecondSortColumn = kind;
    RefreshResults(refresh, true);
}

void PresetBrowserController::OnSortChanged(int32_t column, int32_t type, bool ascending)
{
    const int32_t kind = SortKindOfColumn(column, column == 2 ? type : mColumn2Type);
    FilterRequest& request = mFilterRequest;
    // The column sorted before becomes the second sort, unless the name (or featured order,
    // which sorts by name too) gives way to another column.
    const bool keepPrimary =
        column == 0 ? !IsNameOrFeatured(request.mSortColumn) : IsNameOrFeatured(request.mSortColumn);
    // Starting from name, a click on type makes type first and name second. A click on bank then
    // replaces type and leaves name second. A click on name makes name first and bank second, and
    // another click on name changes only the direction.
    if (keepPrimary)
    {
        request.mSecondSortColumn = request.mSortColumn;
        request.mSecondSortDescending = request.mSortDescending;
    }
    request.mSortColumn = kind;
    request.mSortDescending = !ascending;
    // A chosen column replaces featured order.
    if (request.mFeaturedFirst)
        OnFeaturedChanged(false, false);
    // Featured order was switched off above with refresh false, so the rerun is asked for here,
    // once the new sort is complete.
    RefreshResults(true, true);
}

void PresetBrowserController::OnLikedFirstChanged(bool on, bool refresh)
{
    mFilterRequest.mFavoritesFirst = on;
    RefreshResults(refresh, true);
    // The order of the rows has changed, so a row number from before may now mean another preset;
    // -1 selects none.
    if (on)
        SelectRowInView(-1);
    StorePreference(kLikedFirstPreference, on ? 1 : 0);
}

// Switching on moves the list to ascending name order and keeps the old column as second sort:
// bank descending becomes name ascending, then bank descending. Switching off leaves these sorts
// in place and does not bring the old one back.
void PresetBrowserController::OnFeaturedChanged(bool on, bool refresh)
{
    FilterRequest& request = mFilterRequest;
    if (on && !IsNameOrFeatured(request.mSortColumn))
    {
        request.mSecondSortColumn = request.mSortColumn;
        request.mSecondSortDescending = request.mSortDescending;
        request.mSortColumn = kSortName;
        request.mSortDescending = false;
    }
    request.mFeaturedFirst = on;
    RefreshResults(refresh, true);
    StorePreference(kFeaturedPreference, on ? 1 : 0);
}

// Unlike SetRecentlyPlayed, this does nothing when the flag already has the value, and it neither
// informs the view nor leaves the store page.
void PresetBrowserController::SetRecentOnly(bool on)
{
    if (mFilterRequest.mRecentlyPlayed == on)
        return;
    mFilterRequest.mRecentlyPlayed = on;
    // Turned off, the caller that resets the browser reruns the results.
    if (on)
        RefreshResults(true, true);
}

void PresetBrowserController::SelectRowInView(int32_t row)
{
    if (mRowSelected)
        mRowSelected(row);
}

// Matches by name and pack, which two rows may share. The hint is tried first for that reason:
// with equal rows 3 and 9, hint 9 gives 9, while a hint that no longer matches gives 3. It also
// saves the search in the usual case.
int32_t PresetBrowserController::FindResultIndex(const PresetDataId& id, int32_t hint) const
{
    if (!mModel)
        return -1;
    const std::vector<PresetRow>& rows = mModel->GetRows();
    const auto matches = [&](const PresetRow& row) { return row.mId.mName == id.mName && row.mId.mPack == id.mPack; };
    if (hint >= 0 && static_cast<size_t>(hint) < rows.size() && matches(rows[static_cast<size_t>(hint)]))
        return hint;
    for (size_t i = 0; i < rows.size(); ++i)
        if (matches(rows[i]))
            return static_cast<int32_t>(i);
    return -1;
}

// A path that is not among the rows still becomes current, with index -1 and no row selected.
void PresetBrowserController::MakeCurrentAndSelect(const PresetDataId& id, const std::string& path)
{
    const std::vector<PresetRow>& rows = GetModel().GetRows();
    int32_t index = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].mFilePath == path)
        {
            index = static_cast<int32_t>(i);
            break;
        }
    GetModel().SetCurrentPreset(id, path, index);
    SelectRowInView(index);
}

// When no row has this file, the current preset is cleared too, not just the selection.
bool PresetBrowserController::SelectPresetByPath(const std::string& path)
{
    for (const PresetRow& row : GetModel().GetRows())
        if (row.mFilePath == path)
        {
            // A copy, so that the id and path handed on do not refer into the rows of the model
            // that is about to change.
            const PresetRow found = row;
            MakeCurrentAndSelect(found.mId, found.mFilePath);
            return true;
        }
    GetModel().ClearCurrentPreset();
    SelectRowInView(-1);
    return false;
}

// Changes only the model, not the selection in the view. Rows without a file are passed over, and
// if none is left the current preset stays.
void PresetBrowserController::SelectNextPresetRow(int32_t from)
{
    PresetBrowserModel& model = GetModel();
    const std::vector<PresetRow>& rows = model.GetRows();
    if (from < 0)
        return;
    for (size_t i = static_cast<size_t>(from); i < rows.size(); ++i)
    {
        const PresetRow& row = rows[i];
        if (row.mFilePath.empty())
            continue;
        // The first row with a file decides: one without an instrument stops the search.
        if (row.mId.mInstrumentId != 0)
            model.SetCurrentPreset(row.mId, row.mFilePath, static_cast<int32_t>(i));
        return;
    }
}

void PresetBrowserController::SelectPreviousPresetRow(int32_t from)
{
    PresetBrowserModel& model = GetModel();
    const std::vector<PresetRow>& rows = model.GetRows();
    // The search begins by reading this row, so a start past the end must be refused; in
    // SelectNextPresetRow the loop condition covers that.
    if (from < 0 || static_cast<size_t>(from) >= rows.size())
        return;
    for (int32_t i = from; i >= 0; --i)
    {
        const PresetRow& row = rows[static_cast<size_t>(i)];
        if (row.mFilePath.empty())
            continue;
        if (row.mId.mInstrumentId != 0)
            model.SetCurrentPreset(row.mId, row.mFilePath, i);
        return;
    }
}

// A current playlist item takes precedence, and the step then happens in the playlist with -1 as
// the answer. Otherwise the step starts from the current preset's row.
int32_t PresetBrowserController::SelectNextPreset()
{
    if (mPlaylists && mPlaylists->GetCurrentIndex() >= 0)
    {
        mPlaylists->SelectNextPreset();
        return -1;
    }
    PresetBrowserModel& model = GetModel();
    const int32_t count = static_cast<int32_t>(model.GetRows().size());
    if (!model.GetCurrentPreset().mName.empty() || count == 0)
    {
        const int32_t at = FindResultIndex(model.GetCurrentPreset(), model.GetCurrentPresetIndex());
        if (at < 0 && count == 0)
            return -1;
        if (at >= 0)
        {
            // There is no wrapping round: with 5 rows, index 4 is the last and the answer is -1.
            if (at >= count - 1)
                return -1;
            SelectNextPresetRow(at + 1);
            SelectRowInView(at + 1);
            return model.GetCurrentPresetIndex();
        }
    }
    // Reached when no preset is current or the current one is not among the rows; stepping then
    // begins at the top.
    SelectNextPresetRow(0);
    SelectRowInView(0);
    return 0;
}

// With rows present but no current preset, row 0 is tried before the playlist is asked.
int32_t PresetBrowserController::SelectPreviousPreset()
{
    PresetBrowserModel& model = GetModel();
    const int32_t count = static_cast<int32_t>(model.GetRows().size());
    if (model.GetCurrentPreset().mName.empty() && count > 0)
    {
        SelectPreviousPresetRow(0);
        return 0;
    }
    if (mPlaylists && mPlaylists->GetCurrentIndex() >= 0)
    {
        mPlaylists->SelectPreviousPreset();
        return -1;
    }
    const int32_t at = FindResultIndex(model.GetCurrentPreset(), model.GetCurrentPresetIndex());
    // Row 0 fails this test and the one below, so stepping back from the top gives -1 and changes
    // nothing.
    if (at > 0 && at < count)
    {
        SelectPreviousPresetRow(at - 1);
        SelectRowInView(at - 1);
        return model.GetCurrentPresetIndex();
    }
    // The current preset is not in the rows, for example after a filter change, so the top row is
    // taken.
    if (at < 0 && count > 0)
    {
        SelectPreviousPresetRow(0);
        SelectRowInView(0);
        return 0;
    }
    return -1;
}
}
