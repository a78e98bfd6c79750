#pragma once

#include "vezivarozedora/src/PresetBrowser/PlaylistComponentEditableButton.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PlaylistComponent;

// One entry's row in the playlist view; a confirmed name renames the entry's copy.
class PresetsDetailComponent : public PlaylistComponentEditableButton
{
public:
    static constexpr int kMaxNameLength = 32;

    PresetsDetailComponent(const std::string& name, const PlaylistPreset& preset, int32_t playlistIndex,
                           PlaylistComponent& view);

    // "n" and the blanks that align the names of entries 1 to 999, then the name.
    static std::string MakeRowText(int32_t entryIndex, const std::string& name);

    const PlaylistPreset& GetPreset() const { return mPreset; }
    int32_t GetPlaylistIndex() const { return mPlaylistIndex; }
    void TextValidated(const std::string& text) override;

private:
    PlaylistPreset mPreset;
    int32_t mPlaylistIndex;
    PlaylistComponent& mView;
};
}
