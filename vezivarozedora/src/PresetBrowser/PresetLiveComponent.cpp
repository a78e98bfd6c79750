/*
 * A toggle button for one preset of a playlist, whose text area is held as fractions of the
 * button's width.
 */
#include "vezivarozedora/src/PresetBrowser/PresetLiveComponent.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
PresetLiveComponent::PresetLiveComponent(const std::string& presetName, int32_t playlistIndex, int32_t presetIndex)
    : Button(presetName, true), mPlaylistIndex(playlistIndex), mPresetIndex(presetIndex)
{
}

// 20 pixels on a width of 200 give 0.1 and 0.8.
void PresetLiveComponent::SetTextOffset(int pixels)
{
    const float width = static_cast<float>(getWidth());
    mTextX = width > 0.0f ? static_cast<float>(pixels) / width : 0.0f;
    mTextW = width > 0.0f ? std::max(0.0f, 1.0f - 2.0f * mTextX) : 0.0f;
}
}
