#pragma once

#include "vezivarozedora/src/widgets/Button.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// One preset of the song on stage: a toggle button that knows its playlist and its entry.
class PresetLiveComponent : public Button
{
public:
    PresetLiveComponent(const std::string& presetName, int32_t playlistIndex, int32_t presetIndex);
    int32_t GetPlaylistIndex() const { return mPlaylistIndex; }
    int32_t GetPresetIndex() const { return mPresetIndex; }
    // The text starts that many pixels from the left edge (the bounds must be set first).
    void SetTextOffset(int pixels);

private:
    int32_t mPlaylistIndex;
    int32_t mPresetIndex;
};
}
