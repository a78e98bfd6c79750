#pragma once

#include "vezivarozedora/src/PresetBrowser/IProjectModule.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PlaylistController;
}

namespace Velmora::VeziVarozedOra::Project
{
// The playlists as project data: the controller's playlists folder.
class PlaylistProjectModule : public IProjectModule
{
public:
    PlaylistProjectModule(std::filesystem::path resourcesFolder, PresetBrowser::PlaylistController* playlists);

    void OnProjectLoaded() override;
    void Reset(bool leaveEmpty) override;
    bool Save() override;
    std::filesystem::path GetDataPath() override;
    std::string GetDataFileName() override { return {}; }
    void PrepareForImport(const std::filesystem::path& projectRoot) override;
    void PrepareForExport(const std::filesystem::path& projectRoot) override;
    // A browser that makes its playlist controller again keeps the one module.
    void SetPlaylistController(PresetBrowser::PlaylistController* playlists) { mPlaylistController = playlists; }

private:
    PresetBrowser::PlaylistController* mPlaylistController = nullptr;
};
}
