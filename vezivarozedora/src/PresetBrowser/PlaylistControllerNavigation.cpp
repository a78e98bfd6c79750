// The cursors over the flat list of playlist rows: loading, selecting, program changes, and
// moving a playlist.
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
constexpr const char* kAutosavePreference = "BypassPlaylistPresetAutosave";

int CollectLast(void* context, int columnCount, char** values, char**)
{
    if (columnCount > 0 && values[0] != nullptr)
        *static_cast<std::string*>(context) = values[0];
    return 0;
}

// Clears the loading flag on every way out, a throwing load included.
class LoadingFlag
{
public:
    explicit LoadingFlag(bool& flag) : mFlag(flag) { mFlag = true; }
    ~LoadingFlag() { mFlag = false; }
    LoadingFlag(const LoadingFlag&) = delete;
    LoadingFlag& operator=(const LoadingFlag&) = delete;

private:
    bool& mFlag;
};
}

void PlaylistController::SetEntries(std::vector<LiveEntry> entries)
{
    // The rows stand for a model of their own: a playlist per bank entry, numbered in order.
    mPlaylists.clear();
    mItems.clear();
    for (const LiveEntry& entry : entries)
    {
        if (entry.mOpensBank)
        {
            Playlist playlist;
            playlist.index = static_cast<int32_t>(mPlaylists.size());
            playlist.name = entry.mName;
            mPlaylists.push_back(playlist);
            mItems.push_back({true, playlist, {}});
            continue;
        }
        PlaylistPreset preset;
        preset.path = entry.mPresetPath;
        preset.name = entry.mName.empty() ? fs::path(entry.mPresetPath).filename().string() : entry.mName;
        if (!mPlaylists.empty())
        {
            preset.index = static_cast<int32_t>(mPlaylists.back().presets.size());
            mPlaylists.back().presets.push_back(preset);
        }
        else
        {
            preset.index = static_cast<int32_t>(mItems.size());
        }
        mItems.push_back({false, {}, preset});
    }
    // Each header row carries its playlist's entries, as a rebuilt model does.
    for (PlaylistItem& item : mItems)
        if (item.isPlaylist)
            item.playlist = mPlaylists[static_cast<size_t>(item.playlist.index)];
    mSelectedBank = -1;
    mCurrent = Entry();
    mSelectedIndex = -1;
}

PlaylistController::LiveEntry PlaylistController::EntryOf(const PlaylistItem& item)
{
    if (item.isPlaylist)
        return LiveEntry("", true, item.playlist.name);
    return LiveEntry(item.preset.path, false, item.preset.name);
}

std::vector<PlaylistController::LiveEntry> PlaylistController::GetEntries() const
{
    std::vector<LiveEntry> entries;
    entries.reserve(mItems.size());
    for (const PlaylistItem& item : mItems)
        entries.push_back(EntryOf(item));
    return entries;
}

int32_t PlaylistController::GetBankCount() const
{
    int32_t count = 0;
    for (const PlaylistItem& item : mItems)
        count += item.isPlaylist ? 1 : 0;
    return count;
}

bool PlaylistController::IsPresetRow(int32_t row) const
{
    return row >= 0 && static_cast<size_t>(row) < mItems.size() && !mItems[static_cast<size_t>(row)].isPlaylist;
}

int32_t PlaylistController::HeaderRowOf(int32_t playlist) const
{
    for (size_t row = 0; row < mItems.size(); ++row)
        if (mItems[row].isPlaylist && mItems[row].playlist.index == playlist)
            return static_cast<int32_t>(row);
    return -1;
}

void PlaylistController::TellCurrentItemChanged()
{
    // A view may leave while it is told.
    const std::vector<IView*> views = mViews;
    for (IView* view : views)
        view->CurrentItemChanged(mCurrent.mIndex);
}

void PlaylistController::TellSelectionChanged()
{
    const std::vector<IView*> views = mViews;
    for (IView* view : views)
        view->SelectionChanged(mSelectedIndex);
}

// ---------------------------------------------------------------------------------------------
// Loading

bool PlaylistController::LoadItem(int32_t index, bool skipAutosave, bool selectOnly)
{
    const int32_t rows = static_cast<int32_t>(mItems.size());
    if (index < -1 || index >= rows || mIsLoadingItem)
        return false;
    LoadingFlag loading(mIsLoadingItem);

    float bypass = 0.0f;
    if (mPresetManager != nullptr && mPresetManager->GetStoredValue(kAutosavePreference, bypass) && bypass != 1.0f &&
        index != mCurrent.mIndex && mCurrent.mIndex != -1 && !skipAutosave)
        SetProjectAsChanged();

    if (index == -1)
    {
        mCurrent = Entry();
    }
    else if (!mItems[static_cast<size_t>(index)].isPlaylist)
    {
        const PlaylistPreset& row = mItems[static_cast<size_t>(index)].preset;
        const Entry chosen{index, row.path, row.name};
        const std::string currentPath = IsPresetRow(mCurrent.mIndex) ? mCurrent.mPath : std::string();
        if (selectOnly || row.path == currentPath)
        {
            // The same preset under another row is not loaded again.
            mCurrent = chosen;
        }
        else
        {
            const Entry previous = mCurrent;
            if (mPresetManager != nullptr)
                mPresetManager->BeginPresetUndo(0);
            mCurrent = chosen;
            const LiveEntry entry(row.path, false, row.name);
            bool loaded = false;
            if (mLoader)
                loaded = mLoader(entry);
            else if (mBrowserController != nullptr)
                loaded = mBrowserController->LoadPresetFromPath(0, row.path, 2);
            if (!loaded)
            {
                // Nothing was loaded: the row that was current still is.
                if (mPresetManager != nullptr)
                    mPresetManager->DropPresetUndo();
                mCurrent = previous;
                return false;
            }
        }
    }
    NotifyItemLoaded(mCurrent.mIndex);
    mSelectedIndex = mCurrent.mIndex;

    if (mPresetManager != nullptr && mCurrent.mIndex != -1)
    {
        if (mPresetManager->FindBrowserController() == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        mPresetManager->ShowHardwareDisplayText(GetSelectedItemDisplayName(true), GetSelectedPlaylistName(), false,
                                                false);
    }
    TellCurrentItemChanged();
    if (index != -1 && mPresetManager != nullptr)
        mPresetManager->SetBrowsePosition(static_cast<float>(mCurrent.mIndex));
    return true;
}

void PlaylistController::SetProjectAsChanged()
{
    if (mPresetManager == nullptr || !mPresetManager->IsCurrentPresetModified() ||
        mPresetManager->GetCurrentPreset().mId.mPlaylistPreset == 0 || !IsPresetRow(mCurrent.mIndex))
        return;
    // The changed preset is written over the entry's own copy; the library preset it came from
    // is never touched.
    PresetData record = mPresetManager->GetCurrentPresetSnapshot();
    const std::string& path = mItems[static_cast<size_t>(mCurrent.mIndex)].preset.path;
    if (record.mId.mName.empty() || path.empty())
        return;
    if (PresetData::WritePresetFile(path, record))
        mPresetManager->SetCurrentPresetModified(false);
    else
        CLog::GetInstance()->Log("internal", CLog::kError, "Preset " + path + " could not be written");
    if (Project::ProjectManager* projects = FindProjectManager())
        projects->SetProjectChanged(true);
}

bool PlaylistController::LoadPresetInPlaylist(int32_t playlist, int32_t position)
{
    if (playlist < 0 || static_cast<size_t>(playlist) >= mPlaylists.size() || position < 0 ||
        static_cast<size_t>(position) >= mPlaylists[static_cast<size_t>(playlist)].presets.size())
        return false;
    const int32_t header = HeaderRowOf(mPlaylists[static_cast<size_t>(playlist)].index);
    return header >= 0 && LoadItem(header + 1 + position, false, false);
}

bool PlaylistController::LoadItemByPresetPath(const std::string& path, bool selectOnly)
{
    const int32_t row = FindItemIndex(path);
    if (row < 0)
        return false;
    LoadItem(row, false, selectOnly);
    return true;
}

void PlaylistController::LoadSelectedItem()
{
    if (IsPresetRow(mSelectedIndex))
        LoadItem(mSelectedIndex, false, false);
}

bool PlaylistController::LoadNextPreset()
{
    const int32_t rows = static_cast<int32_t>(mItems.size());
    for (int32_t row = mCurrent.mIndex + 1; row < rows; ++row)
    {
        if (!mItems[static_cast<size_t>(row)].isPlaylist)
            return LoadItem(row, false, false);
        // A header on the way is passed over; no view is told.
        mCurrent = {row, {}, mItems[static_cast<size_t>(row)].playlist.name};
    }
    return false;
}

void PlaylistController::LoadPreviousPreset()
{
    while (mCurrent.mIndex > 0 && static_cast<size_t>(mCurrent.mIndex) <= mItems.size())
    {
        const int32_t row = mCurrent.mIndex - 1;
        if (!mItems[static_cast<size_t>(row)].isPlaylist)
        {
            LoadItem(row, false, false);
            return;
        }
        mCurrent = {row, {}, mItems[static_cast<size_t>(row)].playlist.name};
    }
}

void PlaylistController::LoadPreviousPlaylist()
{
    if (mPlaylists.empty())
        return;
    const int32_t current = GetPlaylistIndexOfItem(mCurrent.mIndex);
    int32_t position = current <= 0 ? static_cast<int32_t>(mPlaylists.size()) - 1 : current - 1;
    for (; position >= 0; --position)
        if (!mPlaylists[static_cast<size_t>(position)].presets.empty())
            break;
    if (position < 0)
        return;
    const int32_t header = HeaderRowOf(mPlaylists[static_cast<size_t>(position)].index);
    if (header >= 0)
        LoadItem(header + 1, false, false);
}

void PlaylistController::LoadNextPlaylist()
{
    if (mPlaylists.empty())
        return;
    const auto count = static_cast<int32_t>(mPlaylists.size());
    const int32_t current = GetPlaylistIndexOfItem(mCurrent.mIndex);
    int32_t position = current < 0 || current + 1 >= count ? 0 : current + 1;
    for (; position < count; ++position)
        if (!mPlaylists[static_cast<size_t>(position)].presets.empty())
            break;
    if (position >= count)
        return;
    const int32_t header = HeaderRowOf(mPlaylists[static_cast<size_t>(position)].index);
    if (header >= 0)
        LoadItem(header + 1, false, false);
}

int32_t PlaylistController::FindRowByProgramNumber(int32_t program) const
{
    if (program < 0)
        return -1;
    const int32_t bank = mSelectedBank < 0 ? 0 : mSelectedBank;
    const int32_t banks = GetBankCount();
    // A playlist without sections counts from its first entry.
    if (banks > 0 && bank >= banks)
        return -1;
    if (banks == 0 && bank != 0)
        return -1;
    std::size_t at = 0;
    if (banks > 0)
    {
        int32_t seen = -1;
        for (; at < mItems.size(); ++at)
        {
            if (mItems[at].isPlaylist && ++seen == bank)
                break;
        }
        ++at;
    }
    int32_t position = 0;
    for (; at < mItems.size(); ++at)
    {
        if (mItems[at].isPlaylist)
            continue;
        if (position++ == program)
            return static_cast<int32_t>(at);
    }
    return -1;
}

std::optional<PlaylistController::LiveEntry> PlaylistController::FindEntryByProgramNumber(int32_t program) const
{
    const int32_t row = FindRowByProgramNumber(program);
    if (row < 0)
        return std::nullopt;
    return EntryOf(mItems[static_cast<std::size_t>(row)]);
}

bool PlaylistController::SelectBankFromHost(int32_t bank)
{
    if (bank < 0)
        return false;
    if (AwaitsItsFile())
    {
        // Selected now where the rows read so far have it, and again once the file is read.
        (mHeldProgram < 0 ? mHeldBank : mHeldBankAfter) = bank;
        if (bank < GetBankCount())
            mSelectedBank = bank;
        return true;
    }
    if (bank >= GetBankCount())
        return false;
    mSelectedBank = bank;
    return true;
}

bool PlaylistController::HoldProgramFromHost(int32_t program)
{
    // Rows read from the database already play; with none yet, the file brings them.
    if (!AwaitsItsFile() || HasEntries() || program < 0)
        return false;
    // A later program change replaces the held one; a bank selected between them is its bank.
    if (mHeldProgram >= 0 && mHeldBankAfter >= 0)
        mHeldBank = std::exchange(mHeldBankAfter, -1);
    mHeldProgram = program;
    return true;
}

void PlaylistController::ApplyHeldHostSelection()
{
    if (AwaitsItsFile())
        return;
    const int32_t bank = std::exchange(mHeldBank, -1);
    const int32_t program = std::exchange(mHeldProgram, -1);
    const int32_t after = std::exchange(mHeldBankAfter, -1);
    const auto select = [this](int32_t held) {
        if (held >= 0 && held < GetBankCount())
            mSelectedBank = held;
    };
    select(bank);
    if (program >= 0 && HasEntries())
        LoadPresetByProgramNumber(program);
    select(after);
}

bool PlaylistController::LoadPresetByProgramNumber(int32_t program)
{
    const int32_t row = FindRowByProgramNumber(program);
    if (row < 0)
        return false;
    if (mProgramChangePlaylist == -1)
        mProgramChangePlaylist = 0;
    return LoadItem(row, false, false);
}

// ---------------------------------------------------------------------------------------------
// Selection

void PlaylistController::NotifyItemLoaded(int32_t index)
{
    if (index == -1)
        index = mCurrent.mIndex;
    if (index < 0 || static_cast<size_t>(index) >= mItems.size())
        return;
    const std::vector<IView*> views = mViews;
    for (IView* view : views)
        view->ItemLoaded(index);
}

void PlaylistController::SelectItem(int32_t index)
{
    if (index >= static_cast<int32_t>(mItems.size()))
        return;
    mSelectedIndex = index < 0 ? -1 : index;
    TellSelectionChanged();
    if (index >= 0)
        NotifyItemLoaded(index);
}

void PlaylistController::SelectNextPreset()
{
    const int32_t rows = static_cast<int32_t>(mItems.size());
    for (int32_t row = mSelectedIndex < 0 ? 0 : mSelectedIndex + 1; row < rows; ++row)
    {
        if (IsPresetRow(row))
        {
            mSelectedIndex = row;
            TellSelectionChanged();
            NotifyItemLoaded(row);
            return;
        }
    }
}

void PlaylistController::SelectPreviousPreset()
{
    if (mSelectedIndex <= 0)
        return;
    for (int32_t row = std::min<int32_t>(mSelectedIndex, static_cast<int32_t>(mItems.size())) - 1; row >= 0; --row)
    {
        if (IsPresetRow(row))
        {
            mSelectedIndex = row;
            TellSelectionChanged();
            NotifyItemLoaded(row);
            return;
        }
    }
}

void PlaylistController::SelectNextPlaylist()
{
    if (mItems.empty() || mPlaylists.empty())
        return;
    const int32_t lastHeader = HeaderRowOf(mPlaylists.back().index);
    if (mSelectedIndex >= lastHeader)
        return;
    const std::string name = GetSelectedPlaylistName();
    const int32_t rows = static_cast<int32_t>(mItems.size());
    for (int32_t row = mSelectedIndex + 1; row < rows; ++row)
    {
        const PlaylistItem& item = mItems[static_cast<size_t>(row)];
        if (!item.isPlaylist || item.playlist.name == name || item.playlist.presets.empty())
            continue;
        if (IsPresetRow(row + 1))
            SelectItem(row + 1);
        return;
    }
}

void PlaylistController::SelectPreviousPlaylist()
{
    if (mSelectedIndex <= 0)
        return;
    const std::string name = GetSelectedPlaylistName();
    int32_t target = -1;
    for (int32_t row = std::min<int32_t>(mSelectedIndex, static_cast<int32_t>(mItems.size())) - 1; row >= 0; --row)
    {
        const PlaylistItem& item = mItems[static_cast<size_t>(row)];
        if (item.isPlaylist && item.playlist.name != name && !item.playlist.presets.empty())
        {
            target = row + 1;
            break;
        }
    }
    SelectItem(target);
}

// ---------------------------------------------------------------------------------------------
// Reading

const Playlist& PlaylistController::GetPlaylist(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= mPlaylists.size())
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "[PlaylistController] Error : GetPlaylist() called with argument ",
                                 position, " when there is only ", mPlaylists.size(), " playlists.");
        return mEmptyPlaylist;
    }
    return mPlaylists[static_cast<size_t>(position)];
}

PlaylistPreset PlaylistController::GetCurrentPreset() const
{
    return IsPresetRow(mCurrent.mIndex) ? mItems[static_cast<size_t>(mCurrent.mIndex)].preset : PlaylistPreset();
}

int32_t PlaylistController::GetCurrentPresetIndexInPlaylist() const
{
    return IsPresetRow(mCurrent.mIndex) ? mItems[static_cast<size_t>(mCurrent.mIndex)].preset.index : -1;
}

int32_t PlaylistController::GetPlaylistIndexOfItem(int32_t row) const
{
    if (row < 0 || static_cast<size_t>(row) >= mItems.size())
        return -1;
    for (int32_t at = row; at >= 0; --at)
        if (mItems[static_cast<size_t>(at)].isPlaylist)
            return mItems[static_cast<size_t>(at)].playlist.index;
    return -1;
}

std::string PlaylistController::GetSelectedPlaylistName() const
{
    const int32_t playlist = GetPlaylistIndexOfItem(mSelectedIndex);
    const int32_t header = playlist < 0 ? -1 : HeaderRowOf(playlist);
    return header < 0 ? std::string() : mItems[static_cast<size_t>(header)].playlist.name;
}

std::string PlaylistController::GetSelectedItemDisplayName(bool withNumber) const
{
    if (!IsPresetRow(mSelectedIndex))
        return {};
    const PlaylistPreset& preset = mItems[static_cast<size_t>(mSelectedIndex)].preset;
    return withNumber ? std::to_string(preset.index) + " " + preset.name : preset.name;
}

std::pair<std::string, std::string> PlaylistController::GetCurrentPlaylistAndPresetNames() const
{
    if (mCurrent.mIndex == -1)
        return {};
    const int32_t playlist = GetPlaylistIndexOfItem(mCurrent.mIndex);
    const bool known = playlist >= 0 && static_cast<size_t>(playlist) < mPlaylists.size();
    std::string playlistName = known ? mPlaylists[static_cast<size_t>(playlist)].name : std::string();
    if (!IsPresetRow(mCurrent.mIndex) || mItems[static_cast<size_t>(mCurrent.mIndex)].preset.index < 0)
        return {playlistName, "No preset"};
    const int32_t entry = mItems[static_cast<size_t>(mCurrent.mIndex)].preset.index;
    if (!known || static_cast<size_t>(entry) >= mPlaylists[static_cast<size_t>(playlist)].presets.size())
        return {playlistName, ""};
    const std::string& path = mPlaylists[static_cast<size_t>(playlist)].presets[static_cast<size_t>(entry)].path;
    const size_t slash = path.find_last_of('/');
    return {playlistName, slash == std::string::npos ? path : path.substr(slash + 1)};
}

// ---------------------------------------------------------------------------------------------
// Moving a playlist

void PlaylistController::MovePlaylist(int32_t from, int32_t to)
{
    const int32_t count = static_cast<int32_t>(mPlaylists.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count || !HasDatabase())
        return;
    std::string key;
    if (Db().Execute("SELECT key_id FROM Playlists WHERE idx = ? AND instrument_id = ?", {int64_t{from}, mInstrumentId},
                     CollectLast, &key) != Database::kOk ||
        key.empty())
        return;
    if (from < to)
        Db().Execute("UPDATE Playlists SET idx = idx - 1 WHERE instrument_id = ? AND idx > ? AND idx <= ?",
                     {mInstrumentId, int64_t{from}, int64_t{to}});
    else
        Db().Execute("UPDATE Playlists SET idx = idx + 1 WHERE instrument_id = ? AND idx >= ? AND idx < ?",
                     {mInstrumentId, int64_t{to}, int64_t{from}});
    Db().Execute("UPDATE Playlists SET idx = ? WHERE key_id = ?", {int64_t{to}, key});
    LoadFromDatabase();
}
}
