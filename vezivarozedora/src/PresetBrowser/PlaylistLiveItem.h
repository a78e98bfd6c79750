#pragma once

#include "vezivarozedora/src/widgets/Button.h"

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// One song on stage: a toggle button named and labelled after its playlist.
class PlaylistLiveItem : public Button
{
public:
    explicit PlaylistLiveItem(const std::string& songName);
    // The text starts that many pixels from the left edge (the bounds must be set first).
    void SetTextOffset(int pixels);
};
}
