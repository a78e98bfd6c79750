#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include "vezivarozedora/src/PresetBrowser/Database.h"

#include <filesystem>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
void PlaylistController::SetEntries(std::vector<LiveEntry> entries)
{
    mEntries = std::move(entries);
    mSelectedBank = -1;
}

int32_t PlaylistController::GetBankCount() const
{
    int32_t count = 0;
    for (const LiveEntry& entry : mEntries)
        count += entry.mOpensBank ? 1 : 0;
    return count;
}

const PlaylistController::LiveEntry* PlaylistController::FindEntryByProgramNumber(int32_t program) const
{
    if (program < 0)
        return nullptr;
    const int32_t bank = mSelectedBank < 0 ? 0 : mSelectedBank;
    const int32_t banks = GetBankCount();
    // A playlist without sections counts from its first entry.
    if (banks > 0 && bank >= banks)
        return nullptr;
    if (banks == 0 && bank != 0)
        return nullptr;
    std::size_t at = 0;
    if (banks > 0)
    {
        int32_t seen = -1;
        for (; at < mEntries.size(); ++at)
        {
            if (mEntries[at].mOpensBank && ++seen == bank)
                break;
        }
        ++at;
    }
    int32_t position = 0;
    for (; at < mEntries.size(); ++at)
    {
        if (mEntries[at].mOpensBank)
            continue;
        if (position++ == program)
            return &mEntries[at];
    }
    return nullptr;
}

bool PlaylistController::LoadPresetByProgramNumber(int32_t program)
{
    const LiveEntry* entry = FindEntryByProgramNumber(program);
    return entry != nullptr && LoadItem(static_cast<int32_t>(entry - mEntries.data()));
}

bool PlaylistController::LoadItem(int32_t index)
{
    if (index == -1)
    {
        mCurrent = Entry();
        return true;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size() || mEntries[index].mOpensBank || mLoading ||
        !mLoader)
        return false;
    // The loader may change the entries' owner's state, not the entries: copy what it needs.
    const LiveEntry entry = mEntries[static_cast<std::size_t>(index)];
    mLoading = true;
    bool loaded = false;
    try
    {
        loaded = mLoader(entry);
    }
    catch (...)
    {
        mLoading = false;
        throw;
    }
    mLoading = false;
    if (loaded)
        mCurrent = {index, entry.mPresetPath, std::filesystem::path(entry.mPresetPath).filename().string()};
    return loaded;
}

namespace
{
struct Rows
{
    std::vector<std::vector<std::string>> mRows;
};

int CollectRows(void* context, int columnCount, char** values, char**)
{
    std::vector<std::string> row;
    for (int i = 0; i < columnCount; ++i)
        row.emplace_back(values[i] != nullptr ? values[i] : "");
    static_cast<Rows*>(context)->mRows.push_back(std::move(row));
    return 0;
}
}

bool PlaylistController::ReadFromDatabase(const std::string& databasePath, const std::vector<uint32_t>& instrumentIds,
                                          std::string& error)
{
    try
    {
        Database::Options options;
        // Reading only: a damaged file is the browser's to replace, not ours.
        options.replaceDamaged = false;
        Database database(databasePath, options);
        if (!database.IsLoaded())
        {
            error = "the SQLite library could not be loaded";
            return false;
        }
        std::vector<LiveEntry> entries;
        for (const uint32_t instrument : instrumentIds)
        {
            Rows playlists;
            if (database.Execute("SELECT key_id, name FROM Playlists WHERE instrument_id = ? ORDER BY idx, key_id",
                                 {static_cast<int64_t>(instrument)}, CollectRows, &playlists) != Database::kOk)
            {
                error = "the playlists of " + databasePath + " could not be read";
                return false;
            }
            for (const std::vector<std::string>& playlist : playlists.mRows)
            {
                entries.push_back({"", true, playlist[1]});
                Rows presets;
                if (database.Execute("SELECT Preset_Id.file_path FROM Preset_Playlists JOIN Preset_Id ON "
                                     "Preset_Id.key_id = Preset_Playlists.preset_key WHERE "
                                     "Preset_Playlists.playlist_key = ? ORDER BY Preset_Playlists.idx, "
                                     "Preset_Playlists.key_id",
                                     {static_cast<int64_t>(std::stoll(playlist[0]))}, CollectRows,
                                     &presets) != Database::kOk)
                {
                    error = "the entries of playlist " + playlist[1] + " could not be read";
                    return false;
                }
                for (const std::vector<std::string>& preset : presets.mRows)
                    entries.push_back({preset[0], false, {}});
            }
        }
        SetEntries(std::move(entries));
        mCurrent = Entry();
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}
}
