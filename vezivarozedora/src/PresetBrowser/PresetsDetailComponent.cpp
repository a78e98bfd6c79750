/*
 * One playlist entry's row: it builds the numbered row text and passes a confirmed name to the
 * playlist view, along with the playlist index and the entry's own index.
 */
#include "vezivarozedora/src/PresetBrowser/PresetsDetailComponent.h"

#include "vezivarozedora/src/PresetBrowser/PlaylistComponent.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
PresetsDetailComponent::PresetsDetailComponent(const std::string& name, const PlaylistPreset& preset,
                                               int32_t playlistIndex, PlaylistComponent& view)
    : PlaylistComponentEditableButton(name, kMaxNameLength), mPreset(preset), mPlaylistIndex(playlistIndex),
      mView(view)
{
}

std::string PresetsDetailComponent::MakeRowText(int32_t entryIndex, const std::string& name)
{
    const int32_t n = entryIndex + 1;
    int digits = 1;
    for (int32_t rest = n; rest >= 10; rest /= 10)
        ++digits;
    // Number and blanks fill five characters: entry 0 gives "1" and four blanks, entry 99 gives
    // "100" and two. From five digits on, one blank remains.
    return std::to_string(n) + std::string(static_cast<std::size_t>(std::max(1, 5 - digits)), ' ') + name;
}

void PresetsDetailComponent::TextValidated(const std::string& text)
{
    mView.PresetButtonTextValidated(mPlaylistIndex, mPreset.index, text);
}
}
