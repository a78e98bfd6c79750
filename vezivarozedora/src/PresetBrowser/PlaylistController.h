#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The browser's playlists, so far what saving a playlist preset and the host's bank select and
// program change need: which playlist entry is loaded now, and the current live playlist's
// entries in order, some of which open a bank (a section), with the selected bank. Loading a
// preset is handed to the loader the owner installs. Playlists themselves (database rows,
// files, views) come with the playlist controller's own work. Message thread.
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

    struct LiveEntry
    {
        std::string mPresetPath;
        bool mOpensBank = false;
    };
    using Loader = std::function<bool(const LiveEntry&)>;

    const std::vector<LiveEntry>& GetEntries() const { return mEntries; }
    void SetEntries(std::vector<LiveEntry> entries);
    // The banks: the entries that open one.
    int32_t GetBankCount() const;
    int32_t GetSelectedBankIndex() const { return mSelectedBank; }
    void SetSelectedBankIndex(int32_t bank) { mSelectedBank = bank; }
    void SetLoader(Loader loader) { mLoader = std::move(loader); }

    // The preset at that position counted from the first entry of the selected bank (bank 0 when
    // none is selected), the entries that open a bank not counted. False for a negative number, a
    // selected bank outside the banks, a position past the last entry or a refused load.
    bool LoadPresetByProgramNumber(int32_t program);
    // The entry that program number stands for, or null (same rules).
    const LiveEntry* FindEntryByProgramNumber(int32_t program) const;

private:
    Entry mCurrent;
    std::vector<LiveEntry> mEntries;
    int32_t mSelectedBank = -1;
    Loader mLoader;
};
}
