// The playlist view's editing: the menu, copy and paste, moves, duplicates, deletion, renaming
// and saving an entry as a preset. Every change is a controller call; the controller's rebuild
// redraws the rows, so jobs that outlive the call that started them are posted and find their
// rows again by path or name.
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/BrowserToolbarPreset.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistDetailComponent.h"
#include "vezivarozedora/src/PresetBrowser/PresetsDetailComponent.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;

// The clipboard holds row numbers, not paths or names. PasteItems turns them into paths and names
// against the item list of the moment the paste is chosen.
void PlaylistComponent::CopySelection()
{
    mClipboard = mSelection;
    mClipboardIsCopy = true;
}

// Row numbers go stale as soon as the first insertion rebuilds the list, so the rows are
// translated here, before the job is posted: a playlist is remembered by its name, an entry by its
// path. The set is walked in ascending order, which keeps the pasted or dragged items in the order
// they have on screen.
void PlaylistComponent::PasteItems(int32_t target, const std::set<int32_t>& rows, bool copy, bool fromPaste)
{
    // ComputeDropIndex answers -2 for a refused drop, which ends here. -1 passes, since it is a
    // real place: above the first row.
    if (target < -1)
        return;
    Job job;
    job.mTarget = target;
    job.mTargetPlaylist = mPlaylistController->GetPlaylistIndexOfItem(target);
    job.mFromPaste = fromPaste;
    const auto& items = mPlaylistController->GetItems();
    for (int32_t row : rows)
    {
        // Rows outside the present list are skipped, so a set taken before the list shrank does no
        // harm to the rest of the job.
        if (row < 0 || static_cast<std::size_t>(row) >= items.size())
            continue;
        const PlaylistItem& item = items[static_cast<std::size_t>(row)];
        if (item.isPlaylist)
            job.mPlaylistNames.push_back(item.playlist.name);
        else
            job.mPaths.push_back(item.preset.path);
    }
    Post([job, copy](PlaylistComponent& view) {
        if (copy)
            view.CopyItemsTo(job);
        else
            view.MoveItemsTo(job);
    });
}

// Entries go in first, in one call and into the target's playlist; copied playlists follow one by
// one behind that playlist. Everything is looked up by path or name because each controller call
// may renumber the rows.
void PlaylistComponent::CopyItemsTo(const Job& job)
{
    PlaylistController& controller = *mPlaylistController;
    if (!job.mPaths.empty())
    {
        // Counted from the header, the difference is already the place behind the target row. With
        // the header at row 4 and the target at row 6, the target is entry 1 and the copies go to
        // position 2. A header as the target means the front of its playlist, position 0.
        const int32_t position =
            IsHeader(job.mTarget) ? 0 : job.mTarget - HeaderRowOf(job.mTargetPlaylist);
        controller.AddPresetFilesToPlaylist(job.mPaths, job.mTargetPlaylist, position);
    }
    bool failed = false;
    int32_t position = job.mTargetPlaylist + 1;
    for (const std::string& name : job.mPlaylistNames)
    {
        // The source's paths are taken out before CreatePlaylist runs, because that call rebuilds
        // the controller's playlists from the database.
        std::vector<std::string> paths;
        for (const Playlist& playlist : controller.GetPlaylists())
            if (playlist.name == name)
            {
                for (const PlaylistPreset& preset : playlist.presets)
                    paths.push_back(preset.path);
                break;
            }
        // The third argument asks for a free name: copying "Set" while it exists gives "Set (1)".
        // The position moves on only after a success, so a playlist that could not be created
        // leaves no gap between the copies, and the loop still tries the rest.
        if (controller.CreatePlaylist(name, position, true))
        {
            controller.AddPresetFilesToPlaylist(paths, position, -1);
            ++position;
        }
        else
            failed = true;
    }
    if (failed)
        ShowMessage("Copy/Paste Error", "An error occured while copying playlists.");
    // The inserted rows may have pushed the sources down, so after a paste they are looked up
    // again and their present rows are added to the clipboard. A drop skips this, as it did not
    // start from the clipboard.
    if (job.mFromPaste)
    {
        for (const std::string& path : job.mPaths)
            if (const int32_t row = controller.FindItemIndex(path); row != -1)
                mClipboard.insert(row);
        for (const std::string& name : job.mPlaylistNames)
            for (const Playlist& playlist : controller.GetPlaylists())
                if (playlist.name == name)
                {
                    if (const int32_t row = HeaderRowOf(playlist.index); row != -1)
                        mClipboard.insert(row);
                    break;
                }
    }
}

// Entries first, then playlists. Both loops carry an anchor that advances to the item just placed,
// and both find the next item anew by path or name, since the previous move may have changed its
// row or index.
void PlaylistComponent::MoveItemsTo(const Job& job)
{
    PlaylistController& controller = *mPlaylistController;
    // Each entry goes directly behind the one placed before it (the first behind the drop
    // row), so the dragged entries end up in their order whatever playlist they came from.
    int32_t insertion = job.mTarget;
    for (const std::string& path : job.mPaths)
    {
        const int32_t from = controller.FindItemIndex(path);
        // A path that is no longer in the list is passed over. So is an entry while the anchor is
        // -1, because above the first header there is no playlist to hold it.
        if (from < 0 || insertion < 0)
            continue;
        // The entry already stands where it should go, so no move is made and it becomes the
        // anchor for the next one. With the anchor at row 3 and the entry at row 4, the next entry
        // goes behind row 4.
        if (from == insertion + 1)
        {
            insertion = from;
            continue;
        }
        const int32_t source = controller.GetPlaylistIndexOfItem(from);
        const int32_t target = controller.GetPlaylistIndexOfItem(insertion);
        const int32_t sourceHeader = HeaderRowOf(source);
        const int32_t targetHeader = HeaderRowOf(target);
        if (source < 0 || target < 0 || sourceHeader < 0 || targetHeader < 0)
            continue;
        // Positions count from 0 behind the header, so the header row itself has to be taken off
        // as well.
        const int32_t sourcePosition = from - sourceHeader - 1;
        // The place in the target before the entry leaves: behind the insertion row.
        int32_t targetPosition = insertion - targetHeader;
        // Within one playlist, taking out an entry from further up closes the gap and shifts the
        // anchor by one. With the header at row 0, moving row 1 behind row 3 has source position 0
        // and target 3, which becomes 2; the entry then sits at row 3. Moving row 5 behind row 2
        // keeps target 2 and ends at row 3.
        if (source == target && sourcePosition < targetPosition)
            --targetPosition;
        controller.MovePlaylistPreset(source, sourcePosition, target, targetPosition);
        // A move between playlists gives the entry a new path: find it by its place.
        const int32_t header = HeaderRowOf(target);
        const int32_t placed = header + 1 + targetPosition;
        if (header >= 0 && IsEntryRow(placed))
            insertion = placed;
    }
    // The anchor is now a playlist index: the next playlist is to stand behind playlist i. An
    // anchor of -1 works too and puts the first one at 0.
    int32_t i = job.mTargetPlaylist;
    for (const std::string& name : job.mPlaylistNames)
    {
        int32_t last = -1;
        for (const Playlist& playlist : controller.GetPlaylists())
            if (playlist.name == name)
            {
                last = playlist.index;
                break;
            }
        if (last == -1 || last == i)
            continue;
        // A playlist from below the anchor goes to i + 1 and the anchor follows it: with i = 1,
        // playlist 3 goes to 2 and i becomes 2. One from above goes to i, because its leaving
        // moves the anchor playlist up by one. Playlist 0 with i = 1 lands at 1 and i stays,
        // already pointing at it.
        controller.MovePlaylist(last, last >= i ? i + 1 : i);
        if (i < last)
            ++i;
    }
}

// Finds the row under a point given in this view's coordinates. With upperHalfAbove the upper half
// of a row counts for the row before it, so the answer reads as "insert behind this row". The
// upper half of row 0 therefore gives -1, the same value as a point that hits no row.
int32_t PlaylistComponent::GetRowAt(const SourceDetails& details, bool upperHalfAbove) const
{
    if (GetItemCount() == 0)
        return -1;
    const juce::Point<int> p = details.localPosition;
    int previousBottom = -1;
    int lastBottom = 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const EditableButton& row = *GetItem(i);
        if (!row.isVisible())
            continue;
        // A gap between two visible rows belongs to the lower one, so a pointer between them still
        // has a target. If one row ends at 20 and the next begins at 22, y = 21 counts for the
        // next.
        const int top = previousBottom < 0 ? row.getY() : previousBottom;
        // For a row at y 40 with height 20 the border is 50: with upperHalfAbove, y = 45 gives i -
        // 1 and y = 55 gives i.
        if (p.x >= row.getX() && p.x < row.getRight() && p.y >= top && p.y < row.getBottom())
            return upperHalfAbove && p.y < row.getY() + row.getHeight() / 2 ? i - 1 : i;
        previousBottom = row.getBottom();
        lastBottom = row.getBottom();
    }
    // Below the last visible row the drop goes to the end of the list, whatever the x position.
    if (p.y >= getHeight() || p.y >= lastBottom)
        return GetItemCount() - 1;
    return -1;
}

// Gives the row behind which the dragged or pasted rows would go, -1 for above the first row, or
// -2 when the drop is refused. Refused are drops that find no playlist for entries, overfill a
// playlist, or are moves that would leave the order as it is. A mixed selection of headers and
// entries skips the last check.
int32_t PlaylistComponent::ComputeDropIndex(const SourceDetails& details, const std::set<int32_t>& rows,
                                            bool copy) const
{
    PlaylistController& controller = *mPlaylistController;
    int32_t a = GetRowAt(details, true);
    const int32_t b = controller.GetPlaylistIndexOfItem(a);
    std::vector<int32_t> headers;
    std::vector<int32_t> entries;
    for (int32_t row : rows)
        if (row >= 0 && row < GetItemCount())
            (IsHeader(row) ? headers : entries).push_back(row);
    // Only playlists can stand above the first header, so -1 is refused once an entry is among the
    // rows.
    bool valid = a != -1 || entries.empty();
    if (b >= 0)
    {
        // A move adds only the entries that come from other playlists; a copy adds them all. With
        // a limit of 10 and 9 entries in the target, moving two of which one is already there
        // gives 10 and passes, while copying the same two gives 11 and is refused.
        const auto added = copy ? static_cast<int32_t>(entries.size())
                                : static_cast<int32_t>(std::count_if(entries.begin(), entries.end(), [&](int32_t e) {
                                      return controller.GetPlaylistIndexOfItem(e) != b;
                                  }));
        valid = valid && controller.GetMaxPresetsPerPlaylist() >= EntryCount(b) + added;
    }
    else
        valid = entries.empty();
    // A copy placed beside its source still changes the list, so the checks below concern moves
    // alone.
    if (copy)
        return valid ? a : -2;
    const auto consecutive = [](const std::vector<int32_t>& list, auto key) {
        for (std::size_t i = 1; i < list.size(); ++i)
            if (key(list[i]) != key(list[i - 1]) + 1)
                return false;
        return true;
    };
    if (!entries.empty() && headers.empty())
    {
        // An unbroken block dropped on itself or directly before itself would not move. For rows 4
        // to 6, the targets 3, 4, 5 and 6 are refused and 7 is accepted; targets up to 2 do not
        // enter this branch.
        if (consecutive(entries, [](int32_t r) { return r; }) && a >= entries.front() - 1)
            valid = valid && entries.back() < a;
    }
    else if (entries.empty() && !headers.empty())
    {
        if (a >= 0)
        {
            // Playlists can't land inside another one, so the target snaps to its start or end,
            // whichever half of its span holds the pointer. With the header at y 100 and the next
            // header at 200 the border is 150: above it the target is the row before the header,
            // from it on the playlist's last row.
            const int32_t hb = HeaderRowOf(b);
            const int32_t hn = HeaderRowOf(b + 1);
            const int bottom = hn >= 0 ? GetItem(hn)->getY() : GetItem(GetItemCount() - 1)->getBottom();
            if (details.localPosition.y < GetItem(hb)->getY() / 2 + bottom / 2)
                a = hb - 1;
            else
                a = hn >= 0 ? hn - 1 : GetItemCount() - 1;
        }
        const auto playlistOf = [&](int32_t r) { return controller.GetPlaylistIndexOfItem(r); };
        if (consecutive(headers, playlistOf))
        {
            // Neighbouring playlists stay put when dropped anywhere from the row before the first
            // header to the last row of the last one. If no header follows, that range runs to the
            // end of the list.
            const int32_t next = HeaderRowOf(playlistOf(headers.back()) + 1);
            if (a >= headers.front() - 1 && (a < next || next == -1))
                valid = false;
        }
    }
    return valid ? a : -2;
}

// Selected entries are copied within their own playlist and selected playlists to the end of the
// list. Paths and names are gathered now and the work is posted, so the job does not depend on
// rows or on a selection that may have changed by then.
void PlaylistComponent::DuplicateSelection()
{
    std::vector<int32_t> playlists;
    std::vector<std::string> paths;
    const auto& items = mPlaylistController->GetItems();
    for (int32_t row : mSelection)
    {
        if (row < 0 || static_cast<std::size_t>(row) >= items.size())
            continue;
        const PlaylistItem& item = items[static_cast<std::size_t>(row)];
        if (item.isPlaylist)
            playlists.push_back(item.playlist.index);
        else
            paths.push_back(item.preset.path);
    }
    // Playlists are found by name when the job runs: the entries' copies shift the rows first.
    std::vector<std::string> names;
    for (int32_t q : playlists)
        names.push_back(mPlaylistController->GetPlaylist(q).name);
    Post([paths, names](PlaylistComponent& view) {
        PlaylistController& controller = *view.mPlaylistController;
        for (const std::string& path : paths)
        {
            const int32_t f = controller.FindItemIndex(path);
            const int32_t p = controller.GetPlaylistIndexOfItem(f);
            if (f < 0 || p < 0)
                continue;
            // The position given is the entry's own place, counted from 0 behind the header:
            // header row 4 and entry row 6 give 1. The row is searched anew for each path because
            // the copy before it may have shifted it.
            controller.AddPresetFilesToPlaylist({path}, p, f - view.HeaderRowOf(p) - 1);
        }
        bool failed = false;
        // Read after the entries are done, so it is the index behind the last playlist. It grows
        // with each copy made, which keeps the copies in the order of the selection.
        auto n = static_cast<int32_t>(controller.GetPlaylists().size());
        for (const std::string& name : names)
        {
            std::vector<std::string> entries;
            for (const Playlist& playlist : controller.GetPlaylists())
                if (playlist.name == name)
                {
                    for (const PlaylistPreset& preset : playlist.presets)
                        entries.push_back(preset.path);
                    break;
                }
            if (controller.CreatePlaylist(name, n, true))
            {
                controller.AddPresetFilesToPlaylist(entries, n, -1);
                ++n;
            }
            else
                failed = true;
        }
        if (failed)
            view.ShowMessage("Duplicate Error", "An error occured while duplicating playlists.");
    });
}

// Builds the question and, where the caller passes vectors, the lists of what it counts, so the
// number shown is the number deleted. An empty text means that there is nothing to delete.
std::string PlaylistComponent::MakeDeleteQuestion(std::vector<int32_t>* playlistsOut,
                                                  std::vector<std::string>* pathsOut) const
{
    std::vector<int32_t> playlists;
    std::vector<std::string> paths;
    const auto& items = mPlaylistController->GetItems();
    for (int32_t row : mSelection)
        if (row >= 0 && static_cast<std::size_t>(row) < items.size() && items[static_cast<std::size_t>(row)].isPlaylist)
            playlists.push_back(items[static_cast<std::size_t>(row)].playlist.index);
    for (int32_t row : mSelection)
    {
        if (!IsEntryRow(row))
            continue;
        const int32_t p = mPlaylistController->GetPlaylistIndexOfItem(row);
        // Entries of a playlist that is itself selected go with it and are not counted again. One
        // playlist selected with two of its own entries and one entry from elsewhere asks about
        // one playlist and one preset.
        if (std::find(playlists.begin(), playlists.end(), p) == playlists.end())
            paths.push_back(items[static_cast<std::size_t>(row)].preset.path);
    }
    if (playlistsOut != nullptr)
        *playlistsOut = playlists;
    if (pathsOut != nullptr)
        *pathsOut = paths;
    if (playlists.empty() && paths.empty())
        return {};
    std::string question = "Are you sure you want to delete ";
    if (!playlists.empty())
    {
        question += std::to_string(playlists.size()) + " " + mPlaylistController->GetPlaylistWord(playlists.size() > 1);
        if (!paths.empty())
            question += " and ";
    }
    if (!paths.empty())
        question += std::to_string(paths.size()) + (paths.size() > 1 ? " Presets" : " Preset");
    return question + " ?";
}

// The lists behind the question are captured with it, so a selection changed while the popup is
// open does not alter what is deleted. Without a popup to ask, nothing is deleted.
void PlaylistComponent::DeleteCurrentSelection()
{
    std::vector<int32_t> playlists;
    std::vector<std::string> paths;
    const std::string question = MakeDeleteQuestion(&playlists, &paths);
    if (question.empty() || mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Delete");
    mMessagePopup->SetMessage(question);
    mMessagePopup->SetButton(1, "Cancel", nullptr, true);
    mMessagePopup->SetButton(
        0, "Ok",
        [self = juce::Component::SafePointer<PlaylistComponent>(this), playlists, paths]() mutable {
            if (self == nullptr)
                return;
            // After the popup's own click handling: the rebuild removes the rows.
            self->Post([playlists, paths](PlaylistComponent& view) mutable {
                view.mPlaylistController->RemovePresetsFromPlaylists(paths);
                // Ascending order for the log lines; DeletePlaylists puts the list into the order
                // it needs by itself.
                std::sort(playlists.begin(), playlists.end());
                for (int32_t index : playlists)
                    VELMORA_LOG("gui", CLog::kNotice, "Delete Playlist " + std::to_string(index));
                view.mPlaylistController->DeletePlaylists(playlists);
            });
        },
        true);
    mMessagePopup->Open("");
}

void PlaylistComponent::ItemRightClicked(SmartComponent* item)
{
    const int32_t row = IndexOf(item);
    if (row < 0)
        return;
    int32_t pastePosition = -2;
    // A paste is treated as a drop on the lowest line of the clicked row. That point lies in the
    // row's lower half, so the items go behind the clicked row, and ComputeDropIndex applies the
    // limits of a drag. Its -2 greys out the menu item.
    if (!mClipboard.empty())
    {
        const juce::Point<int> at(item->getX(), item->getBottom() - 1);
        const SourceDetails details(juce::var(kDragDescription), this, at);
        pastePosition = ComputeDropIndex(details, mClipboard, mClipboardIsCopy);
    }
    juce::PopupMenu menu;
    menu.addItem(2, "Copy", !mSelection.empty());
    menu.addItem(3, "Paste", pastePosition != -2);
    menu.addItem(4, "Delete", !mSelection.empty());
    menu.addItem(5, "Duplicate", !mSelection.empty());
    if (IsSinglePresetEntrySelected())
    {
        menu.addSeparator();
        menu.addItem(6, "Save As Preset", true);
    }
    // Shown without a modal loop: inside a host that loop would wait on the host's locks.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(item),
                       [self = juce::Component::SafePointer<PlaylistComponent>(this), pastePosition](int chosen) {
                           if (self == nullptr)
                               return;
                           // A menu closed without a choice reports 0, which no item uses, and
                           // falls through to the default.
                           switch (chosen)
                           {
                           case 2:
                               self->CopySelection();
                               break;
                           case 3:
                               self->PasteItems(pastePosition, self->mClipboard, self->mClipboardIsCopy, true);
                               break;
                           case 4:
                               self->DeleteCurrentSelection();
                               break;
                           case 5:
                               self->DuplicateSelection();
                               break;
                           case 6:
                               // Checked again because the selection may have changed while the
                               // menu was open; reading the first element of an empty set would be
                               // undefined.
                               if (self->IsSinglePresetEntrySelected())
                               {
                                   const int32_t selected = *self->mSelection.begin();
                                   self->Post([selected](PlaylistComponent& view) { view.SaveEntryAsPreset(selected); });
                               }
                               break;
                           default:
                               break;
                           }
                       });
}

void PlaylistComponent::SaveEntryAsPreset(int32_t row)
{
    // Emptied before anything can fail: the test further down takes an empty name or pack as the
    // sign of a failed read, and data left from an earlier save would pass it.
    mSaveBuffer = PresetData();
    if (!IsEntryRow(row))
        return;
    // The current entry is taken from the preset manager's snapshot, any other entry from its
    // file.
    if (row == mPlaylistController->GetCurrentIndex() && mPresetManager != nullptr)
        mSaveBuffer = mPresetManager->SnapshotCurrentPreset();
    else
        PresetData::ReadPresetFile(mPlaylistController->GetItems()[static_cast<std::size_t>(row)].preset.path,
                                   mSaveBuffer, 3);
    if (!mSaveBuffer.mId.mName.empty() && !mSaveBuffer.mId.mPack.empty() && mPresetSavePopup != nullptr)
    {
        mPresetSavePopup->Open(mSaveBuffer.mId, this, 0);
        mPresetSavePopup->Open(std::string());
    }
    else
        ShowMessage("Error", "An error occured while reading preset file.");
}

// Completes what SaveEntryAsPreset began: the buffer filled there is stored under the id confirmed
// in the popup. The factory and playlist marks are cleared whatever the id carries, and a failed
// save is only logged.
void PlaylistComponent::PopupSaveOk(const PresetDataId& id)
{
    mSaveBuffer.mId = id;
    mSaveBuffer.mId.mIsFactory = false;
    mSaveBuffer.mId.mPlaylistPreset = 0;
    if (mPresetManager == nullptr || !mPresetManager->SavePresetFileAndUpdatePresetList(mSaveBuffer, 0, true, false))
        VELMORA_LOG("preset", CLog::kError, "could not save preset ... " + id.ToDebugString());
}

void PlaylistComponent::onSmartComponentDoubleClicked(SmartComponent* item, const juce::MouseEvent&)
{
    const int32_t row = IndexOf(item);
    if (row >= 0)
        Post([row](PlaylistComponent& view) { view.StartRenamingRow(row); });
}

// The editor opens with the stored name rather than the caption. The row number comes from a
// posted job, so it is checked against the rows that exist now.
void PlaylistComponent::StartRenamingRow(int32_t row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    if (auto* header = dynamic_cast<PlaylistDetailComponent*>(GetItem(row)))
        header->StartRenaming(header->GetPlaylist().name);
    else if (auto* entry = dynamic_cast<PresetsDetailComponent*>(GetItem(row)))
        entry->StartRenaming(entry->GetPreset().name);
}

void PlaylistComponent::PlaylistButtonTextValidated(int32_t playlist, const std::string& name)
{
    // An unchanged name ends quietly here, because RenamePlaylist answers it with an error that
    // would be shown to the user.
    if (name == mPlaylistController->GetPlaylist(playlist).name)
        return;
    VELMORA_LOG("gui", CLog::kNotice, "Update Playlist " + name + " in index " + std::to_string(playlist));
    Post([playlist, name](PlaylistComponent& view) {
        std::string error;
        if (view.mPlaylistController->RenamePlaylist(playlist, name, error))
            view.mPlaylistAdded();
        else
            view.ShowMessage("Action canceled", error);
    });
}

void PlaylistComponent::PresetButtonTextValidated(int32_t playlist, int32_t entry, const std::string& name)
{
    if (name.empty())
        return;
    // Posted: the rename rebuilds the rows, and the row asking is one of them.
    Post([playlist, entry, name](PlaylistComponent& view) {
        // GetPlaylistPreset gives an empty preset for a place that no longer exists. Its name
        // can't equal the non-empty one asked for, so that case goes on to RenamePlaylistPreset.
        if (view.mPlaylistController->GetPlaylistPreset(playlist, entry).name == name)
            return;
        if (!view.mPlaylistController->RenamePlaylistPreset(playlist, entry, name))
            view.ShowMessage("Action canceled", "This preset name is not allowed.");
    });
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
void PlaylistComponent::ImportInPlaylists()
{
    // The preset toolbar's pattern: the files it imports as presets.
    std::string pattern = "*";
    if (mBrowserController != nullptr)
        if (const auto* toolbar = dynamic_cast<const BrowserToolbarPreset*>(mBrowserController->GetToolbar()))
            pattern = toolbar->GetPresetFileFilter();
    // "*" already lists the playlist bundles. A narrower pattern such as "*.abc" becomes
    // "*.abc;*.tnplaylist".
    if (pattern != "*")
        pattern += ";*.tnplaylist";
    mOpenChooser("Import", pattern, [self = juce::Component::SafePointer<PlaylistComponent>(this)](const juce::File& chosen) {
        if (self != nullptr)
            self->ImportChosenFile(chosen);
    });
}

// The extension, in any case, decides the route: a playlist bundle goes whole to the controller,
// any other file is read as presets, which are then added one by one.
void PlaylistComponent::ImportChosenFile(const juce::File& chosen)
{
    // An empty File is the chooser's answer when it was cancelled, which is no error.
    if (chosen == juce::File())
    {
        if (mMessagePopup != nullptr)
            mMessagePopup->Close(std::string());
        return;
    }
    std::string path = chosen.getFullPathName().toStdString();
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string failure = "An error occured while importing " + path;
    if (chosen.getFileExtension().equalsIgnoreCase(".tnplaylist"))
    {
        if (mPlaylistController->ImportPlaylistBundle(path))
            return;
        VELMORA_LOG("playlist", CLog::kError, failure);
        return ShowMessage("Error", failure);
    }
    // The conditions below run in order: an untitled playlist is created only when the file has
    // yielded presets and there is no playlist to take them. A failed import thus leaves no empty
    // playlist behind.
    std::vector<PresetData> records;
    bool imported = false;
    try
    {
        // A file that holds no preset is no archive of presets either.
        imported = mPresetManager != nullptr && mPresetManager->ImportBundle(path, records) && !records.empty() &&
                   (!mPlaylistController->GetPlaylists().empty() || mPlaylistController->CreateUntitledPlaylist());
    }
    catch (const std::exception& error)
    {
        // The log gets the reason from the exception, while the user sees the same message as for
        // any other failed import.
        VELMORA_LOG("preset", CLog::kError, failure + " : " + error.what());
        return ShowMessage("Error", failure);
    }
    if (!imported)
    {
        VELMORA_LOG("preset", CLog::kError, failure);
        return ShowMessage("Error", failure);
    }
    // One at a time, each at the end of the last song.
    for (const PresetData& record : records)
        mPlaylistController->AddPresetsToPlaylist({record}, -1, -1);
}
}
