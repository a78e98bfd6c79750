#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetLoader.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
PresetBrowserController::PresetBrowserController(std::string databasePath, std::vector<std::string> instrumentNames,
                                                 Preset::IPresetManager* presetManager)
    : mDatabasePath(std::move(databasePath)), mInstrumentNames(std::move(instrumentNames)),
      mPresetManager(presetManager)
{
    const std::vector<uint32_t> ids = GetInstrumentIds();
    if (!ids.empty())
        mInstrumentKey = ids.front();
}

std::vector<uint32_t> PresetBrowserController::GetInstrumentIds() const
{
    std::vector<uint32_t> ids;
    for (const std::string& name : mInstrumentNames)
        if (const uint32_t id = Preset::InstrumentTable::GetInstrumentIdByAnyName(name); id != 0)
            ids.push_back(id);
    return ids;
}

bool PresetBrowserController::LoadPresetFromPath(uint32_t part, const std::string& path, int flags)
{
    if (part == 0 && path.empty())
        return false;
    CTiming timing("Velmora::VeziVarozedOra::PresetBrowserController::LoadPresetFromPath");
    if (mPresetManager == nullptr)
        return false;
    if (part == 0 && mPlaylists)
        mPlaylists->LoadItem(-1);

    std::string file = path;
    std::error_code error;
    if (!file.empty() && !std::filesystem::exists(file, error))
    {
        // Stored paths are relative to the presets root and begin with a separator.
        const std::string root = std::filesystem::path(mDatabasePath).parent_path().string();
        file = root + file;
    }
    PresetLoader& loader = mPresetManager->GetPresetLoader();
    const int code = loader.InitPresetToLoad(part, file, mInstrumentKey, flags & ~2, false);
    if (code != PresetLoader::kReady)
        CLog::GetInstance()->Log("preset", CLog::kError, "The preset ", file, " was not loaded into part ", part,
                                 code == PresetLoader::kCannotOpen ? ": the file cannot be opened"
                                                                   : ": the preset cannot be read or is refused");
    else
        loader.LoadPendingPreset();
    return true;
}

void PresetBrowserController::NotifyPresetLoaded(uint32_t part)
{
    CTiming timing("Velmora::VeziVarozedOra::PresetBrowserController::NotifyPresetLoaded");
    if (part != 0 || mPresetManager == nullptr)
        return;
    const PresetDataId& id = mPresetManager->GetCurrentPreset().mId;
    std::string path = FindPresetFilePath(id, true);
    if (path.empty())
        path = mPresetManager->GetPresetLoader().GetLoadedPath();
    if (id.mInstrumentId != 0 && !path.empty())
    {
        mCurrentId = id;
        mCurrentPath = path;
    }
}

void PresetBrowserController::CreatePlaylistController()
{
    auto playlists = std::make_unique<PlaylistController>();
    playlists->SetLoader([this](const PlaylistController::LiveEntry& entry) {
        return LoadPresetFromPath(0, entry.mPresetPath, 3);
    });
    std::error_code error;
    // A missing database is made by the browser's scan; until then there are no playlists.
    if (!mDatabasePath.empty() && std::filesystem::exists(mDatabasePath, error))
    {
        std::string reason;
        if (!playlists->ReadFromDatabase(mDatabasePath, GetInstrumentIds(), reason))
            CLog::GetInstance()->Log("database", CLog::kError, "The playlists could not be read: ", reason);
    }
    mPlaylists = std::move(playlists);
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
