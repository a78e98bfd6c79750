#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The browser's playlists, so far what saving a playlist preset and the host's bank select and
// program change need: which playlist entry is loaded now, and the live playlists' entries in
// order, each playlist opening a bank (a section) followed by its presets, with the selected
// bank. Loading a preset is handed to the loader the owner installs. The entries come from the
// preset database's playlist rows; editing playlists and their views come with the browser.
// Message thread.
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
        LiveEntry() = default;
        LiveEntry(std::string presetPath, bool opensBank, std::string name = {})
            : mPresetPath(std::move(presetPath)), mOpensBank(opensBank), mName(std::move(name))
        {
        }

        std::string mPresetPath;
        bool mOpensBank = false;
        std::string mName; // the playlist's name for an entry that opens a bank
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
    // -1: no entry is loaded any more (true). A preset entry: loaded through the loader, then
    // the loaded one. False for a bank entry, an index outside the entries, a refused load, or
    // while another entry is being loaded.
    bool LoadItem(int32_t index);
    // The entry that program number stands for, or null (same rules).
    const LiveEntry* FindEntryByProgramNumber(int32_t program) const;

    // The playlists of those instruments in the database at that path, in their order, each
    // followed by its presets in theirs. False, with the reason and no entries changed, when
    // the database cannot be opened or read.
    bool ReadFromDatabase(const std::string& databasePath, const std::vector<uint32_t>& instrumentIds,
                          std::string& error);

private:
    Entry mCurrent;
    bool mLoading = false;
    std::vector<LiveEntry> mEntries;
    int32_t mSelectedBank = -1;
    Loader mLoader;
};
}
