#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The browser's playlists, so far only what saving a playlist preset needs: which playlist
// entry is loaded now. Playlists themselves (database rows, files, views) come with the
// playlist controller's own work.
class PlaylistController
{
public:
    // One loaded playlist entry; index -1 and empty texts when none is loaded.
    struct Entry
    {
        int32_t mIndex = -1;
        std::string mPath;
        std::string mName;
    };

    virtual ~PlaylistController() = default;

    // The playlist entry now loaded, or an empty entry.
    const Entry& GetCurrentPreset() const { return mCurrent; }
    void SetCurrentPreset(Entry entry) { mCurrent = std::move(entry); }

private:
    Entry mCurrent;
};
}
