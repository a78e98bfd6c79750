// The browser controller's loads: a result row or a file into the preset manager, the
// bookkeeping after any load, the arrow keys of a playlist, the hardware category buttons,
// the library's result views and the search text.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/IBrowserToolbar.h"
#include "vezivarozedora/src/PresetBrowser/IPlaylistListView.h"
#include "vezivarozedora/src/PresetBrowser/IPresetBrowserView.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/Preset/PresetLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// Loads in two steps: InitPresetToLoad checks the file and answers with a code, and only kReady
// lets LoadPendingPreset run. An empty path is refused for part 0 alone; for another part it goes
// on to the loader unchanged.
bool PresetBrowserController::LoadPresetFromPath(uint32_t part, const std::string& path, int flags)
{
    if (part == 0 && path.empty())
        return false;
    CTiming timing("Velmora::VeziVarozedOra::PresetBrowserController::LoadPresetFromPath");
    if (mPresetManager == nullptr)
        return false;
    // Tested before the playlist, the loader and the toolbar are touched, so a refused load leaves
    // them as they were.
    if (mPresetManager->IsPresetInfoBeingEdited())
    {
        CLog::GetInstance()->Log("preset", CLog::kWarning,
                                 "Do not load the preset when we changed its info through the info panel");
        return false;
    }
    // A preset loaded by path belongs to no playlist item, and a negative index is what
    // HandleKeyPress reads as no current item. This comes before the outcome is known, while
    // LoadResultRow does it only after success.
    if (part == 0 && mPlaylists)
        mPlaylists->LoadItem(-1);

    const std::string file = ResolvePresetFile(path);
    PresetLoader& loader = mPresetManager->GetPresetLoader();
    // The bit of value 2 is masked out of the caller's flags and the others pass: 3 arrives as 1,
    // and 2 as 0.
    const int code = loader.InitPresetToLoad(part, file, mInstrumentKey, flags & ~2, false);
    // The toolbar gets the code whether or not the file is usable, so this has to stay ahead of
    // the early return below.
    if (mToolbar != nullptr)
        mToolbar->NotifyLoadResult(code);
    if (code != PresetLoader::kReady)
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "The preset ", file, " was not loaded into part ", part,
                                 code == PresetLoader::kCannotOpen ? ": the file cannot be opened"
                                                                   : ": the preset cannot be read or is refused");
        return false;
    }
    return loader.LoadPendingPreset();
}

// Returns an empty or existing path unchanged and otherwise puts the database's folder in front.
// With the database at /data/presets.db, a stored /Piano/A becomes /data/Piano/A. The strings are
// joined with + because the path operator / would drop the folder when the right side is absolute.
// The joined path is not tested here; a missing file shows up in the loader's code.
std::string PresetBrowserController::ResolvePresetFile(const std::string& path) const
{
    // With an error code, exists() reports a failed query as false instead of throwing, so such a
    // path is treated as a stored one.
    std::error_code error;
    if (path.empty() || std::filesystem::exists(path, error))
        return path;
    // Stored paths are relative to the presets root and begin with a separator.
    return std::filesystem::path(mDatabasePath).parent_path().string() + path;
}

// Names the row's preset in the model first, then loads it, and puts the earlier name back if the
// load fails. The earlier id, path and index are therefore copied before the model changes.
bool PresetBrowserController::LoadResultRow(int32_t row)
{
    PresetBrowserModel& model = GetModel();
    const std::vector<PresetRow>& rows = model.GetRows();
    // The sign is tested before the cast, since a negative row would turn into a huge index. A row
    // without a file cannot be loaded and is refused too.
    if (row < 0 || static_cast<size_t>(row) >= rows.size() || rows[static_cast<size_t>(row)].mFilePath.empty())
        return false;
    const PresetRow& entry = rows[static_cast<size_t>(row)];
    // What the list and the toolbar name until the load has succeeded.
    const PresetDataId previousId = model.GetCurrentPreset();
    const std::string previousPath = model.GetCurrentPresetPath();
    const int32_t previousIndex = model.GetCurrentPresetIndex();
    if (entry.mId.mInstrumentId != 0)
    {
        model.SetCurrentPreset(entry.mId, entry.mFilePath, row);
        model.ResetBrowseCursor();
    }
    if (mPresetManager == nullptr)
        return false;
    // The shell keeps the values from before the load, so that the load can be undone.
    mPresetManager->BeginPresetUndo(0);
    PresetLoader& loader = mPresetManager->GetPresetLoader();
    const std::string path = ResolvePresetFile(model.GetCurrentPresetPath());
    const int code = loader.InitPresetToLoad(0, path, mInstrumentKey, 1, false);
    if (mToolbar != nullptr)
        mToolbar->NotifyLoadResult(code);
    // The loader runs only after kReady, because || stops at the first true side. A refused file
    // and a failed load thus share one way back.
    if (code != PresetLoader::kReady || !loader.LoadPendingPreset())
    {
        // Nothing was loaded: no undo step (its snapshot would also keep the knobs' moves from
        // being recorded), and the preset playing stays the one named.
        CLog::GetInstance()->Log("preset", CLog::kError, "The preset ", path, " of result row ", row,
                                 " was not loaded");
        // Pairs with BeginPresetUndo above; each failure after that call has to come through here.
        mPresetManager->DropPresetUndo();
        // An empty earlier path means that no preset was current, so the model is cleared rather
        // than given an empty entry.
        if (previousPath.empty())
            model.ClearCurrentPreset();
        else
            model.SetCurrentPreset(previousId, previousPath, previousIndex);
        return false;
    }
    // Reached only after a successful load, so a failed one leaves the playlist's current item
    // alone.
    if (mPlaylists)
        mPlaylists->LoadItem(-1);
    return true;
}

// Brings the model and the controller in line with what the manager now holds in part 0, whichever
// way it was loaded. For other parts only the toolbar is redrawn.
void PresetBrowserController::NotifyPresetLoaded(uint32_t part)
{
    CTiming timing("Velmora::VeziVarozedOra::PresetBrowserController::NotifyPresetLoaded");
    if (part == 0 && mPresetManager != nullptr)
    {
        const PresetDataId id = mPresetManager->GetCurrentPreset().mId;
        // The path found for the identity is preferred; the path the loader used serves when the
        // lookup gives nothing.
        std::string path = FindPresetFilePath(id, true);
        if (path.empty())
            path = mPresetManager->GetPresetLoader().GetLoadedPath();
        // Without an instrument or a path the preset cannot be named, and the earlier entry stays
        // current.
        if (id.mInstrumentId != 0 && !path.empty())
        {
            PresetBrowserModel& model = GetModel();
            // Stays -1 when the loaded file is not among the rows, for instance because a filter
            // leaves it out; the preset still becomes current.
            int32_t index = -1;
            const std::vector<PresetRow>& rows = model.GetRows();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].mFilePath == path)
                {
                    index = static_cast<int32_t>(i);
                    break;
                }
            // Also points the list of parts at the preset's entry.
            model.SetCurrentPreset(id, path, index);
            model.ResetBrowseCursor();
            mCurrentId = id;
            mCurrentPath = path;
        }
    }
    if (mToolbar != nullptr)
        mToolbar->RefreshPresetDisplay();
}

// Throws before the member is assigned, so a null argument leaves the earlier toolbar in place.
void PresetBrowserController::SetToolbar(IBrowserToolbar* toolbar)
{
    if (toolbar == nullptr)
        throw std::runtime_error("Failed to load toolbar browser");
    mToolbar = toolbar;
}

bool PresetBrowserController::IsToolbarMenuOpen() const { return mToolbar != nullptr && mToolbar->IsMenuShowing(); }

bool PresetBrowserController::IsPlaylistMode() { return IsPlaylistActive(); }

bool PresetBrowserController::IsPlaylistActive() const
{
    return mPlaylists != nullptr && mPlaylistListView != nullptr && mPlaylistListView->IsActive();
}

// Takes the arrow keys only while a playlist item is current. Down and up then count as handled
// whatever the step achieves; other keys are passed on.
bool PresetBrowserController::HandleKeyPress(const juce::KeyPress& key)
{
    // A key never reaches a missing playlist controller: it is simply not handled.
    if (!mPlaylists || mPlaylists->GetCurrentIndex() < 0)
        return false;
    PlaylistController& playlists = GetPlaylistController();
    if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        playlists.LoadNextPreset();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        playlists.LoadPreviousPreset();
        return true;
    }
    return false;
}

// Kinds 0 to 2 index the array; any other kind is ignored here and reads as false in
// GetHardwareFlag.
void PresetBrowserController::SetHardwareFlag(int32_t kind, bool value)
{
    if (kind >= 0 && kind < 3)
        mHardwareFlags[kind] = value;
}

bool PresetBrowserController::GetHardwareFlag(int32_t kind) const
{
    return kind >= 0 && kind < 3 && mHardwareFlags[kind];
}

// Categories count from 1: 1 gives Piano and 9 gives Multi. Anything else gives an empty text, not
// null, so a std::string can be built from the result.
const char* PresetBrowserController::GetCategoryName(int32_t category)
{
    static constexpr const char* kNames[] = {"Piano", "Electric Piano", "Organ",    "Pad",  "Bass",
                                             "Synth Lead", "Sequence",  "Keys", "Multi"};
    if (category < 1 || category > 9)
        return "";
    return kNames[category - 1];
}

// Choosing the category that is already on switches it off: previous 3 and category 3 make
// category 0, which sets no filter. Categories 1 to 8 filter by type, while 9 is looked up among
// the variations.
bool PresetBrowserController::SelectTypeCategory(int32_t previous, int32_t category)
{
    ClearAllFilters(false);
    if (previous != 0 && previous == category)
        category = 0;
    else if (category >= 1 && category <= 8)
        mTypesController.SetSelectedValues({GetCategoryName(category)}, false);
    else if (category == 9)
        mVariationsController.SetSelectedValues({GetCategoryName(category)}, false);

    // Spoken only when exactly one value is selected, so switching a category off does not
    // announce a selection.
    if (mTypesController.GetSelectedValues().size() == 1)
        Speak("Select " + *mTypesController.GetSelectedValues().begin());
    else if (mVariationsController.GetSelectedValues().size() == 1)
        Speak("Select " + *mVariationsController.GetSelectedValues().begin());
    // The results must follow the new filter before BrowseBySteps below moves through them.
    RefreshResultsNow();
    NotifyActiveFiltersChanged();
    // Sends the category after the switch-off rule, so a repeated choice reports 0.
    if (mPresetManager != nullptr)
        mPresetManager->SetCategoryParameter(static_cast<float>(category));
    // The first matching preset loads shortly after.
    BrowseBySteps(0, true);
    return true;
}

// Switching on always reruns the results, even if the flag was already set. Switching off does
// not: the callers still change other flags and rerun once afterwards.
void PresetBrowserController::SetRecentlyPlayed(bool on)
{
    if (mFilterRequest.mRecentlyPlayed != on)
    {
        mFilterRequest.mRecentlyPlayed = on;
        if (mBrowserView != nullptr)
            mBrowserView->ShowRecentlyPlayed(on);
    }
    if (!on)
        return;
    LeaveStorePage();
    if (mBrowserView != nullptr)
        mBrowserView->ScrollResultsToTop();
    RefreshResults(true, true);
}

// Drops the recent, user and liked restrictions without rerunning the results; ShowExplore does
// that next.
void PresetBrowserController::LeaveLibraryViews()
{
    SetRecentlyPlayed(false);
    if (mFilterRequest.mUserPresetsOnly)
    {
        mFilterRequest.mUserPresetsOnly = false;
        if (mBrowserView != nullptr)
            mBrowserView->ResetSorting(0);
    }
    mFilterRequest.mLikedOnly = false;
}

// The liked, recent and user views exclude one another, so the other two flags are cleared before
// this one is set. The result tells whether the current preset is in the rows; if it is not,
// SelectPresetByPath clears it.
bool PresetBrowserController::ShowLikedSounds()
{
    ClearAllFilters(false);
    SetRecentlyPlayed(false);
    if (mFilterRequest.mUserPresetsOnly)
    {
        mFilterRequest.mUserPresetsOnly = false;
        if (mBrowserView != nullptr)
            mBrowserView->ResetSorting(0);
    }
    mFilterRequest.mLikedOnly = true;
    LeaveStorePage();
    if (mBrowserView != nullptr)
        mBrowserView->ScrollResultsToTop();
    RefreshResults(true, true);
    return SelectPresetByPath(GetModel().GetCurrentPresetPath());
}

bool PresetBrowserController::ShowRecentlyPlayed()
{
    ClearAllFilters(false);
    mFilterRequest.mLikedOnly = false;
    if (mFilterRequest.mUserPresetsOnly)
    {
        mFilterRequest.mUserPresetsOnly = false;
        if (mBrowserView != nullptr)
            mBrowserView->ResetSorting(0);
    }
    // Comes last because it reruns the results itself, and the other two flags must be cleared by
    // then.
    SetRecentlyPlayed(true);
    return SelectPresetByPath(GetModel().GetCurrentPresetPath());
}

bool PresetBrowserController::ShowUserPresets()
{
    ClearAllFilters(false);
    mFilterRequest.mLikedOnly = false;
    SetRecentlyPlayed(false);
    // Sorting is reset only on entering the view, so choosing it again keeps the order picked
    // since.
    if (!mFilterRequest.mUserPresetsOnly)
    {
        mFilterRequest.mUserPresetsOnly = true;
        if (mBrowserView != nullptr)
            mBrowserView->ResetSorting(1);
    }
    LeaveStorePage();
    if (mBrowserView != nullptr)
        mBrowserView->ScrollResultsToTop();
    RefreshResults(true, true);
    return SelectPresetByPath(GetModel().GetCurrentPresetPath());
}

bool PresetBrowserController::ShowExplore(bool clearGridBanks)
{
    LeaveLibraryViews();
    if (clearGridBanks)
        ClearAllFilters(true);
    else
    {
        if (mBrowserView != nullptr)
            mBrowserView->ScrollResultsToTop();
        RefreshResults(true, true);
    }
    return SelectPresetByPath(GetModel().GetCurrentPresetPath());
}

// Only stores the text and counts its use; running the results again is left to the caller.
void PresetBrowserController::SetSearchText(const std::string& text)
{
    mFilterRequest.mSearchText = text;
    if (mPresetManager != nullptr)
        mPresetManager->AddUsageKey("Filter Search", text, 1);
}

void PresetBrowserController::NotifyActiveFiltersChanged()
{
    // Refreshed before the callback, so a listener that reads the active filters finds the new
    // ones.
    mActiveFilters.Refresh();
    if (mActiveFiltersChanged)
        mActiveFiltersChanged();
}
}
