#pragma once

#include "vezivarozedora/src/PresetBrowser/PlaylistComponentEditableButton.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PlaylistComponent;

// A playlist's header row in the playlist view; a confirmed name renames the playlist.
class PlaylistDetailComponent : public PlaylistComponentEditableButton
{
public:
    static constexpr int kMaxNameLength = 30;

    PlaylistDetailComponent(const std::string& name, const Playlist& playlist, PlaylistComponent& view);

    const Playlist& GetPlaylist() const { return mPlaylist; }
    void TextValidated(const std::string& text) override;

private:
    Playlist mPlaylist;
    PlaylistComponent& mView;
};
}
