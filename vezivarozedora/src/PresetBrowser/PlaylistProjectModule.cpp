/*
 * Carries project events over to the playlist controller, which does the reading, writing and
 * deleting. Loading rereads the playlists and then picks the earlier preset again; import and
 * export hand over the project's "Playlist" folder when there is one. The controller is not owned
 * here and must be set before these calls, since they go straight through the pointer.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistProjectModule.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include <numeric>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::Project
{
PlaylistProjectModule::PlaylistProjectModule(fs::path resourcesFolder, PresetBrowser::PlaylistController* playlists)
    : IProjectModule(std::move(resourcesFolder)), mPlaylistController(playlists)
{
}

void PlaylistProjectModule::OnProjectLoaded()
{
    // The path is copied before the reload, because afterwards the controller's current preset may
    // be another one or none. An empty path leaves nothing to pick again.
    const std::string path = mPlaylistController->GetCurrentPreset().path;
    mPlaylistController->InitFromFile(true);
    if (!path.empty())
        mPlaylistController->LoadItemByPresetPath(path, false);
}

void PlaylistProjectModule::Reset(bool leaveEmpty)
{
    // With three playlists this becomes {0, 1, 2}, so one call deletes them all.
    std::vector<int32_t> indices(mPlaylistController->GetPlaylists().size());
    std::iota(indices.begin(), indices.end(), 0);
    mPlaylistController->DeletePlaylists(indices);
    if (!leaveEmpty)
        mPlaylistController->CreateUntitledPlaylist();
}

bool PlaylistProjectModule::Save()
{
    mPlaylistController->SetProjectAsChanged();
    return mPlaylistController->SaveToFile();
}

fs::path PlaylistProjectModule::GetDataPath()
{
    return mPlaylistController->GetPlaylistsFolder();
}

void PlaylistProjectModule::PrepareForImport(const fs::path& projectRoot)
{
    const fs::path folder = projectRoot / "Playlist";
    std::error_code error;
    // The error_code overload does not throw: a folder that is missing or cannot be examined gives
    // false and ends in the warning.
    if (fs::is_directory(folder, error))
        mPlaylistController->PrepareForImport(folder.string());
    else
        CLog::GetInstance()->Log("internal", CLog::kWarning,
                                 "PlaylistProjectModule::PrepareForImport : 'Playlist' directory not found in ",
                                 projectRoot.string());
}

void PlaylistProjectModule::PrepareForExport(const fs::path& projectRoot)
{
    const fs::path folder = projectRoot / "Playlist";
    std::error_code error;
    if (fs::is_directory(folder, error))
        mPlaylistController->PrepareForExport(folder.string());
    else
        CLog::GetInstance()->Log("internal", CLog::kWarning,
                                 "PlaylistProjectModule::PrepareForExport : 'Playlist' directory not found in ",
                                 projectRoot.string());
}
}
