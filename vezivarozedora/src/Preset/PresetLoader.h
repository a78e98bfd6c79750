#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"

#include <cstdint>
#include <set>
#include <string>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// Gets a preset file ready for an engine slot and then loads it, in two steps so that the
// browser can show why a file was refused before anything changes: InitPresetToLoad reads the
// file, refuses what this build cannot load and fits it into the current preset's parts;
// LoadPendingPreset hands it to the preset manager. Each preset manager holds one. Message
// thread.
class PresetLoader
{
public:
    static constexpr int kReady = 0;
    static constexpr int kCannotOpen = 1;
    static constexpr int kRefused = 2;

    explicit PresetLoader(Preset::IPresetManager& owner) : mOwner(owner) {}
    virtual ~PresetLoader() = default;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // kReady when the load may go on (or nothing is left to do), kCannotOpen when slot 0's
    // file cannot be opened, kRefused when the preset cannot be read, is too new or is of a
    // refused instrument. currentKind is the instrument the browser shows; readFlags go to the
    // file reader. Never throws for a bad file.
    int InitPresetToLoad(uint32_t slot, const std::string& path, uint32_t currentKind, int readFlags, bool notify);
    // False when nothing was pending or the manager refused the preset.
    bool LoadPendingPreset();
    void ResetPendingPreset();
    // True when the record or one of its parts is of an instrument in the refused set.
    bool IsKindRefused(const PresetData& record) const;

    const PresetData& GetPendingPreset() const { return mPending; }
    bool HasPendingPreset() const { return !mPending.mId.mName.empty() && !mPending.mId.mPack.empty(); }
    const std::string& GetLoadedPath() const { return mLoadedPath; }
    std::set<int32_t>& GetRefusedKinds() { return mRefusedKinds; }

private:
    // The preset's version text names a newer major version of its instrument than this build
    // knows, or cannot be read (kRefused); kReady otherwise.
    int CheckVersion(const PresetDataId& id) const;
    void MarkOwnerModified();

    Preset::IPresetManager& mOwner;
    PresetData mPending;
    std::string mLoadedPath;
    uint32_t mSlot = 0;
    std::string mPendingPath;
    bool mNotify = false;
    std::set<int32_t> mRefusedKinds;
};
}
