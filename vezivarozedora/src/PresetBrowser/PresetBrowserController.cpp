#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
PresetBrowserController::PresetBrowserController(std::string databasePath, std::vector<std::string> instrumentNames)
    : mDatabasePath(std::move(databasePath)), mInstrumentNames(std::move(instrumentNames))
{
}

PresetBrowserController::~PresetBrowserController() = default;

void PresetBrowserController::AddPresetFile(const PresetDataId& id, const std::string& path, bool hidden, bool)
{
    const auto same = std::find_if(mPresetFiles.begin(), mPresetFiles.end(),
                                   [&](const PresetFile& file) { return file.mPath == path; });
    if (same != mPresetFiles.end())
        *same = {id, path, hidden};
    else
        mPresetFiles.push_back({id, path, hidden});
}

std::string PresetBrowserController::FindPresetFilePath(const PresetDataId& id, bool sameOrigin) const
{
    for (const PresetFile& file : mPresetFiles)
    {
        if (file.mHidden || file.mId.mName != id.mName || file.mId.mPack != id.mPack ||
            file.mId.mInstrumentId != id.mInstrumentId)
            continue;
        if (sameOrigin && file.mId.mIsFactory != id.mIsFactory)
            continue;
        return file.mPath;
    }
    return {};
}

bool PresetBrowserController::PackExists(const std::string& name) const
{
    return std::any_of(mPresetFiles.begin(), mPresetFiles.end(),
                       [&](const PresetFile& file) { return file.mId.mPack == name; });
}

bool PresetBrowserController::PresetNameExists(const std::string& name) const
{
    return std::any_of(mPresetFiles.begin(), mPresetFiles.end(),
                       [&](const PresetFile& file) { return file.mId.mName == name; });
}

PlaylistController& PresetBrowserController::GetPlaylistController()
{
    if (!mPlaylists)
        throw std::runtime_error("The playlist controller hasn't been created yet");
    return *mPlaylists;
}

void PresetBrowserController::SetPlaylistController(std::unique_ptr<PlaylistController> playlists)
{
    mPlaylists = std::move(playlists);
}
}
