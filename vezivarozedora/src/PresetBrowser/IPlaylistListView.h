#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The playlist list of the project panel, as hardware browsing uses it.
class IPlaylistListView
{
public:
    virtual ~IPlaylistListView() = default;

    // Shown and active: the browser's hardware controls then act on the playlists.
    virtual bool IsActive() const = 0;
    virtual void HighlightEntry(int index) = 0;
    virtual void SelectEntry(int index, const std::string& playlistName) = 0;
};
}
