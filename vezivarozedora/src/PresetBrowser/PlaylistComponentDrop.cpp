// The playlist view as a drop target (its own rows moved, outside presets added as copies) and
// as a preset drag source.
#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
int CountOutsidePresets(const IPresetDragSource& source)
{
    // The source's own count is used, so a drag can be measured against the song limit on every
    // mouse move without fetching the presets.
    return static_cast<int>(source.CountDragPayload());
}
}

bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // The view's own rows are always accepted. Any other source has to be a preset drag source
    // whose description is not the playlist one, so a drag described as playlist rows is taken
    // only from this view.
    if (details.sourceComponent.get() == this)
        return true;
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr &&
           details.description.toString() != kDragDescription;
}

void PlaylistComponent::ShowDraggingLine(int y)
{
    mDraggingLine->Open("");
    // The line is 5 pixels high and centred on y, then kept inside the view: at height 100, y =
    // 100 gives top 95 and y = 0 gives 0. In a view lower than 5 pixels the top stays 0.
    const int top = std::max(0, std::min(y - 2, getHeight() - 5));
    mDraggingLine->setBounds(0, std::min(top, std::max(0, getHeight() - 5)), getWidth(), 5);
    mDraggingLine->toFront(false);
}

void PlaylistComponent::HideDraggingLine()
{
    mDraggingLine->Close("");
}

void PlaylistComponent::itemDragMove(const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
    {
        // Uses the same call as itemDropped, so the line shows exactly where a drop would go:
        // hidden for -2, at the top for -1, otherwise under the returned row.
        const int32_t a = ComputeDropIndex(details, mSelection, false);
        if (a == -2)
            HideDraggingLine();
        else if (a == -1)
            ShowDraggingLine(0);
        else
            ShowDraggingLine(GetItem(a)->getBottom());
    }
    else if (auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()))
        DragOverExternalPresets(details, CountOutsidePresets(*source));
    // The zoomable gets the pointer's height in its own coordinates, on every move and whatever
    // the source.
    if (mZoomable != nullptr)
        mZoomable->ChildDraggedY(mZoomable->getLocalPoint(this, details.localPosition).y);
}

void PlaylistComponent::DragOverExternalPresets(const SourceDetails& details, int n)
{
    const int32_t r = GetRowAt(details, true);
    const int32_t p = mPlaylistController->GetPlaylistIndexOfItem(r);
    // The whole drag has to fit: with a limit of 10, a song of 8 entries takes 2 more presets but
    // refuses 3.
    if (r < 0 || p < 0 || EntryCount(p) + n > mPlaylistController->GetMaxPresetsPerPlaylist())
    {
        mDropTargetHeader = -1;
        UpdateItemColours();
        // Without any song the line is shown at the top, because DropExternalPresets creates a
        // song for the presets in that case.
        if (!mPlaylistController->GetPlaylists().empty())
            HideDraggingLine();
        else
            ShowDraggingLine(0);
    }
    else
    {
        mDropTargetHeader = HeaderRowOf(p);
        UpdateItemColours();
        // The line marks the gap below row r: the top of the next row, or the bottom of the last
        // row when there is no next one.
        if (r + 1 < GetItemCount())
            ShowDraggingLine(GetItem(r + 1)->getY());
        else
            ShowDraggingLine(GetItem(GetItemCount() - 1)->getBottom());
    }
    repaint();
}

void PlaylistComponent::itemDragExit(const SourceDetails&)
{
    mDropTargetHeader = -1;
    UpdateItemColours();
    HideDraggingLine();
    // Reporting the middle of the zoomable replaces the last pointer height, which may have been
    // close to an edge.
    if (mZoomable != nullptr)
        mZoomable->ChildDraggedY(mZoomable->getHeight() / 2);
    repaint();
}

void PlaylistComponent::itemDropped(const SourceDetails& details)
{
    mItemDropped();
    if (details.sourceComponent.get() == this)
    {
        const int32_t a = ComputeDropIndex(details, mSelection, false);
        // The view's own rows are moved, not copied: the first false is the copy flag, the second
        // says that this is no paste.
        if (a != -2)
            PasteItems(a, mSelection, false, false);
    }
    else if (auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()))
        DropExternalPresets(details, *source);
    // A drop needs the same clean-up as a drag that leaves, also when it was refused: target
    // header, colours and line are reset.
    itemDragExit(details);
}

void PlaylistComponent::DropExternalPresets(const SourceDetails& details, IPresetDragSource& source)
{
    const int n = CountOutsidePresets(source);
    int32_t r = GetRowAt(details, true);
    // With no songs, one is created to hold the presets, and r moves on by one row because the
    // list now has a header.
    if (mPlaylistController->GetPlaylists().empty())
    {
        if (!mPlaylistController->CreateUntitledPlaylist())
            return;
        r = r + 1;
    }
    const int32_t p = mPlaylistController->GetPlaylistIndexOfItem(r);
    const int32_t h = HeaderRowOf(p);
    // Tests the limit again with the count at the moment of the drop; a refusal is only logged,
    // and nothing is added.
    if (r < 0 || p == -1 || h == -1 || EntryCount(p) + n > mPlaylistController->GetMaxPresetsPerPlaylist())
    {
        VELMORA_LOG("preset", CLog::kWarning,
                    "Cannot add " + std::to_string(n) + "preset on playlist " + std::to_string(p) +
                        " because it already has " + std::to_string(EntryCount(p)) + " presets.");
        return;
    }
    ShowCopyWarning();
    std::vector<PresetRow> presets;
    // The payload is used only when it holds as many rows as the source counted; otherwise the
    // source is asked for its selection. It is copied before ClearPayload empties it.
    if (source.CountDragPayload() == source.GetPayload().size() && !source.GetPayload().empty())
    {
        presets = source.GetPayload();
        source.ClearPayload();
    }
    else
        presets = source.GetSelectedPresets();
    std::vector<std::string> paths;
    for (const PresetRow& preset : presets)
        if (!preset.mFilePath.empty())
            paths.push_back(preset.mFilePath);
    // The position is counted from the song's header: with the header at row 5, a drop below row 7
    // passes 2 and one directly below the header passes 0.
    mPlaylistController->AddPresetFilesToPlaylist(paths, p, r - h);
    repaint();
}

void PlaylistComponent::ShowCopyWarning()
{
    float warn = 1.0f;
    // The warning is skipped only when a stored value exists and equals 0; with no preset manager
    // or no stored value it is shown.
    if (mPresetManager != nullptr && mPresetManager->GetStoredValue(kWarnPreference, warn) && warn == 0.0f)
        return;
    if (mMessagePopup == nullptr)
        return;
    const std::string word = mBrowserController != nullptr ? mBrowserController->GetProjectManager().GetProjectWord()
                                                           : std::string("playlists");
    mMessagePopup->Reset();
    if (mMessagePopup->GetTitleButton() != nullptr)
        mMessagePopup->SetTitle("Add to " + word);
    mMessagePopup->SetMessage("Adding a preset to a " + word + " will make a copy.\nAny change you make in the " +
                              word + " won't affect the original preset.");
    mMessagePopup->SetButton(0, "Ok", nullptr, true);
    mMessagePopup->SetCheckbox(
        "Do not warn me again",
        [manager = mPresetManager] {
            // The callback captures the preset manager and not the view, so it does not depend on
            // the view still existing when the box is used.
            if (manager != nullptr)
                manager->SetStoredValue(kWarnPreference, 0.0f, false);
            return true;
        },
        {0});
    mMessagePopup->Open("");
}

std::string PlaylistComponent::GetFirstDraggedPresetPath() const
{
    // The topmost selected row itself has to be the entry: with a header at row 3 and an entry at
    // row 7 selected, row 3 is tested and the result is empty.
    if (CountSelectedEntries() != 1 || mSelection.empty() || !IsEntryRow(*mSelection.begin()))
        return {};
    return mPlaylistController->GetItems()[static_cast<std::size_t>(*mSelection.begin())].preset.path;
}

std::vector<PresetRow> PlaylistComponent::GetSelectedPresets()
{
    std::vector<PresetRow> presets;
    const auto& items = mPlaylistController->GetItems();
    // The selection is a sorted set, so presets come out in list order, whatever order they were
    // selected in.
    for (int32_t row : mSelection)
    {
        const std::string path =
            IsEntryRow(row) ? items[static_cast<std::size_t>(row)].preset.path : std::string();
        PresetData record;
        // Each file is read to get its id; only the id and path are filled in. Headers have no
        // path, so they are logged and left out like unreadable files, and the result can be
        // shorter than the selection.
        if (!path.empty() && PresetData::ReadPresetFile(path, record, 3))
        {
            PresetRow preset;
            preset.mId = record.mId;
            preset.mFilePath = path;
            presets.push_back(std::move(preset));
        }
        else
            VELMORA_LOG("internal", CLog::kError, "Preset " + path + " could not be read");
    }
    return presets;
}
}
