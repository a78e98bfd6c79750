#pragma once
// What every playlist a fuzz input left behind must keep: a name that is one plain file name and
// entries that are copies below that playlist's own folder.
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include <cstdlib>
#include <string>

namespace SolvaneFuzz
{
inline void AbortUnlessPlaylistsStayInTheirFolder(const Velmora::VeziVarozedOra::PresetBrowser::PlaylistController& controller)
{
    using namespace Velmora::VeziVarozedOra::PresetBrowser;
    const std::string folder = controller.GetPlaylistsFolder() + "/";
    for (const Playlist& playlist : controller.GetPlaylists())
    {
        if (ValidateName(playlist.name) != NameValidation::kValid)
            std::abort();
        for (const PlaylistPreset& preset : playlist.presets)
            if (preset.path.rfind(folder + playlist.name + "/", 0) != 0 ||
                !PlaylistController::IsCopyLayoutPath(preset.path.substr(folder.size() + playlist.name.size() + 1)))
                std::abort();
    }
}
}
