/*
 * Turns a pixel offset for the label into fractions of the button's width.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistLiveItem.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
PlaylistLiveItem::PlaylistLiveItem(const std::string& songName) : Button(songName, true) {}

// The same margin is kept on the right: 20 of 200 pixels gives x 0.1 and width 0.8. Offsets past
// half the width give width 0.
void PlaylistLiveItem::SetTextOffset(int pixels)
{
    const float width = static_cast<float>(getWidth());
    mTextX = width > 0.0f ? static_cast<float>(pixels) / width : 0.0f;
    mTextW = width > 0.0f ? std::max(0.0f, 1.0f - 2.0f * mTextX) : 0.0f;
}
}
